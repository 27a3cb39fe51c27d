/*
 * Drives the buildings page through its buttons and its modal editor, on a test file seeded with
 * two owners and two buildings: King's Court, which has an apostrophe and a purchase date, and
 * Undated Hall, which has neither. ModalDriver fills in or cancels each editor, and MsgBox
 * supplies the answers to questions and records the texts shown. Each test then reads back the
 * file, the page's model and the buildingsChanged signal. init fixes today's date and grants the
 * reports right before every test, and cleanup tears the page down again, so no test depends on
 * another.
 */
#include "testhub.h"

#include "datahub/shortdate.h"
#include "base/today.h"
#include "properties/buildingsform.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

class TestBuildings : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs slots in the order they are declared, so this runs first, but it leaves nothing
    // behind: init grants the reports right again before every later test.
    void printRefusedWithoutTheReportsRight();
    void init();
    void cleanup();

    void listShowsNineColumnsInOrder();
    void searchThroughOwnerCodeAndApostrophe();
    void newThenCancelWritesNothingButTellsTheTree();
    void newBuildingIsStoredUnderItsOwner();
    void descriptionChangeAloneTellsTheTree();
    void editorRefusals_data();
    void editorRefusals();
    void buildingWithoutAnOwnerIsRefused();
    void editorOffersTheOwnersAsTheyAreNow();
    void deleteRefusedWhileAnApartmentBelongsToTheBuilding();

private:
    void selectDescription(const QString &description);

    // Created in init and deleted in cleanup; the form, view and model below all come from its
    // hub.
    TestHub *t = nullptr;
    BuildingsForm *form = nullptr;
    QTableView *view = nullptr;
    // The hub's own buildings model, which the test does not own; the form's searches set its
    // filter.
    QSqlTableModel *model = nullptr;
};

void TestBuildings::init()
{
    // A fixed today lets the new building's default purchase date be checked against 14 March
    // 2026.
    Today::set(QDate(2026, 3, 14));
    t = new TestHub;
    QVERIFY(t->opened);
    // These keys sit apart from the demonstration rows, so the lookups by oid and buildid find
    // only these.
    QVERIFY(t->exec("insert into owners (oid, code, name) values (9200, 'QOWN', 'Quentin Owner')"));
    QVERIFY(t->exec("insert into owners (oid, code, name) values (9201, 'ROWN', 'Rhea Owner')"));
    // The doubled quote is SQL for a single apostrophe, which is stored as King's Court.
    QVERIFY(t->exec("insert into buildings (buildid, description, city, oid, purchasedate) values "
                    "(9250, 'King''s Court', 'Elmstead', 9200, '2019-05-01')"));
    // No purchase date is stored here; the "no purchase date stored" refusal depends on that.
    QVERIFY(t->exec("insert into buildings (buildid, description, city, oid) values (9251, 'Undated Hall', 'Elmstead', 9201)"));
    t->hub->setCanViewReports(true);
    form = new BuildingsForm(t->hub);
    view = child<QTableView>(form, "tableView");
    model = t->hub->buildingsModel();
    // Reselected so that rowCount includes the two buildings inserted above.
    model->select();
}

void TestBuildings::cleanup()
{
    // The form is deleted first because it was built on the hub that t owns.
    delete form;
    delete t;
    Today::reset();
}

void TestBuildings::selectDescription(const QString &description)
{
    selectRow(view, 1, description, 1);
}

void TestBuildings::listShowsNineColumnsInOrder()
{
    QList<int> shown;
    QHeaderView *header = view->horizontalHeader();
    // Walks the columns in the order they appear on screen, then maps each back to its model
    // column and skips the hidden ones.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!view->isColumnHidden(column))
            shown << column;
    }
    // Column 17, the owner code shown through the owners relation, is expected in the first place
    // on screen.
    QCOMPARE(shown, QList<int>({17, 1, 2, 3, 4, 9, 5, 14, 13}));
    QCOMPARE(model->headerData(17, Qt::Horizontal).toString(), QString("OWNER CODE"));
}

void TestBuildings::searchThroughOwnerCodeAndApostrophe()
{
    auto *field = child<QComboBox>(form, "comboBox");
    auto *criteria = child<QLineEdit>(form, "lineEdit");
    QTest::keyClicks(criteria, "king's court");
    waitForSearch(form);
    // The typed text is lowercased on both sides and wrapped in % wildcards, and its apostrophe is
    // doubled so the literal stays valid SQL.
    QCOMPARE(model->filter(), QString("LOWER(BUILDINGS.DESCRIPTION) like LOWER('%king''s court%') ESCAPE '\\'"));
    QCOMPARE(model->rowCount(), 1);

    // Index 4 searches by owner code, and "rown" matches only Rhea Owner's building.
    field->setCurrentIndex(4);
    criteria->clear();
    QTest::keyClicks(criteria, "rown");
    waitForSearch(form);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 1).data().toString(), QString("Undated Hall"));

    clickButton(form, "pushButton_7");
    // After pushButton_7 the list holds every building that has an owner again.
    QCOMPARE(model->rowCount(), t->count("buildings b inner join owners o on o.oid = b.oid"));
    clickButton(form, "pushButton_4");
    // With the search cleared, the report query built by pushButton_4 carries no where clause.
    QVERIFY(!t->hub->reportQueryModel()->query().lastQuery().contains("where"));
}

