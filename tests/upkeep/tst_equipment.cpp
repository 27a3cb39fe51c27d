/*
 * Exercises the equipment page against a fresh test database. Each test runs with the date fixed
 * at 3/14/2026 and US English formatting, and with a second apartment's freezer added next to the
 * existing items. The tests drive the page through its buttons, and modal dialogs are scripted
 * ahead of time through ModalDriver and MsgBox. They then check the page's model filter, the row
 * counts and the stored rows read back through t->copy. Together they cover opening the page,
 * picking an apartment, adding and editing records, the duplicate and date questions, search,
 * print and close.
 */
#include "testhub.h"

#include "datahub/shortdate.h"
#include "base/today.h"
#include "upkeep/equipmentform.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

class TestEquipment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageOpensOnFirstApartmentAndFollowsThePicker();
    void newRefusedWithoutAnApartment_data();
    void newRefusedWithoutAnApartment();
    void newItemIsStoredForTheApartment();
    void cancelAfterNewLeavesNothing();
    void duplicateQuestions_data();
    void duplicateQuestions();
    void refusedDates_data();
    void refusedDates();
    void searchWithApostropheAndClear();
    void printOnEmptyListOpensNoReport();
    void printRefusedWithoutTheReportsRight();
    void closeIsRefused();

private:
    void chooseApartment(int apid);
    void selectDescription(const QString &description);

    // Recreated in init and deleted in cleanup, so every test starts from an untouched database;
    // form is deleted first because it was built on t->hub.
    TestHub *t = nullptr;
    EquipmentForm *form = nullptr;
    // view and model are borrowed pointers: the page's table and the hub's equipment model. They
    // are never deleted here.
    QTableView *view = nullptr;
    QSqlTableModel *model = nullptr;
};

