/*
 * A Qt Test suite for the apartments page, run against a database seeded with the fixture rows
 * above. Before each test function, init builds a fresh TestHub, inserts the fixture, reloads the
 * shared models the form reads, and builds the form; cleanup deletes both afterwards. The tests
 * work the form through its tree, its table, its buttons and its modal dialogs. Then they check
 * the database, the shared models and the texts MsgBox recorded. Dialogs are answered by
 * ModalDriver handlers, registered in the order the tests expect the dialogs to open. Question
 * boxes take the answer preset with MsgBox::setNextAnswer.
 */
#include "testhub.h"
#include "localeamounts.h"
#include "tests/reports/previewdriver.h"

#include "properties/apartmentsform.h"
#include "properties/ownersform.h"
#include "reports/tibernereport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QTableView>
#include <QTreeWidget>

// Two owners; the first with two buildings. Apartment 9501 has a tenant, 9502 and 9503 carry
// equipment, maintenance, charges and bills, 9504 has a rental agreement.
static const char *const fixture[] = {
    "insert into owners (oid, code, name) values (9500, 'AOWN', 'Ada Owner')",
    "insert into owners (oid, code, name) values (9510, 'BOWN', 'Bo Owner')",
    "insert into buildings (buildid, description, oid) values (9520, 'Alder Court', 9500)",
    "insert into buildings (buildid, description, oid) values (9521, 'Birch Row', 9500)",
    "insert into buildings (buildid, description, oid) values (9522, 'Cedar Place', 9510)",
    "insert into tenants (tid, id, firstname, lastname) values (9530, 'T1', 'Orla', 'O''Neil')",
    "insert into tenants (tid, id, firstname, lastname) values (9531, 'T-WAIT9531', 'Wes', 'Waiting')",
    "insert into waitlist (tid) values (9531)",
    "insert into apartments (apid, tid, bid, suite, rent, status, agreeid) values (9501, 9530, 9520, 'A-1', 900, 'Renting', -1)",
    "insert into apartments (apid, tid, bid, suite, rent, status, agreeid) values (9502, -1, 9520, 'A-2', 800, 'Normal', -1)",
    "insert into apartments (apid, tid, bid, suite, rent, status, agreeid) values (9503, -1, 9521, 'PH%1', 1500, 'Normal', 0)",
    "insert into apartments (apid, tid, bid, suite, rent, status, agreeid) values (9504, 9530, 9522, 'C-1', 700, 'Leasing', 9540)",
    "insert into agreements (rid, tid, apid) values (9540, 9530, 9504)",
    "insert into equipments (id, apid, description) values (9550, 9502, 'Stove')",
    "insert into equipments (id, apid, description) values (9551, 9503, 'Fridge')",
    "insert into maintenance (id, apid, description) values (9560, 9502, 'Leak')",
    "insert into maintenance (id, apid, description) values (9561, 9503, 'Paint')",
    "insert into charges (chid, apid, type, amt) values (9570, 9502, 'Rent', 800)",
    "insert into charges (chid, apid, type, amt) values (9571, 9503, 'Rent', 1500)",
    "insert into recur (recid, apid, type, amount, freq, completed) values (9580, 9502, 'Rent', 800, 3, 0)",
    "insert into recur (recid, apid, type, amount, freq, completed) values (9581, 9503, 'Rent', 1500, 3, 0)",
    "insert into recur (recid, apid, type, amount, freq, completed) values (9582, 9503, 'Parking', 50, 3, 0)",
};

// Each private slot is a test function; the _data slots supply rows for the function of the same
// name, which runs once per row.
class TestApartments : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, so no test sees rows or triggers another test
    // created.
    void init();
    // Runs after every test function; the form is deleted before the hub it was built on.
    void cleanup();

    // Tree levels: one OWNERS root, owners under it, buildings under each owner.
    void treeNarrowsTheList();
    void refillingTheTreeLeavesTheList();
    // Columns are the search combo index, the text typed and the apids expected afterwards.
    void search_data();
    void search();
    void billsFollowTheCurrentApartment();
    void newApartmentGoesIntoTheChosenBuilding();
    void editThenCancelWritesNothing();
    void editOfAVanishedApartmentIsRefused();
    // Each row names the apartment, an editor button to click (or none), a suite to enter, the
    // refusal message expected and an optional bathrooms entry.
    void editorGuards_data();
    void editorGuards();
    void waitingListPickStandsEvenWhenCancelled();
    void deleteRefusedWhileAnAgreementExists();
    void deleteTakesExactlyTheApartmentsRows();
    void deleteRefusedWhileMoneyNamesIt_data();
    void deleteRefusedWhileMoneyNamesIt();
    void failedDeleteLeavesEveryRow();
    void failedWriteLeavesTheApartment();
    void reportsFollowTheList();
    void listAndTreeAgreeAfterSearchAndClear();
    void billsPaneFollowsTheList();
    void treeFollowsOwnerChanges();
    void deleteQuestionNamesTheApartment();
    void printRefusedWithoutTheReportsRight_data();
    void printRefusedWithoutTheReportsRight();
    void chargesReportPrintsTheBills();

