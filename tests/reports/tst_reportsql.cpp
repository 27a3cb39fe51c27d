// The statements behind the Reports menu, composed from chosen ids, statuses and dates, against the
// texts the office's reports have always run; and every one of them run on the demonstration
// database, so that none is refused by the engine.
#include "reports/reportsql.h"

#include <testdatabase.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// These are the statement texts the reports have always run, with their doubled blanks and odd
// spacing kept. A %1 marks where the chosen clause or id goes. The tests compare composed
// statements with them character for character, so any change of spacing here or in ReportSql
// makes a row fail.
const char *const Vendors = "select * from vendors order by name asc";
const char *const TenantList = "select * from tenants t order by t.lastname asc, t.firstname asc";
const char *const TenantDetails = "select * from Tenants where tid = %1";
// The pieces are cut at a fixed width, sometimes inside a word, as in addres and s. The compiler
// joins adjacent literals into one text, so only the joined text matters, and an edit must leave
// that text unchanged.
const char *const Owners =
    "select b.description, b.address, b.city, b.provstate, b.tel, b.apartments,  o.code, o.name, o.addres"
    "s, o.city, o.zip, o.state, o.tel, o.fax, o. email from  owners o  left join buildings b  on o.oid = "
    "b.oid   order by o.code asc, b.description asc";
const char *const BuildingsList = "select * from buildings b  order by description asc";
const char *const BuildingsByOwner = "select * from buildings  %1 order by description asc";
// The clause goes after the last join with one blank before it. That is why occupiedApartments can
// pass where agreeid > -1 with no leading blank of its own.
const char *const Apartments =
    "select a.apid, a.tid, a.bid, b.description, a.suite, t.firstname||' '||t.lastname as TENNAME, t.comp"
    "any,  a.squarefootage, a.bedrooms, a.bathrooms, a.floor,  a.status, a.rent, a.agreeid from apartment"
    "s a inner join buildings b on a.bid = b.buildid left join tenants t on a.tid=t.tid %1";
// The filled text lands between the joins and the order by. Cashbook rows with no apartment still
// come through the left joins, until a clause on a.bid removes them.
const char *const Cashbook =
    "select c.tdate, t.name as category, c.description, c.expense, c.income, v.name as vendor, a.suite, c"
    ".accid, c.catid, c.vid, c.apid  from cashbook c  left join categories t  on c.catid = t.catid  left "
    "join vendors v  on c.vid = v.vid  left join apartments a  on c.apid = a.apid %1 order by c.tdate asc";
// The inner join on trans keeps only cashbook rows made by a transaction, which lets the tenant be
// chosen by r.tid, the payer.
const char *const CashbookByPayer =
    "select c.tdate, t.name as category, c.description, c.expense, c.income, v.name as vendor, a.suite, c"
    ".accid, c.catid, c.vid, c.apid  from cashbook c  inner join trans r on r.transid = c.transid  left jo"
    "in categories t  on c.catid = t.catid  left join vendors v  on c.vid = v.vid  left join apartments a "
    " on c.apid = a.apid %1 order by c.tdate asc, c.accid asc";
// Here the apartment is joined inner, so only rows charged to an apartment remain, and the tenant
// is chosen by a.tid, the one holding it.
const char *const CashbookByApartmentTenant =
    "select c.tdate, t.name as category, c.description, c.expense, c.income, v.name as vendor, a.suite, c"
    ".accid, c.catid, c.vid, c.apid  from cashbook c  inner join apartments a  on c.apid = a.apid  left jo"
    "in categories t  on c.catid = t.catid  left join vendors v  on c.vid = v.vid %1 order by c.tdate asc, c.accid"
    " asc";