void TestEquipment::initTestCase()
{
    // US English makes dates read as M/d/yyyy, so 2020-02-03 shows as "2/3/2020" and today as
    // "3/14/2026".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestEquipment::init()
{
    // Fixing today makes the default purchase date of a new item predictable; cleanup resets it so
    // later tests see the real date.
    Today::set(QDate(2026, 3, 14));
    t = new TestHub;
    QVERIFY(t->opened);
    // A second apartment's items, one with an apostrophe, beside the demo's refrigerator in apartment 2.
    QVERIFY(t->exec("insert into equipments (id, apid, description, serial, purchasedate, price) values "
                    "(9001, 4, 'Tenant''s freezer', 'SN''01', '2020-02-03', 120)"));
    // Print is allowed by default; printRefusedWithoutTheReportsRight switches it off for its own
    // run.
    t->hub->setCanViewReports(true);
    form = new EquipmentForm(t->hub);
    view = child<QTableView>(form, "tableView");
    model = t->hub->equipmentModel();
}

void TestEquipment::cleanup()
{
    delete form;
    form = nullptr;
    delete t;
    Today::reset();
}

void TestEquipment::chooseApartment(int apid)
{
    ModalDriver driver;
    // The picker dialog is scripted to select the row for apid and accept, before the button that
    // opens it is clicked.
    driver.ok([apid](QDialog *picker) { selectRow(child<QTableView>(picker, "tableView"), 1, apid, 2); });
    clickButton(form, "pushButton_5");
    // Exactly one modal handled proves the picker opened, and the apartmentId check proves the
    // page followed the choice.
    QCOMPARE(driver.handled, 1);
    QCOMPARE(form->apartmentId(), apid);
}

void TestEquipment::selectDescription(const QString &description)
{
    // The edit button works on the view's current index, so this selection decides which record
    // pushButton_2 opens.
    selectRow(view, 2, description, 2);
    QVERIFY(view->currentIndex().isValid());
}

void TestEquipment::pageOpensOnFirstApartmentAndFollowsThePicker()
{
    const QSqlRecord first = t->hub->apartmentsQueryModel()->record(0);
    const int firstApid = first.value("apid").toInt();
    QCOMPARE(form->apartmentId(), firstApid);
    QCOMPARE(child<QLineEdit>(form, "lineEdit_2")->text(), first.value("suite").toString());
    QCOMPARE(child<QLineEdit>(form, "lineEdit_3")->text(), first.value("description").toString());
    QCOMPARE(model->rowCount(), t->count(QStringLiteral("equipments where apid = %1").arg(firstApid)));

    chooseApartment(4);
    QCOMPARE(model->filter(), QString("apid = 4"));
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(child<QLineEdit>(form, "lineEdit_2")->text(),
             t->copy.scalar("select suite from apartments where apid = 4").toString());
    QCOMPARE(child<QLineEdit>(form, "lineEdit_3")->text(),
             t->copy.scalar("select b.description from apartments a join buildings b on b.buildid = a.bid "
                            "where a.apid = 4").toString());
    // Only model columns 2 to 8 are visible; for example, column 0, column 1 and column 9 are
    // hidden.
    for (int column = 0; column < model->columnCount(); ++column)
        QCOMPARE(view->isColumnHidden(column), column < 2 || column > 8);
}

void TestEquipment::newRefusedWithoutAnApartment_data()
{
    QTest::addColumn<bool>("noApartmentAtAll");
    QTest::newRow("no apartment at all") << true;
    QTest::newRow("apartment deleted since") << false;
}

void TestEquipment::newRefusedWithoutAnApartment()
{
    QFETCH(bool, noApartmentAtAll);
    const int stored = t->count("equipments");
    if (noApartmentAtAll) {
        // The page picks the first apartment when it is built, so it is rebuilt after the
        // apartments are deleted and the shared list query is re-run. That way it finds none and
        // falls back to apid -1 with empty fields.
        delete form;
        QVERIFY(t->exec("delete from apartments"));
        QSqlDoubleQueryModel *list = t->hub->apartmentsQueryModel();
        list->setQuery(list->query().lastQuery(), QSqlDatabase::database());
        form = new EquipmentForm(t->hub);
        QCOMPARE(form->apartmentId(), -1);
        QVERIFY(child<QLineEdit>(form, "lineEdit_2")->text().isEmpty());
        QVERIFY(child<QLineEdit>(form, "lineEdit_3")->text().isEmpty());
        QCOMPARE(model->rowCount(), 0);
    } else {
        // Here the page still holds an apartment id whose row no longer exists, which must also
        // refuse a new item.
        QVERIFY(t->exec(QStringLiteral("delete from apartments where apid = %1").arg(form->apartmentId())));
    }
    const int rows = model->rowCount();
    ModalDriver driver;
    clickButton(form, "pushButton");
    QCOMPARE(MsgBox::shownTexts(), QStringList("Unable to add new record"));
    // No dialog was handled, so the equipment form never opened, and neither the model nor the
    // table gained a row.
    QCOMPARE(driver.handled, 0);
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(t->count("equipments"), stored);
}

void TestEquipment::newItemIsStoredForTheApartment()
{
    chooseApartment(4);
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("Equipment Form"));
        QCOMPARE(child<QLineEdit>(d, "purchaseDate")->text(), QString("3/14/2026"));
        QTest::keyClicks(child<QLineEdit>(d, "description"), "Owner's dryer");
        QTest::keyClicks(child<QLineEdit>(d, "serial"), "DR-77");
        QTest::keyClicks(child<QLineEdit>(d, "brand"), "Frostline");
        auto *price = child<QLineEdit>(d, "purchasePrice");
        QCOMPARE(price->text(), QString("0.00"));
        // Selecting all first makes the typed price replace the "0.00" default rather than add to
        // it.
        price->selectAll();
        QTest::keyClicks(price, "412.5");
        child<QLineEdit>(d, "purchaseDate")->setText("2/1/2025");
    });
    // Answers the submit confirmation; it is the only question expected, since the serial and
    // description are new.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton");
    // stayedOpen 0 means the form closed after OK, which happens only once the save went through.
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(MsgBox::shownTexts(), QStringList("Are you sure you want to submit data"));
    QCOMPARE(t->copy.scalar("select apid from equipments where serial = 'DR-77'").toInt(), 4);
    QCOMPARE(t->copy.scalar("select description from equipments where serial = 'DR-77'").toString(),
             QString("Owner's dryer"));
    QCOMPARE(t->copy.scalar("select price from equipments where serial = 'DR-77'").toDouble(), 412.5);
    QCOMPARE(t->copy.scalar("select purchasedate from equipments where serial = 'DR-77'").toDate(), QDate(2025, 2, 1));
    QVERIFY(t->copy.scalar("select id from equipments where serial = 'DR-77'").toInt() > 38);
    QCOMPARE(model->rowCount(), 4);
}

