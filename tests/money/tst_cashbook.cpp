/*
 * Exercises the cash book window and its entry editor end to end, through the same dialogs, combo
 * boxes and confirmation boxes the clerk uses, then reads back what was stored through t->copy.
 * Before each test, init pins today's date, builds a fresh TestHub, adds two entries dated
 * 2031-07-04 plus a vendor, grants the cash book and apartment rights, and opens the form; cleanup
 * tears all of this down and restores the system locale. Each ModalDriver handler is written for
 * one expected dialog, in the order the dialogs open. MsgBox::setNextAnswer answers the
 * confirmations before the button that raises them is clicked. Rows of the list are found by the
 * accid held in column 8.
 */
#include "testhub.h"
#include "localeamounts.h"

#include "datahub/shortdate.h"
#include "base/today.h"
#include "money/cashbookform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSqlError>
#include <QTableView>
#include <QTextEdit>

// Two entries on a day of their own, one naming a vendor with a quote in its name.
static const char *const fixture[] = {
    "insert into vendors (vid, name) values (9900, 'D''Arcy Hauling')",
    "insert into cashbook (accid, tdate, catid, description, expense, income, vid, apid, comments) values "
    "(9910, '2031-07-04', 1, 'Gutter repair', 310.25, 0, 9900, 1, 'north side')",
    "insert into cashbook (accid, tdate, catid, description, expense, income, vid, apid, comments) values "
    "(9911, '2031-07-04', 11, 'Water recharge', 0, 42.50, 424242, 1, '')",
};

// Each slot starts from a fresh hub, fixture and form built by init, so a row added, deleted or
// edited in one slot is gone by the next; data-driven slots repeat init and cleanup per row.
class TestCashbook : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every slot; the fixture rows must exist before the form is built so that its
    // list includes them.
    void init();
    // Runs after every slot, even one that failed.
    void cleanup();

    // Rows give a category, the vendor picked for it, and the expense, income and vid the stored
    // entry must then hold.
    void categoryDecidesIncomeOrExpense_data();
    void categoryDecidesIncomeOrExpense();
    // Cancelling a new entry must store nothing and must leave no pending insert in the cash book
    // model.
    void newEntryOpensWithItsDefaults();
    void categoryAddedFromTheEditorIsOfferedAtOnce();
    void vendorAddedAndSuitePickedFromTheEditor();
    void typedVendorMustBeOneOfTheList_data();
    void typedVendorMustBeOneOfTheList();
    // One row cancels the entry after adding a vendor; the other lacks the right to the vendors.
    void vendorAddedFromTheEditorGoesOnlyWithTheEntry_data();
    void vendorAddedFromTheEditorGoesOnlyWithTheEntry();
    // Edits entry 9911, whose vid matches no vendor the editor lists, then reopens 9910 to check
    // that stored values come back.
    void editShowsTheAmountAndForgetsAVanishedVendor();
    void namesakeVendorPickedIsKept();
    // Each row leaves one field of a new entry unusable and names the single message expected.
    void editorRefusals_data();
    void editorRefusals();
    // Rows give a locale, the text typed as the amount, and the expense stored, with -1 meaning
    // the amount is refused.
    void expenseReadAsTyped_data();
    void expenseReadAsTyped();
    void refusedEntryComesBackAsTyped();
    void totalsCoverTheWholeCashbook();
    void emptyCashbookTotalsZero();
    void search_data();
    void search();
    // Suite and date searches are checked against counts read straight from the database, not
    // against fixed keys.
    void suiteAndDateSearchesListTheirEntriesNewestFirst_data();
    void suiteAndDateSearchesListTheirEntriesNewestFirst();
    void invalidDateLeavesTheList();
    void deleteKeepsThePositionOrMovesUp();
    void entryPostedByAPaymentKeepsItsMoney();

private:
    // Fetches every row of the list model, then reads the accid from column 8 of each row in the
    // order the list shows.
    QList<int> listedKeys();
    // listedKeys is called only for its fetching: a row the model has not fetched yet could not be
    // found and selected by selectRow.
    void selectAccid(int accid);

    // Owns the database for one slot; t->copy is used to read back what the form stored.
    TestHub *t = nullptr;
    CashbookForm *form = nullptr;
    QTableView *view = nullptr;
    // The query model behind the form's table, taken from the hub and not owned by the test.
    QSqlDoubleQueryModel *list = nullptr;
};

void TestCashbook::init()
{
    // Fixed so that the date a new entry defaults to, and the tdate it is stored with, can be
    // compared with 2026-03-14.
    Today::set(QDate(2026, 3, 14));
    t = new TestHub;
    QVERIFY(t->opened);
    // QVERIFY2 reports the failing SQL statement itself.
    for (const char *sql : fixture)
        QVERIFY2(t->exec(sql), sql);
    // The clerk of the cashbook, who may also keep the vendors and open the categories from its editor.
    t->hub->setCanUseCashbook(true);
    // Without this right the editor's vendor button is refused, as one row of
    // vendorAddedFromTheEditorGoesOnlyWithTheEntry shows.
    t->hub->setCanManageApartments(true);
    // Clears any filter on the cash book model before the form is built; later checks expect that
    // saving and deleting leave it empty.
    t->hub->cashbookModel()->setFilter(QString());
    form = new CashbookForm(t->hub);
    view = child<QTableView>(form, "tableView");
    list = t->hub->cashbookQueryModel();
}