// The result has one row for each payment. A transaction's own columns repeat on each payment row
// it holds.
const char *const Payments =
    "select t.transid, t.tdate, t.ccard, t.ccardn, t.mycheck, t.checkn, t.cash, t.paytotal, t.duetotal, p"
    ".datepaid, p.fordate, p.amount, p.type, a.suite, b.description, x.firstname||' '||x.lastname as full"
    "name from trans t  inner join payments p  on p.transid = t.transid left join charges c on c.chid = p"
    ".chid  left join apartments a on a.apid = c.apid  left join buildings b  on a.bid = b.buildid   left"
    " join tenants x on x.tid = t.tid %1 order by t.tdate asc ";
// This has the same select as ExpiredLeases. Only the order differs, by building and suite here
// and by lease end there, along with the two blanks before order by instead of one.
const char *const LeaseExpiry =
    "select  a.suite, b.description, t.firstname||' '||t.lastname as fullname,  g.leasestart, g.leaseend "
    " from apartments a inner join agreements g on a.agreeid = g.rid  inner join buildings b  on b.buildi"
    "d = a.bid  left join tenants t  on a.tid = t.tid %1  order by b.description asc, a.suite asc";
const char *const ExpiredLeases =
    "select  a.suite, b.description, t.firstname||' '||t.lastname as fullname,  g.leasestart, g.leaseend "
    " from apartments a inner join agreements g on a.agreeid = g.rid  inner join buildings b  on b.buildi"
    "d = a.bid  left join tenants t  on a.tid = t.tid %1 order by g.leaseend asc";
const char *const MaintenanceByApartment =
    "select m.ldate, m.description, m.typex, m.status,  m.priority, m.cost, v.name from maintenance m  le"
    "ft join vendors v  on m.vendor = v.vid %1 order by m.ldate asc";
// Apartments and buildings are inner joined, so a maintenance row whose apartment or building is
// not found drops out of every report built on this text.
const char *const MaintenanceByPlace =
    "select b.description, a.suite, m.ldate, m.description, m.typex, m.status,  m.priority, m.cost, v.nam"
    "e from maintenance m  left join vendors v  on m.vendor = v.vid inner join apartments a on m.apid = a"
    ".apid inner join buildings b on a.bid = b.buildid  %1 order by b.description asc, a.suite asc, m.lda"
    "te asc";
const char *const Equipment = "select * from equipments where apid = %1  order by description asc";

// QString::arg replaces the %1 with the clause exactly as given, including its blanks. For
// example, fill(TenantDetails, "12") gives "select * from Tenants where tid = 12".
QString fill(const char *statement, const QString &where)
{
    return QString::fromLatin1(statement).arg(where);
}

// Used for statements with no %1, which are taken as they stand.
QString fill(const char *statement)
{
    return QString::fromLatin1(statement);
}

// These are shown in the composed statements as '2024-03-01' and '2024-03-31'. Both bounds are
// kept by >= and <=, so a row dated on either day is counted.
const QDate March1(2024, 3, 1);
const QDate March31(2024, 3, 31);

// The keys of a tenant's rows found on his row joined in, as the reports found them before: his
// income through the transaction he paid, his expenses through the apartment he holds, his payments
// (a transaction once for each bill it paid).
const char *const OfficeRows[] = {
    "select c.accid from cashbook c left join trans r on r.transid = c.transid left join tenants x on x.tid = "
    "r.tid where x.tid = %1 and c.income > 0",
    "select c.accid from cashbook c left join apartments a on c.apid = a.apid left join tenants x on a.tid = "
    "x.tid where x.tid = %1 and c.expense > 0",
    "select t.transid from trans t join payments p on p.transid = t.transid left join tenants x on x.tid = "
    "t.tid where x.tid = %1"};

} // namespace

// Compares ReportSql's composed statements with the office's texts, then runs every one of them on
// the demonstration database.
class TestReportSql : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clauses_data();
    void clauses();
    void statusClause_data();
    void statusClause();
    void statements_data();
    void statements();
    void statementsRunOnDemonstrationData_data();
    void statementsRunOnDemonstrationData();
    void tenantReportsReadTheTenantsOwnRows();

