// Benchmark of a tenant's three reports on a large office (built with the tests, not run by ctest):
// Payments by Tenant and Income by Tenant for the tenant with the most payments, Expense by Tenant for
// the tenant whose apartments have the most expenses, over all time, each statement as the Reports menu composes it beside its floor, the same
// rows read by a plain statement on the rows' own tenant key with nothing else joined. The statement
// that filtered on the joined tenant row is timed as well, as the figure the change started from.
//
//   scripts/largeoffice.sh /tmp/LARGE.FDB
//   build/tests/bench_tenantreports /tmp/LARGE.FDB [ROUNDS]
//
// Each statement runs forward only with every value of every row read once; the figures are the
// medians of the rounds, the statements taking turns within a round.
#include "platform/datafolder.h"
#include "reports/reportsql.h"
#include "tests/support/benchprocess.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QDate From(2000, 1, 1);
const QDate To(2099, 12, 31);
const char *const Period = "'2000-01-01' and '2099-12-31'";

struct Case
{
    const char *name;
    QString report;
    QString floor;
    QString joinedRowFilter;
};

// Milliseconds to run the statement and read every value; the rows read in `rows`.
double timed(const QString &sql, int &rows)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query;
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        rows = -1;
        return 0;
    }
    rows = readEveryValue(query);
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    DataFolder::prepareDatabaseEngine();
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2 || !openDatabase(arguments.at(1))) {
        std::fprintf(stderr, "usage: bench_tenantreports LARGE.FDB [ROUNDS]\n");
        return 1;
    }
    const int rounds = arguments.size() > 2 ? qMax(1, arguments.at(2).toInt()) : 7;

    QSqlQuery busiest(QStringLiteral("select first 1 tid from trans where tid is not null group by tid "
                                     "order by count(*) desc"));
    if (!busiest.next())
        return 1;
    const int tenant = busiest.value(0).toInt();
    const QString t = QString::number(tenant);
    QSqlQuery repaired(QStringLiteral("select first 1 a.tid from cashbook c join apartments a on a.apid = c.apid "
                                      "where c.expense > 0 and a.tid is not null group by a.tid order by count(*) desc"));
    const int lodger = repaired.next() ? repaired.value(0).toInt() : tenant;
    const QString l = QString::number(lodger);
    const QString period = QString::fromLatin1(Period);

    const std::vector<Case> cases = {
        {"payments by tenant", ReportSql::paymentsByTenant(tenant, From, To),
         QStringLiteral("select t.*, p.* from trans t inner join payments p on p.transid = t.transid "
                        "where t.tid = %1 and t.tdate between %2").arg(t, period),
         QStringLiteral("select t.transid, t.tdate, t.ccard, t.ccardn, t.mycheck, t.checkn, t.cash, t.paytotal, "
                        "t.duetotal, p.datepaid, p.fordate, p.amount, p.type, a.suite, b.description, "
                        "x.firstname||' '||x.lastname as fullname from trans t  inner join payments p  on "
                        "p.transid = t.transid left join charges c on c.chid = p.chid  left join apartments a on "
                        "a.apid = c.apid  left join buildings b  on a.bid = b.buildid   left join tenants x on "
                        "x.tid = t.tid where x.tid = %1 and t.tdate between %2 order by t.tdate asc ")
             .arg(t, period)},
        {"income by tenant", ReportSql::incomeByTenant(tenant, From, To),
         QStringLiteral("select c.* from cashbook c inner join trans r on r.transid = c.transid "
                        "where r.tid = %1 and c.tdate between %2 and c.income > 0").arg(t, period),
         QStringLiteral("select c.tdate, t.name as category, c.description, c.expense, c.income, v.name as vendor, "
                        "a.suite, c.accid, c.catid, c.vid, c.apid  from cashbook c  left join categories t  on "
                        "c.catid = t.catid  left join vendors v  on c.vid = v.vid  left join apartments a  on "
                        "c.apid = a.apid  left join trans r on r.transid = c.transid  left join tenants x on "
                        "x.tid = r.tid  where x.tid = %1 and c.tdate between %2 and c.income > 0 "
                        "order by c.tdate asc").arg(t, period)},
        {"expense by tenant", ReportSql::expenseByTenant(lodger, From, To),
         QStringLiteral("select c.* from cashbook c inner join apartments a on a.apid = c.apid "
                        "where a.tid = %1 and c.tdate between %2 and c.expense > 0").arg(l, period),
         QStringLiteral("select c.tdate, t.name as category, c.description, c.expense, c.income, v.name as vendor, "
                        "a.suite, c.accid, c.catid, c.vid, c.apid  from cashbook c  left join categories t  on "
                        "c.catid = t.catid  left join vendors v  on c.vid = v.vid  left join apartments a  on "
                        "c.apid = a.apid  left join tenants x on a.tid = x.tid  where x.tid = %1 and c.tdate "
                        "between %2 and c.expense > 0 order by c.tdate asc").arg(l, period)},
    };

    std::printf("tenants %d (payments, income) and %d (expense), %d rounds, medians in ms\n", tenant, lodger, rounds);
    std::printf("%-20s %8s %10s %10s %8s %18s\n", "report", "rows", "report", "floor", "x floor", "joined-row filter");
    for (const Case &c : cases) {
        std::vector<double> report, floor, joined;
        int reportRows = 0, floorRows = 0, joinedRows = 0;
        timed(c.report, reportRows); // the first run reads the pages in
        for (int round = 0; round < rounds; ++round) {
            report.push_back(timed(c.report, reportRows));
            floor.push_back(timed(c.floor, floorRows));
            joined.push_back(timed(c.joinedRowFilter, joinedRows));
        }
        if (reportRows != floorRows || reportRows != joinedRows)
            std::printf("%-20s rows differ: report %d, floor %d, joined-row filter %d\n", c.name, reportRows,
                        floorRows, joinedRows);
        const double r = median(report);
        const double f = median(floor);
        std::printf("%-20s %8d %10.1f %10.1f %8.1f %18.1f\n", c.name, reportRows, r, f, f > 0 ? r / f : 0.0,
                    median(joined));
    }
    return 0;
}