void TestEquipment::cancelAfterNewLeavesNothing()
{
    chooseApartment(4);
    const int stored = t->count("equipments");
    ModalDriver driver;
    // Typing before cancel checks that a half-filled new record is discarded and the model is left
    // clean.
    driver.cancel([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "description"), "Never bought"); });
    clickButton(form, "pushButton");
    QCOMPARE(model->rowCount(), 3);
    QVERIFY(!model->isDirty());
    QCOMPARE(t->count("equipments"), stored);
}

void TestEquipment::duplicateQuestions_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("stored");

    const QString serialQ = "The Serial Number you have entered already exists. Do you want to continue?";
    const QString descriptionQ = "The Equipment Description you have entered already exists. Do you want to continue?";
    const QString submitQ = "Are you sure you want to submit data";
    // The freezer of apartment 4 is edited; "FR202010391" is the refrigerator of apartment 2.
    QTest::newRow("nothing changed") << "SN'01" << "Tenant's freezer" << int(QMessageBox::Yes)
                                     << QStringList{submitQ} << true;
    // Serials are checked across all apartments: the serial of apartment 2's refrigerator triggers
    // the serial question even while apartment 4 is being edited.
    QTest::newRow("serial of another apartment, yes") << "FR202010391" << "Tenant's freezer"
                                                      << int(QMessageBox::Yes) << QStringList{serialQ, submitQ} << true;
    QTest::newRow("serial of another apartment, no") << "FR202010391" << "Tenant's freezer" << int(QMessageBox::No)
                                                     << QStringList{serialQ} << false;
    QTest::newRow("description of this apartment") << "SN'01" << "Electric range" << int(QMessageBox::No)
                                                   << QStringList{descriptionQ} << false;
    // Descriptions are checked only within the current apartment: the Dishwasher inserted for
    // apartment 2 raises no description question here.
    QTest::newRow("description only elsewhere") << "SN'01" << "Dishwasher" << int(QMessageBox::Yes)
                                                << QStringList{submitQ} << true;
}

void TestEquipment::duplicateQuestions()
{
    QFETCH(QString, serial);
    QFETCH(QString, description);
    QFETCH(int, answer);
    QFETCH(QStringList, questions);
    QFETCH(bool, stored);
    // Adds the Dishwasher in apartment 2 that the "description only elsewhere" row depends on.
    QVERIFY(t->exec("insert into equipments (id, apid, description, serial) values (9002, 2, 'Dishwasher', 'DW-1')"));
    chooseApartment(4);
    selectDescription("Tenant's freezer");

    // Every question gets Yes except the last, which gets the row's answer. For example, {serialQ,
    // submitQ} with Yes queues Yes, Yes, while {serialQ} with No queues only No, which stops the
    // save.
    for (int i = 0; i < questions.size(); ++i)
        MsgBox::setNextAnswer(i == questions.size() - 1 ? QMessageBox::StandardButton(answer) : QMessageBox::Yes);
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        child<QLineEdit>(d, "serial")->setText(serial);
        child<QLineEdit>(d, "description")->setText(description);
    });
    clickButton(form, "pushButton_2");
    QCOMPARE(MsgBox::shownTexts(), questions);
    // A No on any question keeps the dialog open and leaves id 9001 with its original serial and
    // description.
    QCOMPARE(driver.stayedOpen, stored ? 0 : 1);
    QCOMPARE(t->copy.scalar("select serial from equipments where id = 9001").toString(),
             stored ? serial : QString("SN'01"));
    QCOMPARE(t->copy.scalar("select description from equipments where id = 9001").toString(),
             stored ? description : QString("Tenant's freezer"));
}

void TestEquipment::refusedDates_data()
{
    QTest::addColumn<QString>("date");
    QTest::newRow("empty") << "";
    QTest::newRow("impossible day") << "2/30/2025";
    QTest::newRow("three-digit year") << "2/1/202";
}

