/*
 * Provides what every money rule shares. run() opens one ScopedTransaction, calls the rule's work,
 * commits when it returns, and rolls back on a Stop or any other QException, turning each way out
 * into an Outcome and a message. Statements go through statement() or the prepared exec(). Both
 * refuse a double value beyond MaxAmount before anything is bound, then throw Stop on any engine
 * refusal, so a rule halts at its first failed write and run() undoes the rest. Failure texts pass
 * through failureMessage(), which puts the disk-full wording in place of the rule's own where the
 * engine or the disk shows no room. cents() and sameCents() keep amounts to whole cents through
 * DecimalRound.
 */
#include "money/moneycommand.h"

#include "base/debuglog.h"
#include "base/decimalround.h"
#include "datahub/scopedtransaction.h"
#include "platform/datafolder.h"
#include "platform/diskspace.h"

#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QtGlobal>

#include <cmath>

// The reason is held as UTF-8 bytes so that what() can hand out a pointer that stays valid for as
// long as this Stop lives.
MoneyCommand::Stop::Stop(const QString &reason, const QString &message, bool refusal)
    : m_reason(reason.toUtf8())
    , m_message(message)
    , m_refusal(refusal)
{
}

const char *MoneyCommand::Stop::what() const noexcept
{
    return m_reason.constData();
}

MoneyCommand::Result MoneyCommand::done(int key)
{
    Result result;
    result.key = key;
    return result;
}

MoneyCommand::Result MoneyCommand::refused(const QString &message)
{
    Result result;
    result.outcome = Outcome::Refused;
    result.message = message;
    return result;
}

MoneyCommand::Result MoneyCommand::run(const Messages &messages, const std::function<int()> &work)
{
    Result result;
    ScopedTransaction transaction;
    // When no transaction could begin, work is never called, so nothing was written.
    if (!transaction.isActive()) {
        result.outcome = Outcome::NotStarted;
        result.message = messages.notStarted;
        return result;
    }
    try {
        result.key = work();
    } catch (const Stop &stop) {
        qCDebug(velloranLog) << "Exception: " << stop.what();
        transaction.rollback();
        // A Stop with no wording of its own falls back to the rule's failed message. A refusal is
        // shown as it stands, while a failure first has its engine reason (what()) checked for a
        // full disk.
        result.outcome = stop.isRefusal() ? Outcome::Refused : Outcome::Failed;
        const QString message = stop.message().isEmpty() ? messages.failed : stop.message();
        // A rule of the books that says no wrote nothing: the disk has no part in it.
        result.message = stop.isRefusal() ? message : failureMessage(QString::fromUtf8(stop.what()), message);
        return result;
    } catch (const QException &e) {
        // Any other QException is a failure with the rule's generic message; there is no engine
        // text to check for a full disk.
        qCDebug(velloranLog) << "Exception: " << e.what();
        transaction.rollback();
        result.outcome = Outcome::Failed;
        result.message = messages.failed;
        return result;
    }
    // The key that work returned stays in the result even when the commit fails; the outcome then
    // reads NotCommitted.
    if (!transaction.commit()) {
        result.outcome = Outcome::NotCommitted;
        result.message = commitFailureMessage(messages.notCommitted);
    }
    return result;
}

namespace {

// The office's file, as the program's connection names it.
QString databaseFile()
{
    // Passing false reads the configured file name without opening the connection.
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName();
}

} // namespace

bool MoneyCommand::diskFull(const QString &engine)
{
    // The engine runs in this process and hands on the system's reason in the desktop's language; where
    // it gives none that tells, the disk that holds the database file says it.
    return DiskSpace::full(databaseFile(), engine);
}

QString MoneyCommand::diskFullMessage()
{
    return tr("The disk that holds the office's database is full, so nothing was saved. Make room on that disk, then "
              "try again.");
}

QString MoneyCommand::failureMessage(const QString &engine, const QString &otherwise)
{
    if (!diskFull(engine))
        return otherwise;
    // The engine sorts large statements in files of its temporary folder, often on a disk of its own.
    const QString temporary = DataFolder::engineTemporaryFolder();
    // The temporary folder is named only when the database's own disk still has room and the
    // temporary one has none; every other case gives the general disk-full message.
    if (!DiskSpace::noRoom(databaseFile()) && DiskSpace::noRoom(temporary))
        return tr("The disk that holds the database engine's temporary files (%1) is full, so nothing was saved. Make "
                  "room on that disk, then try again.")
            .arg(QDir::toNativeSeparators(temporary));
    return diskFullMessage();
}