private:
    // Finds the first item with exactly this text anywhere in the tree and makes it current. A
    // missing node fails the test from inside the helper.
    void chooseNode(const QString &text);
    // Hands the table view, column 0 and the apid to the shared selectRow helper.
    void selectApid(int apid);
    // Returns the apids shown in the view's first column, sorted, so list comparisons do not
    // depend on row order.
    QList<int> listedApids();
    // Counts the rows in four tables that name this apid. From the fixture: 9503 has 1 equipment,
    // 1 maintenance, 1 charge and 2 recur rows, giving 5; 9502 gives 1+1+1+1 = 4.
    int dependents(int apid);

    // Owned by the test; created in init and deleted in cleanup.
    TestHub *t = nullptr;
    // Owned by the test; deleted in cleanup before t.
    ApartmentsForm *form = nullptr;
    // Not owned; these point into form's children and die with it.
    QTableView *view = nullptr;
    QTreeWidget *tree = nullptr;
};

void TestApartments::init()
{
    t = new TestHub;
    QVERIFY(t->opened);
    for (const char *sql : fixture)
        QVERIFY(t->exec(sql));
    // Running the query model's own last query again makes it load rows that include the fixture
    // just inserted.
    t->hub->apartmentsQueryModel()->setQuery(t->hub->apartmentsQueryModel()->query().lastQuery());
    // These models were filled when the hub opened, before the fixture existed, so they are
    // selected again.
    t->hub->recurModel()->select();
    t->hub->apartmentsModel()->select();
    t->hub->waitlistModel()->select();
    // The office's users who print from this page hold the reports right.
    t->hub->setCanViewReports(true);
    // Built only after the models hold the fixture, so its tree and list start with the seeded
    // owners and buildings.
    form = new ApartmentsForm(t->hub, nullptr);
    view = child<QTableView>(form, "tableView");
    tree = child<QTreeWidget>(form, "treeWidget");
}

void TestApartments::cleanup()
{
    delete form;
    delete t;
}

void TestApartments::chooseNode(const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // QVERIFY2 returns from this helper only; the test is marked failed, but the caller goes on to
    // its next line.
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    tree->setCurrentItem(found.first());
}

void TestApartments::selectApid(int apid)
{
    selectRow(view, 0, apid, 4);
}

QList<int> TestApartments::listedApids()
{
    QList<int> apids;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const int apid = view->model()->index(row, 0).data().toInt();
        // Only the fixture's 9500–9599 range is kept, so any other rows in the test database do
        // not affect comparisons.
        if (apid >= 9500 && apid < 9600)
            apids << apid;
    }
    std::sort(apids.begin(), apids.end());
    return apids;
}

int TestApartments::dependents(int apid)
{
    // Example: apid 9502 gives " where apid = 9502", which is appended to each table name.
    const QString where = QStringLiteral(" where apid = %1").arg(apid);
    return t->count("equipments" + where) + t->count("maintenance" + where) + t->count("charges" + where)
        + t->count("recur" + where);
}

void TestApartments::treeNarrowsTheList()
{
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->text(0), QString("OWNERS"));
    chooseNode("[AOWN] Ada Owner");
    // Ada Owner's node covers both of her buildings: Alder Court (9501, 9502) and Birch Row
    // (9503).
    QCOMPARE(listedApids(), QList<int>({9501, 9502, 9503}));
    chooseNode("Birch Row");
    QCOMPARE(listedApids(), QList<int>({9503}));
    chooseNode("OWNERS");
    // The root narrows nothing, so all four apartments show.
    QCOMPARE(listedApids(), QList<int>({9501, 9502, 9503, 9504}));

    // New needs a building node.
    chooseNode("[BOWN] Bo Owner");
    // pushButton is New. An owner node is not a building, so it is refused with a message.
    clickButton(form, "pushButton");
    QCOMPARE(MsgBox::shownTexts(), QStringList("Select a valid building from the tree view"));
}

