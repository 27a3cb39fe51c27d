#include "tenants/vehicledialog.h"
#include "ui_vehicledialog.h"

#include "datahub/msgbox.h"

VehicleDialog::VehicleDialog(QWidget *parent)
    : RecordDialogBase(nullptr, parent)
    , ui(new Ui::VehicleDialog)
{
    ui->setupUi(this);
    RecordDialogBase::limitToColumns({{ui->make, "vehicles", "make"},
                                      {ui->model, "vehicles", "model"},
                                      {ui->number, "vehicles", "plate"}});
    watchFields({ui->make, ui->model, ui->number});
    ui->make->setFocus();
}

VehicleDialog::~VehicleDialog()
{
    delete ui;
}

void VehicleDialog::setFields(const QString &make, const QString &model, const QString &number)
{
    ui->make->setText(make);
    ui->model->setText(model);
    ui->number->setText(number);
}

void VehicleDialog::readFields(QString &make, QString &model, QString &number) const
{
    make = ui->make->text().trimmed();
    model = ui->model->text().trimmed();
    number = ui->number->text().trimmed();
}

QVariantList VehicleDialog::changes() const
{
    QString make, model, number;
    readFields(make, model, number);
    return {ifTouched(ui->make, make), ifTouched(ui->model, model), ifTouched(ui->number, number)};
}

void VehicleDialog::accept()
{
    if (ui->make->text().trimmed().isEmpty()) {
        MsgBox::information(this, tr("You have to enter at least the make of the vehicle!"));
        return;
    }
    QDialog::accept();
}