void TestCashbook::cleanup()
{
    // The form is built on the hub, so it is deleted before the hub.
    delete form;
    delete t;
    Today::reset();
    // expenseReadAsTyped changes the default locale, and this stops that change carrying into the
    // next slot.
    QLocale::setDefault(QLocale::system());
}

QList<int> TestCashbook::listedKeys()
{
    // A query model may hold only part of its rows until more are fetched; counts and keys below
    // are taken only after everything is read.
    while (list->canFetchMore())
        list->fetchMore();
    QList<int> keys;
    for (int row = 0; row < list->rowCount(); ++row)
        keys << list->index(row, 8).data().toInt();
    return keys;
}

void TestCashbook::selectAccid(int accid)
{
    listedKeys();
    selectRow(view, 8, accid, 1);
}

// The expense row stores vid 9900, the vendor inserted by the fixture. The income row picks the
// separator line and stores vid -1, meaning no vendor.
void TestCashbook::categoryDecidesIncomeOrExpense_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<double>("expense");
    QTest::addColumn<double>("income");
    QTest::addColumn<int>("vid");
    QTest::newRow("expense category, listed vendor") << "Repairs" << "D'Arcy Hauling" << 12.5 << 0.0 << 9900;
    QTest::newRow("income category, separator") << "Parking" << "----------" << 0.0 << 12.5 << -1;
}

void TestCashbook::categoryDecidesIncomeOrExpense()
{
    QFETCH(QString, category);
    QFETCH(QString, vendor);
    QFETCH(double, expense);
    QFETCH(double, income);
    QFETCH(int, vid);
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        auto *categories = child<QComboBox>(d, "category");
        // The first category first, then the chosen one: the type follows each change.
        categories->setCurrentIndex(categories->findText(category));
        // The radio follows the category, so the test never sets it by hand.
        QCOMPARE(child<QRadioButton>(d, "income")->isChecked(), income > 0);
        QTest::keyClicks(child<QLineEdit>(d, "description"), "Entry of " + category);
        // LocaleAmounts::typed gives 12.5 in the current locale, so the editor reads it whatever
        // the system locale is.
        QTest::keyClicks(child<QLineEdit>(d, "amount"), LocaleAmounts::typed(12.5));
        auto *vendors = child<QComboBox>(d, "vendor");
        vendors->setCurrentIndex(vendors->findText(vendor));
    });
    // Answers the confirmation shown on OK; without it the entry would not be submitted.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton");
    // 0 means the editor closed on OK, so nothing it checked refused the entry.
    QCOMPARE(driver.stayedOpen, 0);
    const QString where = QStringLiteral(" from cashbook where description = 'Entry of %1'").arg(category);
    QCOMPARE(t->copy.scalar("select expense" + where).toDouble(), expense);
    QCOMPARE(t->copy.scalar("select income" + where).toDouble(), income);
    QCOMPARE(t->copy.scalar("select vid" + where).toInt(), vid);
    // The date field was left at its default, which is the day fixed in init.
    QCOMPARE(t->copy.scalar("select tdate" + where).toDate(), QDate(2026, 3, 14));
    QCOMPARE(t->copy.scalar("select t.name from cashbook c join categories t on t.catid = c.catid where "
                            "c.description = 'Entry of " + category + "'")
                 .toString(),
             category);
    // The new entry is listed and current.
    const int accid = t->copy.scalar("select accid" + where).toInt();
    // The row current in the view must hold the new accid, so the view moved to the inserted
    // entry.
    QCOMPARE(list->index(view->currentIndex().row(), 8).data().toInt(), accid);
}

void TestCashbook::newEntryOpensWithItsDefaults()
{
    ModalDriver driver;
    driver.cancel([](QDialog *d) {
        // The title is compared word for word, including its capitals.
        QCOMPARE(d->windowTitle(), QString("CashBook Form"));
        QCOMPARE(child<QLineEdit>(d, "date")->text(), ShortDate::toText(QDate(2026, 3, 14)));
        QCOMPARE(child<QComboBox>(d, "vendor")->currentText(), QString("NONE"));
        QCOMPARE(child<QLineEdit>(d, "amount")->text(), QString());
        QCOMPARE(child<QLineEdit>(d, "suite")->text(), QString());
        // A category is already chosen when the editor opens, so a new entry never starts without
        // one.
        QVERIFY(child<QComboBox>(d, "category")->currentIndex() >= 0);
    });
    const int stored = t->count("cashbook");
    clickButton(form, "pushButton");
    // handled counts the dialogs the driver served; exactly the one editor opened.
    QCOMPARE(driver.handled, 1);
    QCOMPARE(t->count("cashbook"), stored);
    QVERIFY(!t->hub->cashbookModel()->isDirty());
}