void TestApartments::refillingTheTreeLeavesTheList()
{
    chooseNode("Birch Row");
    // The new building is added to Bo Owner behind the form's back; buildingsChanged makes the
    // tree rebuild.
    QVERIFY(t->exec("insert into buildings (buildid, description, oid) values (9523, 'Dogwood Yard', 9510)"));
    emit t->hub->buildingsChanged();
    QCOMPARE(tree->findItems("Dogwood Yard", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
    // Rebuilding the tree must not reset the list away from the Birch Row narrowing.
    QCOMPARE(listedApids(), QList<int>({9503}));
    clickButton(form, "pushButton_15");
    QCOMPARE(listedApids(), QList<int>({9503}));
}

void TestApartments::search_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("apids");
    // "alder" is lower case, yet it matches Alder Court, so the building search ignores case.
    QTest::newRow("building") << 0 << "alder" << QList<int>({9501, 9502});
    // The percent sign is typed literally; only suite PH%1 matches.
    QTest::newRow("suite with percent") << 1 << "h%1" << QList<int>({9503});
    // The surrounding blanks and the apostrophe still find O'Neil, tenant 9530, who is in both
    // 9501 and 9504.
    QTest::newRow("tenant last name with apostrophe") << 3 << " o'neil " << QList<int>({9501, 9504});
    QTest::newRow("status") << 5 << "leas" << QList<int>({9504});
    // Text made only of blanks finds every apartment.
    QTest::newRow("blanks only") << 5 << "   " << QList<int>({9501, 9502, 9503, 9504});
}

void TestApartments::search()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QList<int>, apids);
    // The search starts from the Cedar Place node (only 9504). Rows listing other buildings show
    // that the search, not the tree, decides the list.
    chooseNode("Cedar Place");
    child<QComboBox>(form, "comboBox")->setCurrentIndex(field);
    QTest::keyClicks(child<QLineEdit>(form, "lineEdit"), typed);
    waitForSearch(form);
    // A quote or percent that reached the SQL unescaped would leave an error here.
    QVERIFY(!t->hub->apartmentsQueryModel()->lastError().isValid());
    QCOMPARE(listedApids(), apids);

    // pushButton_9 is Clear. It lists everything again but leaves the typed text in the box.
    clickButton(form, "pushButton_9");
    QCOMPARE(listedApids(), QList<int>({9501, 9502, 9503, 9504}));
    QCOMPARE(child<QLineEdit>(form, "lineEdit")->text(), typed);
}

void TestApartments::billsFollowTheCurrentApartment()
{
    selectApid(9503);
    // Selecting an apartment narrows the shared recur model to that apid. 9503 has two live bills:
    // Rent and Parking.
    QCOMPARE(t->hub->recurModel()->filter(), QString("apid = 9503 and deletedon is null"));
    QCOMPARE(t->hub->recurModel()->rowCount(), 2);
    selectApid(9501);
    QCOMPARE(t->hub->recurModel()->rowCount(), 0);
}

