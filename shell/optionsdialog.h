#ifndef OPTIONSDIALOG_H
#define OPTIONSDIALOG_H

#include "datahub/recorddialogbase.h"
#include "datahub/settingswriter.h"

class XDataSource;

namespace Ui {
class OptionsDialog;
}

// The office's settings: owner information and the outgoing mail account.
class OptionsDialog : public RecordDialogBase
{
    Q_OBJECT

public:
    OptionsDialog(XDataSource *dataSource, int mode, QWidget *parent = nullptr);
    ~OptionsDialog() override;

public slots:
    void accept() override;

private:
    Ui::OptionsDialog *ui;
    XDataSource *m_dataSource;
    int m_mode;
    // The settings as the rows held them when the dialog opened.
    OfficeSettings m_stored;
};

#endif // OPTIONSDIALOG_H