// The editor's own "pushButton" opens the categories window, whose "pushButton" opens a new
// category's editor. The three handlers follow that order. One Yes answer goes to the new category
// and one to the entry.
void TestCashbook::categoryAddedFromTheEditorIsOfferedAtOnce()
{
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QTest::keyClicks(child<QLineEdit>(d, "description"), "Laundry coins");
        QTest::keyClicks(child<QLineEdit>(d, "amount"), LocaleAmounts::typed(7.25));
        clickButton(d, "pushButton");
        auto *categories = child<QComboBox>(d, "category");
        categories->setCurrentIndex(categories->findText("Quayside Laundry"));
        // The new category was saved as an income category, so choosing it must check the income
        // radio; the entry is then stored as income 7.25.
        QVERIFY(child<QRadioButton>(d, "income")->isChecked());
    });
    // The categories window, and on it the new category's editor.
    driver.ok([](QDialog *d) { clickButton(d, "pushButton"); });
    driver.ok([](QDialog *d) {
        QTest::keyClicks(child<QLineEdit>(d, "name"), "Quayside Laundry");
        child<QRadioButton>(d, "incomeRadio")->setChecked(true);
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->copy.scalar("select t.name from cashbook c join categories t on t.catid = c.catid where "
                            "c.description = 'Laundry coins'")
                 .toString(),
             QString("Quayside Laundry"));
    QCOMPARE(t->copy.scalar("select income from cashbook where description = 'Laundry coins'").toDouble(), 7.25);
}

// "pushButton_3" opens a new vendor's editor and "pushButton_4" a suite picker. Each handler below
// serves the dialog opened next, in that order.
void TestCashbook::vendorAddedAndSuitePickedFromTheEditor()
{
    // The apartment with suite Z-9 is added before the form's editor opens, so the suite picker
    // can find it.
    QVERIFY(t->exec("insert into apartments (apid, bid, suite, agreeid) values (9920, 1, 'Z-9', -1)"));
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QTest::keyClicks(child<QLineEdit>(d, "description"), "New glass");
        QTest::keyClicks(child<QLineEdit>(d, "amount"), "88");
        clickButton(d, "pushButton_3");
        // The vendor just saved is chosen in the combo as soon as its editor closes.
        QCOMPARE(child<QComboBox>(d, "vendor")->currentText(), QString("Zephyr Glass"));
        clickButton(d, "pushButton_4");
        QCOMPARE(child<QLineEdit>(d, "suite")->text(), QString("Z-9"));
    });
    driver.ok([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "name"), "Zephyr Glass"); });
    driver.ok([](QDialog *d) {
        // The lower case "z-9" still finds suite Z-9, so the picker's search ignores case.
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit"), "z-9");
        waitForSearch(d);
        auto *view = child<QTableView>(d, "tableView");
        // Row 0, column 2 of the picker's results is made current, and OK takes that apartment.
        view->setCurrentIndex(view->model()->index(0, 2));
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->copy.scalar("select v.name from cashbook c join vendors v on v.vid = c.vid where "
                            "c.description = 'New glass'")
                 .toString(),
             QString("Zephyr Glass"));
    // The suite picked is stored as the apartment's key, apid 9920.
    QCOMPARE(t->copy.scalar("select apid from cashbook where description = 'New glass'").toInt(), 9920);
}

void TestCashbook::typedVendorMustBeOneOfTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");
    // The value -1 means the entry was stored with no vendor; 9900 means it was stored with the
    // listed vendor.
    QTest::addColumn<int>("vid"); // 0: refused, nothing stored
    QTest::newRow("a name no vendor has") << "Someone New" << false << 0;
    // Enter puts the typed name into the combo's list, where it still names no vendor.
    QTest::newRow("a name no vendor has, with Enter") << "Someone Else" << true << 0;
    QTest::newRow("a listed vendor's name") << "D'Arcy Hauling" << false << 9900;
    // An empty vendor field is accepted and stores -1, just as the separator line does.
    QTest::newRow("nothing") << "" << false << -1;
}

void TestCashbook::typedVendorMustBeOneOfTheList()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(int, vid);
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        QTest::keyClicks(child<QLineEdit>(d, "description"), "Hinges");
        // The vendor combo is editable, and the name is typed into its line edit rather than
        // picked.
        QLineEdit *vendor = child<QComboBox>(d, "vendor")->lineEdit();
        vendor->clear();
        QTest::keyClicks(vendor, typed);
        if (enter)
            QTest::keyClick(vendor, Qt::Key_Return);
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton");
    // A refused vendor keeps the editor open exactly once, and the handler's single OK is then
    // spent.
    QCOMPARE(driver.stayedOpen, vid == 0 ? 1 : 0);
    // Enter is also the form's OK: the name is refused then, and again on OK.
    QCOMPARE(MsgBox::shownTexts().constLast().startsWith("\"" + typed + "\" is not one of the vendors."), vid == 0);
    // coalesce turns "no row stored" into 0, so a refused entry and vid 0 read the same: "Someone
    // New" gives 0, "D'Arcy Hauling" gives 9900, and the empty name gives -1.
    QCOMPARE(t->copy.scalar("select coalesce(max(vid), 0) from cashbook where description = 'Hinges'").toInt(), vid);
}