void TestApartments::newApartmentGoesIntoTheChosenBuilding()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    // gen_id with step 0 reads the generator without advancing it, so the new apartment is
    // expected to get that value plus one.
    const int next = t->copy.scalar("select gen_id(GEN_APARTMENTS_ID, 0) from RDB$DATABASE").toInt() + 1;
    chooseNode("Birch Row");
    ModalDriver driver;
    // The editor opens with the defaults Normal and Regular and an empty lineEdit_6. The suite is
    // typed with surrounding blanks and rent 1250.5 in locale format.
    driver.ok([](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("Apartments Dialog"));
        QCOMPARE(child<QComboBox>(d, "comboBox")->currentText(), QString("Normal"));
        QCOMPARE(child<QComboBox>(d, "comboBox_2")->currentText(), QString("Regular"));
        QVERIFY(child<QLineEdit>(d, "lineEdit_6")->text().isEmpty());
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit"), " 7C ");
        child<QLineEdit>(d, "lineEdit_2")->setText(LocaleAmounts::typed(1250.5, 1));
        child<QCheckBox>(d, "checkBox_9")->setChecked(true);
    });
    // pushButton is New, with the Birch Row building node current.
    clickButton(form, "pushButton");
    QCOMPARE(driver.stayedOpen, 0);
    // The blanks typed around the suite are gone in the stored row.
    QCOMPARE(t->count("apartments where suite = '7C'"), 1);
    QCOMPARE(t->copy.scalar("select apid from apartments where suite = '7C'").toInt(), next);
    // The concatenated result shows the chosen building 9521, no tenant (-1), no agreement (-1)
    // and the default status and category.
    QCOMPARE(t->copy.scalar("select bid || ':' || tid || ':' || agreeid || ':' || status || ':' || aptcategory from "
                            "apartments where suite = '7C'")
                 .toString(),
             QString("9521:-1:-1:Normal:Regular"));
    QCOMPARE(t->copy.scalar("select rent from apartments where suite = '7C'").toDouble(), 1250.5);
    // The new apartment becomes the view's current row.
    QCOMPARE(view->model()->index(view->currentIndex().row(), 0).data().toInt(), next);
    QVERIFY(!t->hub->apartmentsModel()->isDirty());
}

void TestApartments::editThenCancelWritesNothing()
{
    // pushButton_2 is Edit.
    selectApid(9501);
    ModalDriver driver;
    driver.cancel([](QDialog *d) {
        QCOMPARE(child<QLineEdit>(d, "lineEdit")->text(), QString("A-1"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit_8")->text(), QString("O'Neil"));
        // The rent is changed and the tenant cleared with pushButton_3 before the cancel, so the
        // assertion below checks that neither change was written.
        child<QLineEdit>(d, "lineEdit_2")->setText("1");
        clickButton(d, "pushButton_3");
    });
    clickButton(form, "pushButton_2");
    chooseNode("Alder Court");
    const int stored = t->count("apartments");
    // The second dialog is a New from Alder Court with a suite typed in, then cancelled, so the
    // row count must not change.
    driver.cancel([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "lineEdit"), "Z-9"); });
    clickButton(form, "pushButton");

    QCOMPARE(driver.handled, 2);
    QCOMPARE(t->copy.scalar("select cast(rent as integer) || ':' || tid from apartments where apid = 9501").toString(),
             QString("900:9530"));
    QCOMPARE(t->count("apartments"), stored);
    QVERIFY(!t->hub->apartmentsModel()->isDirty());
    // Edit narrows the shared apartments model to one row; after cancelling, no filter may remain.
    QCOMPARE(t->hub->apartmentsModel()->filter(), QString());
}

void TestApartments::editOfAVanishedApartmentIsRefused()
{
    selectApid(9502);
    // The row is deleted in the database after being selected, so the form still lists it.
    QVERIFY(t->exec("delete from apartments where apid = 9502"));
    clickButton(form, "pushButton_2");
    QCOMPARE(MsgBox::shownTexts(), QStringList("could not locate record in apartments table."));
    // The narrowing to the missing apartment does not stay on the shared model.
    QCOMPARE(t->hub->apartmentsModel()->filter(), QString());
    QVERIFY(!listedApids().contains(9502));
}

void TestApartments::editorGuards_data()
{
    QTest::addColumn<int>("apid");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("suite");
    QTest::addColumn<QString>("message");
    // Typed into # Bathrooms, where given.
    QTest::addColumn<QString>("bathrooms");
    // 9504 has agreement 9540, so both tenant buttons in its editor are refused.
    QTest::newRow("tenant clear with agreement") << 9504 << "pushButton_3" << ""
                                                 << "A rental agreement exists. First delete it and then try again!" << "";
    QTest::newRow("tenant search with agreement") << 9504 << "pushButton_2" << ""
                                                  << "A rental agreement exists. First delete it and then try again!" << "";
    QTest::newRow("blank suite") << 9502 << "" << "  " << "The 'Apt/Suite #' field cannot be blank" << "";
    // C-1 belongs to Cedar Place, yet it clashes with 9502 in Alder Court: a suite number must be
    // unique across buildings.
    QTest::newRow("suite of another building") << 9502 << "" << "C-1"
                                               << "The Apt/Suite # that you have entered already exists. Enter a new one" << "";
    // Eleven nines are typed into # Bathrooms, beyond the 2147483647 limit the message states.
    QTest::newRow("count too large") << 9502 << "" << "A-2" << "# Bathrooms takes a whole number from 0 to 2147483647: "
                                     "\"9999999999\" is not one." << "99999999999";
}

