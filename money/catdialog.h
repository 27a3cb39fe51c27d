#ifndef CATDIALOG_H
#define CATDIALOG_H

#include "datahub/recorddialogbase.h"

namespace Ui {
class CatDialog;
}

// The editor of one cashbook category: name, description and whether it books income or expense.
class CatDialog : public RecordDialogBase
{
    Q_OBJECT

public:
    CatDialog(XDataSource *dataSource, int row, QWidget *parent = nullptr);
    ~CatDialog() override;

public slots:
    void accept() override;

private:
    // False, after saying how many entries stand in the way, while entries are booked under the category.
    bool typeMayChange();

    Ui::CatDialog *ui;
    int row;
    QString loadedName;
};

#endif // CATDIALOG_H