void TestCashbook::vendorAddedFromTheEditorGoesOnlyWithTheEntry_data()
{
    QTest::addColumn<bool>("vendorsRight");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("entry cancelled") << true << QStringList("Are you sure you want to submit data");
    QTest::newRow("no right to the vendors") << false << QStringList("You are not permitted to access this area");
}

// A vendor saved from inside an entry's editor must be dropped when the entry is cancelled.
// Without the right, the vendor editor must not open at all.
void TestCashbook::vendorAddedFromTheEditorGoesOnlyWithTheEntry()
{
    QFETCH(bool, vendorsRight);
    QFETCH(QStringList, messages);
    t->hub->setCanManageApartments(vendorsRight);
    // The vendors model is re-read after the right changes, so its row count can be compared with
    // the table's count at the end.
    t->hub->vendorsModel()->select();
    const int vendors = t->count("vendors");
    bool offered = false;
    ModalDriver driver;
    driver.cancel([&](QDialog *d) {
        clickButton(d, "pushButton_3");
        // Records whether the new vendor reached the combo while the entry was still open.
        offered = child<QComboBox>(d, "vendor")->findText("Zephyr Glass") >= 0;
    });
    if (vendorsRight) {
        MsgBox::setNextAnswer(QMessageBox::Yes);
        // This vendor editor opens only when the right is granted, so its handler is added only
        // then.
        driver.ok([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "name"), "Zephyr Glass"); });
    }
    clickButton(form, "pushButton");
    // No dialog opened beyond those the test gave handlers for; without the right, no vendor
    // editor opened.
    QCOMPARE(driver.unexpected, 0);
    QCOMPARE(offered, vendorsRight);
    // The whole list of messages shown must equal the row's single message, so no other box
    // appeared.
    QCOMPARE(MsgBox::shownTexts(), messages);
    QCOMPARE(t->count("vendors"), vendors);
    // The model is checked as well as the table, so the cancelled vendor is not left listed in
    // memory either.
    QCOMPARE(t->hub->vendorsModel()->rowCount(), vendors);
}

// Two vendors share a name, and picking the one not already shown must store that vendor's own
// vid, 9901. The combo therefore cannot go by text alone.
void TestCashbook::namesakeVendorPickedIsKept()
{
    QVERIFY(t->exec("insert into vendors (vid, name) values (9901, 'D''Arcy Hauling')"));
    selectAccid(9910);
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        auto *vendors = child<QComboBox>(d, "vendor");
        const int stored = vendors->currentIndex();
        // Looks for a second item with the same name, skipping the index of the vendor stored now.
        for (int i = 0; i < vendors->count(); ++i)
            if (i != stored && vendors->itemText(i) == "D'Arcy Hauling")
                vendors->setCurrentIndex(i);
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_2");
    QCOMPARE(t->copy.scalar("select vid from cashbook where accid = 9910").toInt(), 9901);
}

// The editor shows 9911's amount in the current locale's form and its income radio. Its vendor
// combo has no current item, since no listed vendor matches the stored vid.
void TestCashbook::editShowsTheAmountAndForgetsAVanishedVendor()
{
    selectAccid(9911);
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QCOMPARE(child<QLineEdit>(d, "amount")->text(), LocaleAmounts::shown(42.5));
        QCOMPARE(child<QComboBox>(d, "category")->currentText(), QString("Water"));
        QVERIFY(child<QRadioButton>(d, "income")->isChecked());
        QCOMPARE(child<QComboBox>(d, "vendor")->currentIndex(), -1);
        // Entry 9911 has an apartment, so its suite field is filled.
        QVERIFY(!child<QLineEdit>(d, "suite")->text().isEmpty());
        child<QLineEdit>(d, "amount")->setText(LocaleAmounts::typed(40));
        // Long notes of 700 characters must be stored whole, as the check after OK shows.
        child<QTextEdit>(d, "notes")->setPlainText(QString(700, QLatin1Char('n')));
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_2");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->copy.scalar("select income from cashbook where accid = 9911").toDouble(), 40.0);
    // The vendor field was left alone: the key stored stays, gone or not.
    QCOMPARE(t->copy.scalar("select vid from cashbook where accid = 9911").toInt(), 424242);
    QCOMPARE(t->copy.scalar("select comments from cashbook where accid = 9911").toString(), QString(700, 'n'));
    // Saving an edit must not leave a filter on the cash book model.
    QCOMPARE(t->hub->cashbookModel()->filter(), QString());

    // The comments and vendor of an entry come back as they were stored.
    selectAccid(9910);
    driver.cancel([](QDialog *d) {
        QCOMPARE(child<QComboBox>(d, "vendor")->currentText(), QString("D'Arcy Hauling"));
        QCOMPARE(child<QTextEdit>(d, "notes")->toPlainText(), QString("north side"));
        QVERIFY(child<QRadioButton>(d, "expense")->isChecked());
    });
    clickButton(form, "pushButton_2");
    // The same driver served both editors, so its count covers the whole slot.
    QCOMPARE(driver.handled, 2);
}

