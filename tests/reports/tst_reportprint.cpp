// The list reports and the tenant details report saved as PDF from their preview, on the statements
// the windows and report commands use, read back as text: title, captions, first and last rows, page numbers
// and totals, and every row of a report far longer than one batch of a query model.
#include "datahub/qsqldoublequerymodel.h"
#include "base/today.h"
#include "reports/tibernereport.h"

#include "tests/reports/everyreport.h"
#include "tests/reports/pdftext.h"
#include "tests/reports/previewdriver.h"

#include <testdatabase.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Picks the TiberneReport print call that print() makes; Details stands for the single-tenant
// details report, and the others stand for list reports.
enum Report { Owners, Tenants, Buildings, Vendors, Apartments, Equipment, Maintenance, Leases, Details };

// The text of the page footer's number: alone on its line apart from the print date.
bool showsPageNumber(const QString &pageText, int page)
{
    // The number must stand at a line's start, with one run of non-space text after it and nothing
    // else before the line ends. For page 3, "\n 3   1/20/2030\n" matches, while "Row 3 of 5" and
    // "13 4/2/2030" do not. (^|\n) and (\n|$) serve as line anchors because the pattern is not in
    // multiline mode.
    const QRegularExpression footer(QStringLiteral("(^|\\n)\\s*%1\\s+\\S+\\s*(\\n|$)").arg(page));
    return footer.match(pageText).hasMatch();
}

} // namespace

// Registers the enum with Qt's meta-type system, which QTest::addColumn<Report> and QFETCH need to
// carry it in the data tables.
Q_DECLARE_METATYPE(Report)

class TestReportPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void listReport_data();
    void listReport();
    void tenantDetailsPrintsOneTenant();
    // Before the long tenants report adds its tenants.
    void everyReportPrintsItsText_data();
    void everyReportPrintsItsText();
    // QtTest runs slots in their declared order, so this slot's 600 committed tenants come after
    // the list tests that read the tenants table; textLayerHoldsEachValueOnce, which runs after
    // it, reads only owners and buildings.
    void longTenantsReportPrintsEveryRow();
    void textLayerHoldsEachValueOnce_data();
    void textLayerHoldsEachValueOnce();

private:
    // Runs one report end to end on the shared model and returns the whole text of the saved PDF;
    // callers then read the model's rows to know what should have printed.
    QString print(Report report, const QString &sql, const QStringList &headings);

    TestDatabase *database = nullptr;
    // Shared by every test; it keeps the last statement's rows after print() returns, and the
    // tests compare those rows against the text.
    QSqlDoubleQueryModel *model = nullptr;
    TiberneReport *builder = nullptr;
    // One path reused by every print and removed before each one, so no test reads an earlier
    // report.
    QString pdf;
};

void TestReportPrint::initTestCase()
{
    // Sets the default QLocale for the whole run, so any formatting that takes it, in the reports
    // or in the expectations here, is the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Reading a PDF back as text depends on the pdftotext tool, so the case stops here with a
    // plain message when the tool isn't on the PATH.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "pdftotext is needed");
    database = new TestDatabase(QStringLiteral("DEMO.FDB"));
    QVERIFY(database->isValid());
    QVERIFY(database->open().isOpen());
    model = new QSqlDoubleQueryModel(this);
    builder = new TiberneReport(this);
    pdf = TestEnvironment::root() + QStringLiteral("/report.pdf");
}

void TestReportPrint::cleanupTestCase()
{
    // The model, whose query runs on the database's connection, is freed before the TestDatabase
    // is.
    delete model;
    model = nullptr;
    delete database;
}

QString TestReportPrint::print(Report report, const QString &sql, const QStringList &headings)
{
    // Without the removal, a report that saved nothing would leave the previous report's PDF to be
    // read as its text.
    QFile::remove(pdf);
    model->clear();
    model->setQuery(sql, QSqlDatabase::database());
    // A failed statement only warns here; the test then fails on an empty report or on having no
    // rows.
    if (model->lastError().isValid())
        qWarning() << model->lastError().text();
    // The driver is set to save the preview as the PDF before the report is asked for, because the
    // preview opens inside the print call below.
    ModalDriver preview;
    saveAsPdfFromPreview(preview, pdf);
    switch (report) {
    case Owners: builder->printOwners(model); break;
    case Tenants: builder->printTenants(model, false); break;
    case Buildings: builder->printBuildings(model); break;
    case Vendors: builder->printVendors(model); break;
    case Apartments: builder->printApartments(model, headings); break;
    case Equipment: builder->printEquipment(model, headings); break;
    case Maintenance: builder->printMaintenance(model, headings); break;
    // The lease report takes only one heading, its title; value(0) gives an empty string for an
    // empty list.
    case Leases: builder->printExpiringLeases(model, headings.value(0)); break;
    case Details: builder->printTenantDetails(model); break;
    }
    return pdfText(pdf);
}

