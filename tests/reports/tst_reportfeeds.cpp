// The values the report builder hands the engine, read from a real query on a copy of the
// demonstration database: column look-up across joined tables, address and name lines, dates,
// money, captions, headings and totals, and the record counts.
#include "datahub/qsqldoublequerymodel.h"
#include "datahub/shortdate.h"
#include "reports/fetchall.h"
#include "reports/tibernereport.h"
#include "tests/reports/previewdriver.h"

#include <testdatabase.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

using ValueSlot = void (TiberneReport::*)(int, QString, QVariant &, int);

// Each fieldValues row seeds the value with this text before calling the slot, so a row that
// expects it shows that the slot left the value alone for that field and record number.
const QString Untouched = QStringLiteral("<as the engine gave it>");

// The left join keeps owners who have no building, with null building columns. Ordering by code
// puts ZZA at record 0 and ZZB at record 1. Both tables supply address, city and tel columns,
// which the slot has to tell apart.
const char *const OwnersSql =
    "select b.description, b.address, b.city, b.provstate, b.tel, b.apartments,  o.code, o.name, o.address, "
    "o.city, o.zip, o.state, o.tel, o.fax, o. email from  owners o  left join buildings b  on o.oid = b.oid  "
    "where o.oid >= 901 order by o.code asc, b.description asc";
// Sorting by last name puts Zedd (Ann) at record 0 and Zeddo (Bob) at record 1. The tenants list
// and the waiting list both use this query.
const char *const TenantsSql = "select * from tenants t where t.tid >= 901 order by t.lastname asc, t.firstname asc";
const char *const BuildingsSql = "select * from buildings b  where b.buildid >= 901 order by description asc";
const char *const VendorsSql = "select * from vendors where vid >= 901 order by name asc";
// The inner join on buildings drops any apartment without a building, while the left join on
// tenants keeps suite Z2, whose tid is -1. Ordering by suite gives Z1 at record 0 and Z2 at record
// 1.
const char *const ApartmentsSql =
    "select a.apid, a.tid, a.bid, b.description, a.suite, t.firstname||' '||t.lastname as TENNAME, t.company,  "
    "a.squarefootage, a.bedrooms, a.bathrooms, a.floor,  a.status, a.rent, a.agreeid from apartments a inner join "
    "buildings b on a.bid = b.buildid left join tenants t on a.tid=t.tid  where a.apid >= 901 order by a.suite";
// Only apartment 901 is filtered here, not a range, so the Fridge row inserted for it is the
// single record.
const char *const EquipmentSql = "select * from equipments where apid = 901  order by description asc";
// Vendors are left-joined, so a job without a vendor would still be listed. Apartments and
// buildings are inner joins, so each job needs a real apartment in a real building.
const char *const MaintenanceSql =
    "select b.description, a.suite, m.ldate, m.description, m.typex, m.status,  m.priority, m.cost, v.name from "
    "maintenance m  left join vendors v  on m.vendor = v.vid inner join apartments a on m.apid = a.apid inner join "
    "buildings b on a.bid = b.buildid   where m.id >= 901 order by b.description asc, a.suite asc, m.ldate asc";
// Apartment 902 has agreeid -1, which matches no agreement, so the inner join leaves only suite Z1
// and the lease data has one record.
const char *const LeasesSql =
    "select  a.suite, b.description, t.firstname||' '||t.lastname as fullname,  g.leasestart, g.leaseend  from "
    "apartments a inner join agreements g on a.agreeid = g.rid  inner join buildings b  on b.buildid = a.bid  left "
    "join tenants t  on a.tid = t.tid  where a.apid >= 901  order by b.description asc, a.suite asc";
// Ordering by tid puts tenant 901 (Ann) at record 0 and tenant 902 (Bob) at record 1.
const char *const TenantDetailsSql = "select * from Tenants where tid >= 901 order by tid";