void TestCashbook::editorRefusals_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");
    // The description is blank in this row too, but the date message is the one shown, so the date
    // is checked first.
    QTest::newRow("date checked first") << " " << "" << "The date field cannot be blank";
    QTest::newRow("blank description") << ShortDate::toText(QDate(2026, 3, 1)) << "  "
                                       << "The description field cannot be blank";
    QTest::newRow("not a date") << "31/31/x" << "Stamps" << "The date you have enetered isn't valid! Type the date as <today>.";
}

// A refused editor stays open, shows exactly the row's message, and adds no row.
void TestCashbook::editorRefusals()
{
    QFETCH(QString, date);
    QFETCH(QString, description);
    QFETCH(QString, message);
    const int stored = t->count("cashbook");
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        child<QLineEdit>(d, "date")->setText(date);
        child<QLineEdit>(d, "description")->setText(description);
    });
    clickButton(form, "pushButton");
    QCOMPARE(driver.stayedOpen, 1);
    QCOMPARE(shownWithToday(), QStringList(message));
    QCOMPARE(t->count("cashbook"), stored);
}

void TestCashbook::expenseReadAsTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("expense");
    // Each accepted row stores the number in the last column: "1.325,00" in German becomes 1325.0.
    QTest::newRow("German cents") << "de_DE" << "12,50" << 12.5;
    QTest::newRow("German grouping") << "de_DE" << "1.325,00" << 1325.0;
    QTest::newRow("US grouping") << "en_US" << "1,175.55" << 1175.55;
    // France groups digits with a narrow no-break space, which no keyboard has a key for.
    QTest::newRow("French, a blank") << "fr_FR" << "1 175,55" << 1175.55;
    QTest::newRow("French, a no-break space") << "fr_FR" << QString::fromUtf8("1\u00A0175,55") << 1175.55;
    QTest::newRow("French, the narrow space") << "fr_FR" << QString::fromUtf8("1\u202F175,55") << 1175.55;
    QTest::newRow("French, no group sign") << "fr_FR" << "1175,55" << 1175.55;
    // Refused rows: a point used as a decimal sign in German, a decimal sign alone, and three
    // decimal places.
    QTest::newRow("German point") << "de_DE" << "12.50" << -1.0;
    QTest::newRow("decimal sign alone") << "en_US" << "." << -1.0;
    QTest::newRow("three places") << "en_US" << "12.505" << -1.0;
}

void TestCashbook::expenseReadAsTyped()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(double, expense);
    // Only the default locale changes; cleanup restores the system one.
    QLocale::setDefault(QLocale(locale));
    const int stored = t->count("cashbook");
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        auto *categories = child<QComboBox>(d, "category");
        categories->setCurrentIndex(categories->findText("Repairs"));
        QTest::keyClicks(child<QLineEdit>(d, "description"), "Typed repair");
        // typeText is used here so that the no-break and narrow spaces reach the field as they
        // are.
        typeText(child<QLineEdit>(d, "amount"), typed);
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton");
    if (expense < 0) {
        QCOMPARE(driver.stayedOpen, 1);
        // The refusal gives an example in the current locale: under en_US, toString(1234.5, 'f',
        // 2) gives "1,234.50".
        QCOMPARE(MsgBox::shownTexts(),
                 QStringList(QStringLiteral("\"%1\" is not an amount. Type amounts as in %2.")
                                 .arg(typed, QLocale().toString(1234.5, 'f', 2))));
        QCOMPARE(t->count("cashbook"), stored);
        return;
    }
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->copy.scalar("select expense from cashbook where description = 'Typed repair'").toDouble(), expense);

    // Opened again it shows the amount as typed, and OK stores it unchanged.
    QString shown;
    // The stored row is reopened and saved without changes, so showing the amount and reading it
    // back must give the same value.
    selectAccid(t->copy.scalar("select accid from cashbook where description = 'Typed repair'").toInt());
    ModalDriver again;
    again.ok([&](QDialog *d) { shown = child<QLineEdit>(d, "amount")->text(); });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_2");
    QCOMPARE(again.stayedOpen, 0);
    // The amount is shown in the form LocaleAmounts::shown gives, not always as it was typed, e.g.
    // "12,50" under German.
    QCOMPARE(shown, LocaleAmounts::shown(expense));
    QCOMPARE(t->copy.scalar("select expense from cashbook where description = 'Typed repair'").toDouble(), expense);
}

