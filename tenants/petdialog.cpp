#include "tenants/petdialog.h"
#include "ui_petdialog.h"

#include "datahub/msgbox.h"

namespace {
const int TenantColumn = 1;
}

PetDialog::PetDialog(QSqlTableModel *pets, int row, int tenantKey, QWidget *parent)
    : RecordDialogBase(nullptr, parent)
    , ui(new Ui::PetDialog)
{
    ui->setupUi(this);
    // The comment as plain text: one whose first line looks like markup is still the clerk's own words.
    if (mapRecord(pets, row, {{ui->pet, 2}, {ui->comment, 3, "plainText"}}))
        setNonClerkValue(TenantColumn, tenantKey);
    trimOnAccept({ui->pet, ui->comment});
    // The tenant's own OK is the one asked about.
    submitWithoutQuestion();
    ui->pet->setFocus();
}

PetDialog::~PetDialog()
{
    delete ui;
}

void PetDialog::accept()
{
    if (ui->pet->text().trimmed().isEmpty()) {
        MsgBox::information(this, tr("You have to  enter a pet name!"));
        return;
    }
    acceptRecord();
}
