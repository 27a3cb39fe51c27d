#include "tenants/petdialog.h"
#include "ui_petdialog.h"

#include "datahub/msgbox.h"

PetDialog::PetDialog(QWidget *parent)
    : RecordDialogBase(nullptr, parent)
    , ui(new Ui::PetDialog)
{
    ui->setupUi(this);
    RecordDialogBase::limitToColumns({{ui->pet, "pets", "name"}, {ui->comment, "pets", "comments"}});
    watchFields({ui->pet, ui->comment});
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

QVariantList PetDialog::changes() const
{
    QString name, comment;
    readFields(name, comment);
    return {ifTouched(ui->pet, name), ifTouched(ui->comment, comment)};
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