// When the database refuses an insert, the editor must open again with what was typed. The
// database's own words must reach the one message, and the model must keep no pending insert.
void TestCashbook::refusedEntryComesBackAsTyped()
{
    const int stored = t->count("cashbook");
    // The database refuses the entry, in words of its own.
    QVERIFY(t->exec("create exception cashbook_closed 'the books are closed'"));
    // The trigger raises the exception before every insert into the cash book, so the entry's
    // submission fails.
    QVERIFY(t->exec("create trigger cashbook_closed for cashbook before insert as begin exception cashbook_closed; end"));
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        auto *categories = child<QComboBox>(d, "category");
        categories->setCurrentIndex(categories->findText("Repairs"));
        QTest::keyClicks(child<QLineEdit>(d, "description"), "Refused repair");
        QTest::keyClicks(child<QLineEdit>(d, "amount"), LocaleAmounts::typed(86.4));
    });
    // The editor comes back with what was typed, and is cancelled.
    QString description;
    QString amount;
    // The second handler serves the editor reopened after the failure and copies out its fields
    // before cancelling.
    driver.cancel([&](QDialog *d) {
        description = child<QLineEdit>(d, "description")->text();
        amount = child<QLineEdit>(d, "amount")->text();
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton");
    QCOMPARE(driver.handled, 2);
    QCOMPARE(driver.unexpected, 0);
    QCOMPARE(description, QString("Refused repair"));
    // The amount is parsed in the current locale rather than compared as text, since only its
    // value must survive.
    QCOMPARE(QLocale().toDouble(amount), 86.4);
    // Other message boxes may be shown, such as the confirmation, so only the refusal messages are
    // counted.
    const QStringList told = MsgBox::shownTexts().filter("Unable to submit data");
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.constFirst().contains("the books are closed"), qPrintable(told.constFirst()));
    QCOMPARE(t->count("cashbook"), stored);
    QVERIFY(!t->hub->cashbookModel()->isDirty());
}

void TestCashbook::totalsCoverTheWholeCashbook()
{
    // Builds the expected label text from a sum over the whole table, read through t->copy.
    const auto sum = [this](const char *column) {
        const QString sql = QStringLiteral("select sum(%1) from cashbook").arg(column);
        return LocaleAmounts::shown(t->copy.scalar(sql).toDouble());
    };
    // The rows are shown first, the totals as soon as they are read.
    form->show();
    // QTRY_COMPARE waits, because the total is read after the rows are shown.
    QTRY_COMPARE(child<QLabel>(form, "expense")->text(), sum("expense"));
    QCOMPARE(child<QLabel>(form, "income")->text(), sum("income"));

    // A search narrows the list, not the totals; a change made elsewhere shows at the next list run.
    child<QComboBox>(form, "comboBox")->setCurrentIndex(1);
    QTest::keyClicks(child<QLineEdit>(form, "lineEdit"), "gutter");
    waitForSearch(form);
    QCOMPARE(listedKeys(), QList<int>{9910});
    QCOMPARE(child<QLabel>(form, "expense")->text(), sum("expense"));
    QVERIFY(t->exec("update cashbook set expense = expense + 1000.10 where accid = 9910"));
    // Running the list's own SQL again stands for the next list run; the totals are read again
    // with it.
    list->setQuery(list->query().lastQuery());
    QCOMPARE(child<QLabel>(form, "expense")->text(), sum("expense"));
    // A third decimal to the cent as the reports print it: 1,221.225 is 1,221.23.
    QVERIFY(t->exec("update cashbook set expense = iif(accid = 9910, 1221.225, 0)"));
    list->setQuery(list->query().lastQuery());
    QCOMPARE(child<QLabel>(form, "expense")->text(), LocaleAmounts::shown(1221.23));
}

// The cash book is emptied after the totals are first read, and the totals must then fall to zero,
// not keep their old values.
void TestCashbook::emptyCashbookTotalsZero()
{
    form->show();
    // Waits until the income label shows a non-zero total, so the later zero comes from reading
    // again, not from the label's starting text.
    QTRY_VERIFY(child<QLabel>(form, "income")->text() != LocaleAmounts::shown(0));
    QVERIFY(t->exec("delete from cashbook"));
    // As after a payment voided elsewhere: the list run again, and the totals with it.
    list->setQuery(list->query().lastQuery());
    // "pushButton_7" clears the search and lists everything again.
    clickButton(form, "pushButton_7");
    QCOMPARE(child<QLabel>(form, "expense")->text(), LocaleAmounts::shown(0));
    QCOMPARE(child<QLabel>(form, "income")->text(), LocaleAmounts::shown(0));
    QCOMPARE(list->rowCount(), 0);
}

// The field indexes are 0 for category, 2 for vendor and 4 for date. An empty found list means the
// test counts the "Water" entries itself, because the office holds more of them than the fixture.
void TestCashbook::search_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("vendor with a quote, any case") << 2 << "d'ARCY" << QList<int>{9910};
    QTest::newRow("category") << 0 << "wAtEr" << QList<int>();
    // The fixture holds two entries on 2031-07-04, and searching by either date form must list
    // both.
    QTest::newRow("date in the short format") << 4 << ShortDate::toText(QDate(2031, 7, 4)) << QList<int>{9910, 9911};
    QTest::newRow("as the list shows it") << 4 << QLocale().toString(QDate(2031, 7, 4), QLocale::ShortFormat) << QList<int>{9910, 9911};
}