void TestApartments::editorGuards()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    QFETCH(int, apid);
    QFETCH(QString, button);
    QFETCH(QString, suite);
    QFETCH(QString, message);
    QFETCH(QString, bathrooms);
    selectApid(apid);
    ModalDriver driver;
    // Rows with a button click it and then reject the editor, so only the refusal matters. Rows
    // without one set the suite and let the driver press OK.
    driver.ok([&](QDialog *d) {
        if (!bathrooms.isEmpty()) {
            child<QLineEdit>(d, "lineEdit_5")->clear();
            QTest::keyClicks(child<QLineEdit>(d, "lineEdit_5"), bathrooms);
        }
        if (!button.isEmpty())
            clickButton(d, qPrintable(button));
        if (!suite.isEmpty())
            child<QLineEdit>(d, "lineEdit")->setText(suite);
        else if (button.isEmpty())
            child<QLineEdit>(d, "lineEdit")->clear();
        if (!button.isEmpty())
            d->reject();
    });
    clickButton(form, "pushButton_2");
    // A dialog that no registered handler answered would be counted here.
    QCOMPARE(driver.unexpected, 0);
    QVERIFY(MsgBox::shownTexts().contains(message));
    // The apartment still exists with a non-blank suite, so no refused edit changed it. count
    // takes a C string, hence the UTF-8 conversion.
    QCOMPARE(t->count(QStringLiteral("apartments where apid = %1 and suite <> ''").arg(apid).toUtf8().constData()), 1);
}

void TestApartments::waitingListPickStandsEvenWhenCancelled()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    // Types the waiting tenant's id in other letter case, waits for the search, and makes the
    // first result current.
    const auto pickWaiting = [](QDialog *picker) {
        QTest::keyClicks(child<QLineEdit>(picker, "lineEdit"), "t-wait9531");
        waitForSearch(picker);
        auto *list = child<QTableView>(picker, "tableView");
        list->setCurrentIndex(list->model()->index(0, 1));
    };
    selectApid(9502);
    ModalDriver driver;
    // The editor's pushButton opens the picker, which the next handler answers. Back in the
    // editor, the tenant's surname is shown and the editor is cancelled.
    driver.cancel([](QDialog *d) {
        clickButton(d, "pushButton");
        QCOMPARE(child<QLineEdit>(d, "lineEdit_8")->text(), QString("Waiting"));
    });
    driver.ok(pickWaiting);
    clickButton(form, "pushButton_2");
    QCOMPARE(driver.handled, 2);
    // The waiting-list entry is removed by the pick itself, although the editor was cancelled. The
    // apartment keeps no tenant.
    QCOMPARE(t->count("waitlist where tid = 9531"), 0);
    QCOMPARE(t->copy.scalar("select tid from apartments where apid = 9502").toInt(), -1);

    // The page's own transactions still work afterwards.
    driver.ok([](QDialog *d) {
        // pushButton_2 in the editor is the tenant search. This time the editor is accepted, so
        // tenant 9531 is stored.
        clickButton(d, "pushButton_2");
    });
    driver.ok(pickWaiting);
    // Each Edit selects the apartment again before pushButton_2 is clicked.
    selectApid(9502);
    clickButton(form, "pushButton_2");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->copy.scalar("select tid from apartments where apid = 9502").toInt(), 9531);
    // Picking a tenant who already lives somewhere is refused.
    MsgBox::clearShown();
    // Tenant 9531 now lives in 9502, so picking the same tenant for 9502 again is refused with the
    // message below.
    driver.cancel([](QDialog *d) { clickButton(d, "pushButton_2"); });
    driver.ok(pickWaiting);
    selectApid(9502);
    clickButton(form, "pushButton_2");
    QCOMPARE(MsgBox::shownTexts(), QStringList("The tenant has already been assigned to another apartment"));

}

void TestApartments::deleteRefusedWhileAnAgreementExists()
{
    // pushButton_3 is Delete; 9504 has agreement 9540.
    selectApid(9504);
    clickButton(form, "pushButton_3");
    QCOMPARE(MsgBox::shownTexts(), QStringList("A valid rental agreement exists. First delete it!"));
    QCOMPARE(t->count("apartments where apid = 9504"), 1);
}

