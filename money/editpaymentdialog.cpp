/*
 * Asks for the amount a payment pays of one charge, and its memo. The caller fills the dialog with
 * setValues and reads the results with values after it is accepted. accept refuses an invalid
 * amount, an amount above the due set by setValues, and a memo longer than the charges.memo
 * column.
 */
#include "money/editpaymentdialog.h"
#include "ui_editpaymentdialog.h"

#include "datahub/msgbox.h"
#include "datahub/recorddialogbase.h"
#include "money/moneyfield.h"


EditPaymentDialog::EditPaymentDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::EditPaymentDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("Edit Payment Form"));
    RecordDialogBase::limitToColumns({{ui->memo, "charges", "memo"}});
    ui->paying->setFocus();
}

EditPaymentDialog::~EditPaymentDialog()
{
    delete ui;
}

void EditPaymentDialog::setValues(double paying, const QString &memo, double amountDue)
{
    ui->paying->setAmount(paying);
    ui->memo->setPlainText(memo);
    m_amountDue = amountDue;
}

void EditPaymentDialog::values(double &paying, QString &memo) const
{
    memo = ui->memo->toPlainText();
    paying = ui->paying->value();
}

void EditPaymentDialog::accept()
{
    if (!ui->paying->check())
        return;
    // A positive compare means paying exceeds the amount due. Paying exactly the due amount
    // passes.
    if (MoneyField::compare(ui->paying->value(), m_amountDue) > 0) {
        MsgBox::information(this, tr("The amount you are paying cannot be greater than the amount due!"));
        return;
    }
    if (!RecordDialogBase::textsFit({ui->memo}))
        return;
    QDialog::accept();
}
