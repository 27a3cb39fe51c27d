// Benchmark of the charge run (built with the tests, not run by ctest): 10,000 monthly leases, each ten
// months behind, posted as the start-up run does (100,000 charges), against the floor of the same
// 100,000 rows inserted by one EXECUTE BLOCK inside the engine, in the same process. Then the lease
// commands on an apartment with five years of charges on its rent and two more lines, each within
// 100 ms.
//
//   QT_QPA_PLATFORM=offscreen ./tests/bench_posting [bills]
#include "testhub.h"
#include "tests/support/benchprocess.h"

#include "base/today.h"
#include "money/billingstore.h"
#include "money/leasewrite.h"
#include "money/moneycommand.h"

#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

// Ten monthly periods are due per lease, from 1 September 2024 through 1 June 2025, because Today
// is fixed at 15 June 2025 below; the result checks expect exactly this many due dates.
const int PeriodsBehind = 10;

// Runs one statement on the default connection. On failure it prints the statement and the
// engine's error to stderr and returns false, and each caller decides whether to stop.
bool run(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database());
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Reads the first column of the first row as an int. It returns -1 when the query fails or gives
// no row, so a failed count never equals an expected count.
int scalar(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnvironment::isolate();
    QApplication app(argc, argv);
    // For example, "./bench_posting 500" makes 500 leases and expects 5,000 charges.
    const int bills = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int charges = bills * PeriodsBehind;

    TestDatabase copy(QStringLiteral("DATA.FDB"));
    // Every commit waits for the disk, as an office's file does.
    QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("sync"), copy.path()});
    // Opening is checked only after the gfix call, so a copy that failed is still reported as "no
    // database".
    XDataSource *hub = hubOnCopy(copy);
    if (!copy.isValid() || !hub->openDatabase()) {
        std::fprintf(stderr, "no database\n");
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database();
    // The due periods, the 2025-07-01 next date checked later and the five-year history all depend
    // on this date.
    Today::set(QDate(2025, 6, 15));

    // The leases and their rent bills: monthly, due since 1 September 2024, running to the end of 2026.
    db.transaction();
    // Every row of lease i uses i as its apartment, tenant, agreement and bill id. The later check
    // that recid = tid and rid = tid relies on this. Rent is 1000 + mod(i, 500): i = 7 gives 1007,
    // and i = 500 gives 1000.
    if (!run(QStringLiteral("execute block as declare i integer = 1; begin "
                            "while (i <= %1) do begin "
                            "insert into apartments (apid, suite, rent, agreeid) values (:i, :i, 1000, :i); "
                            "insert into agreements (rid, tid, apid, rent, freq, nextdate, leasestart, leaseend, latefee, "
                            "perday) values (:i, :i, :i, 1000 + mod(:i, 500), 3, '2024-09-01', '2024-09-01', "
                            "'2026-12-31', 25, 1.5); "
                            "insert into leasehistory (rid, tid, apid, rent, freq, firstpay, leaseend) values (:i, :i, :i, "
                            "1000 + mod(:i, 500), 3, '2024-09-01', '2026-12-31'); "
                            "insert into recur (recid, type, amount, latefee, freq, nextdate, startdate, enddate, "
                            "perday, tid, completed, apid, rid, leaserent) values (:i, 'Rent', 1000 + mod(:i, 500), 25, 3, "
                            "'2024-09-01', '2024-09-01', '2026-12-31', 1.5, :i, 0, :i, :i, 1); "
                            "i = i + 1; end end")
                 .arg(bills))
        || !db.commit()) {
        return 1;
    }

    // The floor: the same rows, each naming its bill, the days it covers and its lease, written by the
    // engine itself.
    QElapsedTimer clock;
    // The clock starts inside the transaction, and it is read only after the commit, so the floor
    // includes the synced write to disk.
    db.transaction();
    clock.start();
    // k runs from 0 to 9. For k = 5, fordate is dateadd(5 month) = 2025-02-01, and lastday is one
    // day before 2025-03-01, which is 2025-02-28.
    const bool floorWritten = run(QStringLiteral(
        "execute block as declare i integer = 1; declare k integer; begin "
        "while (i <= %1) do begin k = 0; "
        "while (k < %2) do begin "
        "insert into charges (chid, tid, apid, type, amt, applied, fordate, paid, origamount, latefeeflat, perday, "
        "memo, recid, lastday, rid) values (gen_id(GEN_CHARGES_ID, 1), :i, :i, 'Rent', 1000 + mod(:i, 500), 0, "
        "dateadd(:k month to date '2024-09-01'), 0, 1000 + mod(:i, 500), 25, 1.5, '', :i, "
        "dateadd(-1 day to dateadd(:k + 1 month to date '2024-09-01')), :i); "
        "k = k + 1; end i = i + 1; end end")
                                  .arg(bills)
                                  .arg(PeriodsBehind));
    // The commit is tried only when the block succeeded.
    const bool floorCommitted = floorWritten && db.commit();
    const qint64 floorMs = clock.elapsed();
    // The floor's rows are counted and then deleted outside the timing, so the charge run starts
    // from an empty charges table.
    const int floorRows = scalar(QStringLiteral("select count(*) from charges"));
    db.transaction();
    run(QStringLiteral("delete from charges"));
    db.commit();
    // This check comes after the cleanup, so even a failed floor leaves the table emptied.
    if (!floorCommitted || floorRows != charges) {
        std::fprintf(stderr, "floor wrote %d rows\n", floorRows);
        return 1;
    }

    // The run, as the main window starts it: one transaction, every apartment with something due.
    clock.restart();
    // The charge run is timed over postOffice for Today's date. A result that is not ok ends the
    // benchmark with 1.
    if (!MoneyCommand::run({}, [] { return BillingStore::postOffice(Today::date()); }).ok())
        return 1;
    const qint64 runMs = clock.elapsed();

    const int posted = scalar(QStringLiteral("select count(*) from charges"));
    // Each bill whose next date moved past the ten posted months, to 1 July 2025, counts as
    // advanced.
    const int advanced = scalar(QStringLiteral("select count(*) from recur where nextdate = '2025-07-01' and completed = 0"));
    const int distinctDays = scalar(QStringLiteral("select count(distinct fordate) from charges"));

    // qMax with 1 avoids dividing by zero ms. For example, 100,000 charges in 2,000 ms gives
    // 50,000 charges/s.
    const double floorRate = charges * 1000.0 / qMax<qint64>(floorMs, 1);
    const double runRate = posted * 1000.0 / qMax<qint64>(runMs, 1);
    std::printf("bills %d, charges expected %d\n", bills, charges);
    std::printf("in-engine EXECUTE BLOCK: %lld ms, %.0f charges/s\n", static_cast<long long>(floorMs), floorRate);
    std::printf("charge run:              %lld ms, %.0f charges/s (%d posted, %d bills advanced, %d due dates)\n",
                static_cast<long long>(runMs), runRate, posted, advanced, distinctDays);
    std::printf("run rate / in-engine rate: %.1f%%\n", 100.0 * runRate / floorRate);
    // A charge counts only when it carries its lease's ids and its last day is one day before the
    // same date a month later.
    const int named = scalar(QStringLiteral("select count(*) from charges where recid = tid and rid = tid and lastday = "
                                            "dateadd(-1 day to dateadd(1 month to fordate))"));
    std::printf("charges naming their bill, period and lease: %d\n", named);
    // For example, a run of 2,700 ms against a floor of 2,000 ms gives x1.35, which is within the
    // x1.5 target.
    const double runRatio = double(runMs) / qMax<qint64>(floorMs, 1);
    std::printf("run time / in-engine time: x%.2f (target: within x1.5)   %s\n", runRatio, targetMark(runRatio <= 1.5));

    // Five years of a lease on apartment 1 with parking and water beside the rent, then the commands.
    run(QStringLiteral("update agreements set nextdate = '2020-06-15', leasestart = '2020-06-15' where rid = 1"));
    // Lease 1 and its rent bill are moved back to 15 June 2020, so apartment 1 carries five years
    // of charges.
    run(QStringLiteral("update leasehistory set firstpay = '2020-06-15' where rid = 1"));
    run(QStringLiteral("update recur set startdate = '2020-06-15' where recid = 1"));
    // gen_id with step 0 reads the generator without advancing it. The two bills take ids bills +
    // 1 and bills + 2 above that value.
    for (const char *type : {"Parking", "Water"})
        run(QStringLiteral("insert into recur (recid, type, amount, freq, nextdate, startdate, enddate, tid, completed, "
                           "apid, addedby) values (gen_id(GEN_RECUR_ID, 0) + %1, '%2', 45, 3, '2020-06-15', '2020-06-15', "
                           "'2026-12-31', 1, 0, 1, 1)")
                .arg(bills + (type[0] == 'P' ? 1 : 2))
                .arg(QLatin1String(type)));
    // The backlog for apartment 1 is posted untimed. Its outcome is judged only by the count that
    // follows.
    MoneyCommand::run({}, [] { return BillingStore(1).postDue(Today::date()); });
    const int history = scalar(QStringLiteral("select count(*) from charges where apid = 1"));
    // With fewer than 180 charges on apartment 1, the benchmark fails at exit whatever the command
    // timings are.
    bool commandsHeld = history >= 180;
    // Each command ten times over, its slowest run against the target.
    QMap<QString, qint64> slowest;
    QMap<QString, bool> failed;
    // The helper keeps the slowest time for each command name across the rounds. A failure in any
    // round stays recorded. On the first round, QMap::value gives 0 and false.
    const auto timed = [&](const char *name, const std::function<bool()> &command) {
        QElapsedTimer commandClock;
        commandClock.start();
        const bool done = command();
        const qint64 ms = commandClock.elapsed();
        slowest[QLatin1String(name)] = qMax(slowest.value(QLatin1String(name)), ms);
        failed[QLatin1String(name)] = failed.value(QLatin1String(name)) || !done;
    };
    std::printf("apartment with %d charges over five years, forced writes %s, the slowest of ten runs:\n", history,
                scalar(QStringLiteral("select mon$forced_writes from mon$database")) ? "on" : "OFF");
    // Round 0 deletes lease 1. Each later round deletes the lease the previous round saved,
    // numbered 9900001 + round.
    int agreement = 1;
    for (int round = 0; round < 10; ++round) {
        timed("lease deleted", [agreement] { return LeaseWrite::remove(1, agreement, nullptr).ok(); });
        LeaseWrite::Lease lease;
        lease.agreementId = agreement = 9900001 + round;
        lease.tenantId = 1;
        lease.apartmentId = 1;
        lease.terms.rent = 1100.0;
        lease.terms.frequency = 3;
        lease.terms.firstPayment = QDate(2025, 7, 1);
        lease.terms.leaseStart = QDate(2025, 7, 1);
        lease.terms.leaseEnd = QDate(2026, 6, 30);
        // Every question the save asks is answered yes.
        timed("lease saved, the question asked", [&lease] {
            return LeaseWrite::save(lease, nullptr, [](const QString &) { return true; }).ok();
        });
        // The parking bill is looked up again each round, because the previous round deleted it
        // and inserted a new one.
        const int parking = scalar(QStringLiteral("select max(recid) from recur where apid = 1 and type = 'Parking' and "
                                                  "deletedon is null"));
        // The timing covers both the raw update and billSaved. Either failing marks the command
        // failed.
        timed("bill edited", [parking, round] {
            return run(QStringLiteral("update recur set amount = %1 where recid = %2").arg(50 + round).arg(parking))
                && LeaseWrite::billSaved(parking, false).ok();
        });
        timed("bill deleted", [parking] { return LeaseWrite::billDeleted(parking).ok(); });
        // A parking bill again for the next round.
        run(QStringLiteral("insert into recur (recid, type, amount, freq, nextdate, startdate, enddate, tid, completed, "
                           "apid, addedby) values (%1, 'Parking', 45, 3, '2020-06-15', '2020-06-15', '2026-12-31', 1, 0, "
                           "1, 1)")
                .arg(bills + 10 + round));
    }
    // QMap walks the names in sorted order. A failed command prints FAILED instead of its target
    // mark.
    for (auto it = slowest.cbegin(); it != slowest.cend(); ++it) {
        commandsHeld = commandsHeld && !failed.value(it.key());
        std::printf("%-34s %lld ms (target: under 100 ms)   %s\n", qPrintable(it.key()), static_cast<long long>(it.value()),
                    failed.value(it.key()) ? "FAILED" : targetMark(it.value() < 100));
    }

    // The hub and the database handle are released before releaseConnection.
    delete hub;
    db = QSqlDatabase();
    releaseConnection();
    // benchVerdict gives the exit code only when every count matches and the commands held.
    if (posted != charges || advanced != bills || distinctDays != PeriodsBehind || named != charges || !commandsHeld)
        return 1;
    return benchVerdict();
}
