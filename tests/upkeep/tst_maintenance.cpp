/*
 * Drives the maintenance log dialog of one apartment through its user actions and checks what
 * lands in the shared maintenance model and the database. init gives each test a fresh TestHub
 * with today fixed at 3/14/2026, a report generator with the report right granted, and two extra
 * data rows. openLog rebuilds the dialog for an apartment and caches its table view, which
 * selectDescription uses to pick an entry. Modal forms and message boxes are answered ahead of the
 * clicks through ModalDriver and MsgBox, so each test queues its answers before the button press
 * that opens them. The last test reaches the log from the apartments page instead.
 */
#include "testhub.h"

#include "base/today.h"
#include "properties/apartmentsform.h"
#include "reports/tibernereport.h"
#include "tests/reports/previewdriver.h"
#include "upkeep/maintenancedialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTextEdit>

namespace {
// Runs pdftotext with -layout and "-" so the text arrives on standard output, and decodes that
// output as UTF-8. If the process does not finish within 60 seconds, or never starts, the result
// is an empty string, and the caller's text checks then fail.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
}

// Each slot runs between init and cleanup, so every test starts from the same database content and
// a new dialog.
class TestMaintenance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void logShowsOneApartment();
    void searchByTypeAndApostrophe();
    void newEntryStartsWithDefaultsAndNeedsACost();
    void newEntryIsStoredWithVendorAndApartment();
    void costReadAsTyped_data();
    void costReadAsTyped();
    void cancelAfterNewLeavesNothing();
    void invoiceNumberQuestion_data();
    void invoiceNumberQuestion();
    void emptyStoredDateMustBeTyped();
    void choicesNoListHoldsAreKept();
    void newEntryNamesNoVendor();
    void printedLogFollowsTheSearch_data();
    void printedLogFollowsTheSearch();
    void printRefusedWithoutTheReportsRight();
    void apartmentsPageOpensTheLogOfItsApartment();

private:
    // Deletes any dialog already open before building the one for apid, so a test holds one dialog
    // at a time and view always belongs to it.
    MaintenanceDialog *openLog(int apid);
    void selectDescription(const QString &description);

    // Owned and replaced per test; the hub, its models and connection live inside it.
    TestHub *t = nullptr;
    // Owned by the test and deleted in cleanup before t, because the dialog works on t->hub.
    MaintenanceDialog *log = nullptr;
    // A child of log, so it is invalid once log is deleted or rebuilt.
    QTableView *view = nullptr;
    // The hub's maintenance model, shared by every dialog and not owned here; its filter shows
    // which apartment and search the dialog applied.
    QSqlTableModel *model = nullptr;
    // Handed to the hub as its report generator, and deleted only after t in cleanup.
    TiberneReport *reports = nullptr;
    // Output file for the printed log, removed before each print so a stale file cannot pass the
    // checks.
    QString pdf;
};

// US English makes dates read and print as M/D/YYYY, the form the tests type and compare, such as
// "3/14/2026".
void TestMaintenance::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    pdf = TestEnvironment::root() + QStringLiteral("/maintenance.pdf");
}

void TestMaintenance::init()
{
    // Fixes today so that the form's default dates and its date checks compare against 3/14/2026.
    Today::set(QDate(2026, 3, 14));
    t = new TestHub;
    QVERIFY(t->opened);
    // Printing needs both a report generator and the right to view reports;
    // printRefusedWithoutTheReportsRight takes the right away again.
    reports = new TiberneReport;
    t->hub->setReportGenerator(reports);
    t->hub->setCanViewReports(true);
    // Apartment 3 gets a second entry, with an apostrophe and without invoice or completion date.
    QVERIFY(t->exec("insert into maintenance (id, ldate, description, typex, status, priority, cost, vendor, invnum, "
                    "apid) values (9001, '2026-01-05', 'Tenant''s window latch', 'INCIDENT', 'OPEN', 'LOW', 12.5, 2, "
                    "'BL-1', 3)"));
    // The doubled quote stores NR'1212, an invoice number with an apostrophe, for the
    // duplicate-invoice question.
    QVERIFY(t->exec("update maintenance set invnum = 'NR''1212' where id = 12"));
    // Taken after the inserts so that the rows a dialog selects include entry 9001.
    model = t->hub->maintenanceModel();
}

