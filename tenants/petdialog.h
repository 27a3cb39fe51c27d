#ifndef PETDIALOG_H
#define PETDIALOG_H

#include "datahub/recorddialogbase.h"

namespace Ui {
class PetDialog;
}

// One pet of a tenant: like a vehicle, a row of the tenant editor's list, written by that editor.
class PetDialog : public RecordDialogBase
{
    Q_OBJECT

public:
    // `row` of `pets`; a row without a key is a new pet of the tenant `tenantKey`.
    PetDialog(QSqlTableModel *pets, int row, int tenantKey, QWidget *parent = nullptr);
    ~PetDialog() override;

public slots:
    void accept() override;

private:
    Ui::PetDialog *ui;
};

#endif // PETDIALOG_H
