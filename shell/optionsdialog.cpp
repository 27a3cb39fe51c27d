#include "optionsdialog.h"
#include "ui_optionsdialog.h"

#include "datahub/msgbox.h"
#include "datahub/xdatasource.h"

#include <QSqlDatabase>

OptionsDialog::OptionsDialog(XDataSource *dataSource, int mode, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::OptionsDialog)
    , m_dataSource(dataSource)
    , m_mode(mode)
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
    m_stored = SettingsWriter(m_dataSource->setupModel()).read();

    ui->company->setText(m_dataSource->companyName());
    ui->address1->setText(m_dataSource->addressLine1());
    ui->address2->setText(m_dataSource->addressLine2());
    ui->city->setText(m_dataSource->city());
    ui->zip->setText(m_dataSource->zipCode());
    ui->state->setText(m_dataSource->state());
    ui->tel->setText(m_dataSource->phone());
    ui->mobile->setText(m_dataSource->mobile());
    ui->fax->setText(m_dataSource->fax());
    ui->firstname->setText(m_dataSource->firstName());
    ui->lastname->setText(m_dataSource->lastName());
    ui->name->setText(m_dataSource->senderName());
    ui->email->setText(m_dataSource->senderAddress());
    ui->password->setText(m_dataSource->mailPassword());
    ui->server->setText(m_dataSource->smtpServer());
    ui->port->setValue(m_dataSource->smtpPort());
    ui->username->setText(m_dataSource->smtpUser());
    ui->tls->setChecked(m_dataSource->useTls());
    watchFields({ui->company, ui->address1, ui->address2, ui->city, ui->zip, ui->state, ui->tel, ui->mobile,
                 ui->fax, ui->firstname, ui->lastname, ui->name, ui->email, ui->password, ui->server, ui->port,
                 ui->username, ui->tls});
    openRecord(m_dataSource->setupModel()->index(0, 0).data(Qt::EditRole));
}

OptionsDialog::~OptionsDialog()
{
    delete ui;
}

void OptionsDialog::accept()
{
    // A setting the clerk left as shown keeps what its row holds; the password is scrambled afresh only
    // when it was changed.
    OfficeSettings values = m_stored;
    if (touched(ui->password)) {
        values.scrambledPassword = m_dataSource->encryptPassword(ui->password->text().trimmed());
        const int length = RecordDialogBase::columnLength(QSqlDatabase::database(), QStringLiteral("setup"),
                                                          QStringLiteral("textvalue"));
        if (length > 0 && values.scrambledPassword.size() > length) {
            MsgBox::information(this, tr("The password is too long to be kept: shorten it and try again."));
            ui->password->setFocus();
            return;
        }
    }
    if (MsgBox::question(this, tr("Are you sure you want to submit data")) != QMessageBox::Yes)
        return;

    // Owner information is kept as typed; the mail account's names without outer blanks.
    const auto take = [this](QLineEdit *field, QString &value, bool trimmed = false) {
        if (touched(field))
            value = trimmed ? field->text().trimmed() : field->text();
    };
    take(ui->company, values.companyName);
    take(ui->address1, values.addressLine1);
    take(ui->address2, values.addressLine2);
    take(ui->city, values.city);
    take(ui->zip, values.zipCode);
    take(ui->state, values.state);
    take(ui->tel, values.phone);
    take(ui->mobile, values.mobile);
    take(ui->fax, values.fax);
    take(ui->firstname, values.firstName);
    take(ui->lastname, values.lastName);
    take(ui->name, values.senderName);
    take(ui->email, values.senderAddress);
    take(ui->server, values.smtpServer, true);
    take(ui->username, values.smtpUser, true);
    // The port as its box holds it, the one the mail goes to: one stored out of the box's range, or no
    // number, is saved as shown.
    values.smtpPort = ui->port->value();
    if (touched(ui->tls))
        values.useTls = ui->tls->isChecked();

    // The program goes on with the new server and password only once they are stored.
    if (!SettingsWriter(m_dataSource->setupModel()).write(values, &m_stored)) {
        MsgBox::information(this, tr("Unable to submit data"));
        return;
    }
    m_dataSource->applySettings(values);
    QDialog::accept();
}