// Each value is a key into prepare's query table. WaitingList differs from Tenants only in the
// flag prepare passes to printTenants.
enum Report { Owners, Tenants, WaitingList, Buildings, Vendors, Apartments, Equipment, Maintenance, Leases, Details };

} // namespace

// Needed so that QTest::addColumn<Report> and QFETCH can carry the enum through the data table.
Q_DECLARE_METATYPE(Report)

class TestReportFeeds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void fieldValues_data();
    void fieldValues();
    void recordCountsCoverEveryRow();
    void tenantDetailsDeclaresOneRecord();
    void moneyText_data();
    void moneyText();

private:
    // Returns a pointer to the TiberneReport member that answers field values for the given
    // report, or null for a value outside the enum.
    ValueSlot prepare(Report report, const QStringList &headings);

    // Created and deleted by this test case itself, unlike model and builder, which are parented
    // to the test object.
    TestDatabase *database = nullptr;
    QSqlDoubleQueryModel *model = nullptr;
    TiberneReport *builder = nullptr;
    // Output file for every report run. Each run writes over the file from the previous one.
    QString pdf;
};

void TestReportFeeds::initTestCase()
{
    // The expected dates (month/day/year, no padding) and money texts (comma grouping) are written
    // for this locale, so it is set before anything is formatted.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    database = new TestDatabase(QStringLiteral("DEMO.FDB"));
    QVERIFY(database->isValid());
    QVERIFY(database->open().isOpen());

    // Every id starts at 901 and every query filters on it, which keeps the demo rows out of the
    // results. The two owners and the two tenants differ on purpose: empty zip or postal code,
    // null or set birth date, active 0 or 5, acctype 0 or 2, null or set floor, and a missing
    // tenant and agreement on Z2.
    const QStringList rows = {
        "insert into owners (oid, code, name, address, city, state, zip, tel, fax, email) values "
        "(901, 'ZZA', 'Zed Alpha', 'Owner Road 1', 'Ownerton', 'OS', '12345', 'OWNER-TEL', 'OWNER-FAX', 'a@zed.example')",
        "insert into owners (oid, code, name, address, city, state, zip, tel) values "
        "(902, 'ZZB', 'Zed Beta', 'Beta Lane 2', 'Betaville', 'BS', '', 'B-TEL')",
        "insert into buildings (buildid, description, address, city, tel, provstate, apartments, oid) values "
        "(901, 'Zed House', 'House Street 9', 'Housecity', 'BLDG-TEL', 'HP', 12, 901)",
        "insert into tenants (tid, id, firstname, lastname, address, city, state, postalcode, tel, driverslicense, "
        "driverslicenseprov, cctype, ccardnum, ccardexpire, dob, active, income, acctype, insurenum) values "
        "(901, 'ZT1', 'Ann', 'Zedd', 'Tenant Way 5', 'Tenantville', 'TS', 'T5Z', 'T-TEL', 'DL-1', 'OR', 'Visa', "
        "'4111', date '2027-05-31', null, 0, 0, 0, 'SSN-1')",
        "insert into tenants (tid, id, firstname, lastname, address, city, state, postalcode, tel, dob, active, income, "
        "acctype) values (902, 'ZT2', 'Bob', 'Zeddo', 'Other Way 6', 'Otherville', 'OS', '', 'T2-TEL', "
        "date '1980-01-15', 5, 2500.75, 2)",
        "insert into vendors (vid, name, contact, tel, address, city, type) values "
        "(901, 'Zed Plumbing', 'Zoe', 'V-TEL', 'Pipe Road', 'Pipetown', 'Plumber')",
        "insert into agreements (rid, tid, apid, leasestart, leaseend) values "
        "(901, 901, 901, date '2024-02-01', date '2025-01-31')",
        "insert into apartments (apid, tid, bid, suite, bedrooms, bathrooms, rent, floor, agreeid) values "
        "(901, 901, 901, 'Z1', 2, 1, 1234.5, null, 901)",
        "insert into apartments (apid, tid, bid, suite, bedrooms, bathrooms, rent, floor, agreeid) values "
        "(902, -1, 901, 'Z2', 3, 2, 0, '3', -1)",
        "insert into equipments (id, apid, description, serial, model, brand, purchasedate) values "
        "(901, 901, 'Fridge', 'SN-1', 'M-1', 'Coldco', date '2019-06-30')",
        "insert into maintenance (id, ldate, description, typex, status, priority, cost, vendor, apid) values "
        "(901, date '2024-03-05', 'Fix tap', 'Plumbing', 'OPEN', 'High', 75.5, 901, 901)",
    };
    // A failed insert stops initTestCase, and QtTest then skips the remaining tests instead of
    // running them against partial data.
    for (const QString &sql : rows)
        QVERIFY(exec(sql));

    // Both objects are parented to the test object. Each prepare call reuses them, setting a new
    // query on the model and printing again with the builder.
    model = new QSqlDoubleQueryModel(this);
    builder = new TiberneReport(this);
    pdf = TestEnvironment::root() + QStringLiteral("/feeds.pdf");
}

