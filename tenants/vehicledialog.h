#ifndef VEHICLEDIALOG_H
#define VEHICLEDIALOG_H

#include "datahub/recorddialogbase.h"

namespace Ui {
class VehicleDialog;
}

// One vehicle of a tenant: a row of the tenant editor's vehicle list, which that editor writes to the
// table once this one is accepted.
class VehicleDialog : public RecordDialogBase
{
    Q_OBJECT

public:
    // `row` of `vehicles`; a row without a key is a new vehicle of the tenant `tenantKey`.
    VehicleDialog(QSqlTableModel *vehicles, int row, int tenantKey, QWidget *parent = nullptr);
    ~VehicleDialog() override;

public slots:
    void accept() override;

private:
    Ui::VehicleDialog *ui;
};

#endif // VEHICLEDIALOG_H