private:
    // Made in initTestCase and deleted in cleanupTestCase, which is the only place that frees it.
    TestDatabase *database = nullptr;
};

void TestReportSql::initTestCase()
{
    database = new TestDatabase(QStringLiteral("DEMO.FDB"));
    // The demonstration database must be found before an attempt to open it means anything.
    QVERIFY(database->isValid());
    QVERIFY(database->open().isOpen());
}

void TestReportSql::cleanupTestCase()
{
    // The connection is let go before the object that opened it is deleted, which is the reverse
    // of initTestCase.
    releaseConnection();
    delete database;
    database = nullptr;
}

void TestReportSql::clauses_data()
{
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QString>("expected");

    using ReportSql::buildingsClause;
    using ReportSql::ownersClause;
    // Every clause starts and ends with a blank. The statements that take one rely on those
    // blanks, which gives the doubled blanks seen below.
    QTest::newRow("owners 4 and 9, in the order chosen") << ownersClause({4, 9}) << " where oid in (4, 9) ";
    QTest::newRow("owners 9 and 4") << ownersClause({9, 4}) << " where oid in (9, 4) ";
    QTest::newRow("one building") << buildingsClause({7}) << " where b.buildid in (7) ";
    // An id of 0 or less is no record: no number and no dangling separator.
    QTest::newRow("id 0 first") << buildingsClause({0, 7}) << " where b.buildid in (7) ";
    // For {3, -1, 5}, the -1 is skipped with its separator, leaving (3, 5).
    QTest::newRow("negative id between") << buildingsClause({3, -1, 5}) << " where b.buildid in (3, 5) ";
    QTest::newRow("id 0 last") << ownersClause({4, 0}) << " where oid in (4) ";
    // Only the text b.buildid is rewritten to a.bid. The rewrite keeps the ids and blanks as they
    // were.
    QTest::newRow("rewritten for the apartment's building")
        << ReportSql::apartmentBuildingsClause(buildingsClause({3, 5})) << " where a.bid in (3, 5) ";
    // An upper-case B.BUILDID is not matched by the rewrite and passes through unchanged.
    QTest::newRow("rewrite keeps other text") << ReportSql::apartmentBuildingsClause(" where B.BUILDID in (1) ")
                                              << " where B.BUILDID in (1) ";
    // The owners clause is set between "buildings " and " order", so its own blanks make two on
    // each side.
    QTest::newRow("owners' buildings in the chooser")
        << ReportSql::buildingsChoice(ownersClause({2}))
        << "select buildid, description from buildings  where oid in (2)  order by description asc";
    // An empty clause still leaves the two blanks.
    QTest::newRow("every building in the chooser")
        << ReportSql::buildingsChoice(QString()) << "select buildid, description from buildings  order by description asc";
}

void TestReportSql::clauses()
{
    QFETCH(QString, clause);
    QFETCH(QString, expected);
    QCOMPARE(clause, expected);
}

void TestReportSql::statusClause_data()
{
    // Rows are positions in the status list shown to the user. The rows tested here give 0 for
    // all, 1 OPEN, 2 RESOLVED, 3 CLOSED and 4 POSTPONED.
    QTest::addColumn<QVector<int>>("rows");
    QTest::addColumn<QString>("expected");

    // An empty text means no status condition at all, and callers then leave the status out.
    QTest::newRow("all") << QVector<int>{0} << "";
    QTest::newRow("open and closed") << QVector<int>{1, 3} << "m.status = 'OPEN' or m.status = 'CLOSED'";
    QTest::newRow("selection order kept") << QVector<int>{4, 2} << "m.status = 'POSTPONED' or m.status = 'RESOLVED'";
    // All means all, wherever it stands in the choice.
    QTest::newRow("all chosen after another") << QVector<int>{2, 0} << "";
    QTest::newRow("all among others") << QVector<int>{1, 0, 3} << "";
    // A row past the end of the list adds nothing and leaves no dangling or. For {1, 9} only OPEN
    // remains.
    QTest::newRow("row outside the list ignored") << QVector<int>{1, 9} << "m.status = 'OPEN'";
}