void TestReportFeeds::cleanupTestCase()
{
    // The model holds a query on the database's connection, so it is released before the database
    // object is deleted.
    delete model;
    model = nullptr;
    delete database;
}

// Runs the report once (saved from its preview) so that the builder holds its rows and texts, and
// returns the report's value slot, which the engine would call.
ValueSlot TestReportFeeds::prepare(Report report, const QStringList &headings)
{
    // Built once for all calls. WaitingList maps to the same SQL as Tenants.
    static const QHash<int, const char *> sql = {
        {Owners, OwnersSql},         {Tenants, TenantsSql},       {WaitingList, TenantsSql},
        {Buildings, BuildingsSql},   {Vendors, VendorsSql},       {Apartments, ApartmentsSql},
        {Equipment, EquipmentSql},   {Maintenance, MaintenanceSql}, {Leases, LeasesSql},
        {Details, TenantDetailsSql},
    };
    // Query errors are only logged. A failed query then shows up as the rowCount() check in
    // fieldValues failing, rather than as a crash here.
    model->clear();
    model->setQuery(QString::fromLatin1(sql.value(report)), QSqlDatabase::database());
    if (model->lastError().isValid())
        qWarning() << model->lastError().text();
    // The driver is set up before the print call below runs the report, so the report is saved to
    // pdf from its preview.
    ModalDriver preview;
    saveAsPdfFromPreview(preview, pdf);
    // Each case prints once, so the builder holds that report's rows and texts, then returns the
    // slot that reads them. Only the apartments, equipment, maintenance and lease reports take the
    // caller's texts.
    switch (report) {
    case Owners:
        builder->printOwners(model);
        return &TiberneReport::setValueOwner;
    case Tenants:
        builder->printTenants(model, false);
        return &TiberneReport::setValueTenants;
    case WaitingList:
        builder->printTenants(model, true);
        return &TiberneReport::setValueTenants;
    case Buildings:
        builder->printBuildings(model);
        return &TiberneReport::setValueBuildings;
    case Vendors:
        builder->printVendors(model);
        return &TiberneReport::setValueVendors;
    case Apartments:
        builder->printApartments(model, headings);
        return &TiberneReport::setValueApartments;
    case Equipment:
        builder->printEquipment(model, headings);
        return &TiberneReport::setValueEquipment;
    case Maintenance:
        builder->printMaintenance(model, headings);
        return &TiberneReport::setValueMaintenance;
    case Leases:
        // value(0) yields an empty string when no texts are given. The lease rows that pass none
        // still get their data fields, and only the title would be empty.
        builder->printExpiringLeases(model, headings.value(0));
        return &TiberneReport::setValueExpiringLeases;
    case Details:
        builder->printTenantDetails(model);
        return &TiberneReport::setValueTenantDetails;
    }
    // Reached only for a value outside the enum. The QVERIFY in fieldValues turns that into a
    // failure.
    return nullptr;
}