QString MoneyCommand::commitFailureMessage(const QString &otherwise)
{
    const QSqlDriver *driver = QSqlDatabase::database().driver();
    return failureMessage(driver ? driver->lastError().text() : QString(), otherwise);
}

namespace {

// An amount beyond the books is refused before anything is written, so that the clerk is told instead of
// the database keeping a number that turns into another.
void refuseAmountsBeyondTheBooks(const QString &sql, const QVariantList &values)
{
    for (const QVariant &value : values) {
        // Only Double values are checked; ints, text and nulls pass unchecked. For example, 1e12
        // exceeds 99999999999.99, so the statement throws a refusal and run() reports Refused
        // without any disk check.
        if (value.userType() == QMetaType::Double && !MoneyCommand::withinBooks(value.toDouble()))
            throw MoneyCommand::Stop(QStringLiteral("amount %1 beyond the books in: %2").arg(value.toDouble()).arg(sql),
                                     MoneyCommand::tr("An amount is larger than the books can hold (at most %1). "
                                                      "Nothing was written.")
                                         .arg(QLocale().toString(MoneyCommand::MaxAmount, 'f', 2)),
                                     true);
    }
}

} // namespace

QSqlQuery MoneyCommand::exec(const QString &sql, const QVariantList &values, const QString &message)
{
    return statement(sql, values, message, false);
}

QSqlQuery MoneyCommand::read(const QString &sql, const QVariantList &values)
{
    return statement(sql, values, QString(), true);
}

QSqlQuery MoneyCommand::statement(const QString &sql, const QVariantList &values, const QString &message, bool forwardOnly)
{
    refuseAmountsBeyondTheBooks(sql, values);
    QSqlQuery query(QSqlDatabase::database());
    // A forward-only query, as read() asks for, lets the driver drop rows once they have been
    // passed; exec() keeps the query scrollable.
    query.setForwardOnly(forwardOnly);
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok) {
        qCDebug(velloranLog) << sql << query.lastError().text();
        // The engine's error text goes into the reason, which run() tests for a full disk. An
        // empty `message` makes run() fall back to the rule's failed message.
        throw Stop(QStringLiteral("refused: %1 (%2)").arg(sql, query.lastError().text()), message);
    }
    return query;
}

QSqlQuery MoneyCommand::prepare(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database());
    if (!query.prepare(sql)) {
        qCDebug(velloranLog) << sql << query.lastError().text();
        throw Stop(QStringLiteral("refused: %1 (%2)").arg(sql, query.lastError().text()));
    }
    return query;
}

void MoneyCommand::exec(QSqlQuery &prepared, const QVariantList &values)
{
    refuseAmountsBeyondTheBooks(prepared.lastQuery(), values);
    for (const QVariant &value : values)
        prepared.addBindValue(value);
    if (!prepared.exec()) {
        qCDebug(velloranLog) << prepared.lastQuery() << prepared.lastError().text();
        throw Stop(QStringLiteral("refused: %1 (%2)").arg(prepared.lastQuery(), prepared.lastError().text()));
    }
}

QVariant MoneyCommand::value(const QString &sql, const QVariantList &values, const QVariant &fallback)
{
    QSqlQuery query = exec(sql, values);
    // A row whose first column is NULL gives that null value, not `fallback`.
    return query.next() ? query.value(0) : fallback;
}

int MoneyCommand::nextKey(const char *generator)
{
    // RDB$DATABASE has exactly one row, so gen_id advances the generator once and returns its new
    // value. The generator name is pasted into the text, not bound.
    const QVariant key =
        value(QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(QLatin1String(generator)));
    if (!key.isValid())
        throw Stop(QStringLiteral("no key from %1").arg(QLatin1String(generator)));
    return key.toInt();
}

bool MoneyCommand::withinBooks(double amount)
{
    // NaN and the infinities fail isfinite and are never within the books; the bound applies to
    // both signs.
    return std::isfinite(amount) && std::fabs(amount) <= MaxAmount;
}

double MoneyCommand::cents(double amount)
{
    // An amount beyond the books is returned unrounded, so that a later statement's bound check
    // still sees and refuses it.
    if (!withinBooks(amount))
        return amount;
    return DecimalRound::rounded(amount);
}

bool MoneyCommand::sameCents(double a, double b)
{
    // Both sides are rounded before comparing, so sums that differ only by binary noise count as
    // the same amount; the bound is not checked here.
    return DecimalRound::rounded(a) == DecimalRound::rounded(b);
}
