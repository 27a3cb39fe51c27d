#ifndef VEHICLEDIALOG_H
#define VEHICLEDIALOG_H

#include "datahub/recorddialogbase.h"

namespace Ui {
class VehicleDialog;
}

// One vehicle of a tenant. The tenant editor puts the values in, reads them back after OK and writes
// the row itself.
class VehicleDialog : public RecordDialogBase
{
    Q_OBJECT

public:
    explicit VehicleDialog(QWidget *parent = nullptr);
    ~VehicleDialog() override;

    void setFields(const QString &make, const QString &model, const QString &number);
    void readFields(QString &make, QString &model, QString &number) const;
    // make, model and number as readFields gives them; an invalid value for each the clerk left as shown.
    QVariantList changes() const;

public slots:
    void accept() override;

private:
    Ui::VehicleDialog *ui;
};

#endif // VEHICLEDIALOG_H