// A recNo of -1 asks for report-level texts such as titles, captions and totals, which are
// answered outside any record.
void TestReportFeeds::fieldValues_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    const QStringList none;
    // The positions matter. Index 0 is the title, index 1 the subtotal caption (given a colon),
    // and index 2 the total caption (given ": " and the count), for example "Total Number of
    // Apartments: 2".
    const QStringList aptHeadings = {"Apartments", "Number of Apartments in Building", "Total Number of Apartments"};
    // Building then apartment. The equipment slot answers "Apartment" from index 1.
    const QStringList place = {"Zed House", "Z1"};

    // Joined columns of the same name are told apart by their table.
    QTest::newRow("owner code") << Owners << none << 0 << "Code" << "ZZA";
    QTest::newRow("owner tel, not the building's") << Owners << none << 0 << "Tel" << "OWNER-TEL";
    // Field names ending in x (Telx, Addressx, Descriptionx) read the buildings side of the owners
    // join.
    QTest::newRow("building tel, not the owner's") << Owners << none << 0 << "Telx" << "BLDG-TEL";
    // The owner line joins address, city and state with ", ", then a blank and the zip. Without a
    // zip there is no trailing blank, as the next row shows.
    QTest::newRow("owner address with zip") << Owners << none << 0 << "Address"
                                            << "Owner Road 1, Ownerton, OS 12345";
    QTest::newRow("owner address without zip") << Owners << none << 1 << "Address" << "Beta Lane 2, Betaville, BS";
    QTest::newRow("owner building address") << Owners << none << 0 << "Addressx" << "House Street 9";
    // Owner ZZB has no building, so the null description from the left join comes back as an empty
    // text, not the seeded value.
    QTest::newRow("owner without building") << Owners << none << 1 << "Descriptionx" << "";
    // A "tr" field is a caption. The owner slot appends a colon to it, so trCode gives "Code:".
    QTest::newRow("owner caption with colon") << Owners << none << 0 << "trCode" << "Code:";
    QTest::newRow("owner title outside records") << Owners << none << -1 << "Owners" << "Owners Report";
    // Outside the records only titles and captions are answered. A data field keeps the seeded
    // value.
    QTest::newRow("owner data field outside records") << Owners << none << -1 << "Code" << Untouched;
    QTest::newRow("owner unknown field") << Owners << none << 0 << "Nothing" << Untouched;

    // The tenants report writes "last, first", while the details report below writes "first last".
    QTest::newRow("tenant name") << Tenants << none << 0 << "Name" << "Zedd, Ann";
    // Unlike the owner line, the tenant line puts two blanks before the postal code.
    QTest::newRow("tenant address, two blanks before the code") << Tenants << none << 0 << "Address"
                                                                << "Tenant Way 5, Tenantville, TS  T5Z";
    QTest::newRow("tenant address without code") << Tenants << none << 1 << "Address" << "Other Way 6, Otherville, OS";
    QTest::newRow("tenant id") << Tenants << none << 1 << "ID" << "ZT2";
    QTest::newRow("tenant title") << Tenants << none << 0 << "Tenants" << "Tenants Report";
    // Note the three blanks before the count here, against one in the buildings, vendors and
    // equipment totals.
    QTest::newRow("tenant total") << Tenants << none << -1 << "trTotal" << "Total number of tenants:   2";
    // The waiting-list flag changes both the title and the total text, while the records stay the
    // same.
    QTest::newRow("waiting list title") << WaitingList << none << -1 << "Tenants" << "Tenants On Waitlist";
    QTest::newRow("waiting list total") << WaitingList << none << -1 << "trTotal"
                                        << "Total number of tenants on waitlist:   2";
    QTest::newRow("tenant list caption not answered") << Tenants << none << -1 << "trList" << Untouched;

    QTest::newRow("building city") << Buildings << none << 0 << "City" << "Housecity";
    QTest::newRow("building state") << Buildings << none << 0 << "State" << "HP";
    QTest::newRow("building total") << Buildings << none << -1 << "trTotal" << "Total number of buildings: 1";

    QTest::newRow("vendor category") << Vendors << none << 0 << "VendorCategory" << "Plumber";
    QTest::newRow("vendor caption") << Vendors << none << -1 << "trName" << "Vendor";
    QTest::newRow("vendor total") << Vendors << none << -1 << "trTotal" << "Total number of vendors: 1";

    // Money is right-aligned to 15 characters with two decimals, matching the moneyText cases at
    // the end.
    QTest::newRow("apartment rent") << Apartments << aptHeadings << 0 << "Rent" << "       1,234.50";
    QTest::newRow("apartment no rent") << Apartments << aptHeadings << 1 << "Rent" << "           0.00";
    QTest::newRow("apartment tenant") << Apartments << aptHeadings << 0 << "Tenant" << "Ann Zedd";
    // The null floor leaves the seeded value, while Z2's floor '3' comes back as "3".
    QTest::newRow("apartment without floor") << Apartments << aptHeadings << 0 << "Floor" << Untouched;
    QTest::newRow("apartment floor") << Apartments << aptHeadings << 1 << "Floor" << "3";
    QTest::newRow("apartment building") << Apartments << aptHeadings << 1 << "Building" << "Zed House";
    QTest::newRow("apartment title") << Apartments << aptHeadings << -1 << "Apartments" << "Apartments";
    QTest::newRow("apartment total") << Apartments << aptHeadings << -1 << "trTotal"
                                     << "Total Number of Apartments: 2";
    QTest::newRow("apartment subtotal caption") << Apartments << aptHeadings << -1 << "trSubTotal"
                                                << "Number of Apartments in Building:";
    QTest::newRow("apartment building caption") << Apartments << aptHeadings << -1 << "trBuilding" << "Building:";
    // A caller that passes fewer texts than the report reads gets empty texts, not a crash.
    QTest::newRow("apartment title, no headings") << Apartments << none << -1 << "Apartments" << "";
    // With no texts, the total caption is empty, and ": 2" is left.
    QTest::newRow("apartment total, no headings") << Apartments << none << -1 << "trTotal" << ": 2";
    // One text fills only the title. The subtotal reads index 1, so it is the empty text plus the
    // colon.
    QTest::newRow("apartment subtotal, one heading") << Apartments << QStringList{"Only"} << -1 << "trSubTotal"
                                                     << ":";

    QTest::newRow("equipment date") << Equipment << place << 0 << "PurchaseDate" << "6/30/2019";
    QTest::newRow("equipment serial") << Equipment << place << 0 << "Serial" << "SN-1";
    QTest::newRow("equipment apartment") << Equipment << place << -1 << "Apartment" << "Z1";
    // A one-entry list has no index 1, so the apartment text is empty.
    QTest::newRow("equipment apartment, short list") << Equipment << QStringList{"Zed House"} << -1 << "Apartment"
                                                     << "";
    QTest::newRow("equipment total") << Equipment << place << -1 << "trTotal" << "Total number of equipment: 1";

    QTest::newRow("maintenance date") << Maintenance << none << 0 << "Date" << "3/5/2024";
    QTest::newRow("maintenance vendor") << Maintenance << none << 0 << "Vendor" << "Zed Plumbing";
    QTest::newRow("maintenance cost") << Maintenance << none << 0 << "Cost" << "          75.50";
    // With no texts given, building and apartment come from the current row. The next rows show
    // that a given list takes their place.
    QTest::newRow("maintenance building from the row") << Maintenance << none << 0 << "Building" << "Zed House";
    QTest::newRow("maintenance apartment from the row") << Maintenance << none << 0 << "Apartment" << "Z1";
    QTest::newRow("maintenance building from the list") << Maintenance << QStringList{"Listed", "L1"} << 0
                                                        << "Building" << "Listed";
    QTest::newRow("maintenance apartment from the list") << Maintenance << QStringList{"Listed", "L1"} << 0
                                                         << "Apartment" << "L1";
    // The list has no second entry, so the apartment is empty instead of falling back to the row's
    // Z1.
    QTest::newRow("maintenance apartment, short list") << Maintenance << QStringList{"Listed"} << 0 << "Apartment"
                                                       << "";
    // With no record, the row cannot supply a building, and the value stays seeded.
    QTest::newRow("maintenance no building outside records") << Maintenance << none << -1 << "Building" << Untouched;

    QTest::newRow("lease title") << Leases << QStringList{"Lease Expiry Dates Report"} << -1 << "ExpiringLeases"
                                 << "Lease Expiry Dates Report";
    QTest::newRow("lease end") << Leases << none << 0 << "LeaseEnd" << "1/31/2025";
    QTest::newRow("lease tenant") << Leases << none << 0 << "Tenant" << "Ann Zedd";
    // Field names this slot does not know, such as SuiteNum here or Tel in the details report,
    // leave the value untouched.
    QTest::newRow("lease suite number not answered") << Leases << none << 0 << "SuiteNum" << Untouched;

    QTest::newRow("details name") << Details << none << 0 << "Name" << "Ann Zedd";
    // Ann's active is 0 and Bob's is 5, and only 0 reads as "Not Active". Account type 0 reads as
    // "Savings" and 2 as "Checking".
    QTest::newRow("details not active") << Details << none << 0 << "Status" << "Not Active";
    QTest::newRow("details active") << Details << none << 1 << "Status" << "Active";
    QTest::newRow("details savings") << Details << none << 0 << "Type" << "Savings";
    QTest::newRow("details checking") << Details << none << 1 << "Type" << "Checking";
    // A null birth date gives an empty text, not the seeded value.
    QTest::newRow("details no birth date") << Details << none << 0 << "DOB" << "";
    QTest::newRow("details birth date") << Details << none << 1 << "DOB" << "1/15/1980";
    QTest::newRow("details card expiry") << Details << none << 0 << "Expiry" << "5/31/2027";
    QTest::newRow("details no income") << Details << none << 0 << "Income" << "           0.00";
    QTest::newRow("details income") << Details << none << 1 << "Income" << "       2,500.75";
    QTest::newRow("details ssn") << Details << none << 0 << "SSN" << "SSN-1";
    QTest::newRow("details phone") << Details << none << 0 << "Phone" << "T-TEL";
    // The tenant's tel column is answered under "Phone". "Tel" is not a field of this report.
    QTest::newRow("details tel not answered") << Details << none << 0 << "Tel" << Untouched;
    QTest::newRow("details block title") << Details << none << -1 << "trPersonalInfo" << "Personal Information";
    QTest::newRow("details caption with colon") << Details << none << -1 << "trDOB" << "Date of Birth:";
}