void TestApartments::deleteTakesExactlyTheApartmentsRows()
{
    // 4 rows for 9502, checked after the delete to prove only 9503's rows went.
    const int others = dependents(9502);
    chooseNode("OWNERS");
    selectApid(9503);
    const int row = view->currentIndex().row();
    MsgBox::setNextAnswer(QMessageBox::No);
    // A No answer keeps the apartment.
    clickButton(form, "pushButton_3");
    QCOMPARE(t->count("apartments where apid = 9503"), 1);

    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_3");
    // With Yes, the apartment and its 5 dependent rows go.
    QCOMPARE(t->count("apartments where apid = 9503"), 0);
    QCOMPARE(dependents(9503), 0);
    QCOMPARE(dependents(9502), others);
    // The current row keeps its index if that row still exists after the delete; otherwise no row
    // is current.
    QCOMPARE(view->currentIndex().row(), row < view->model()->rowCount() ? row : -1);
}

void TestApartments::deleteRefusedWhileMoneyNamesIt_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("message");
    const QString paid = "You cannot delete this apartment: payments received for it are kept in the books. Keep the "
                         "apartment, or first void those payments in the tenant's payment history.";
    // The payment line names charge 9571, which belongs to 9503.
    QTest::newRow("a payment line on its charge")
        << "insert into payments (payid, transid, chid, amount, type) values (9590, 9591, 9571, 1500, 'Rent')" << paid;
    QTest::newRow("a payment received for it")
        << "insert into trans (transid, tdate, tid, apid, cash, paytotal) values (9591, '2026-03-01', 9530, 9503, "
           "50, 50)"
        << paid;
    QTest::newRow("a cashbook entry booked to it")
        << "insert into cashbook (accid, tdate, catid, description, expense, apid) values (9592, '2026-03-01', 1, "
           "'Paint', 50, 9503)"
        << "You cannot delete this apartment: cashbook entries are booked to it. Keep the apartment, or first book "
           "those entries to another apartment, or delete them, in the cashbook.";
}

// Each row inserts money that names 9503, directly or through its charge. The delete must be
// refused before any row is removed.
void TestApartments::deleteRefusedWhileMoneyNamesIt()
{
    QFETCH(QString, row);
    QFETCH(QString, message);
    QVERIFY(t->exec(row));
    const int before = dependents(9503);
    selectApid(9503);
    clickButton(form, "pushButton_3");
    QCOMPARE(MsgBox::shownTexts(), QStringList(message));
    QCOMPARE(t->count("apartments where apid = 9503"), 1);
    QCOMPARE(dependents(9503), before);
}

void TestApartments::failedDeleteLeavesEveryRow()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    // The charges refuse to go: the apartment, its equipment and maintenance, deleted before them in the
    // same transaction, must come back.
    QVERIFY(t->exec("create exception keep_charges 'charges are kept'"));
    // Firebird trigger syntax: any delete from charges raises the exception, which fails the
    // delete's transaction.
    QVERIFY(t->exec("create trigger charges_kept for charges before delete as begin exception keep_charges; end"));
    // 5 for 9503 from the fixture.
    const int before = dependents(9503);
    selectApid(9503);
    clickButton(form, "pushButton_3");
    QVERIFY(MsgBox::shownTexts().contains("Error deleting record. Unable to commit transaction."));
    QCOMPARE(t->count("apartments where apid = 9503"), 1);
    QCOMPARE(dependents(9503), before);
}