// Order matters: the dialog goes before the hub it uses, and the report generator goes after the
// hub that points to it.
void TestMaintenance::cleanup()
{
    delete log;
    log = nullptr;
    delete t;
    delete reports;
    // The locale is set back because costReadAsTyped changes the default for its rows.
    Today::reset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

MaintenanceDialog *TestMaintenance::openLog(int apid)
{
    delete log;
    log = new MaintenanceDialog(t->hub, apid);
    view = child<QTableView>(log, "tableView");
    return log;
}

void TestMaintenance::selectDescription(const QString &description)
{
    // Descriptions sit in column 2 of the view, which the row lookup matches against.
    selectRow(view, 2, description, 2);
}

// Apartment 3 has one entry of its own plus entry 9001 added in init, hence two rows.
void TestMaintenance::logShowsOneApartment()
{
    openLog(3);
    QCOMPARE(log->windowTitle(), QString("Maintenance Log For Apartment"));
    QCOMPARE(model->filter(), QString("apid = 3"));
    QCOMPARE(model->rowCount(), 2);
    // Only columns 1 to 7 are visible; the id in column 0 and every column after 7 stay hidden.
    for (int column = 0; column < model->columnCount(); ++column)
        QCOMPARE(view->isColumnHidden(column), column < 1 || column > 7);
    selectDescription("Kitchen faucet dripping");
    // Column 7 holds the vendor, shown by name through the model's relation instead of the stored
    // id.
    QCOMPARE(model->index(view->currentIndex().row(), 7).data().toString(), QString("Quickfix Plumbing"));

    // An apartment with no entries gives an empty list.
    openLog(40000);
    QCOMPARE(model->rowCount(), 0);
}

void TestMaintenance::searchByTypeAndApostrophe()
{
    openLog(3);
    auto *criteria = child<QLineEdit>(log, "lineEdit");
    // Field 1 searches the type: "epai" matches REPAIR of the faucet entry and not INCIDENT of the
    // latch.
    child<QComboBox>(log, "comboBox")->setCurrentIndex(1);
    QTest::keyClicks(criteria, "epai");
    waitForSearch(log);
    // Both sides are lowered, so the match ignores case, and the apartment filter stays part of
    // the search.
    QCOMPARE(model->filter(), QString("apid=3 and LOWER(Typex) like LOWER('%epai%') ESCAPE '\\'"));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 2).data().toString(), QString("Kitchen faucet dripping"));

    // Field 0 searches the description; "t's" finds only the latch, so the apostrophe typed in the
    // search must not break the SQL filter.
    child<QComboBox>(log, "comboBox")->setCurrentIndex(0);
    criteria->setText("t's");
    waitForSearch(log);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 2).data().toString(), QString("Tenant's window latch"));

    // pushButton_7 drops the search and returns to the apartment's plain filter with both rows.
    clickButton(log, "pushButton_7");
    QCOMPARE(model->filter(), QString("apid = 3"));
    QCOMPARE(model->rowCount(), 2);
}

// A new entry starts with all three dates on today, REPAIR, OPEN, HIGH and vendor index 0, with
// the cost left empty.
void TestMaintenance::newEntryStartsWithDefaultsAndNeedsACost()
{
    openLog(3);
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("Maintenance Log Form"));
        for (const char *date : {"date", "invdate", "completed"})
            QCOMPARE(child<QLineEdit>(d, date)->text(), QString("3/14/2026"));
        QCOMPARE(child<QComboBox>(d, "type")->currentText(), QString("REPAIR"));
        QCOMPARE(child<QComboBox>(d, "status")->currentText(), QString("OPEN"));
        QCOMPARE(child<QComboBox>(d, "priority")->currentText(), QString("HIGH"));
        QCOMPARE(child<QComboBox>(d, "vendor")->currentIndex(), 0);
        QVERIFY(child<QLineEdit>(d, "cost")->text().isEmpty());
        QTest::keyClicks(child<QLineEdit>(d, "descr"), "Leak");
    });
    // OK is pressed with only a description typed, so the blank cost refuses it: the form stays
    // open and neither the model nor the table gains a row.
    clickButton(log, "pushButton");
    QCOMPARE(driver.stayedOpen, 1);
    QCOMPARE(MsgBox::shownTexts(), QStringList("The cost field cannot be blank"));
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(t->count("maintenance where apid = 3"), 2);
}