void TestEquipment::refusedDates()
{
    QFETCH(QString, date);
    chooseApartment(4);
    selectDescription("Tenant's freezer");
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        // The stored date 2020-02-03 is shown in the fixed locale's format before being
        // overwritten.
        QCOMPARE(child<QLineEdit>(d, "purchaseDate")->text(), QString("2/3/2020"));
        child<QLineEdit>(d, "purchaseDate")->setText(date);
    });
    clickButton(form, "pushButton_2");
    QCOMPARE(driver.stayedOpen, 1);
    QCOMPARE(shownWithToday(), QStringList("The date you have enetered are not valid! Type the date as <today>."));
    // The refused date leaves the dialog open, and the stored purchase date stays as it was.
    QCOMPARE(t->copy.scalar("select purchasedate from equipments where id = 9001").toDate(), QDate(2020, 2, 3));
}

void TestEquipment::searchWithApostropheAndClear()
{
    chooseApartment(4);
    auto *criteria = child<QLineEdit>(form, "lineEdit");
    QTest::keyClicks(criteria, "T'S F");
    waitForSearch(form);
    // The typed apostrophe is doubled inside the SQL literal, both sides are lowercased, and the
    // apartment filter is kept.
    QCOMPARE(model->filter(), QString("LOWER(description) like LOWER('%T''S F%') ESCAPE '\\' and apid = 4"));
    QCOMPARE(model->rowCount(), 1);

    // Index 1 switches the searched field to serial, as the later filter shows, but the list shown
    // is not re-filtered until the text changes.
    child<QComboBox>(form, "comboBox")->setCurrentIndex(1);
    // Print lists what the page shows, though the Field was changed since the search.
    ModalDriver preview;
    // The print preview is dismissed; the report model's single row shows that print used the
    // page's current filter.
    preview.cancel();
    clickButton(form, "pushButton_4");
    QCOMPARE(t->hub->reportQueryModel()->rowCount(), 1);
    // "n'0" now matches the freezer's serial SN'01, so one row remains.
    criteria->setText("n'0");
    waitForSearch(form);
    QCOMPARE(model->rowCount(), 1);
    criteria->setText("%2");
    waitForSearch(form);
    // A typed % is escaped with a backslash, so it matches a literal percent sign rather than any
    // text.
    QCOMPARE(model->filter(), QString("LOWER(serial) like LOWER('%\\%2%') ESCAPE '\\' and apid = 4"));

    // Clearing drops the search filter back to the apartment filter, but the criteria text stays
    // in the box.
    clickButton(form, "pushButton_7");
    QCOMPARE(model->filter(), QString("apid = 4"));
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(criteria->text(), QString("%2"));
}

void TestEquipment::printOnEmptyListOpensNoReport()
{
    QVERIFY(t->exec("delete from equipments where apid = 4"));
    chooseApartment(4);
    QCOMPARE(model->rowCount(), 0);
    // Emptying the report model first means an empty last query afterwards proves print never ran
    // its query.
    t->hub->reportQueryModel()->clear();
    clickButton(form, "pushButton_4");
    QCOMPARE(MsgBox::shownTexts(), QStringList("No data available!"));
    QVERIFY(t->hub->reportQueryModel()->query().lastQuery().isEmpty());
}

void TestEquipment::printRefusedWithoutTheReportsRight()
{
    t->hub->setCanViewReports(false);
    chooseApartment(4);
    QVERIFY(model->rowCount() > 0);
    t->hub->reportQueryModel()->clear();
    // Messages shown earlier in the test are dropped, so only what the print click shows is
    // compared.
    MsgBox::clearShown();
    clickButton(form, "pushButton_4");
    QCOMPARE(MsgBox::shownTexts(), QStringList("You are not permitted to access this area"));
    QVERIFY(t->hub->reportQueryModel()->query().lastQuery().isEmpty());
}

void TestEquipment::closeIsRefused()
{
    // A new QCloseEvent starts out accepted, so isAccepted being false proves the page ignored the
    // close request.
    QCloseEvent event;
    QApplication::sendEvent(form, &event);
    QVERIFY(!event.isAccepted());
}

VELLORAN_TEST_MAIN(TestEquipment)
#include "tst_equipment.moc"