void TestReportSql::statusClause()
{
    QFETCH(QVector<int>, rows);
    QFETCH(QString, expected);
    QCOMPARE(ReportSql::statusClause(rows), expected);
}

void TestReportSql::statements_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");

    using namespace ReportSql;
    // The building clauses are composed once and reused, so each statement row below tests only
    // how its own statement places them.
    const QString building7 = buildingsClause({7});
    const QString buildings35 = buildingsClause({3, 5});
    const QString openOrClosed = ReportSql::statusClause({1, 3});
    const QString open = ReportSql::statusClause({1});

    QTest::newRow("vendors") << vendors() << fill(Vendors);
    QTest::newRow("tenant list") << tenantList() << fill(TenantList);
    QTest::newRow("tenant details") << tenantDetails(12) << fill(TenantDetails, "12");
    QTest::newRow("owners") << owners() << fill(Owners);
    QTest::newRow("buildings list") << buildingsList() << fill(BuildingsList);
    // The template's two blanks plus the one left where the empty clause stands make three blanks
    // before order.
    QTest::newRow("buildings of all owners, three blanks") << buildingsByOwner(QString())
                                                           << "select * from buildings   order by description asc";
    QTest::newRow("buildings of owners 4 and 9") << buildingsByOwner(ownersClause({4, 9}))
                                                 << fill(BuildingsByOwner, " where oid in (4, 9) ");
    QTest::newRow("apartments, clause as chosen") << apartmentsList(buildings35)
                                                  << fill(Apartments, " where b.buildid in (3, 5) ");
    QTest::newRow("occupied apartments") << occupiedApartments() << fill(Apartments, "where agreeid > -1");
    // The buildings clause comes out as the apartment rewrite, a.bid, after one blank of the
    // statement's own. The dates follow after and, bounded on both sides.
    QTest::newRow("cashbook, building 7, March 2024")
        << cashbook(building7, March1, March31)
        << fill(Cashbook, "  where a.bid in (7)  and c.tdate >= '2024-03-01' and c.tdate <= '2024-03-31' ");
    // The tenant condition comes first, with two blanks before and. The income > 0 test comes
    // last, so expense rows of the same transaction are left out.
    QTest::newRow("income by tenant")
        << incomeByTenant(12, March1, March31)
        << fill(CashbookByPayer, " where r.tid = 12  and c.tdate >= '2024-03-01' and c.tdate <= '2024-03-31' and "
                                 "c.income > 0");
    QTest::newRow("expense by tenant")
        << expenseByTenant(12, March1, March31)
        << fill(CashbookByApartmentTenant, " where a.tid = 12  and c.tdate >= '2024-03-01' and c.tdate <= "
                                           "'2024-03-31' and c.expense > 0");
    // The vendor comes between the buildings and the dates.
    QTest::newRow("expense by vendor")
        << expenseByVendor(buildings35, 4, March1, March31)
        << fill(Cashbook, "  where a.bid in (3, 5)  and v.vid = 4 and c.tdate >= '2024-03-01' and c.tdate <= "
                          "'2024-03-31' and c.expense > 0");
    QTest::newRow("payments")
        << payments(building7, March1, March31)
        << fill(Payments, "  where a.bid in (7)  and t.tdate >= '2024-03-01' and t.tdate <= '2024-03-31' ");
    // This is the same Payments template, but with the tenant condition, which needs no clause and
    // so has a single leading blank.
    QTest::newRow("payments by tenant")
        << paymentsByTenant(12, March1, March31)
        << fill(Payments, " where t.tid = 12 and t.tdate >= '2024-03-01' and t.tdate <= '2024-03-31' ");
    QTest::newRow("lease expiry") << leaseExpiry(building7) << fill(LeaseExpiry, " where a.bid in (7) ");
    // The comparison is strict: a lease ending on 2024-03-15 is not yet expired on that day.
    QTest::newRow("expired leases, strictly before today")
        << expiredLeases(building7, QDate(2024, 3, 15))
        << fill(ExpiredLeases, "  where a.bid in (7)  and g.leaseend < '2024-03-15'");
    // The status text is wrapped in parentheses after the apartment, so that its ors cannot loosen
    // the m.apid condition.
    QTest::newRow("maintenance of apartment 12, open or closed")
        << maintenanceByApartment(12, openOrClosed)
        << fill(MaintenanceByApartment, " where m.apid = 12 and (m.status = 'OPEN' or m.status = 'CLOSED')");
    QTest::newRow("maintenance of apartment 12, every status")
        << maintenanceByApartment(12, QString()) << fill(MaintenanceByApartment, " where m.apid = 12");
    // With every status chosen, the placeholder condition m.apid > -1 fills the parentheses, so
    // the and still has something to join.
    QTest::newRow("maintenance of buildings 3 and 5, every status")
        << maintenanceByBuilding(buildings35, QString())
        << fill(MaintenanceByPlace, "  where b.buildid in (3, 5)  and ( m.apid > -1 )");
    QTest::newRow("maintenance of buildings 3 and 5, open")
        << maintenanceByBuilding(buildings35, open)
        << fill(MaintenanceByPlace, "  where b.buildid in (3, 5)  and (m.status = 'OPEN')");
    // With no buildings clause, the status follows where without parentheses or and.
    QTest::newRow("maintenance without buildings clause")
        << maintenanceByBuilding(QString(), open) << fill(MaintenanceByPlace, " where m.status = 'OPEN'");
    QTest::newRow("maintenance by vendor")
        << maintenanceByVendor(buildings35, open, 4)
        << fill(MaintenanceByPlace, "  where b.buildid in (3, 5)  and (m.status = 'OPEN') and v.vid = 4");
    // With neither clause, the placeholder alone carries the where, with two blanks around it.
    QTest::newRow("maintenance by vendor, every status, no buildings clause")
        << maintenanceByVendor(QString(), QString(), 4)
        << fill(MaintenanceByPlace, " where  m.apid > -1  and v.vid = 4");
    QTest::newRow("equipment") << equipment(12) << fill(Equipment, "12");

    // The statement is not built from a template. It picks the tenants found in the waiting list
    // and orders them as the tenant list does.
    QTest::newRow("waiting list, tenant list order")
        << waitingList()
        << "select * from tenants t where t.tid in (select w.tid from waitlist w) order by t.lastname asc, "
           "t.firstname asc";
    // Only charges with an amount left, amt > 0, that fell due strictly before the given day are
    // taken. They are ordered by apartment, tenant, due date and charge id, so the rows of one
    // apartment and tenant come together.
    QTest::newRow("late payments before today")
        << latePayments(QDate(2024, 3, 15))
        << "select c.chid, c.apid, c.tid, c.fordate, c.type, c.amt, a.suite, b.description, x.firstname||' '||"
           "x.lastname as fullname from charges c left join apartments a on a.apid = c.apid left join buildings b "
           "on b.buildid = a.bid left join tenants x on x.tid = c.tid where c.amt > 0 and c.fordate < '2024-03-15' "
           "order by c.apid asc, c.tid asc, c.fordate asc, c.chid asc";
    // The month is the given day's month, from its first day to its last. For 2024-02-10 the last
    // day is 2024-02-29, 2024 being a leap year.
    QTest::newRow("leases ending this month, across a leap day")
        << leasesEndingInMonth(building7, QDate(2024, 2, 10))
        << fill(ExpiredLeases, "  where a.bid in (7)  and g.leaseend >= '2024-02-01' and g.leaseend <= '2024-02-29'");
}