void TestMaintenance::newEntryIsStoredWithVendorAndApartment()
{
    // The vendor list was read before the vendor was added.
    QVERIFY(qobject_cast<QSqlRelationalTableModel *>(model)->relationModel(7)->rowCount() > 0);
    // Added after the relation model was already filled; the new form must still offer this
    // vendor.
    QVERIFY(t->exec("insert into vendors (vid, name) values (9100, 'Zephyr Glaziers')"));
    openLog(3);
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        child<QLineEdit>(d, "date")->setText("3/10/2026");
        QTest::keyClicks(child<QLineEdit>(d, "descr"), "Broken pane");
        auto *type = child<QComboBox>(d, "type");
        type->setCurrentIndex(type->findText("INCIDENT"));
        auto *status = child<QComboBox>(d, "status");
        status->setCurrentIndex(status->findText("RESOLVED"));
        // A vendor added since is offered.
        auto *vendor = child<QComboBox>(d, "vendor");
        vendor->setCurrentIndex(vendor->findText("Zephyr Glaziers"));
        QTest::keyClicks(child<QLineEdit>(d, "cost"), "80.25");
        QTest::keyClicks(child<QLineEdit>(d, "invoicenum"), "ZG-9");
        QTest::keyClicks(child<QTextEdit>(d, "notes"), "Tenant's cat");
    });
    // Answers the submit question that follows a valid form.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(log, "pushButton");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(MsgBox::shownTexts(), QStringList("Are you sure you want to submit data"));
    const QString where = " from maintenance where description = 'Broken pane'";
    QCOMPARE(t->copy.scalar("select apid" + where).toInt(), 3);
    QCOMPARE(t->copy.scalar("select vendor" + where).toInt(), 9100);
    QCOMPARE(t->copy.scalar("select typex" + where).toString(), QString("INCIDENT"));
    QCOMPARE(t->copy.scalar("select status" + where).toString(), QString("RESOLVED"));
    // The priority was not touched, so the default HIGH is stored.
    QCOMPARE(t->copy.scalar("select priority" + where).toString(), QString("HIGH"));
    QCOMPARE(t->copy.scalar("select cost" + where).toDouble(), 80.25);
    QCOMPARE(t->copy.scalar("select invnum" + where).toString(), QString("ZG-9"));
    QCOMPARE(t->copy.scalar("select notes" + where).toString(), QString("Tenant's cat"));
    QCOMPARE(t->copy.scalar("select ldate" + where).toDate(), QDate(2026, 3, 10));
    // The invoice date was left at its default, today.
    QCOMPARE(t->copy.scalar("select invdate" + where).toDate(), QDate(2026, 3, 14));
    // Only requires the new entry to get an id above 15.
    QVERIFY(t->copy.scalar("select id" + where).toInt() > 15);
    // The list of apartment 3 shows the new entry next to the two it had.
    QCOMPARE(model->rowCount(), 3);
}

// An empty refusal means the typed cost is expected to be stored as cost.
void TestMaintenance::costReadAsTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("cost");
    QTest::addColumn<QString>("refusal");
    // The desktop locale decides the decimal sign: "186,50" reads as 186.5 in German but is
    // refused in US English, where the comma groups thousands as in "1,186.50".
    QTest::newRow("German cents") << "de_DE" << "186,50" << 186.5 << QString();
    QTest::newRow("US grouping") << "en_US" << "1,186.50" << 1186.5 << QString();
    QTest::newRow("comma on a US desktop") << "en_US" << "186,50" << 0.0
                                           << "\"186,50\" is not an amount. Type amounts as in 1,234.50.";
    // A negative cost is refused with the same text as a malformed one.
    QTest::newRow("below zero") << "en_US" << "-80.25" << 0.0
                                << "\"-80.25\" is not an amount. Type amounts as in 1,234.50.";
    // A decimal sign with no digits counts as a blank cost, not as zero.
    QTest::newRow("decimal sign alone") << "de_DE" << "," << 0.0 << "The cost field cannot be blank";
}