void TestApartments::failedWriteLeavesTheApartment()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    // The database refuses the apartment row.
    QVERIFY(t->exec("create exception keep_apartments 'apartments are kept'"));
    // Any update of an apartments row raises the exception, so saving the edit fails.
    QVERIFY(t->exec("create trigger apartments_kept for apartments before update as begin exception keep_apartments; end"));
    selectApid(9502);
    ModalDriver driver;
    driver.ok([](QDialog *d) { child<QLineEdit>(d, "lineEdit")->setText(QStringLiteral("B-7")); });
    // The editor comes back with what was typed, and is cancelled.
    QString suiteOnRetry;
    // After the failed save, the editor reopens holding B-7, and this handler cancels it.
    driver.cancel([&](QDialog *d) { suiteOnRetry = child<QLineEdit>(d, "lineEdit")->text(); });
    clickButton(form, "pushButton_2");
    QCOMPARE(driver.handled, 2);
    QCOMPARE(suiteOnRetry, QString("B-7"));
    // Exactly one failure message, prefixed "Unable to submit data: " and carrying the trigger's
    // exception text.
    const QStringList told = MsgBox::shownTexts().filter("Unable to submit data");
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.constFirst().startsWith("Unable to submit data: ") && told.constFirst().contains("apartments are kept"),
             qPrintable(told.constFirst()));
    QCOMPARE(t->copy.scalar("select suite from apartments where apid = 9502").toString(), QString("A-2"));
    // The refused change must not stay pending in the shared model.
    QVERIFY(!t->hub->apartmentsModel()->isDirty());
}

void TestApartments::reportsFollowTheList()
{
    chooseNode("Alder Court");
    // pushButton_4 is Print. With Alder Court chosen, the report holds its two apartments, 9501
    // and 9502.
    clickButton(form, "pushButton_4");
    QSqlDoubleQueryModel *report = t->hub->reportQueryModel();
    QCOMPARE(report->rowCount(), 2);

    selectApid(9502);
    // pushButton_8 is Print Charges. 9502's single row has type Rent in column 1.
    clickButton(form, "pushButton_8");
    QCOMPARE(report->rowCount(), 1);
    QCOMPARE(report->index(0, 1).data().toString(), QString("Rent"));

    // With no current row, both pushButton_8 and pushButton_14 refuse with the same message.
    view->setCurrentIndex(QModelIndex());
    MsgBox::clearShown();
    clickButton(form, "pushButton_8");
    clickButton(form, "pushButton_14");
    QCOMPARE(MsgBox::shownTexts(),
             QStringList({"Select a valid apartment record from the apartments table view.",
                          "Select a valid apartment record from the apartments table view."}));
}

void TestApartments::listAndTreeAgreeAfterSearchAndClear()
{
    chooseNode("Birch Row");
    child<QComboBox>(form, "comboBox")->setCurrentIndex(1);
    // Searching by suite for "a-" matches A-1 and A-2 in any building.
    QTest::keyClicks(child<QLineEdit>(form, "lineEdit"), "a-");
    waitForSearch(form);
    QCOMPARE(listedApids(), QList<int>({9501, 9502}));
    // The search decides the list: no building stays marked as if it still narrowed it.
    QVERIFY(!tree->currentItem());

    // A click on the building it had before narrows the list again.
    chooseNode("Birch Row");
    QCOMPARE(listedApids(), QList<int>({9503}));

    // Clear shows every apartment, and the tree marks its top node; the building narrows again.
    clickButton(form, "pushButton_9");
    QCOMPARE(listedApids(), QList<int>({9501, 9502, 9503, 9504}));
    QCOMPARE(tree->currentItem()->text(0), QString("OWNERS"));
    chooseNode("Birch Row");
    QCOMPARE(listedApids(), QList<int>({9503}));

    // Clearing the criteria shows every apartment as Clear does.
    QTest::keyClicks(child<QLineEdit>(form, "lineEdit"), "c-");
    // Emptying the box runs the search again and shows all apartments, just like Clear.
    child<QLineEdit>(form, "lineEdit")->clear();
    waitForSearch(form);
    QCOMPARE(listedApids(), QList<int>({9501, 9502, 9503, 9504}));
    QCOMPARE(tree->currentItem()->text(0), QString("OWNERS"));
}

void TestApartments::billsPaneFollowsTheList()
{
    selectApid(9503);
    QCOMPARE(t->hub->recurModel()->rowCount(), 2);
    // Another building: its list has no current apartment yet, so no bills of the old one stay.
    chooseNode("Alder Court");
    QCOMPARE(t->hub->recurModel()->rowCount(), 0);
    selectApid(9502);
    QCOMPARE(t->hub->recurModel()->rowCount(), 1);
    child<QComboBox>(form, "comboBox")->setCurrentIndex(1);
    QTest::keyClicks(child<QLineEdit>(form, "lineEdit"), "a-");
    // The search result has no current apartment, so 9502's bill leaves the pane.
    waitForSearch(form);
    QCOMPARE(listedApids(), QList<int>({9501, 9502}));
    QCOMPARE(t->hub->recurModel()->rowCount(), 0);
}

