/*
 * Writes leases, and the recurring bills tied to them, each change inside one MoneyCommand::run.
 * Changes that touch an apartment's billing run inside BillingStore::around for that apartment.
 * save inserts the agreement, points the apartment at it, and reads the row back. It then updates
 * or creates the tenant's rent bill from the stored values, reloads the store and collects its
 * notices. The notices of save, billSaved and billDeleted become the result's message only when
 * the run succeeded. endRefused only reads, and returns either a refusal text or an empty string.
 */
#include "money/leasewrite.h"

#include "base/debuglog.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/xdatasource.h"
#include "money/billingstore.h"

#include <QDate>
#include <QDebug>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QtGlobal>

#include <tuple>

using MC = MoneyCommand;

namespace {

// One lease term: its column in agreements, the Terms member holding it, and whether it is an
// amount kept to the cent.
struct Column
{
    const char *name;
    QVariant LeaseWrite::Terms::*value;
    bool money;
};

// This order fixes the order of the insert's columns after rid, tid and apid. The nextdate column
// takes firstPayment.
const Column termColumns[] = {
    {"damage", &LeaseWrite::Terms::damage, true},
    {"rent", &LeaseWrite::Terms::rent, true},
    {"latefee", &LeaseWrite::Terms::lateFee, true},
    {"perday", &LeaseWrite::Terms::perDay, true},
    {"freq", &LeaseWrite::Terms::frequency, false},
    {"firstdue", &LeaseWrite::Terms::firstDue, false},
    {"leaseterm", &LeaseWrite::Terms::leaseTerm, false},
    {"leasestart", &LeaseWrite::Terms::leaseStart, false},
    {"leaseend", &LeaseWrite::Terms::leaseEnd, false},
    {"movein", &LeaseWrite::Terms::moveIn, false},
    {"moveout", &LeaseWrite::Terms::moveOut, false},
    {"notes", &LeaseWrite::Terms::notes, false},
    {"nextdate", &LeaseWrite::Terms::firstPayment, false},
};

// The agreement row itself, with what the editor set.
void writeAgreement(const LeaseWrite::Lease &lease, const QString &failed)
{
    QStringList names = {QStringLiteral("rid"), QStringLiteral("tid"), QStringLiteral("apid")};
    QVariantList values = {lease.agreementId, lease.tenantId, lease.apartmentId};
    for (const Column &column : termColumns) {
        const QVariant value = lease.terms.*column.value;
        // A term with an invalid QVariant is left out of the insert altogether, rather than
        // written as null.
        if (!value.isValid())
            continue;
        names << QLatin1String(column.name);
        // An amount left empty is none; every amount is kept to the cent.
        values << (column.money ? QVariant(MC::cents(value.toDouble())) : value);
    }
    // One placeholder is made per named column. For example, with only rent and freq valid the
    // statement is "insert into agreements (rid, tid, apid, rent, freq) values (?, ?, ?, ?, ?)".
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    MC::exec(QStringLiteral("insert into agreements (%1) values (%2)")
                 .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
             values, failed);
}

// The bill that shows a lease's rent: the tenant's own rent bill here, taken up again at each lease of
// his, or a new one. It carries the lease's terms; what it charges is the billing rule's.
void writeRentBill(const QSqlRecord &agreement, const QString &failed)
{
    // The values come from the agreement row as read back after the insert, not from the editor's
    // Lease.
    const QVariant apid = agreement.value(QStringLiteral("apid"));
    const QVariant tid = agreement.value(QStringLiteral("tid"));
    const QVariant firstPay = agreement.value(QStringLiteral("nextdate"));
    // The order is amount, latefee, perday, freq, startdate, enddate, firstpay, nextdate, rid. The
    // first payment date fills both firstpay and nextdate.
    const QVariantList terms = {MC::cents(agreement.value(QStringLiteral("rent")).toDouble()),
                                MC::cents(agreement.value(QStringLiteral("latefee")).toDouble()),
                                MC::cents(agreement.value(QStringLiteral("perday")).toDouble()),
                                agreement.value(QStringLiteral("freq")),
                                agreement.value(QStringLiteral("leasestart")),
                                agreement.value(QStringLiteral("leaseend")),
                                firstPay,
                                firstPay,
                                agreement.value(QStringLiteral("rid"))};
    // This finds the newest undeleted line-0 bill of this apartment and tenant. max gives null
    // when there is none, which leads to the insert below.
    const QVariant recid = MC::value(QStringLiteral("select max(recid) from recur where apid = ? and tid = ? and line = 0 "
                                                    "and deletedon is null"),
                                     {apid, tid});
    // What it shows next is the billing rule's, written once the lease is saved.
    if (!recid.isNull()) {
        QVariantList values = terms;
        // Index 7 is the nextdate copy. Dropping it leaves eight values for the eight set columns,
        // with recid appended for the where clause, so an existing bill keeps its nextdate.
        values.removeAt(7);
        MC::exec(QStringLiteral("update recur set amount = ?, latefee = ?, perday = ?, freq = ?, startdate = ?, enddate = ?, "
                                "firstpay = ?, rid = ?, leaserent = 1 where recid = ?"),
                 values + QVariantList{recid}, failed);
        return;
    }
    MC::exec(QStringLiteral("insert into recur (amount, latefee, perday, freq, startdate, enddate, firstpay, nextdate, rid, "
                            "type, tid, apid, completed, leaserent, line) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1, 0)"),
             terms + QVariantList{LeaseWrite::tr("Rent"), tid, apid}, failed);
}

} // namespace