void TestMaintenance::costReadAsTyped()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(double, cost);
    QFETCH(QString, refusal);
    // Set before the dialog opens; cleanup brings back US English.
    QLocale::setDefault(QLocale(locale));
    openLog(3);
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        QTest::keyClicks(child<QLineEdit>(d, "descr"), "Typed cost");
        QTest::keyClicks(child<QLineEdit>(d, "cost"), typed);
    });
    // Queued for every row, but only a stored cost gets as far as the submit question.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(log, "pushButton");
    // A refused cost leaves the form open with one message and no row in the table.
    if (!refusal.isEmpty()) {
        QCOMPARE(driver.stayedOpen, 1);
        QCOMPARE(MsgBox::shownTexts(), QStringList(refusal));
        QCOMPARE(t->count("maintenance where description = 'Typed cost'"), 0);
        return;
    }
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->copy.scalar("select cost from maintenance where description = 'Typed cost'").toDouble(), cost);
}

// Typing a cost and then cancelling must revert the row the New button started: the model ends
// clean and the table keeps its count.
void TestMaintenance::cancelAfterNewLeavesNothing()
{
    openLog(3);
    const int stored = t->count("maintenance");
    ModalDriver driver;
    driver.cancel([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "cost"), "5"); });
    clickButton(log, "pushButton");
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(!model->isDirty());
    QCOMPARE(t->count("maintenance"), stored);
}

// Questions lists every message expected in order; the last one gets the row's answer and any
// before it get Yes.
void TestMaintenance::invoiceNumberQuestion_data()
{
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("stored");

    const QString invoiceQ = "The Invoice Number you have entered already exists. Do you want to continue?";
    const QString submitQ = "Are you sure you want to submit data";
    // "QF-2307" belongs to apartment 14, "NR'1212" to apartment 25.
    QTest::newRow("unchanged") << "BL-1" << int(QMessageBox::Yes) << QStringList{submitQ} << true;
    QTest::newRow("empty") << "" << int(QMessageBox::Yes) << QStringList{submitQ} << true;
    QTest::newRow("other apartment's, yes") << "QF-2307" << int(QMessageBox::Yes) << QStringList{invoiceQ, submitQ}
                                            << true;
    // No to the duplicate question keeps the form open and leaves the stored BL-1 in place.
    QTest::newRow("other apartment's, no") << "QF-2307" << int(QMessageBox::No) << QStringList{invoiceQ} << false;
    // The lookup of existing invoices must find a number holding an apostrophe, entry 12's
    // NR'1212.
    QTest::newRow("with an apostrophe") << "NR'1212" << int(QMessageBox::Yes) << QStringList{invoiceQ, submitQ}
                                        << true;
    // A new invoice number passes straight to the submit question, and No there stores nothing.
    QTest::newRow("no to submit") << "NEW-1" << int(QMessageBox::No) << QStringList{submitQ} << false;
}

void TestMaintenance::invoiceNumberQuestion()
{
    QFETCH(QString, invoice);
    QFETCH(int, answer);
    QFETCH(QStringList, questions);
    QFETCH(bool, stored);
    openLog(3);
    selectDescription("Tenant's window latch");
    // For example, with two questions and answer No, the queue is Yes for the invoice question and
    // No for the submit question.
    for (int i = 0; i < questions.size(); ++i)
        MsgBox::setNextAnswer(i == questions.size() - 1 ? QMessageBox::StandardButton(answer) : QMessageBox::Yes);
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        // Stored without invoice and completion dates, the entry needs them typed before it is kept.
        child<QLineEdit>(d, "invdate")->setText("1/6/2026");
        child<QLineEdit>(d, "completed")->setText("1/7/2026");
        child<QLineEdit>(d, "invoicenum")->setText(invoice);
    });
    // pushButton_2 edits the selected entry, here the latch.
    clickButton(log, "pushButton_2");
    QCOMPARE(MsgBox::shownTexts(), questions);
    // A refusal at either question keeps the form open.
    QCOMPARE(driver.stayedOpen, stored ? 0 : 1);
    QCOMPARE(t->copy.scalar("select invnum from maintenance where id = 9001").toString(),
             stored ? invoice : QString("BL-1"));
}