void TestCashbook::search()
{
    QFETCH(int, field);
    QFETCH(QString, criteria);
    QFETCH(QList<int>, found);
    // A search over a large office may read for seconds: it runs under the wait cursor.
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // Whenever the list's query changes under an override cursor, the lambda records that cursor's
    // shape; otherwise it keeps the shape already recorded.
    connect(list, &QSqlDoubleQueryModel::queryChanged, form,
            [&cursor] { cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : cursor; });
    child<QComboBox>(form, "comboBox")->setCurrentIndex(field);
    QTest::keyClicks(child<QLineEdit>(form, "lineEdit"), criteria);
    waitForSearch(form);
    QCOMPARE(cursor, Qt::WaitCursor);
    QList<int> keys = listedKeys();
    if (found.isEmpty()) {
        // Every entry of the category, and only those.
        QCOMPARE(keys.size(), t->count("cashbook c join categories t on t.catid = c.catid where t.name = 'Water'"));
        QVERIFY(keys.contains(9911));
    } else {
        // Keys are sorted before comparing, since only which entries are listed is checked here,
        // not their order.
        std::sort(keys.begin(), keys.end());
        QCOMPARE(keys, found);
    }

    // Clear lists everything again and keeps the criteria.
    clickButton(form, "pushButton_7");
    QCOMPARE(listedKeys().size(), t->count("cashbook"));
    // Clearing lists every entry, but the criteria stay in the field.
    QCOMPARE(child<QLineEdit>(form, "lineEdit")->text(), criteria);
}

// Field 3 is the suite, field 4 the date. The busiest day row leaves its criteria empty for the
// test to fill in.
void TestCashbook::suiteAndDateSearchesListTheirEntriesNewestFirst_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("criteria");
    // Searched apart, as the clerk searches: one apartment's suite, a part most suites share, and the
    // day of the office with the most entries (worked out in the test).
    QTest::newRow("suite of one apartment") << 3 << "304";
    QTest::newRow("part of every suite") << 3 << "0";
    QTest::newRow("part of some suites") << 3 << "20";
    QTest::newRow("busiest day") << 4 << QString();
}

// The expected entries are worked out from a query of the test's own, then compared with the list.
// The list must run newest day first, and ties may come in any order.
void TestCashbook::suiteAndDateSearchesListTheirEntriesNewestFirst()
{
    QFETCH(int, field);
    QFETCH(QString, criteria);
    // What the office holds, read apart from the window: each entry's day and the suite of its apartment.
    struct Entry
    {
        QDate day;
        QString suite;
    };
    QMap<int, Entry> entries;
    QMap<QDate, int> perDay;
    {
        QSqlQuery rows(QSqlDatabase::database());
        // The left join keeps entries without an apartment; their suite reads empty and no suite
        // criterion matches it.
        QVERIFY(rows.exec("select c.accid, c.tdate, a.suite from cashbook c left join apartments a on a.apid = c.apid"));
        while (rows.next()) {
            entries.insert(rows.value(0).toInt(), {rows.value(1).toDate(), rows.value(2).toString()});
            ++perDay[rows.value(1).toDate()];
        }
    }
    QDate day;
    if (field == 4) {
        // QMap walks the dates in ascending order, and only a strictly larger count replaces the
        // day. With counts {d1: 3, d2: 3}, d1 is kept.
        for (auto it = perDay.constBegin(); it != perDay.constEnd(); ++it)
            if (!day.isValid() || it.value() > perDay.value(day))
                day = it.key();
        // More than two entries are required on the day chosen, so the ordering check has rows to
        // compare.
        QVERIFY(perDay.value(day) > 2);
        criteria = ShortDate::toText(day);
    }
    QList<int> expected;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        // The suite test is case-insensitive containment: "20" finds "204" and "120", and "0"
        // finds every suite holding a zero.
        const bool found = field == 4 ? it.value().day == day
                                      : it.value().suite.contains(criteria, Qt::CaseInsensitive);
        if (found)
            expected << it.key();
    }
    QVERIFY(!expected.isEmpty());

    child<QComboBox>(form, "comboBox")->setCurrentIndex(field);
    QTest::keyClicks(child<QLineEdit>(form, "lineEdit"), criteria);
    waitForSearch(form);
    QList<int> keys = listedKeys();
    // Each adjacent pair must be non-increasing in day; entries on the same day may come in either
    // order.
    for (int row = 1; row < keys.size(); ++row)
        QVERIFY(entries.value(keys.at(row - 1)).day >= entries.value(keys.at(row)).day);
    std::sort(keys.begin(), keys.end());
    // expected is built from QMap keys, which are already ascending, so it matches the sorted
    // list.
    QCOMPARE(keys, expected);
}