MoneyCommand::Result LeaseWrite::save(const Lease &lease, XDataSource *, const EarlierDays &chargeEarlierDays)
{
    const QString failed = tr("Error creating new rental agreement");
    const MC::Messages messages{tr("Error creating/displaying rental agreement"),
                                tr("Error creating/viewing rental agreement"), tr("Error creating rental agreement")};
    QStringList notices;
    MC::Result result = MC::run(messages, [&]() {
        // The steps go in this order: agreement, apartment pointer, read-back, rent bill, then
        // reload. The reload follows the writes so that leaseSaved works from the new rows.
        BillingStore::around(lease.apartmentId, [&](BillingStore &store) {
            writeAgreement(lease, failed);
            MC::exec(QStringLiteral("update apartments set agreeid = ? where apid = ?"),
                     {lease.agreementId, lease.apartmentId}, failed);
            QSqlQuery read =
                MC::exec(QStringLiteral("select * from agreements where rid = ?"), {lease.agreementId}, failed);
            // An agreement that cannot be read back stops the run with the same failure text as a
            // failed write.
            if (!read.next())
                throw MC::Stop(QStringLiteral("agreement %1 not found after writing").arg(lease.agreementId), failed);
            const QSqlRecord agreement = read.record();
            // The read is finished before the rent bill statements run.
            read.finish();
            writeRentBill(agreement, failed);
            store.reload();
            // chargeEarlierDays is passed through, together with the stored next date, lease end,
            // rent and frequency.
            notices = store.leaseSaved(lease.agreementId, lease.tenantId,
                                       agreement.value(QStringLiteral("nextdate")).toDate(),
                                       agreement.value(QStringLiteral("leaseend")).toDate(),
                                       agreement.value(QStringLiteral("rent")).toDouble(),
                                       agreement.value(QStringLiteral("freq")).toInt(), chargeEarlierDays);
        });
        return lease.agreementId;
    });
    // A failed run keeps the message MC::run gave it instead of the notices.
    if (result.ok())
        result.message = notices.join(QLatin1Char('\n'));
    return result;
}

MoneyCommand::Result LeaseWrite::remove(int apartmentId, int agreementId, XDataSource *)
{
    const QString failed = tr("Error deleting rental agreement");
    return MC::run({failed, failed, failed}, [&]() {
        BillingStore::around(apartmentId, [&](BillingStore &store) {
            // The delete needs both the apartment and the agreement to match, and the apartment is
            // then left with agreeid -1.
            MC::exec(QStringLiteral("delete from agreements where apid = ? and rid = ?"), {apartmentId, agreementId});
            MC::exec(QStringLiteral("update apartments set agreeid = -1 where apid = ?"), {apartmentId});
            store.leaseDeleted();
        });
        return agreementId;
    });
}

