#include "tenants/petdialog.h"
#include "ui_petdialog.h"

#include "datahub/msgbox.h"
#include "datahub/recorddialogbase.h"

PetDialog::PetDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PetDialog)
{
    ui->setupUi(this);
    RecordDialogBase::limitToColumns({{ui->pet, "pets", "name"}, {ui->comment, "pets", "comments"}});
    ui->pet->setFocus();
}

PetDialog::~PetDialog()
{
    delete ui;
}

void PetDialog::setName(const QString &name, const QString &comment)
{
    ui->pet->setText(name);
    // As plain text: a comment whose first line looks like markup is still the clerk's own words.
    ui->comment->setPlainText(comment);
}

void PetDialog::readFields(QString &name, QString &comment) const
{
    name = ui->pet->text().trimmed();
    comment = ui->comment->toPlainText().trimmed();
}

void PetDialog::accept()
{
    if (ui->pet->text().trimmed().isEmpty()) {
        MsgBox::information(this, tr("You have to  enter a pet name!"));
        return;
    }
    if (!RecordDialogBase::textsFit({ui->comment}))
        return;
    QDialog::accept();
}