void TestReportFeeds::fieldValues()
{
    QFETCH(Report, report);
    QFETCH(QStringList, headings);
    QFETCH(int, recNo);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    // Each row runs its report again from scratch, so no row depends on state left behind by
    // another.
    const ValueSlot slot = prepare(report, headings);
    QVERIFY(slot);
    // Guards the rows that expect the seeded value: on an empty result they would pass without
    // testing anything.
    QVERIFY(model->rowCount() > 0);
    QVariant value = Untouched;
    (builder->*slot)(recNo, field, value, 0);
    QCOMPARE(value.toString(), expected);
}

void TestReportFeeds::recordCountsCoverEveryRow()
{
    // Well past the first batch a query model fetches on its own.
    QSqlQuery insert;
    QVERIFY(insert.prepare(QStringLiteral("insert into vendors (vid, name) values (?, ?)")));
    // The names are padded to three digits so that sorting by name matches insertion order.
    // Without padding, "Bulk vendor 99" would sort after "Bulk vendor 599", and record 599 would
    // no longer be vendor 599.
    for (int i = 0; i < 600; ++i) {
        insert.addBindValue(2000 + i);
        insert.addBindValue(QStringLiteral("Bulk vendor %1").arg(i, 3, 10, QLatin1Char('0')));
        QVERIFY(insert.exec());
    }
    model->clear();
    model->setQuery(QStringLiteral("select * from vendors where vid >= 2000 order by name asc"), QSqlDatabase::database());
    // Proves the model has not fetched everything yet, so the 600 records checked below must come
    // from the builder reading the whole result.
    QVERIFY(model->rowCount() < 600);

    ModalDriver preview;
    saveAsPdfFromPreview(preview, pdf);
    builder->printVendors(model);
    DataSetInfo info;
    builder->setDSInfoVendors(info);
    QCOMPARE(info.dataSetName, QStringLiteral("GoodSource"));
    QCOMPARE(info.dataSetNo, 1);
    // The declared count, the total caption and the value at the last index, 599, all have to
    // agree with the full 600 rows.
    QCOMPARE(info.recordCount, 600);
    QVariant total;
    builder->setValueVendors(-1, QStringLiteral("trTotal"), total, 0);
    QCOMPARE(total.toString(), QStringLiteral("Total number of vendors: 600"));
    QVariant last;
    builder->setValueVendors(599, QStringLiteral("Name"), last, 0);
    QCOMPARE(last.toString(), QStringLiteral("Bulk vendor 599"));

    // The bulk vendors are removed so that the vendors report again holds only the 901 row.
    // fetchAllRows on a null model gives 0 rows.
    QVERIFY(exec(QStringLiteral("delete from vendors where vid >= 2000")));
    QCOMPARE(fetchAllRows(nullptr), 0);
}