void TestReportSql::statements()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(statement, expected);
}

void TestReportSql::statementsRunOnDemonstrationData_data()
{
    QTest::addColumn<QString>("statement");

    using namespace ReportSql;
    // The dates are wide enough to hold every dated row. Ids 1 to 3 stand in for chosen records,
    // since only whether the engine accepts the text is tested here.
    const QDate from(2000, 1, 1);
    const QDate to(2100, 1, 1);
    const QString buildings = buildingsClause({1, 2, 3});
    const QString status = ReportSql::statusClause({1, 3});
    const QStringList statements = {
        ownersChoice(), buildingsChoice(ownersClause({1, 2})), vendors(), tenantList(), waitingList(),
        tenantDetails(1), tenantAddress(1), owners(), buildingsList(), buildingsByOwner(ownersClause({1})),
        apartmentsList(buildings), occupiedApartments(), vacantApartments(), cashbook(buildings, from, to),
        incomeByBuilding(buildings, from, to), expenseByBuilding(buildings, from, to), incomeByTenant(1, from, to),
        expenseByTenant(1, from, to), expenseByVendor(buildings, 1, from, to), payments(buildings, from, to),
        paymentsByTenant(1, from, to), paymentsSummary(from, to), latePayments(to), leaseExpiry(buildings),
        expiredLeases(buildings, to), leasesEndingInMonth(buildings, to), maintenanceByApartment(3, status),
        maintenanceByBuilding(buildings, QString()), maintenanceByVendor(buildings, status, 1), equipment(1),
    };
    // Rows are named by their place in the list. A failure message names the statement itself,
    // along with the engine's error.
    for (int i = 0; i < statements.size(); ++i)
        QTest::addRow("statement %d", i) << statements.at(i);
}