void TestBuildings::newThenCancelWritesNothingButTellsTheTree()
{
    QSignalSpy changed(t->hub, &XDataSource::buildingsChanged);
    const int rows = model->rowCount();
    const int stored = t->count("buildings");
    ModalDriver driver;
    driver.cancel([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "lineEdit_2"), "Never Built"); });
    clickButton(form, "pushButton");
    // Cancelling still emits the signal once, while the model and the file keep the same row
    // counts.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(t->count("buildings"), stored);
}

void TestBuildings::newBuildingIsStoredUnderItsOwner()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        // A new building starts on today's date and the first owner.
        QCOMPARE(child<QLineEdit>(d, "lineEdit_14")->text(), ShortDate::toText(QDate(2026, 3, 14)));
        QCOMPARE(child<QComboBox>(d, "comboBox")->currentIndex(), 0);
        auto *owner = child<QComboBox>(d, "comboBox");
        owner->setCurrentIndex(owner->findText("ROWN"));
        // The surrounding spaces are trimmed before storing, which is why the exact match on
        // 'Harbour View' below finds the row.
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit_2"), " Harbour View ");
        // The minus sign does not reach the count, so 12 is stored.
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit_8"), "-12");
    });
    clickButton(form, "pushButton");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->copy.scalar("select oid from buildings where description = 'Harbour View'").toInt(), 9201);
    QCOMPARE(t->copy.scalar("select purchasedate from buildings where description = 'Harbour View'").toDate(),
             QDate(2026, 3, 14));
    QCOMPARE(t->copy.scalar("select apartments from buildings where description = 'Harbour View'").toInt(), 12);
}

void TestBuildings::descriptionChangeAloneTellsTheTree()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    // The second Yes is for the second edit further down.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    QSignalSpy changed(t->hub, &XDataSource::buildingsChanged);
    ModalDriver driver;
    selectDescription("King's Court");
    driver.ok([](QDialog *d) {
        QCOMPARE(child<QLineEdit>(d, "lineEdit_14")->text(), ShortDate::toText(QDate(2019, 5, 1)));
        // Two spaces trimmed away leave the description as it was, so this edit changes only the
        // city and emits nothing.
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit_2"), "  ");
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit_4"), "ville");
    });
    clickButton(form, "pushButton_2");
    QCOMPARE(changed.count(), 0);
    QCOMPARE(t->copy.scalar("select city from buildings where buildid = 9250").toString(), QString("Elmsteadville"));

    selectDescription("King's Court");
    // This time the description itself changes, to King's Court II, and the signal fires once.
    driver.ok([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "lineEdit_2"), " II"); });
    clickButton(form, "pushButton_2");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(t->copy.scalar("select description from buildings where buildid = 9250").toString(),
             QString("King's Court II"));
}

void TestBuildings::editorRefusals_data()
{
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    // Typed into #Apartments, where given.
    QTest::addColumn<QString>("apartments");
    QTest::newRow("blank description") << "King's Court" << " " << "" << "The DESCRIPTION field cannot be blank" << "";
    QTest::newRow("description of another building")
        << "Undated Hall" << "King's Court" << "" << "The DESCRIPTION that you have entered already exists. Enter a new DESCRIPTION" << "";
    QTest::newRow("no purchase date stored") << "Undated Hall" << "Undated Hall" << "" << "Enter a valid purchase date! Type the date as <today>." << "";
    QTest::newRow("not a date") << "King's Court" << "King's Court" << "31/31/x" << "Enter a valid purchase date! Type the date as <today>." << "";
    // Eleven nines are typed but the message quotes ten, so the field keeps ten characters; ten
    // nines still exceed 2147483647.
    QTest::newRow("count too large") << "King's Court" << "King's Court" << "" << "#Apartments takes a whole number "
                                     "from 0 to 2147483647: \"9999999999\" is not one." << "99999999999";
}

void TestBuildings::editorRefusals()
{
    QFETCH(QString, building);
    QFETCH(QString, description);
    QFETCH(QString, date);
    QFETCH(QString, message);
    QFETCH(QString, apartments);
    selectDescription(building);
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        // setText replaces the whole stored description rather than adding to it.
        child<QLineEdit>(d, "lineEdit_2")->setText(description);
        if (!date.isEmpty())
            child<QLineEdit>(d, "lineEdit_14")->setText(date);
        if (!apartments.isEmpty()) {
            // The field starts with the stored count, so it is cleared before typing.
            child<QLineEdit>(d, "lineEdit_8")->clear();
            QTest::keyClicks(child<QLineEdit>(d, "lineEdit_8"), apartments);
        }
    });
    clickButton(form, "pushButton_2");
    // A refused editor stays open, shows exactly one message and leaves no edit pending in the
    // model.
    QCOMPARE(driver.stayedOpen, 1);
    QCOMPARE(shownWithToday(), QStringList(message));
    QVERIFY(!model->isDirty());
}