void TestReportFeeds::tenantDetailsDeclaresOneRecord()
{
    prepare(Details, QStringList());
    // The query returns both tenants, yet the details data set declares a single record.
    QCOMPARE(model->rowCount(), 2);
    DataSetInfo info;
    builder->setDSInfoTenantDetails(info);
    QCOMPARE(info.recordCount, 1);
    QCOMPARE(info.dataSetName, QStringLiteral("GoodSource"));

    // An empty result still answers every caption and leaves the data fields untouched.
    model->clear();
    model->setQuery(QStringLiteral("select * from tenants where tid = -5"), QSqlDatabase::database());
    ModalDriver preview;
    saveAsPdfFromPreview(preview, pdf);
    // The empty tenants result is handed to the buildings report. With no rows, the count is 0 and
    // the total caption still reads ": 0" rather than being skipped.
    builder->printBuildings(model);
    builder->setDSInfoBuildings(info);
    QCOMPARE(info.recordCount, 0);
    QVariant total;
    builder->setValueBuildings(-1, QStringLiteral("trTotal"), total, 0);
    QCOMPARE(total.toString(), QStringLiteral("Total number of buildings: 0"));
}

void TestReportFeeds::moneyText_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");
    // Each case covers one rule of money(): fixed width, two decimals, comma grouping, halves
    // rounded away from zero on the decimal value as written, and no minus sign on an amount that
    // rounds to zero.
    QTest::newRow("zero") << 0.0 << "           0.00";
    QTest::newRow("grouping") << 1234567.891 << "   1,234,567.89";
    QTest::newRow("negative") << -45.5 << "         -45.50";
    QTest::newRow("rounding") << 0.005 << "           0.01";
    // As on paper, not as the binary fraction below the decimal: 1,221.225 is held as 1,221.22499...
    QTest::newRow("third decimal, a half") << 1221.225 << "       1,221.23";
    QTest::newRow("third decimal, a half less") << -1.005 << "          -1.01";
    QTest::newRow("less than half a cent less") << -0.004 << "           0.00";
}

void TestReportFeeds::moneyText()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(TiberneReport::money(amount), expected);
    // Every amount, from 0 to over a million, gives a text exactly 15 characters long, so columns
    // of money line up.
    QCOMPARE(TiberneReport::money(amount).size(), 15);
}

// The generated moc file included after this line supplies the meta-object code for
// TestReportFeeds, whose Q_OBJECT class is declared in this source file.
VELLORAN_TEST_MAIN(TestReportFeeds)
#include "tst_reportfeeds.moc"