MoneyCommand::Result LeaseWrite::postDue(int apartmentId)
{
    const QString failed = tr("Error processing charges.");
    return MC::run({failed, failed, failed}, [&]() {
        // The value BillingStore::postDue returns for today becomes the run's value. This runs
        // without around.
        return BillingStore(apartmentId).postDue(Today::date());
    });
}

MoneyCommand::Result LeaseWrite::billSaved(int recid, bool added, const QDate &shownEnd,
                                           const std::function<bool()> &writeBill)
{
    const QString failed = tr("Unable to submit data: what the bill changes on its lease could not be written, so "
                              "neither the bill nor its lease was changed.");
    QStringList notices;
    MC::Result result = MC::run({failed, failed, failed}, [&]() {
        // An empty writeBill changes only the lease side. A failed write stops the run with
        // lastWriteError, or with a general text when that is empty.
        if (writeBill && !writeBill()) {
            const QString reason = XDataSource::lastWriteError();
            throw MC::Stop(QStringLiteral("bill %1 not written: %2").arg(recid).arg(reason),
                           reason.isEmpty() ? tr("Unable to submit data: the bill could not be written, so neither the "
                                                 "bill nor its lease was changed.")
                                            : tr("Unable to submit data: the bill could not be written (%1), so "
                                                 "neither the bill nor its lease was changed.")
                                                  .arg(reason));
        }
        // A bill whose apartment is not found, giving 0 or less, leaves the store untouched. The
        // run still succeeds with recid.
        const int apid = BillingStore::apartmentOfBill(recid);
        if (apid > 0)
            BillingStore::around(apid, [&](BillingStore &store) { notices = store.billSaved(recid, added, shownEnd); },
                                 false);
        return recid;
    });
    if (result.ok())
        result.message = notices.join(QLatin1Char('\n'));
    return result;
}

QString LeaseWrite::endRefused(int apartmentId, int recid, const QDate &end)
{
    // No valid end, or no apartment, means nothing to refuse.
    if (!end.isValid() || apartmentId <= 0)
        return QString();
    try {
        // An existing bill whose end is unchanged is never refused, even if it lies past the
        // lease.
        if (recid > 0 && MC::value(QStringLiteral("select enddate from recur where recid = ?"), {recid}).toDate() == end)
            return QString();
        const BillingRule billing = BillingStore(apartmentId).rule();
        const BillingRule::Lease *inForce = billing.leaseInForce();
        // An end is refused only when a lease is in force, that lease has a valid end, and the
        // bill's end is later. For example, if the lease ends on the 30th, an end on the 31st is
        // refused and one on the 30th passes.
        if (!inForce || !inForce->end.isValid() || end <= inForce->end)
            return QString();
        return tr("The bill's lease ends on %1, and the bill charges nothing after that day. Give it an end on or "
                  "before %1, or a later one once a lease that runs longer is saved.")
            .arg(ShortDate::toText(inForce->end));
    } catch (const MC::Stop &stop) {
        // Unread, the end is left to the save, which tells its own failure.
        qCDebug(velloranLog) << "Exception: " << stop.what();
        // An empty string means no refusal here.
        return QString();
    }
}

MoneyCommand::Result LeaseWrite::billDeleted(int recid)
{
    const QString failed = tr("Error deleting record!");
    QStringList notices;
    MC::Result result = MC::run({failed, failed, failed}, [&]() {
        // The apartment is looked up the same way as in billSaved. lineDeleted is given today's
        // date.
        const int apid = BillingStore::apartmentOfBill(recid);
        if (apid > 0)
            BillingStore::around(apid, [&](BillingStore &store) { notices = store.lineDeleted(recid, Today::date()); });
        return recid;
    });
    if (result.ok())
        result.message = notices.join(QLatin1Char('\n'));
    return result;
}
