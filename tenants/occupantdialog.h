#ifndef OCCUPANTDIALOG_H
#define OCCUPANTDIALOG_H

#include "datahub/recorddialogbase.h"

namespace Ui {
class OccupantDialog;
}

// One person living with a tenant: a row of the tenant editor's occupant list, written by that editor.
class OccupantDialog : public RecordDialogBase
{
    Q_OBJECT

public:
    // `row` of `occupants`; a row without a key is a new occupant of the tenant `tenantKey`.
    OccupantDialog(QSqlTableModel *occupants, int row, int tenantKey, QWidget *parent = nullptr);
    ~OccupantDialog() override;

public slots:
    void accept() override;

private:
    Ui::OccupantDialog *ui;
};

#endif // OCCUPANTDIALOG_H