// Date text that cannot be read must leave the list as it was and run no failing query. The
// warning label appears only after typing pauses, and the next key hides it.
void TestCashbook::invalidDateLeavesTheList()
{
    child<QComboBox>(form, "comboBox")->setCurrentIndex(4);
    const int all = listedKeys().size();
    QTest::keyClicks(child<QLineEdit>(form, "lineEdit"), "4th of July");
    waitForSearch(form);
    QCOMPARE(listedKeys().size(), all);
    // No invalid SQL reached the database.
    QCOMPARE(list->lastError().isValid(), false);
    // Told once the typing rests, in words with an example; the next key takes them away.
    auto *why = child<QLabel>(form, "dateNotRead");
    // Hidden at first and shown only later, so the warning waits for typing to rest rather than
    // following each key.
    QVERIFY(why->isHidden());
    QTRY_VERIFY(!why->isHidden());
    QCOMPARE(why->text(), ShortDate::withExample("\"4th of July\" cannot be read as a date."));
    QTest::keyClick(child<QLineEdit>(form, "lineEdit"), 'x');
    QVERIFY(why->isHidden());
}

// Deleting the second of two rows of the 2031-07-04 search moves the current row up to the
// remaining one, and the search survives the delete.
void TestCashbook::deleteKeepsThePositionOrMovesUp()
{
    child<QComboBox>(form, "comboBox")->setCurrentIndex(4);
    QTest::keyClicks(child<QLineEdit>(form, "lineEdit"), ShortDate::toText(QDate(2031, 7, 4)));
    waitForSearch(form);
    QCOMPARE(listedKeys().size(), 2);
    view->setCurrentIndex(list->index(1, 1));
    const int last = list->index(1, 8).data().toInt();
    const int first = list->index(0, 8).data().toInt();

    // "No" keeps the entry, so the delete asks before it removes anything.
    MsgBox::setNextAnswer(QMessageBox::No);
    clickButton(form, "pushButton_3");
    QCOMPARE(t->count(QStringLiteral("cashbook where accid = %1").arg(last)), 1);

    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_3");
    QCOMPARE(t->count(QStringLiteral("cashbook where accid = %1").arg(last)), 0);
    QCOMPARE(listedKeys(), QList<int>{first});
    // The deleted row was the last, so the current row moves up to row 0.
    QCOMPARE(view->currentIndex().row(), 0);
    // The delete leaves no filter on the cash book model.
    QCOMPARE(t->hub->cashbookModel()->filter(), QString());
}

// Entry 2 of the demonstration office is the rent income payment 1 posted.
void TestCashbook::entryPostedByAPaymentKeepsItsMoney()
{
    // Reads one column of entry 2 through t->copy, so the values before and after the edit can be
    // compared.
    const auto stored = [this](const char *column) {
        return t->copy.scalar(QStringLiteral("select %1 from cashbook where accid = 2").arg(column));
    };
    const QVariant date = stored("tdate");
    const QVariant category = stored("catid");
    const double income = stored("income").toDouble();

    selectAccid(2);
    // The delete button refuses an entry posted by a payment, with a message naming the payment
    // history, and the row stays.
    clickButton(form, "pushButton_3");
    QCOMPARE(MsgBox::shownTexts(), QStringList("This entry was posted by a rent payment and cannot be deleted here. "
                                               "To take it back, void the payment in the payment history."));
    QCOMPARE(t->count("cashbook where accid = 2"), 1);

    // The rest of the entry can still be corrected.
    MsgBox::clearShown();
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QVERIFY(child<QLabel>(d, "postedNote")->isVisible());
        QVERIFY(!child<QComboBox>(d, "category")->isEnabled());
        // Digits are added to the amount and date, yet the date and income stored afterwards match
        // the values read before; only the description changes.
        QTest::keyClicks(child<QLineEdit>(d, "amount"), "9");
        QTest::keyClicks(child<QLineEdit>(d, "date"), "9");
        QTest::keyClicks(child<QLineEdit>(d, "description"), " (check 1201)");
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_2");
    QCOMPARE(driver.stayedOpen, 0);
    // keyClicks appends to the stored description, giving "Payment Collected: Rent (check 1201)".
    QCOMPARE(stored("description").toString(), QString("Payment Collected: Rent (check 1201)"));
    QCOMPARE(stored("tdate"), date);
    QCOMPARE(stored("catid"), category);
    QCOMPARE(stored("income").toDouble(), income);
    QCOMPARE(stored("expense").toDouble(), 0.0);

    // An entry of the clerk's own shows no such note.
    selectAccid(9910);
    driver.cancel([](QDialog *d) {
        QVERIFY(!child<QLabel>(d, "postedNote")->isVisible());
        QVERIFY(child<QComboBox>(d, "category")->isEnabled());
    });
    clickButton(form, "pushButton_2");
    // The driver served both editors in this slot, the edited one and the cancelled one.
    QCOMPARE(driver.handled, 2);
}

VELLORAN_TEST_MAIN(TestCashbook)
#include "tst_cashbook.moc"