void TestReportSql::statementsRunOnDemonstrationData()
{
    QFETCH(QString, statement);
    QSqlQuery query(QSqlDatabase::database());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text() + QLatin1Char('\n') + statement));
    // The result is dropped at once, so that nothing stays open on the connection between rows.
    query.clear();
}

// Every tenant's income, expense and payments reports on the demonstration office read the rows found
// above, no more and no fewer.
void TestReportSql::tenantReportsReadTheTenantsOwnRows()
{
    const QDate from(2000, 1, 1);
    // The range takes in every row, so the comparison covers the tenant's whole history.
    const QDate to(2099, 12, 31);
    QSqlQuery tenants(QStringLiteral("select tid from tenants"));
    while (tenants.next()) {
        const int id = tenants.value(0).toInt();
        // These are in the order of OfficeRows: income, expense, payments. Index i pairs each
        // report with the statement that finds its rows directly.
        const QString reports[] = {ReportSql::incomeByTenant(id, from, to), ReportSql::expenseByTenant(id, from, to),
                                   ReportSql::paymentsByTenant(id, from, to)};
        for (int i = 0; i < 3; ++i) {
            QSqlQuery queries[] = {QSqlQuery(QString::fromLatin1(OfficeRows[i]).arg(id)), QSqlQuery(reports[i])};
            // The key column is named by the direct statement: accid for the cashbook, transid for
            // payments. The report is read by that same name, so it must have a column of that
            // name.
            const QString key = queries[0].record().fieldName(0);
            QStringList rows[2];
            for (int q = 0; q < 2; ++q) {
                // Duplicates are kept. A transaction that paid two bills appears twice in both
                // lists, and the counts must agree.
                while (queries[q].next())
                    rows[q] << queries[q].value(key).toString();
                // Sorting removes the reports' date order, so only which rows are read is
                // compared.
                rows[q].sort();
            }
            // isActive is checked because a statement the engine refuses would otherwise give an
            // empty list that matches a tenant with no rows.
            QVERIFY2(queries[1].isActive() && rows[1] == rows[0], qPrintable(reports[i]));
        }
    }
}

VELLORAN_TEST_MAIN(TestReportSql)
#include "tst_reportsql.moc"
