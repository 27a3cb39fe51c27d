/*
 * Edits one vehicle row, mapping make, model and number to columns 2 to 4; when mapRecord reports
 * true, column 1 gets tenantKey, and accept refuses the row until a make is entered.
 */
#include "tenants/vehicledialog.h"
#include "ui_vehicledialog.h"

#include "datahub/msgbox.h"

namespace {
const int TenantColumn = 1;
}

VehicleDialog::VehicleDialog(QSqlTableModel *vehicles, int row, int tenantKey, QWidget *parent)
    : RecordDialogBase(nullptr, parent)
    , ui(new Ui::VehicleDialog)
{
    ui->setupUi(this);
    if (mapRecord(vehicles, row, {{ui->make, 2}, {ui->model, 3}, {ui->number, 4}}))
        setNonClerkValue(TenantColumn, tenantKey);
    trimOnAccept({ui->make, ui->model, ui->number});
    // The tenant's own OK is the one asked about.
    submitWithoutQuestion();
    ui->make->setFocus();
}

VehicleDialog::~VehicleDialog()
{
    delete ui;
}

void VehicleDialog::accept()
{
    // Text of spaces only counts as no make.
    if (ui->make->text().trimmed().isEmpty()) {
        MsgBox::information(this, tr("You have to enter at least the make of the vehicle!"));
        return;
    }
    acceptRecord();
}