void TestReportPrint::listReport_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("headings");
    // Texts the report must show wherever they fall.
    QTest::addColumn<QStringList>("texts");
    // Columns whose values in the first and the last row must be printed.
    QTest::addColumn<QStringList>("rowColumns");

    // Columns that the join takes from both tables are read back by their table-qualified names,
    // as owners.code.
    QTest::newRow("owners")
        << Owners
        << "select b.description, b.address, b.city, b.provstate, b.tel, b.apartments,  o.code, o.name, o.address, "
           "o.city, o.zip, o.state, o.tel, o.fax, o. email from  owners o  left join buildings b  on o.oid = b.oid   "
           "order by o.code asc, b.description asc"
        << QStringList()
        << QStringList{"Owners Report", "Code:", "Name:", "Email:", "Description", "# Apts/Suites", "State/Prov."}
        << QStringList{"owners.code", "owners.name"};
    // The last expected text ends in spaces, which makes listReport also check that the number
    // after it equals the row count.
    QTest::newRow("tenants")
        << Tenants << "select * from tenants t order by t.lastname asc, t.firstname asc" << QStringList()
        << QStringList{"Tenants Report", "ID", "Name", "Address", "Dr. license #", "Total number of tenants:   "}
        << QStringList{"lastname", "driverslicense"};
    QTest::newRow("buildings")
        << Buildings << "select * from buildings b  order by description asc" << QStringList()
        << QStringList{"Buildings Report", "Description", "# Apts/Suites", "State/Prov.", "Total number of buildings: "}
        << QStringList{"description", "city"};
    QTest::newRow("vendors")
        << Vendors << "select * from vendors order by name asc" << QStringList()
        << QStringList{"Vendors", "Vendor", "Contact", "Category", "Total number of vendors: "}
        << QStringList{"name", "type"};
    // The headings go to printApartments as they stand, and the texts look for them in the output,
    // with the two count labels followed by a colon.
    QTest::newRow("apartments")
        << Apartments
        << "select a.apid, a.tid, a.bid, b.description, a.suite, t.firstname||' '||t.lastname as TENNAME, t.company,  "
           "a.squarefootage, a.bedrooms, a.bathrooms, a.floor,  a.status, a.rent, a.agreeid from apartments a inner "
           "join buildings b on a.bid = b.buildid left join tenants t on a.tid=t.tid "
        << QStringList{"Apartments", "Number of Apartments in Building", "Total Number of Apartments"}
        << QStringList{"Apartments", "Building:", "Apt/Suite #", "# Beds", "Rent", "Number of Apartments in Building:",
                       "Total Number of Apartments: "}
        << QStringList{"description"};
    // Only the equipment of apartment 4 is selected; the headings name its building and suite, and
    // the building name is among the texts the report must show.
    QTest::newRow("equipment")
        << Equipment << "select * from equipments where apid = 4  order by description asc"
        << QStringList{"Maple Court", "101"}
        << QStringList{"Equipment Report", "Building:", "Suite/Apt #:", "Serial #", "Purchase Date", "Maple Court",
                       "Total number of equipment: "}
        << QStringList{"description", "serial"};
    QTest::newRow("maintenance by building")
        << Maintenance
        << "select b.description, a.suite, m.ldate, m.description, m.typex, m.status,  m.priority, m.cost, v.name "
           "from maintenance m  left join vendors v  on m.vendor = v.vid inner join apartments a on m.apid = a.apid "
           "inner join buildings b on a.bid = b.buildid   where  m.apid > -1  order by b.description asc, a.suite asc, "
           "m.ldate asc"
        << QStringList()
        << QStringList{"Maintenance Report", "Building:", "Apt/Suite #:", "Priority", "Vendor", "Total number: "}
        << QStringList{"maintenance.description", "buildings.description"};
    // Its last text ends without a space, so no total is checked for this report.
    QTest::newRow("lease expiry")
        << Leases
        << "select  a.suite, b.description, t.firstname||' '||t.lastname as fullname,  g.leasestart, g.leaseend  from "
           "apartments a inner join agreements g on a.agreeid = g.rid  inner join buildings b  on b.buildid = a.bid  "
           "left join tenants t  on a.tid = t.tid   order by b.description asc, a.suite asc"
        << QStringList{"Lease Expiry Dates Report"}
        << QStringList{"Lease Expiry Dates Report", "Building", "Apt/Suite #", "Lease Start", "Lease End"}
        << QStringList{"fullname"};
}

