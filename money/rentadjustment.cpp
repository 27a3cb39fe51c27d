#include "money/rentadjustment.h"

#include "base/debuglog.h"
#include "base/decimalround.h"
#include "datahub/scopedtransaction.h"
#include "base/today.h"
#include "money/billingstore.h"
#include "money/moneycommand.h"

#include <QDebug>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

RentAdjustment::RentAdjustment(Scope scope, int key, Apply apply, Kind kind, double value)
    : m_scope(scope)
    , m_key(key)
    , m_apply(apply)
    , m_kind(kind)
    , m_value(value)
{
}

namespace {

// The percent's multiplier, percent / 100 + 1, with six significant digits: `digits` of them as a whole
// number and the power of ten that places them (1.02125 is 102125 and -5).
void multiplier(double percent, qint64 &digits, int &power)
{
    const QString written = QString::number(percent / 100.0 + 1.0, 'e', 5);
    const int e = written.indexOf(QLatin1Char('e'));
    QString mantissa = written.left(e);
    mantissa.remove(QLatin1Char('.'));
    digits = mantissa.toLongLong();
    power = written.mid(e + 1).toInt() - 5;
}

// Which rent would pass the largest amount the books hold, named as the clerk knows the apartment, and
// that amount, as the amount fields say it.
QString beyondBooks(int apartment, bool bill)
{
    QSqlQuery read(QSqlDatabase::database());
    read.prepare(QStringLiteral("select b.description, a.suite from apartments a left join buildings b on b.buildid = "
                                "a.bid where a.apid = ?"));
    read.addBindValue(apartment);
    const QString name = read.exec() && read.next()
                             ? QStringLiteral("%1 - %2").arg(read.value(0).toString(), read.value(1).toString())
                             : QString::number(apartment);
    const QString limit = QLocale().toString(MoneyCommand::MaxAmount, 'f', 2);
    return bill ? RentAdjustment::tr("the rent bill of %1 would be larger than the books can hold: amounts go up to %2. "
                                     "Nothing was changed.").arg(name, limit)
                : RentAdjustment::tr("the rent of %1 would be larger than the books can hold: amounts go up to %2. "
                                     "Nothing was changed.").arg(name, limit);
}

} // namespace

double RentAdjustment::adjusted(double value) const
{
    // On the decimals the value was stored as and the exact multiplier, rounded once, so that a half
    // cent goes away from zero as on paper and no binary noise decides.
    if (m_kind == ByAmount)
        return DecimalRound::sum(value, MoneyCommand::cents(m_value));
    qint64 digits = 0;
    int power = 0;
    multiplier(m_value, digits, power);
    return DecimalRound::product(value, digits, power);
}

bool RentAdjustment::readChanges(const QString &sql, const QVariantList &values, QList<Change> &changes, int &negative)
{
    QSqlQuery query(QSqlDatabase::database());
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qCDebug(velloranLog) << sql << query.lastError().text();
        m_message = MoneyCommand::failureMessage(query.lastError().text(), tr("Error Adjusting rent"));
        return false;
    }
    const bool bills = query.record().count() > 2;
    while (query.next()) {
        if (query.value(1).isNull())
            continue;
        const double before = query.value(1).toDouble();
        const double after = adjusted(before);
        if (!MoneyCommand::withinBooks(after)) {
            m_message = tr("Error Adjusting rent") + QLatin1String(": ") + beyondBooks(query.value(bills ? 2 : 0).toInt(), bills);
            return false;
        }
        if (after < 0)
            ++negative;
        if (after != before)
            changes.append({query.value(0).toInt(), before, after, bills ? query.value(2).toInt() : 0,
                            bills ? query.value(3).toInt() : 0, bills ? query.value(4).toInt() : 0});
    }
    return true;
}

bool RentAdjustment::compute(QList<Change> &apartments, QList<Change> &bills)
{
    apartments.clear();
    bills.clear();
    static const char *const apartmentScopes[] = {"", " where tid = ?", " where bid = ?", " where apid = ?"};
    static const char *const billScopes[] = {"", " and r.tid = ?", " and a.bid = ?", " and r.apid = ?"};
    QVariantList key;
    if (m_scope != AllApartments)
        key << m_key;
    int negative = 0;
    if (m_apply == FutureRates || m_apply == Both) {
        if (!readChanges(QStringLiteral("select apid, rent from apartments") + QLatin1String(apartmentScopes[m_scope]),
                         key, apartments, negative))
            return false;
    }
    if (m_apply == CurrentAgreements || m_apply == Both) {
        // The running rent bill of each apartment's current lease, and nothing else: a stopped bill, a
        // former tenant's or a bill of type Rent the clerk added keeps its amount.
        if (!readChanges(QStringLiteral("select r.recid, r.amount, r.apid, r.tid, g.rid from recur r join apartments a on "
                                        "a.apid = r.apid and a.agreeid = r.rid join agreements g on g.rid = a.agreeid and "
                                        "g.tid = r.tid where r.leaserent = 1 and coalesce(r.completed, 0) = 0")
                             + QLatin1String(billScopes[m_scope]),
                         key, bills, negative))
            return false;
    }
    if (negative > 0) {
        m_message = tr("The adjustment would bring %n of the rents and bills below zero. Nothing was changed.",
                       nullptr, negative);
        return false;
    }
    return true;
}

