/*
 * Drives the owners list form against a seeded database: search, clear, print, add, edit and
 * delete, and the refusals each of them can raise. init runs before every test slot. It seeds
 * owners 9100 (every searchable field filled) and 9101 (a percent sign in its name), grants the
 * reports right, and shows a fresh form; cleanup tears both down. Editor dialogs are filled
 * through a ModalDriver callback, and its stayedOpen and handled counters report whether the
 * dialog closed. Message boxes are answered and recorded through MsgBox, and stored results are
 * read back with scalar and count queries.
 */
#include "testhub.h"
#include "localeamounts.h"

#include "properties/ownersform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class TestOwners : public QObject
{
    Q_OBJECT

private slots:
    void printRefusedWithoutTheReportsRight();
    void init();
    void cleanup();

    void searchByEachField_data();
    void searchByEachField();
    void clearAndPrintFollowTheList();
    void newOwnerIsStoredTrimmedWithAGeneratedKey();
    void savingAnOwnerKeepsItsFourDecimals();
    void editorRefusals_data();
    void editorRefusals();
    void ownerWithBlankCodeIsUpdatedNotDuplicated();
    void checksThatCannotBeMadeRefuse();
    void deleteRefusedWhileABuildingBelongsToTheOwner();

private:
    // Column 1 is where the owners model keeps the code, as the index(row, 1) reads in these tests
    // show, so that column is what selectRow matches against.
    void selectCode(const QString &code);

    // Rebuilt in init and deleted in cleanup, so each slot starts with a new hub and the two
    // seeded owners.
    TestHub *t = nullptr;
    OwnersForm *form = nullptr;
    QTableView *view = nullptr;
    // The hub's owners model, the one the form's search filters, so its rowCount after typing is
    // the number of owners the list shows.
    QSqlTableModel *model = nullptr;
};

void TestOwners::init()
{
    t = new TestHub;
    QVERIFY(t->opened);
    // Owner 9100 fills every field the search combo offers, so each searchByEachField row has
    // something to match; the doubled quote stores one apostrophe.
    QVERIFY(t->exec("insert into owners (oid, code, name, address, city, state, zip, tel, email) values "
                    "(9100, 'ZQ1', 'Maeve O''Hara', '12 Quay Lane', 'Dunmore', 'Leinster', 'D9Q', '555-0199', "
                    "'maeve@hara.example')"));
    // The percent sign in 9101's name lets clearAndPrintFollowTheList check that a typed % reaches
    // the print query escaped rather than as a wildcard.
    QVERIFY(t->exec("insert into owners (oid, code, name, email) values (9101, 'ZQ2', '100% Holdings', 'x@y.example')"));
    // Set before the form exists; printRefusedWithoutTheReportsRight clears it after construction,
    // which shows the right is checked when print is clicked.
    t->hub->setCanViewReports(true);
    form = new OwnersForm(t->hub);
    view = child<QTableView>(form, "tableView");
    model = t->hub->ownersModel();
    // Loads the seeded rows before the form is shown, so the first view already holds 9100 and
    // 9101.
    model->select();
    form->show();
    // Waits for the window to be exposed so later clicks and key clicks reach visible widgets.
    QVERIFY(QTest::qWaitForWindowExposed(form));
}

void TestOwners::cleanup()
{
    // The form is deleted before t because it was built on t's hub.
    delete form;
    delete t;
}

void TestOwners::selectCode(const QString &code)
{
    selectRow(view, 1, code, 1);
}

void TestOwners::searchByEachField_data()
{
    // field is the search combo's index: 0 code, 1 name, 2 email, 3 address, 4 city, 5 state, 6
    // zip, 7 tel, as the row names give them.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    // Each typed value is a case-shifted or partial piece of 9100's stored value; for example
    // "dunm" must find the city, so matching ignores case and works on substrings.
    QTest::newRow("Code") << 0 << "zq1";
    QTest::newRow("Name with apostrophe") << 1 << "o'hara";
    QTest::newRow("Email") << 2 << "@HARA.";
    QTest::newRow("Address") << 3 << "quay";
    QTest::newRow("City") << 4 << "dunm";
    QTest::newRow("State") << 5 << "leinst";
    QTest::newRow("Zip") << 6 << "d9q";
    QTest::newRow("Tel") << 7 << "0199";
}

void TestOwners::searchByEachField()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    child<QComboBox>(form, "comboBox")->setCurrentIndex(field);
    QTest::keyClicks(child<QLineEdit>(form, "lineEdit"), typed);
    // Nothing is clicked, so typing alone starts the search, and the test must wait for it before
    // counting rows.
    waitForSearch(form);
    QCOMPARE(model->rowCount(), 1);
    // Exactly one row, with code ZQ1, shows that the filter found 9100 alone.
    QCOMPARE(model->index(0, 1).data().toString(), QString("ZQ1"));
}