void TestReportPrint::listReport()
{
    QFETCH(Report, report);
    QFETCH(QString, sql);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, rowColumns);

    const QString text = print(report, sql, headings);
    QVERIFY2(!text.trimmed().isEmpty(), "the report printed nothing");
    // The row count is read after printing, from the same model the report was drawn from.
    const int rows = model->rowCount();
    QVERIFY(rows > 0);

    for (const QString &expected : qAsConst(texts))
        QVERIFY2(text.contains(expected), qPrintable(expected));
    for (const QString &column : qAsConst(rowColumns)) {
        // Only the first and the last row are checked; with one row, both are row 0.
        for (int row : {0, rows - 1}) {
            const QString value = model->record(row).value(column).toString();
            // An empty value is contained in any text, so checking it would prove nothing.
            if (!value.isEmpty())
                QVERIFY2(text.contains(value), qPrintable(QStringLiteral("%1 of row %2: %3").arg(column).arg(row).arg(value)));
        }
    }
    // Count totals name every row the statement gave.
    if (texts.last().endsWith(QLatin1Char(' '))) {
        // For 12 tenants the pattern is "Total number of tenants:\s*12\b". The caption's trailing
        // spaces are trimmed, \s* takes whatever padding the report prints, and \b keeps 12 from
        // matching 120.
        const QRegularExpression total(QRegularExpression::escape(texts.last().trimmed()) + QStringLiteral("\\s*")
                                       + QString::number(rows) + QStringLiteral("\\b"));
        QVERIFY2(total.match(text).hasMatch(), qPrintable(texts.last()));
    }

    // The page count comes from the PDF; the last page, read alone, must carry its own number in
    // the footer.
    const int pages = pdfPages(pdf);
    QVERIFY(pages >= 1);
    QVERIFY(showsPageNumber(pdfText(pdf, pages), pages));
}

void TestReportPrint::tenantDetailsPrintsOneTenant()
{
    // Tenant 1 alone is selected, and its details must fit on one page.
    const QString text = print(Details, QStringLiteral("select * from Tenants where tid = 1"), QStringList());
    QCOMPARE(pdfPages(pdf), 1);
    const QSqlRecord tenant = model->record(0);
    for (const char *caption : {"Tenant Details", "Personal Information", "Financial Information", "Emergency Contact",
                                "Notes", "Incidents", "Drivers Lic.:", "Date of Birth:", "Account Type:", "Relationship:"})
        QVERIFY2(text.contains(QLatin1String(caption)), caption);
    // The full name is checked as first name, one space, then last name.
    const QString name = tenant.value("firstname").toString() + QLatin1Char(' ') + tenant.value("lastname").toString();
    QVERIFY2(text.contains(name), qPrintable(name));
    QVERIFY(text.contains(tenant.value("notifyname").toString()));
    // The birth date is looked for as month/day/year without leading zeros, for example 3/7/1985.
    QVERIFY(text.contains(tenant.value("dob").toDate().toString(QStringLiteral("M/d/yyyy"))));
    // A nonzero active flag must print "Active", and zero must print "Not Active".
    QVERIFY(text.contains(tenant.value("active").toInt() ? QStringLiteral("Active") : QStringLiteral("Not Active")));
}

