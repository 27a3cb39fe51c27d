/*
 * Maps each setting to a cell of the setup model: the row comes from the Row enum, column 1 holds
 * text and column 2 the TLS flag. read turns those cells into OfficeSettings. The struct write
 * turns OfficeSettings back into a row-to-value map. The map write sets the cells, writes each
 * touched row and commits under one ScopedTransaction, reverting the model when any step fails.
 */
#include "datahub/settingswriter.h"

#include "base/debuglog.h"
#include "datahub/qsupersqltablemodel.h"
#include "datahub/scopedtransaction.h"

#include <QDebug>
#include <QSqlError>

namespace {

const int ValueColumn = 1;
const int TlsColumn = 2;

} // namespace

SettingsWriter::SettingsWriter(QSuperSqlTableModel *setupModel)
    : m_model(setupModel)
{
}

QVariant SettingsWriter::value(int row, int role) const
{
    // Only TlsRow reads column 2. A null model gives an invalid QVariant, which read turns into
    // empty text or 0.
    return m_model ? m_model->data(m_model->index(row, row == TlsRow ? TlsColumn : ValueColumn), role) : QVariant();
}

OfficeSettings SettingsWriter::read() const
{
    OfficeSettings values;
    if (!m_model)
        return values;
    const auto value = [this](int row) { return this->value(row); };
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
    // Any nonzero flag counts as on.
    values.useTls = value(TlsRow).toInt() != 0;
    return values;
}

bool SettingsWriter::write(const OfficeSettings &values)
{
    return write(QMap<int, QVariant>{{CompanyRow, values.companyName},
                                     {Address1Row, values.addressLine1},
                                     {Address2Row, values.addressLine2},
                                     {CityRow, values.city},
                                     {ZipRow, values.zipCode},
                                     {StateRow, values.state},
                                     {PhoneRow, values.phone},
                                     {MobileRow, values.mobile},
                                     {FaxRow, values.fax},
                                     {FirstNameRow, values.firstName},
                                     {LastNameRow, values.lastName},
                                     {SenderNameRow, values.senderName},
                                     {SenderAddressRow, values.senderAddress},
                                     {MailPasswordRow, values.scrambledPassword},
                                     {SmtpServerRow, values.smtpServer},
                                     {SmtpPortRow, QString::number(values.smtpPort)},
                                     {SmtpUserRow, values.smtpUser},
                                     {TlsRow, values.useTls}});
}

bool SettingsWriter::write(const QMap<int, QVariant> &values)
{
    // A setting whose row is missing from the table cannot be kept: say so rather than drop it.
    QSuperSqlTableModel *model = m_model;
    // The table must hold every Row up to TlsRow, at least 18 rows, even when only one setting is
    // written.
    if (!model || model->rowCount() < RowCount)
        return false;
    // This fails when another guard already holds a transaction or no connection is open, so this
    // write never joins an outer transaction.
    ScopedTransaction transaction;
    if (!transaction.isActive())
        return false;

    for (auto it = values.cbegin(); it != values.cend(); ++it)
        model->setData(model->index(it.key(), it.key() == TlsRow ? TlsColumn : ValueColumn), it.value(), Qt::EditRole);
    bool written = true;
    // Writing stops at the first row that fails; rows already written are undone by the rollback
    // below.
    for (auto it = values.cbegin(); it != values.cend() && written; ++it)
        written = model->writeRow(it.key(), false);
    // A failed commit has already rolled back inside commit, so the rollback here then returns
    // without calling the driver.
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