void TestOwners::clearAndPrintFollowTheList()
{
    auto *field = child<QComboBox>(form, "comboBox");
    auto *criteria = child<QLineEdit>(form, "lineEdit");
    field->setCurrentIndex(1);
    QTest::keyClicks(criteria, "100%");
    waitForSearch(form);
    QCOMPARE(model->rowCount(), 1);

    // Changing the field alone does not search again.
    field->setCurrentIndex(0);
    QCOMPARE(model->rowCount(), 1);

    // pushButton_4 prints. Its query names o.Code even though the list was filtered by name, so
    // print builds its where clause from the combo's current field and the current text, not from
    // the last search.
    clickButton(form, "pushButton_4");
    QSqlDoubleQueryModel *report = t->hub->reportQueryModel();
    // In C++ "\\" is one backslash, so the SQL reads '%100\%%' with ESCAPE '\': the typed 100%
    // matched literally, wrapped in wildcards, with both sides lowered.
    QVERIFY(report->query().lastQuery().contains("where LOWER(o.Code) like LOWER('%100\\%%') ESCAPE '\\'"));

    // Clear (pushButton_5) keeps the typed text but restores the full list, and the next print
    // drops its where clause, so printing follows the list rather than the text box.
    clickButton(form, "pushButton_5");
    QCOMPARE(criteria->text(), QString("100%"));
    QCOMPARE(model->rowCount(), t->count("owners"));
    clickButton(form, "pushButton_4");
    QVERIFY(!report->query().lastQuery().contains("where"));
    // The report left-joins owners to buildings, so an owner with several buildings adds a row per
    // extra building; hence the count is taken over the same join.
    QCOMPARE(report->rowCount(), t->count("owners o left join buildings b on o.oid = b.oid"));
}

void TestOwners::newOwnerIsStoredTrimmedWithAGeneratedKey()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    // gen_id with step 0 reads the owners generator without advancing it, so the next insert
    // should receive this value plus one.
    const int next = t->copy.scalar("select gen_id(GEN_OWNERS_ID, 0) from RDB$DATABASE").toInt() + 1;
    // The callback runs inside the dialog the next click opens; stayedOpen counts dialogs still
    // open afterwards, so 0 means the save was accepted.
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("Owner Form"));
        // The code is typed with blanks around it, and the lookup below finds exactly 'NEW7', so
        // the editor stores the code trimmed.
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit"), "  NEW7 ");
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit_2"), "Noor Haddad");
        // Cleared first so the typed amount replaces whatever the editor put in the field.
        child<QLineEdit>(d, "manval")->clear();
        QTest::keyClicks(child<QLineEdit>(d, "manval"), LocaleAmounts::typed(7.1234, 4));
        QTest::keyClicks(child<QLineEdit>(d, "bsb"), "062-000");
    });
    clickButton(form, "pushButton");
    QCOMPARE(driver.stayedOpen, 0);
    // The key equals the generator's next value, so the editor took the key from GEN_OWNERS_ID.
    QCOMPARE(t->copy.scalar("select oid from owners where code = 'NEW7'").toInt(), next);
    QCOMPARE(t->copy.scalar("select bsb from owners where code = 'NEW7'").toString(), QString("062-000"));
    // The percentage fields keep four decimals.
    QCOMPARE(t->copy.scalar("select manvalue from owners where code = 'NEW7'").toDouble(), 7.1234);
}

void TestOwners::savingAnOwnerKeepsItsFourDecimals()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    // Written directly and reselected, so the editor opens on amounts that carry four decimals,
    // such as 1000.0625.
    QVERIFY(t->exec("update owners set manvalue = 7.1234, manfee = 2.5, resvalue = 1000.0625 where oid = 9100"));
    model->select();
    selectCode("ZQ1");
    QString shown;
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        shown = child<QLineEdit>(d, "manval")->text();
        // keyClicks appends, so "town" lands after the existing "Dunmore" and the saved city shows
        // the editor opened with the stored values.
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit_4"), "town");
    });
    clickButton(form, "pushButton_2");
    QCOMPARE(driver.stayedOpen, 0);
    // The editor must display 7.1234 at four decimals in the running locale, not a rounded
    // two-decimal form.
    QCOMPARE(shown, LocaleAmounts::shown(7.1234, 4));
    QCOMPARE(t->copy.scalar("select city from owners where oid = 9100").toString(), QString("Dunmoretown"));
    // These three reads show that saving an unrelated change to the city leaves every amount at
    // its four decimals.
    QCOMPARE(t->copy.scalar("select manvalue from owners where oid = 9100").toDouble(), 7.1234);
    QCOMPARE(t->copy.scalar("select manfee from owners where oid = 9100").toDouble(), 2.5);
    QCOMPARE(t->copy.scalar("select resvalue from owners where oid = 9100").toDouble(), 1000.0625);
}

void TestOwners::editorRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    // A code of blanks only counts as blank, so the check trims the code before testing it.
    QTest::newRow("blanks only") << "   " << "The CODE field cannot be blank";
    // ZQ2 belongs to owner 9101, so giving it to 9100 must hit the duplicate-code check.
    QTest::newRow("code of another owner") << "ZQ2" << "The CODE that you have entered already exists. Enter a new CODE";
}

