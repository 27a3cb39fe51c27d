#include "datahub/settingswriter.h"

#include "base/debuglog.h"
#include "datahub/qsupersqltablemodel.h"
#include "datahub/scopedtransaction.h"

#include <QDebug>
#include <QSqlError>

namespace {

// Setup rows, by their position in key order.
enum SetupRow {
    CompanyRow, Address1Row, Address2Row, CityRow, ZipRow, StateRow, PhoneRow, MobileRow, FaxRow,
    FirstNameRow, LastNameRow, SenderNameRow, SenderAddressRow, MailPasswordRow, SmtpServerRow,
    SmtpPortRow, SmtpUserRow, TlsRow, SetupRowCount
};
const int ValueColumn = 1;
const int TlsColumn = 2;

} // namespace

SettingsWriter::SettingsWriter(QSuperSqlTableModel *setupModel)
    : m_model(setupModel)
{
}

OfficeSettings SettingsWriter::read() const
{
    OfficeSettings values;
    if (!m_model)
        return values;
    const auto value = [this](int row, int column = ValueColumn) {
        return m_model->data(m_model->index(row, column), Qt::DisplayRole);
    };
    values.companyName = value(CompanyRow).toString();
    values.addressLine1 = value(Address1Row).toString();
    values.addressLine2 = value(Address2Row).toString();
    values.city = value(CityRow).toString();
    values.zipCode = value(ZipRow).toString();
    values.state = value(StateRow).toString();
    values.phone = value(PhoneRow).toString();
    values.mobile = value(MobileRow).toString();
    values.fax = value(FaxRow).toString();
    values.firstName = value(FirstNameRow).toString();
    values.lastName = value(LastNameRow).toString();
    values.senderName = value(SenderNameRow).toString();
    values.senderAddress = value(SenderAddressRow).toString();
    values.scrambledPassword = value(MailPasswordRow).toString();
    values.smtpServer = value(SmtpServerRow).toString();
    // Text that is no number gives port 0.
    values.smtpPort = value(SmtpPortRow).toString().trimmed().toInt();
    values.smtpUser = value(SmtpUserRow).toString();
    values.useTls = value(TlsRow, TlsColumn).toInt() != 0;
    return values;
}

bool SettingsWriter::write(const OfficeSettings &values, const OfficeSettings *stored)
{
    // A setting whose row is missing from the table cannot be kept: say so rather than drop it.
    QSuperSqlTableModel *model = m_model;
    if (!model || model->rowCount() < SetupRowCount)
        return false;
    ScopedTransaction transaction;
    if (!transaction.isActive())
        return false;

    // A setting left as it was read is not written: a NULL stays NULL, the scrambled password as it is.
    QList<int> changed;
    const auto put = [&](int row, const QVariant &v, const QVariant &was, int column = ValueColumn) {
        if (stored && v == was)
            return;
        model->setData(model->index(row, column), v, Qt::EditRole);
        changed << row;
    };
    const OfficeSettings &old = stored ? *stored : values;
    put(CompanyRow, values.companyName, old.companyName);
    put(Address1Row, values.addressLine1, old.addressLine1);
    put(Address2Row, values.addressLine2, old.addressLine2);
    put(CityRow, values.city, old.city);
    put(ZipRow, values.zipCode, old.zipCode);
    put(StateRow, values.state, old.state);
    put(PhoneRow, values.phone, old.phone);
    put(MobileRow, values.mobile, old.mobile);
    put(FaxRow, values.fax, old.fax);
    put(FirstNameRow, values.firstName, old.firstName);
    put(LastNameRow, values.lastName, old.lastName);
    put(SenderNameRow, values.senderName, old.senderName);
    put(SenderAddressRow, values.senderAddress, old.senderAddress);
    put(MailPasswordRow, values.scrambledPassword, old.scrambledPassword);
    put(SmtpServerRow, values.smtpServer, old.smtpServer);
    // The port compared as its row holds it: a text that is no port is read as one, and is not one.
    put(SmtpPortRow, QString::number(values.smtpPort), model->index(SmtpPortRow, ValueColumn).data().toString());
    put(SmtpUserRow, values.smtpUser, old.smtpUser);
    put(TlsRow, values.useTls, old.useTls, TlsColumn);

    bool written = true;
    for (int i = 0; i < changed.size() && written; ++i)
        written = model->writeRow(changed.at(i), false);
    if (!written || !transaction.commit()) {
        qCDebug(velloranLog) << "settings not saved" << model->lastError().text();
        // Nothing of this save stays, in the table or in the model.
        transaction.rollback();
        model->revertAll();
        return false;
    }
    model->setFilter(model->filter());
    return true;
}