void TestBuildings::buildingWithoutAnOwnerIsRefused()
{
    // Buildings go first because each refers to an owner.
    QVERIFY(t->exec("delete from buildings"));
    QVERIFY(t->exec("delete from owners"));
    // Reselecting the relation leaves the editor's owner list empty.
    t->hub->buildingsModel()->relationModel(17)->select();
    model->select();
    ModalDriver driver;
    driver.ok([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "lineEdit_2"), "Orphan House"); });
    clickButton(form, "pushButton");
    QCOMPARE(driver.stayedOpen, 1);
    QCOMPARE(MsgBox::shownTexts(), QStringList("Select the owner of the building"));
    QCOMPARE(t->count("buildings"), 0);
}

void TestBuildings::editorOffersTheOwnersAsTheyAreNow()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    QStringList offered;
    const auto readOwners = [&](QDialog *d) {
        auto *owner = child<QComboBox>(d, "comboBox");
        offered.clear();
        for (int i = 0; i < owner->count(); ++i)
            offered << owner->itemText(i);
    };
    ModalDriver driver;
    driver.cancel(readOwners);
    clickButton(form, "pushButton");
    QVERIFY(offered.contains("QOWN"));

    // One owner known to the last editor is removed, and a new one added, on the owners page.
    QVERIFY(t->exec("insert into owners (oid, code, name) values (9203, 'GONE', 'Gone Owner')"));
    // The relation is read while GONE still exists; GONE is then deleted and SOWN added without
    // reselecting. The editor offering SOWN and not GONE shows that it reads the owners afresh
    // when it opens.
    t->hub->buildingsModel()->relationModel(17)->select();
    QVERIFY(t->exec("delete from owners where oid = 9203"));
    QVERIFY(t->exec("insert into owners (oid, code, name) values (9202, 'SOWN', 'Sven Owner')"));
    driver.ok([&](QDialog *d) {
        readOwners(d);
        auto *owner = child<QComboBox>(d, "comboBox");
        owner->setCurrentIndex(owner->findText("SOWN"));
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit_2"), "Spruce Lodge");
    });
    clickButton(form, "pushButton");
    QVERIFY(offered.contains("SOWN"));
    QVERIFY(!offered.contains("GONE"));
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->copy.scalar("select oid from buildings where description = 'Spruce Lodge'").toInt(), 9202);
}

void TestBuildings::deleteRefusedWhileAnApartmentBelongsToTheBuilding()
{
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    QSignalSpy changed(t->hub, &XDataSource::buildingsChanged);
    // An apartment pointing at building 9250 is what blocks that building's delete.
    QVERIFY(t->exec("insert into apartments (apid, bid, suite, agreeid) values (9290, 9250, 'Q-1', -1)"));
    selectDescription("King's Court");
    clickButton(form, "pushButton_3");
    QCOMPARE(MsgBox::shownTexts(),
             QStringList("You cannot delete this record because at least one apartment has been assigned to it"));
    QCOMPARE(t->count("buildings where buildid = 9250"), 1);

    // A look-up that fails refuses the delete as well.
    QVERIFY(t->exec("alter table apartments alter column bid to bid_gone"));
    MsgBox::clearShown();
    selectDescription("Undated Hall");
    clickButton(form, "pushButton_3");
    QCOMPARE(MsgBox::shownTexts(),
             QStringList("The database could not be checked, so nothing was changed. Please try again."));
    QCOMPARE(t->count("buildings where buildid = 9251"), 1);
    // The name is restored so that the last delete can run its check and succeed.
    QVERIFY(t->exec("alter table apartments alter column bid_gone to bid"));

    selectDescription("Undated Hall");
    clickButton(form, "pushButton_3");
    QCOMPARE(t->count("buildings where buildid = 9251"), 0);
    // Only the successful delete emits the signal; both refused ones emitted nothing.
    QCOMPARE(changed.count(), 1);
}

void TestBuildings::printRefusedWithoutTheReportsRight()
{
    t->hub->setCanViewReports(false);
    QSqlDoubleQueryModel *report = t->hub->reportQueryModel();
    // The query is set first, so an unchanged query afterwards shows that the refused print never
    // replaced it.
    report->setQuery("select 1 from RDB$DATABASE");
    MsgBox::clearShown();
    clickButton(form, "pushButton_4");
    QCOMPARE(MsgBox::shownTexts(), QStringList("You are not permitted to access this area"));
    QCOMPARE(report->query().lastQuery(), QString("select 1 from RDB$DATABASE"));
}

VELLORAN_TEST_MAIN(TestBuildings)
#include "tst_buildings.moc"
