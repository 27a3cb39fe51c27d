#ifndef OPTIONSDIALOG_H
#define OPTIONSDIALOG_H

#include "datahub/recorddialogbase.h"

class SettingsRecord;
class XDataSource;

namespace Ui {
class OptionsDialog;
}

// The office's settings: owner information and the outgoing mail account, edited as one record.
class OptionsDialog : public RecordDialogBase
{
    Q_OBJECT

public:
    OptionsDialog(XDataSource *dataSource, int mode, QWidget *parent = nullptr);
    ~OptionsDialog() override;

public slots:
    void accept() override;

protected:
    // The program goes on with the new server and password only once they are stored.
    bool afterSubmit() override;

private:
    // The password as it is kept: scrambled, without the outer blanks typed.
    QString scrambledPassword() const;

    Ui::OptionsDialog *ui;
    XDataSource *m_dataSource;
    int m_mode;
    SettingsRecord *m_settings;
};

#endif // OPTIONSDIALOG_H