void TestReportPrint::longTenantsReportPrintsEveryRow()
{
    QSqlQuery insert;
    // Prepared once; each pass binds the five values in placeholder order and runs the statement.
    QVERIFY(insert.prepare(QStringLiteral("insert into tenants (tid, id, firstname, lastname, driverslicense) "
                                          "values (?, ?, ?, ?, ?)")));
    // One transaction holds all 600 inserts and is committed once below.
    QSqlDatabase::database().transaction();
    for (int i = 1; i <= 600; ++i) {
        // Zero-padding to four digits, so that 7 becomes "0007", keeps the text sort of last names
        // in the same order as i, from Bulkrow0001 to Bulkrow0600.
        const QString number = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        // Ids 5001 to 5600 lie above 5000, so the statement below, with tid > 5000, selects these
        // rows.
        insert.addBindValue(5000 + i);
        insert.addBindValue(QStringLiteral("B%1").arg(number));
        insert.addBindValue(QStringLiteral("Bulk"));
        insert.addBindValue(QStringLiteral("Bulkrow%1").arg(number));
        insert.addBindValue(QStringLiteral("LIC%1").arg(number));
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    QVERIFY(QSqlDatabase::database().commit());

    const QString text = print(Tenants,
                               QStringLiteral("select * from tenants t where t.tid > 5000 "
                                              "order by t.lastname asc, t.firstname asc"),
                               QStringList());
    // After printing, the model must hold all 600 rows, not just the part fetched first.
    QCOMPARE(model->rowCount(), 600);
    for (int i = 1; i <= 600; ++i) {
        const QString licence = QStringLiteral("LIC%1").arg(i, 4, 10, QLatin1Char('0'));
        // Every licence number, not only the first and the last, must be in the text.
        QVERIFY2(text.contains(licence), qPrintable(licence));
    }
    // The total is matched exactly, with the three spaces the tenants caption carries.
    QVERIFY(text.contains(QStringLiteral("Total number of tenants:   600")));
    const int pages = pdfPages(pdf);
    // Six hundred rows must spill over more than ten pages; the first and last pages must then
    // carry their own numbers.
    QVERIFY(pages > 10);
    QVERIFY(showsPageNumber(pdfText(pdf, 1), 1));
    QVERIFY(showsPageNumber(pdfText(pdf, pages), pages));
}

// Text drawn in the colour of the paper beneath it still lands in the PDF's text layer; it must not
// be there at all, or a search through a saved report finds every value twice.
void TestReportPrint::textLayerHoldsEachValueOnce_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("column");
    // True: the value prints once per group of equal values (a group header); false: once per row.
    QTest::addColumn<bool>("perGroup");
    QTest::addColumn<QString>("caption");

    // Same statement as the owners list row, sorted by owner code so that each owner's buildings
    // follow one another.
    const QString owners = QStringLiteral(
        "select b.description, b.address, b.city, b.provstate, b.tel, b.apartments,  o.code, o.name, o.address, "
        "o.city, o.zip, o.state, o.tel, o.fax, o. email from  owners o  left join buildings b  on o.oid = b.oid   "
        "order by o.code asc, b.description asc");
    // An owner's name and telephone belong to the group header, so each distinct value is expected
    // once.
    QTest::newRow("owners: names") << Owners << owners << "owners.name" << true << "List of Properties";
    QTest::newRow("owners: telephones") << Owners << owners << "owners.tel" << true << "List of Properties";
    // A building's telephone prints on its own row, so a value shared by two buildings is expected
    // twice.
    QTest::newRow("buildings: telephones")
        << Buildings << "select * from buildings b  order by description asc" << "tel" << false << "Buildings Report";
}

void TestReportPrint::textLayerHoldsEachValueOnce()
{
    QFETCH(Report, report);
    QFETCH(QString, sql);
    QFETCH(QString, column);
    QFETCH(bool, perGroup);
    QFETCH(QString, caption);

    const QString text = print(report, sql, QStringList());
    // Maps each value to how often it must appear in the text.
    QMap<QString, int> expected;
    QSet<QString> groups;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QSqlRecord record = model->record(row);
        const QString value = record.value(column).toString().trimmed();
        // Owner codes are collected for every row; the buildings report has no such column, and
        // the set is used only for the owners caption count.
        groups << record.value(QStringLiteral("owners.code")).toString();
        if (value.isEmpty())
            continue;
        // Per group, any repeat of a value still counts as 1; per row, every row adds 1, so three
        // buildings sharing one number give 3.
        if (perGroup)
            expected[value] = 1;
        else
            ++expected[value];
    }
    QVERIFY(!expected.isEmpty());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // The look-arounds keep a value from being counted inside a longer word, so "Smith" is not
        // found in "Smithson". Escaping lets values such as "(555) 123-4567" be matched as
        // written.
        const QRegularExpression alone(QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QRegularExpression::escape(it.key())));
        QCOMPARE(text.count(alone), it.value());
    }
    // Captions too: the owners' "List of Properties" heads each owner's block once.
    QCOMPARE(text.count(caption), report == Owners ? groups.size() : 1);
}