void TestApartments::treeFollowsOwnerChanges()
{
    // An owner with no buildings, so the owners page can delete it.
    QVERIFY(t->exec("insert into owners (oid, code, name) values (9511, 'COWN', 'Cy Owner')"));
    t->hub->ownersModel()->select();
    chooseNode("Birch Row");
    OwnersForm owners(t->hub);
    // The owners table is selected on the owner id, 9511; pushButton_3 there deletes it once Yes
    // is answered.
    selectRow(child<QTableView>(&owners, "tableView"), 0, 9511, 1);
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(&owners, "pushButton_3");
    QCOMPARE(t->count("owners where oid = 9511"), 0);
    QVERIFY(tree->findItems("[COWN] Cy Owner", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    // The refilled tree still marks the building whose apartments the list shows.
    QCOMPARE(tree->currentItem()->text(0), QString("Birch Row"));
    QCOMPARE(listedApids(), QList<int>({9503}));
}

void TestApartments::deleteQuestionNamesTheApartment()
{
    selectApid(9503);
    MsgBox::setNextAnswer(QMessageBox::No);
    clickButton(form, "pushButton_3");
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    // The question carries the suite and building names; PH%1 appears with its percent sign
    // unchanged.
    QVERIFY2(MsgBox::shownTexts().first().startsWith("Are you sure you want to delete apartment PH%1 of Birch Row?"),
             qPrintable(MsgBox::shownTexts().first()));
    QCOMPARE(t->count("apartments where apid = 9503"), 1);
}

void TestApartments::printRefusedWithoutTheReportsRight_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Print") << "pushButton_4";
    QTest::newRow("Print Charges") << "pushButton_8";
}

void TestApartments::printRefusedWithoutTheReportsRight()
{
    QFETCH(QString, button);
    // The reports right is taken away for this test only, since init grants it again.
    t->hub->setCanViewReports(false);
    QSqlDoubleQueryModel *report = t->hub->reportQueryModel();
    // A known query is placed in the report model first; it must still be there after the refusal,
    // proving no report ran.
    report->setQuery("select 1 from RDB$DATABASE");
    selectApid(9503);
    MsgBox::clearShown();
    clickButton(form, qPrintable(button));
    QCOMPARE(MsgBox::shownTexts(), QStringList("You are not permitted to access this area"));
    QCOMPARE(report->query().lastQuery(), QString("select 1 from RDB$DATABASE"));
}

void TestApartments::chargesReportPrintsTheBills()
{
    // The PDF is read back as text with pdftotext.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "pdftotext is needed");
    // US English fixes the formats checked below: 1,500.00 and dates as M/d/yyyy.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(t->exec("update recur set startdate = '2026-01-01', enddate = '2026-12-31', nextdate = '2026-02-01' "
                    "where apid = 9503"));
    TiberneReport builder;
    // The form's reports go through this builder. It is unset before the builder goes out of
    // scope.
    t->hub->setReportGenerator(&builder);
    const QString pdf = TestEnvironment::root() + QStringLiteral("/charges.pdf");
    selectApid(9503);
    ModalDriver driver;
    // Registers the handlers that save the preview as a PDF; the handled count below expects two
    // dialogs.
    saveAsPdfFromPreview(driver, pdf);
    clickButton(form, "pushButton_8");
    QCOMPARE(driver.handled, 2);
    t->hub->setReportGenerator(nullptr);

    QProcess text;
    // -layout keeps the columns together, and "-" sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to 60 seconds for pdftotext to finish.
    QVERIFY(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *expected : {"Recurring Bills", "Building:", "Birch Row", "Suite/Apt #:", "PH%1", "Tenant:", "Type",
                                 "Amount", "Frequency", "Start Date", "End Date", "Next Date", "Rent", "1,500.00",
                                 "Parking", "50.00", "Monthly", "1/1/2026", "12/31/2026", "2/1/2026",
                                 "Total number of recurring bills: 2"})
        QVERIFY2(printed.contains(QLatin1String(expected)), expected);
    // Both of 9503's bills have freq 3, and each prints as Monthly.
    QCOMPARE(printed.count(QStringLiteral("Monthly")), 2);
}

VELLORAN_TEST_MAIN(TestApartments)
#include "tst_apartments.moc"
