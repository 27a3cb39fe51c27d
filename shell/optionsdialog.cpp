#include "optionsdialog.h"
#include "ui_optionsdialog.h"

#include "datahub/msgbox.h"
#include "datahub/settingsrecord.h"
#include "datahub/xdatasource.h"

#include <QDataWidgetMapper>
#include <QSqlDatabase>

OptionsDialog::OptionsDialog(XDataSource *dataSource, int mode, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::OptionsDialog)
    , m_dataSource(dataSource)
    , m_mode(mode)
    , m_settings(new SettingsRecord(dataSource->setupModel(), this))
{
    ui->setupUi(this);
    setWindowTitle(tr("Set Program Options"));
    // Every setting is a row of the setup table: no field takes more than its value column holds. The
    // password is kept scrambled, which takes more room; OK measures that.
    QList<RecordDialogBase::TextColumn> settings;
    for (QLineEdit *field : {ui->company, ui->address1, ui->address2, ui->city, ui->zip, ui->state, ui->tel,
                             ui->mobile, ui->fax, ui->firstname, ui->lastname, ui->name, ui->email, ui->server,
                             ui->username})
        settings.append({field, "setup", "textvalue"});
    RecordDialogBase::limitToColumns(settings);

    // What the settings model holds now is what the office last saved (or left unsaved after a
    // failed save); the hub takes it over so that both show the same.
    m_dataSource->loadSettings();

    using Row = SettingsWriter::Row;
    QDataWidgetMapper *map = createMapper(m_settings);
    // The owner's settings and the sender's, in the order of their rows.
    QLineEdit *const texts[] = {ui->company, ui->address1,  ui->address2, ui->city, ui->zip,
                                ui->state,   ui->tel,       ui->mobile,   ui->fax,  ui->firstname,
                                ui->lastname, ui->name,     ui->email};
    for (int row = SettingsWriter::CompanyRow; row <= SettingsWriter::SenderAddressRow; ++row)
        map->addMapping(texts[row], SettingsRecord::column(Row(row)));
    map->addMapping(ui->server, SettingsRecord::column(SettingsWriter::SmtpServerRow));
    map->addMapping(ui->username, SettingsRecord::column(SettingsWriter::SmtpUserRow));
    ui->password->setText(m_dataSource->mailPassword());
    ui->port->setValue(m_dataSource->smtpPort());
    ui->tls->setChecked(m_dataSource->useTls());
    map->setCurrentIndex(0);

    // Owner information is kept as typed; the mail account's names without outer blanks. The password
    // is scrambled afresh only when it was changed.
    trimOnAccept({ui->server, ui->username});
    mapConverted({ui->password}, SettingsRecord::column(SettingsWriter::MailPasswordRow),
                 [this] { return scrambledPassword(); });
    mapConverted({ui->port}, SettingsRecord::column(SettingsWriter::SmtpPortRow),
                 [this] { return QString::number(ui->port->value()); });
    mapConverted({ui->tls}, SettingsRecord::column(SettingsWriter::TlsRow), [this] { return ui->tls->isChecked(); });
    // The port as its box holds it, the one the mail goes to: one stored out of the box's range, or no
    // number, is saved as shown.
    const QString port = QString::number(ui->port->value());
    if (m_settings->index(0, SettingsRecord::column(SettingsWriter::SmtpPortRow)).data().toString() != port)
        setNonClerkValue(SettingsRecord::column(SettingsWriter::SmtpPortRow), port);
}

OptionsDialog::~OptionsDialog()
{
    delete ui;
}

QString OptionsDialog::scrambledPassword() const
{
    return m_dataSource->encryptPassword(ui->password->text().trimmed());
}

void OptionsDialog::accept()
{
    if (touched(ui->password)) {
        const int length = RecordDialogBase::columnLength(QSqlDatabase::database(), QStringLiteral("setup"),
                                                          QStringLiteral("textvalue"));
        if (length > 0 && scrambledPassword().size() > length) {
            MsgBox::information(this, tr("The password is too long to be kept: shorten it and try again."));
            ui->password->setFocus();
            return;
        }
    }
    acceptRecord();
}

bool OptionsDialog::afterSubmit()
{
    m_dataSource->loadSettings();
    return true;
}