// Every report of the Reports menu over the demonstration office, its text as printed before the
// pages were made to record less. The office's dates follow the month it was made, and so does the
// width of the columns they fill: the reference holds each line's words with every date written {date}.
// The reports are asked for on the 20th of the month before, so that what the office holds of its
// making month, which depends on the day of that month it was made, is left out of every one.
namespace {
ReportChoice everyReportChoice(const QDate &madeOn)
{
    // Goes to the first of the month, back one month, then forward 19 days. Made on 14 March 2030,
    // this gives 1 March, then 1 February, then 20 February 2030.
    const QDate day = madeOn.addDays(1 - madeOn.day()).addMonths(-1).addDays(19);
    // The first date lies a year before that day, here 20 February 2029; the day itself fills the
    // next two.
    return {day.addYears(-1), day, day, 1, 4, 1};
}
} // namespace

void TestReportPrint::everyReportPrintsItsText_data()
{
    QTest::addColumn<int>("index");
    // initTestCase has opened the database before QtTest calls this, and each row carries only an
    // index into the list.
    const QVector<MenuReport> reports = everyReport(everyReportChoice(database->madeOn()));
    for (int i = 0; i < reports.size(); ++i)
        QTest::newRow(reports.at(i).name) << i;
}

void TestReportPrint::everyReportPrintsItsText()
{
    QFETCH(int, index);
    // The choice is rebuilt from the same date, so the list below is the one the index was taken
    // from.
    const ReportChoice choice = everyReportChoice(database->madeOn());
    // Today is set before the reports are built and printed, so whatever reads Today sees the
    // chosen day.
    Today::set(choice.today);
    const MenuReport report = everyReport(choice).at(index);
    // As in print(), the old PDF is removed, the model is loaded and the preview is set to save
    // before the report is printed.
    QFile::remove(pdf);
    model->clear();
    model->setQuery(report.statement, QSqlDatabase::database());
    ModalDriver preview;
    saveAsPdfFromPreview(preview, pdf);
    report.print(*builder, model);
    QStringList lines;
    // Matches dates with a two- or four-digit year, such as 1/20/2030 or 1/20/30.
    const QRegularExpression date(QStringLiteral("\\b\\d{1,2}/\\d{1,2}/\\d{2}(\\d{2})?\\b"));
    // Blank lines are dropped and runs of spaces collapsed, so column widths that follow the
    // dates' lengths don't change the text: "Rent   1/20/2030   10.00" becomes "Rent {date}
    // 10.00".
    for (const QString &line : pdfText(pdf).split(QLatin1Char('\n'))) {
        if (!line.simplified().isEmpty())
            lines << line.simplified().replace(date, QStringLiteral("{date}"));
    }
    const QString text = lines.join(QLatin1Char('\n'));
    QFile file(QStringLiteral(REPORTS_TEST_DIR "/reporttexts.json"));
    // With the variable set, the test writes its text into the reference instead of comparing, and
    // copies the PDF into the folder the variable names.
    if (qEnvironmentVariableIsSet("VELLORAN_WRITE_REPORT_TEXTS")) {
        QVERIFY(file.open(QIODevice::ReadWrite));
        QJsonObject texts = QJsonDocument::fromJson(file.readAll()).object();
        texts.insert(QLatin1String(report.name), text);
        // The file has been read to its end, so truncating it before writing replaces the whole
        // object rather than appending a second one.
        file.resize(0);
        file.write(QJsonDocument(texts).toJson());
        QFile::copy(pdf, qEnvironmentVariable("VELLORAN_WRITE_REPORT_TEXTS") + QLatin1Char('/') + report.name + ".pdf");
        // Writing the reference compares nothing.
        return;
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A report missing from the reference gives an empty string, so the comparison fails rather
    // than passing.
    QCOMPARE(text, QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(report.name)).toString());
}

VELLORAN_TEST_MAIN(TestReportPrint)
#include "tst_reportprint.moc"