bool RentAdjustment::readLeased()
{
    m_leased.clear();
    if (m_apply == FutureRates)
        return true;
    // Every lease in scope, changed or not: the command posts around itself all the same.
    static const char *const scopes[] = {"", " and g.tid = ?", " and a.bid = ?", " and a.apid = ?"};
    QSqlQuery read(QSqlDatabase::database());
    read.setForwardOnly(true);
    read.prepare(QStringLiteral("select a.apid from apartments a join agreements g on g.rid = a.agreeid where 1 = 1")
                 + QLatin1String(scopes[m_scope]));
    if (m_scope != AllApartments)
        read.addBindValue(m_key);
    if (!read.exec()) {
        qCDebug(velloranLog) << read.lastQuery() << read.lastError().text();
        m_message = MoneyCommand::failureMessage(read.lastError().text(), tr("Error Adjusting rent"));
        return false;
    }
    while (read.next())
        m_leased << read.value(0).toInt();
    return true;
}

double RentAdjustment::total(double Change::*field) const
{
    double sum = 0;
    for (const QList<Change> *changes : {&m_apartments, &m_bills}) {
        for (const Change &change : *changes)
            sum = DecimalRound::sum(sum, change.*field);
    }
    return sum;
}

bool RentAdjustment::anyDrastic() const
{
    for (const QList<Change> *changes : {&m_apartments, &m_bills}) {
        for (const Change &change : *changes) {
            if (change.value > 2 * change.before || 2 * change.value < change.before)
                return true;
        }
    }
    return false;
}

bool RentAdjustment::prepare()
{
    m_message.clear();
    return compute(m_apartments, m_bills) && readLeased();
}

void RentAdjustment::writeChanges(const Progress &progress)
{
    const QString part = tr("Writing the new rents...");
    const int total = m_apartments.size() + m_bills.size();
    int done = 0;
    const auto tell = [&]() {
        if (progress)
            progress(part, ++done, total);
    };
    QSqlQuery apartment = MoneyCommand::prepare(QStringLiteral("update apartments set rent = ? where apid = ?"));
    for (const Change &change : qAsConst(m_apartments)) {
        MoneyCommand::exec(apartment, {change.value, change.key});
        tell();
    }
    // The rent bill, the lease's rent the billing rule charges, and the agreement's, which the lease
    // window and the letters show: one rent wherever the lease is read. Each is found by its keys.
    QSqlQuery bill = MoneyCommand::prepare(QStringLiteral("update recur set amount = ? where recid = ?"));
    QSqlQuery lease = MoneyCommand::prepare(
        QStringLiteral("update leasehistory set rent = ? where apid = ? and tid = ? and deleted = 0"));
    QSqlQuery agreement = MoneyCommand::prepare(QStringLiteral("update agreements set rent = ? where rid = ?"));
    for (const Change &change : qAsConst(m_bills)) {
        MoneyCommand::exec(bill, {change.value, change.key});
        MoneyCommand::exec(lease, {change.value, change.apartment, change.tenant});
        MoneyCommand::exec(agreement, {change.value, change.agreement});
        tell();
    }
}

bool RentAdjustment::apply(const Progress &progress)
{
    m_message.clear();
    ScopedTransaction transaction;
    if (!transaction.isActive()) {
        m_message = tr("Error adjusting transaction!");
        return false;
    }
    // Read again inside the transaction: what is written is worked out from what it replaces.
    if (!compute(m_apartments, m_bills) || !readLeased())
        return false;
    const auto posting = [&](const QString &part) {
        if (progress)
            progress(part, 0, m_leased.size());
        BillingStore::postApartments(m_leased, Today::date(), [&](int done, int total) {
            if (progress)
                progress(part, done, total);
        });
    };
    // The apartments and their rent bills change together or not at all. What had fallen due under the
    // old rent is posted first; the new rent is the lease's from its next period on.
    try {
        posting(tr("Posting what has fallen due under the present rents..."));
        writeChanges(progress);
        posting(tr("Posting what falls due under the new rents..."));
    } catch (const MoneyCommand::Stop &stop) {
        qCDebug(velloranLog) << "Exception: " << stop.what();
        m_message = MoneyCommand::failureMessage(QString::fromUtf8(stop.what()), tr("Error Adjusting rent"));
        return false;
    }
    if (progress)
        progress(tr("Saving the new rents..."), 0, 0);
    if (!transaction.commit()) {
        m_message = MoneyCommand::commitFailureMessage(tr("Error Adjusting rent"));
        return false;
    }
    return true;
}