void TestOwners::editorRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    selectCode("ZQ1");
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        auto *edit = child<QLineEdit>(d, "lineEdit");
        edit->clear();
        QTest::keyClicks(edit, code);
    });
    clickButton(form, "pushButton_2");
    // 1 means the editor refused to close and stayed open after showing its message.
    QCOMPARE(driver.stayedOpen, 1);
    // Exactly one message is shown, so a refused save raises nothing else, such as a second
    // question.
    QCOMPARE(MsgBox::shownTexts(), QStringList(message));
    QCOMPARE(t->count("owners where code = 'ZQ1'"), 1);
    // A refused save must leave no pending edit in the shared owners model.
    QVERIFY(!model->isDirty());
}

void TestOwners::ownerWithBlankCodeIsUpdatedNotDuplicated()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    // Owner 9102 has a blank code, the case this slot is named for.
    QVERIFY(t->exec("insert into owners (oid, code, name) values (9102, '', 'No Code Yet')"));
    model->select();
    const int stored = t->count("owners");
    // Column 0 holds the oid; the loop makes 9102's code cell current wherever the sort placed
    // that row.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toInt() == 9102)
            view->setCurrentIndex(model->index(row, 1));
    ModalDriver driver;
    driver.ok([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "lineEdit"), "FIXED"); });
    view->scrollTo(view->currentIndex());
    const QPoint cell = view->visualRect(view->currentIndex()).center();
    // The row is clicked and then double-clicked in the centre of the cell; the double click opens
    // the editor for the current row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(driver.handled, 1);
    // An unchanged count, together with the new code on 9102, shows the save updated that row
    // rather than inserting another owner.
    QCOMPARE(t->count("owners"), stored);
    QCOMPARE(t->copy.scalar("select code from owners where oid = 9102").toString(), QString("FIXED"));
}

void TestOwners::deleteRefusedWhileABuildingBelongsToTheOwner()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    // Building 9150 is assigned to owner 9100, which must block the delete below.
    QVERIFY(t->exec("insert into buildings (buildid, description, oid) values (9150, 'Quay House', 9100)"));
    selectCode("ZQ1");
    // pushButton_3 deletes; with a building assigned, the refusal comes before any confirmation
    // question.
    clickButton(form, "pushButton_3");
    QCOMPARE(MsgBox::shownTexts(),
             QStringList("You cannot delete this record because at least one building has been assigned to it"));
    QCOMPARE(t->count("owners where oid = 9100"), 1);

    // The building moves to 9101, so nothing ties 9100 any longer and the next delete goes on to
    // ask for confirmation.
    QVERIFY(t->exec("update buildings set oid = 9101 where buildid = 9150"));
    MsgBox::clearShown();
    selectCode("ZQ1");
    clickButton(form, "pushButton_3");
    // The Yes answer set at the start also answers this question, so the owner is removed.
    QCOMPARE(MsgBox::shownTexts(), QStringList("Are you sure you want to delete the selected record?"));
    QCOMPARE(t->count("owners where oid = 9100"), 0);
}

// A renamed column makes a check's statement fail as a damaged or locked table would: the check must
// refuse, not read the failure as "nothing in the way".
void TestOwners::checksThatCannotBeMadeRefuse()
{
    // One refusal text covers both failed checks: the one run before a delete and the one run
    // before a save.
    const QString refusal("The database could not be checked, so nothing was changed. Please try again.");
    // The delete check queries buildings.oid; renaming that column makes its statement fail, and
    // owner 9100 must remain.
    QVERIFY(t->exec("alter table buildings alter column oid to oid_gone"));
    selectCode("ZQ1");
    clickButton(form, "pushButton_3");
    QCOMPARE(MsgBox::shownTexts(), QStringList(refusal));
    QCOMPARE(t->count("owners where oid = 9100"), 1);

    // With owners.code renamed, the check run before the new owner is saved fails, so the editor
    // stays open with the refusal and no owner is added.
    QVERIFY(t->exec("alter table owners alter column code to code_gone"));
    MsgBox::clearShown();
    const int owners = t->count("owners");
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit"), "NEW8");
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit_2"), "Ines Varga");
    });
    clickButton(form, "pushButton");
    QCOMPARE(driver.stayedOpen, 1);
    QCOMPARE(MsgBox::shownTexts(), QStringList(refusal));
    QCOMPARE(t->count("owners"), owners);
}

void TestOwners::printRefusedWithoutTheReportsRight()
{
    // The right is turned off after the form is built, so the refusal comes from the check made
    // when print is clicked.
    t->hub->setCanViewReports(false);
    QSqlDoubleQueryModel *report = t->hub->reportQueryModel();
    // A known query is planted in the report model so the test can prove the refused print left it
    // untouched.
    report->setQuery("select 1 from RDB$DATABASE");
    MsgBox::clearShown();
    clickButton(form, "pushButton_4");
    QCOMPARE(MsgBox::shownTexts(), QStringList("You are not permitted to access this area"));
    QCOMPARE(report->query().lastQuery(), QString("select 1 from RDB$DATABASE"));
}

VELLORAN_TEST_MAIN(TestOwners)
#include "tst_owners.moc"
