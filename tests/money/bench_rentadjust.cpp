// Benchmark of Adjust Rental Rate over a large office (built with the tests, not run by ctest): every
// apartment, current agreements and future rates, 3 percent, as the dialog applies it, beside the
// floor of the same rows brought to the same values by plain set statements in one transaction. Each
// figure is timed on a fresh copy of the office, the median of the runs reported: first after the
// start-up charge run of the day, as the clerk finds the office; then with a month fallen due for
// every lease, which the adjustment posts first, beside the start-up run and the same statements.
//
//   scripts/largeoffice.sh /tmp/LARGE.FDB
//   QT_QPA_PLATFORM=offscreen build/tests/bench_rentadjust /tmp/LARGE.FDB [runs]
#include "testhub.h"
#include "tests/support/benchprocess.h"

#include "base/today.h"
#include "money/billingstore.h"
#include "money/moneycommand.h"
#include "money/rentadjustment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The rent bill each current agreement runs on, as the adjustment finds it.
const char *const RunningRent = "r.leaserent = 1 and coalesce(r.completed, 0) = 0 and exists (select 1 from apartments a "
                                "join agreements g on g.rid = a.agreeid where a.apid = r.apid and a.agreeid = r.rid and "
                                "g.tid = r.tid)";

QStringList floorStatements()
{
    const QString running = QLatin1String(RunningRent);
    return {QStringLiteral("update apartments set rent = round(rent * 1.03, 2)"),
            QStringLiteral("update recur r set amount = round(amount * 1.03, 2) where %1").arg(running),
            QStringLiteral("update leasehistory h set rent = (select r.amount from recur r where r.apid = h.apid and "
                           "r.tid = h.tid and %1) where h.deleted = 0 and exists (select 1 from recur r where r.apid = "
                           "h.apid and r.tid = h.tid and %1)")
                .arg(running),
            QStringLiteral("update agreements g set rent = (select r.amount from recur r where r.apid = g.apid and "
                           "r.rid = g.rid and %1) where exists (select 1 from recur r where r.apid = g.apid and r.rid = "
                           "g.rid and %1)")
                .arg(running)};
}

QString figures()
{
    QSqlQuery q(QSqlDatabase::database());
    q.exec(QStringLiteral("select (select sum(rent) from apartments), (select sum(amount) from recur), (select sum(rent) "
                          "from leasehistory), (select sum(rent) from agreements), (select count(*) from charges) from "
                          "rdb$database"));
    if (!q.next())
        return q.lastError().text();
    return QStringLiteral("rents %1, bills %2, lease rents %3, agreement rents %4, charges %5")
        .arg(q.value(0).toDouble(), 0, 'f', 2)
        .arg(q.value(1).toDouble(), 0, 'f', 2)
        .arg(q.value(2).toDouble(), 0, 'f', 2)
        .arg(q.value(3).toDouble(), 0, 'f', 2)
        .arg(q.value(4).toLongLong());
}

bool postOffice()
{
    return MoneyCommand::run({}, [] { return BillingStore::postOffice(Today::date()); }).ok();
}

// `work` timed on a fresh copy of `office`, opened as the program opens it on the day its rent bills
// came due, after its start-up run where `runFirst`; -1 when it failed.
double onFreshCopy(const QString &office, bool runFirst, const std::function<bool()> &work, QString &after)
{
    QTemporaryDir folder;
    const QString name = QFileInfo(office).fileName();
    if (!QFile::copy(office, folder.filePath(name)))
        return -1;
    QFile::setPermissions(folder.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
    double ms = -1;
    {
        XDataSource hub;
        hub.setDataDirectory(folder.path());
        hub.setDatabaseFile(name);
        if (!hub.openDatabase())
            return -1;
        // The office is made on the day the script ran: its rent bills are due from that month's first.
        QSqlQuery due(QSqlDatabase::database());
        if (!due.exec(QStringLiteral("select max(nextdate) from recur where leaserent = 1")) || !due.next())
            return -1;
        Today::set(due.value(0).toDate().addDays(9));
        due.finish();
        if (runFirst && !postOffice())
            return -1;
        QElapsedTimer clock;
        clock.start();
        if (work())
            ms = clock.elapsed();
        after = figures();
    }
    releaseConnection();
    return ms;
}

double median(QVector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? -1 : times.at(times.size() / 2);
}

bool plainStatements()
{
    QSqlDatabase db = QSqlDatabase::database();
    db.transaction();
    for (const QString &sql : floorStatements()) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

bool adjusted()
{
    RentAdjustment adjustment(RentAdjustment::AllApartments, -1, RentAdjustment::Both, RentAdjustment::ByPercent, 3);
    // Where the time goes: how long each part of the work took.
    QElapsedTimer clock;
    clock.start();
    QString part = QStringLiteral("reading the rents");
    const auto partDone = [&](const QString &next) {
        std::printf("  %-58s %6lld ms\n", qPrintable(part), clock.restart());
        part = next;
    };
    const bool applied = adjustment.prepare() && adjustment.apply([&](const QString &what, int, int) {
        if (what != part)
            partDone(what);
    });
    partDone(QString());
    if (!applied)
        std::fprintf(stderr, "%s\n", qPrintable(adjustment.message()));
    return applied;
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnvironment::isolate();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_rentadjust LARGE.FDB [runs]\n");
        return 2;
    }
    const QString office = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int runs = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 3;
    bool measured = true;
    for (const bool runFirst : {true, false}) {
        QVector<double> floors;
        QVector<double> adjustments;
        QString floorFigures;
        QString adjustedFigures;
        for (int run = 0; run < runs; ++run) {
            floors << onFreshCopy(office, runFirst, [runFirst] { return (runFirst || postOffice()) && plainStatements(); },
                                  floorFigures);
            adjustments << onFreshCopy(office, runFirst, adjusted, adjustedFigures);
            std::printf("run %d: floor %.0f ms, adjustment %.0f ms\n", run + 1, floors.last(), adjustments.last());
            std::fflush(stdout);
        }
        const double floorMs = median(floors);
        const double adjustMs = median(adjustments);
        std::printf("every apartment, current agreements and future rates, 3%%, %s\n",
                    runFirst ? "after the start-up run" : "a month due for every lease");
        std::printf("floor:      %s\nadjustment: %s\n", qPrintable(floorFigures), qPrintable(adjustedFigures));
        std::printf("median of %d: %s %.0f ms, adjustment %.0f ms, x%.2f (target: within x3)   %s\n\n", runs,
                    runFirst ? "plain statements" : "start-up run and plain statements", floorMs, adjustMs,
                    adjustMs / qMax(floorMs, 1.0), targetMark(adjustMs <= 3 * floorMs));
        measured = measured && floorMs > 0 && adjustMs > 0;
    }
    return measured ? benchVerdict() : 1;
}