// A stored entry is shown as stored: its date, type, priority and vendor, with the empty invoice
// and completion dates left empty rather than filled with today.
void TestMaintenance::emptyStoredDateMustBeTyped()
{
    openLog(3);
    selectDescription("Tenant's window latch");
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QCOMPARE(child<QLineEdit>(d, "date")->text(), QString("1/5/2026"));
        QVERIFY(child<QLineEdit>(d, "invdate")->text().isEmpty());
        QVERIFY(child<QLineEdit>(d, "completed")->text().isEmpty());
        QCOMPARE(child<QComboBox>(d, "type")->currentText(), QString("INCIDENT"));
        QCOMPARE(child<QComboBox>(d, "priority")->currentText(), QString("LOW"));
        QCOMPARE(child<QComboBox>(d, "vendor")->currentText(), QString("Brightline Electric"));
    });
    // Pressing OK unchanged is refused because of the empty dates, and the invoice date stays null
    // in the table.
    clickButton(log, "pushButton_2");
    QCOMPARE(driver.stayedOpen, 1);
    // The expected message gives the date form as <today>.
    QCOMPARE(shownWithToday(), QStringList("The dates you have enetered are not valid! Type the date as <today>."));
    QVERIFY(t->copy.scalar("select invdate from maintenance where id = 9001").isNull());
}

// Vendor 9100 is created and deleted so the entry points to a vendor the list no longer holds, and
// GLAZING is a type the list does not offer.
void TestMaintenance::choicesNoListHoldsAreKept()
{
    // The glazier who did the job is gone from the vendors, and the type was typed by an older program.
    QVERIFY(t->exec("insert into vendors (vid, name) values (9100, 'Clearview Glass')"));
    QVERIFY(t->exec("delete from vendors where vid = 9100"));
    QVERIFY(t->exec("update maintenance set vendor = 9100, typex = 'GLAZING', cost = 342.18, invdate = '2026-01-06', "
                    "compdate = '2026-01-07' where id = 9001"));
    openLog(3);
    selectDescription("Tenant's window latch");
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        // Values the lists do not hold select nothing (index -1) instead of falling back to the
        // first item.
        QCOMPARE(child<QComboBox>(d, "vendor")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(d, "type")->currentIndex(), -1);
        auto *priority = child<QComboBox>(d, "priority");
        priority->setCurrentIndex(priority->findText("HIGH"));
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    // Saving after changing only the priority must write back the vendor and type that no list
    // showed, along with the untouched status and cost.
    clickButton(log, "pushButton_2");
    QCOMPARE(driver.stayedOpen, 0);
    const QString where = " from maintenance where id = 9001";
    QCOMPARE(t->copy.scalar("select vendor" + where).toInt(), 9100);
    QCOMPARE(t->copy.scalar("select typex" + where).toString(), QString("GLAZING"));
    QCOMPARE(t->copy.scalar("select priority" + where).toString(), QString("HIGH"));
    QCOMPARE(t->copy.scalar("select status" + where).toString(), QString("OPEN"));
    QCOMPARE(t->copy.scalar("select cost" + where).toDouble(), 342.18);
}

// A new entry with vendor index 0 names "(no vendor)" and is stored with a null vendor.
void TestMaintenance::newEntryNamesNoVendor()
{
    openLog(3);
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QCOMPARE(child<QComboBox>(d, "vendor")->currentText(), QString("(no vendor)"));
        QTest::keyClicks(child<QLineEdit>(d, "descr"), "Swept the yard");
        QTest::keyClicks(child<QLineEdit>(d, "cost"), "15");
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(log, "pushButton");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->count("maintenance where description = 'Swept the yard' and vendor is null"), 1);

    // Opened again it still names none; the latch's vendor is taken off it by choosing none.
    selectDescription("Swept the yard");
    // The same driver is reused; its handlers are queued again for each form this test opens.
    driver.ok([](QDialog *d) { QCOMPARE(child<QComboBox>(d, "vendor")->currentText(), QString("(no vendor)")); });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(log, "pushButton_2");
    // The latch was stored with vendor 2; choosing index 0 clears it to null, and its empty dates
    // are typed so the save is accepted.
    selectDescription("Tenant's window latch");
    driver.ok([](QDialog *d) {
        child<QLineEdit>(d, "invdate")->setText("1/6/2026");
        child<QLineEdit>(d, "completed")->setText("1/7/2026");
        child<QComboBox>(d, "vendor")->setCurrentIndex(0);
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(log, "pushButton_2");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->count("maintenance where description = 'Swept the yard' and vendor is null"), 1);
    QCOMPARE(t->count("maintenance where id = 9001 and vendor is null"), 1);
}

// field is the search Field chosen after the list already shows the search, to check that the
// printout follows the list shown, not the combo box.
void TestMaintenance::printedLogFollowsTheSearch_data()
{
    QTest::addColumn<int>("apid");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    // The Field chosen once the list shows the search.
    QTest::addColumn<int>("field");
    QTest::newRow("whole log") << 3 << "" << QStringList{"Kitchen faucet dripping", "Tenant's window latch"}
                               << QStringList{"Water heater"} << 0;
    QTest::newRow("searched") << 3 << "t's w" << QStringList{"Tenant's window latch"}
                              << QStringList{"Kitchen faucet dripping"} << 0;
    // Apartment 2 has no entries, so the report counts zero and shows no building heading.
    QTest::newRow("empty log") << 2 << "" << QStringList() << QStringList{"Kitchen faucet dripping"} << 0;
    QTest::newRow("searched, then another field") << 3 << "t's w" << QStringList{"Tenant's window latch"}
                                                  << QStringList{"Kitchen faucet dripping"} << 2;
}

void TestMaintenance::printedLogFollowsTheSearch()
{
    QFETCH(int, apid);
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    QFETCH(int, field);
    // The test cannot read the PDF without pdftotext installed.
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    openLog(apid);
    child<QLineEdit>(log, "lineEdit")->setText(search);
    waitForSearch(log);
    child<QComboBox>(log, "comboBox")->setCurrentIndex(field);
    QFile::remove(pdf);
    ModalDriver preview;
    // The preview driver saves the print preview to pdf when pushButton_4 opens it.
    saveAsPdfFromPreview(preview, pdf);
    clickButton(log, "pushButton_4");
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains("Maintenance Report"), qPrintable(text));
    // The printed count must equal the number of entries the list showed.
    QVERIFY(text.contains(QStringLiteral("Total number: %1").arg(shown.size())));
    // The apartment's building heads the entries.
    if (!shown.isEmpty())
        QVERIFY(text.contains(t->copy.scalar(QStringLiteral("select b.description from apartments a join buildings b "
                                                            "on b.buildid = a.bid where a.apid = %1").arg(apid)).toString()));
    for (const QString &entry : shown)
        QVERIFY2(text.contains(entry), qPrintable(entry));
    for (const QString &entry : absent)
        QVERIFY2(!text.contains(entry), qPrintable(entry));
    // The report query gets exactly the rows printed.
    QCOMPARE(t->hub->reportQueryModel()->rowCount(), shown.size());
}

// With the right revoked, printing is refused before any report is built.
void TestMaintenance::printRefusedWithoutTheReportsRight()
{
    t->hub->setCanViewReports(false);
    openLog(3);
    QSqlDoubleQueryModel *report = t->hub->reportQueryModel();
    // A known query is left in the report model to prove the refusal never replaces it.
    report->setQuery("select 1 from RDB$DATABASE");
    QFile::remove(pdf);
    // Earlier messages are cleared so only the refusal is compared.
    MsgBox::clearShown();
    ModalDriver preview;
    saveAsPdfFromPreview(preview, pdf);
    clickButton(log, "pushButton_4");
    QCOMPARE(MsgBox::shownTexts(), QStringList("You are not permitted to access this area"));
    QCOMPARE(report->query().lastQuery(), QString("select 1 from RDB$DATABASE"));
    QVERIFY(!QFile::exists(pdf));
}

// The apartments page opens the maintenance log from pushButton_14 only when an apartment row is
// selected.
void TestMaintenance::apartmentsPageOpensTheLogOfItsApartment()
{
    ApartmentsForm page(t->hub, nullptr);
    auto *list = child<QTableView>(&page, "tableView");
    ModalDriver driver;
    clickButton(&page, "pushButton_14");
    // With no row selected there is a message and no dialog.
    QCOMPARE(MsgBox::shownTexts(), QStringList("Select a valid apartment record from the apartments table view."));
    QCOMPARE(driver.handled, 0);

    // Picks the row of apartment 3 in the apartments list.
    selectRow(list, 0, 3, 4);
    QString filter;
    driver.ok([&](QDialog *d) {
        QVERIFY(qobject_cast<MaintenanceDialog *>(d));
        // The filter is read while the log is open, as the log set it for the chosen apartment.
        filter = model->filter();
    });
    clickButton(&page, "pushButton_14");
    QCOMPARE(driver.handled, 1);
    QCOMPARE(filter, QString("apid = 3"));
}

VELLORAN_TEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
