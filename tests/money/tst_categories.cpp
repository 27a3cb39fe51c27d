// The cashbook categories list and its editor, driven through their forms.

#include "testhub.h"

#include "money/catform.h"
#include "money/paymentdialog.h"
#include "money/recurdialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// The field is cleared first so the text replaces the name an existing category brings into its
// editor; without it, typing would append to that name and the names() cases for rows 6 and 9300
// would check the wrong string.
void retype(QDialog *d, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(d, name);
    edit->clear();
    typeText(edit, text);
}
} // namespace

class TestCategories : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listShowsAllCategoriesWithTheirKind();
    void newCategoryIsAnExpenseStoredAsTyped();
    void cancelledEditorsChangeNothing();
    void systemCategoriesAreProtected_data();
    void systemCategoriesAreProtected();
    void otherCategoriesCanBeDeleted();
    void categoryOfCashbookEntriesIsKept();
    void typeChangesOnlyWhileNoEntryIsBookedUnderIt_data();
    void typeChangesOnlyWhileNoEntryIsBookedUnderIt();
    void names_data();
    void names();
    void searchWithAQuote();
    void editorsNewButtonsNeedTheCashbookRight_data();
    void editorsNewButtonsNeedTheCashbookRight();

private:
    // Each caller passes a category id (5, 6, 7 or 9300), never a row position, so the tests do
    // not depend on the order of the list.
    void selectCategory(int catid) { selectRow(view, 0, catid, 1); }

    // A fresh TestHub is built by init() and deleted by cleanup() for each test function; form is
    // built on its hub, and model is that hub's shared categories model, which this class does not
    // delete.
    TestHub *t = nullptr;
    CatForm *form = nullptr;
    QTableView *view = nullptr;
    QSqlTableModel *model = nullptr;
};

void TestCategories::init()
{
    t = new TestHub;
    QVERIFY(t->opened);
    // Category 9300 is an income category (type 1) with no cashbook entries, and its quotes are
    // doubled inside the SQL literal; the delete, type-change, name and search tests use it as an
    // ordinary category whose name needs quoting.
    QVERIFY(t->exec("insert into categories (catid, name, description, type) values (9300, 'O''Brien''s Fund', '', 1)"));
    model = t->hub->categoriesModel();
    // A search left behind by an earlier user of the shared model.
    model->setFilter("catid = 1");
    // The form is built only after the stale filter is set, so the row count checked in
    // listShowsAllCategoriesWithTheirKind shows whether opening the form drops that filter.
    form = new CatForm(t->hub);
    view = child<QTableView>(form, "tableView");
}

void TestCategories::cleanup()
{
    // The form goes before the hub it was built on.
    delete form;
    delete t;
}

void TestCategories::listShowsAllCategoriesWithTheirKind()
{
    QCOMPARE(form->windowTitle(), QString("Cashbook Categories"));
    // The count must equal the whole table even though init() left the filter catid = 1 on the
    // shared model.
    QCOMPARE(model->rowCount(), t->count("categories"));
    QList<int> shown;
    // Only columns 1 to 3 may be visible; column 0 holds the id, as searchWithAQuote reads it from
    // index(0, 0).
    for (int column = 0; column < model->columnCount(); ++column)
        if (!view->isColumnHidden(column))
            shown << column;
    QCOMPARE(shown, QList<int>({1, 2, 3}));
    QVERIFY(child<QPushButton>(form, "pushButton_4")->isHidden());
    selectCategory(5);
    // Column 3 shows the stored type as a word: category 5 appears as INCOME and category 1 as
    // EXPENSE.
    QCOMPARE(view->currentIndex().siblingAtColumn(3).data().toString(), QString("INCOME"));
    selectCategory(1);
    QCOMPARE(view->currentIndex().siblingAtColumn(3).data().toString(), QString("EXPENSE"));
}

void TestCategories::newCategoryIsAnExpenseStoredAsTyped()
{
    // gen_id with an increment of 0 reads the generator without advancing it, so the new row is
    // expected at that value plus one.
    const int next = t->copy.scalar("select gen_id(GEN_CATEGORIES_ID, 0) from RDB$DATABASE").toInt() + 1;
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("Cashbook Category Dialog"));
        QTest::keyClicks(child<QLineEdit>(d, "name"), " Snow Removal ");
        QTest::keyClicks(child<QLineEdit>(d, "description"), "Winter");
    });
    // The Yes answers the submit question that names() expects as "Are you sure you want to submit
    // data".
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton");
    QCOMPARE(driver.stayedOpen, 0);
    // The name is stored with its leading and trailing spaces, and the type is 0 (expense) because
    // no radio button was touched.
    QCOMPARE(t->copy.scalar(QStringLiteral("select name from categories where catid = %1").arg(next)).toString(),
             QString(" Snow Removal "));
    QCOMPARE(t->copy.scalar(QStringLiteral("select type from categories where catid = %1").arg(next)).toInt(), 0);
}

void TestCategories::cancelledEditorsChangeNothing()
{
    const int rows = model->rowCount();
    ModalDriver driver;
    driver.cancel([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "name"), "Ghost"); });
    clickButton(form, "pushButton");
    // After Cancel, neither the model nor the table has gained the "Ghost" row.
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(t->count("categories"), rows);

    // An OK refused by No leaves the new type in the row; Cancel must take it back.
    selectCategory(6);
    // Category 6 (Parking) starts as income; the handler switches it to expense and renames it
    // before OK, and the No below refuses the submit question, so the dialog stays open once.
    driver.ok([](QDialog *d) {
        QVERIFY(child<QRadioButton>(d, "incomeRadio")->isChecked());
        child<QRadioButton>(d, "expenseRadio")->setChecked(true);
        retype(d, "name", "Garage");
    });
    MsgBox::setNextAnswer(QMessageBox::No);
    clickButton(form, "pushButton_2");
    QCOMPARE(driver.stayedOpen, 1);
    selectCategory(6);
    // The view still shows INCOME and Parking, and the table still holds type 1, so neither the
    // refused nor the cancelled edit reached the row.
    QCOMPARE(view->currentIndex().siblingAtColumn(3).data().toString(), QString("INCOME"));
    QCOMPARE(view->currentIndex().siblingAtColumn(1).data().toString(), QString("Parking"));
    QCOMPARE(t->copy.scalar("select type from categories where catid = 6").toInt(), 1);

    // Opened again, the editor still sees an income category.
    bool income = false;
    // The handler only records the radio state; cancelling means this second editor writes
    // nothing.
    driver.cancel([&](QDialog *d) { income = child<QRadioButton>(d, "incomeRadio")->isChecked(); });
    clickButton(form, "pushButton_2");
    QVERIFY(income);
}

void TestCategories::systemCategoriesAreProtected_data()
{
    QTest::addColumn<int>("catid");
    QTest::addColumn<QString>("button");
    // Categories 5 and 7 are system defined; each row tries the edit button (pushButton_2) or the
    // delete button (pushButton_3) on one of them.
    QTest::newRow("edit Rent") << 5 << "pushButton_2";
    QTest::newRow("delete Rent") << 5 << "pushButton_3";
    QTest::newRow("edit Rent Late Fee") << 7 << "pushButton_2";
    QTest::newRow("delete Rent Late Fee") << 7 << "pushButton_3";
}

void TestCategories::systemCategoriesAreProtected()
{
    QFETCH(int, catid);
    QFETCH(QString, button);
    const QString name = t->copy.scalar(QStringLiteral("select name from categories where catid = %1").arg(catid)).toString();
    ModalDriver driver;
    selectCategory(catid);
    clickButton(form, button.toLatin1().constData());
    // No dialog reached the driver, so the warning is shown instead of the editor, and the name
    // read before the click must be unchanged.
    QCOMPARE(driver.handled, 0);
    QCOMPARE(MsgBox::shownTexts(), QStringList("This is a system defined category. You cannot modify it!"));
    QCOMPARE(t->copy.scalar(QStringLiteral("select name from categories where catid = %1").arg(catid)).toString(), name);
}

void TestCategories::otherCategoriesCanBeDeleted()
{
    selectCategory(9300);
    // The first delete is answered No and must keep the row; the second, answered Yes, removes it.
    // The same question appears both times.
    MsgBox::setNextAnswer(QMessageBox::No);
    clickButton(form, "pushButton_3");
    QCOMPARE(t->count("categories where catid = 9300"), 1);
    selectCategory(9300);
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_3");
    QCOMPARE(t->count("categories where catid = 9300"), 0);
    QCOMPARE(MsgBox::shownTexts(), QStringList({"Are you sure you want to delete the selected record?",
                                                "Are you sure you want to delete the selected record?"}));
}

// Parking (6) is the category of the parking income payments posted in the demonstration cashbook.
void TestCategories::categoryOfCashbookEntriesIsKept()
{
    const int entries = t->count("cashbook where catid = 6");
    // Without booked entries the test would prove nothing, so this premise is checked first.
    QVERIFY(entries > 0);
    selectCategory(6);
    // No answer is queued because the refusal appears in place of the delete question; the
    // category and all of its entries must remain.
    clickButton(form, "pushButton_3");
    QCOMPARE(MsgBox::shownTexts(),
             QStringList("This category cannot be deleted: entries in the cashbook are booked under it."));
    QCOMPARE(t->count("categories where catid = 6"), 1);
    QCOMPARE(t->count("cashbook where catid = 6"), entries);
}

void TestCategories::typeChangesOnlyWhileNoEntryIsBookedUnderIt_data()
{
    QTest::addColumn<int>("catid");
    QTest::addColumn<int>("type");
    // The expected stored type after trying to make each category an expense: 6 has entries and
    // keeps 1, while 9300 has none and becomes 0.
    QTest::newRow("income with entries, kept") << 6 << 1;
    QTest::newRow("income without entries, now an expense") << 9300 << 0;
}

void TestCategories::typeChangesOnlyWhileNoEntryIsBookedUnderIt()
{
    QFETCH(int, catid);
    QFETCH(int, type);
    const int entries = t->count(QString("cashbook where catid = %1").arg(catid));
    selectCategory(catid);
    ModalDriver driver;
    driver.ok([](QDialog *d) { child<QRadioButton>(d, "expenseRadio")->setChecked(true); });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_2");
    // With entries, OK is refused and the editor stays open once; without them, it closes.
    QCOMPARE(driver.stayedOpen, entries > 0 ? 1 : 0);
    QCOMPARE(t->count(QString("categories where catid = %1 and type = %2").arg(catid).arg(type)), 1);
    // The count is part of the message; with 3 entries it reads "...: 3 cashbook entry(s) are
    // booked under it...".
    if (entries > 0)
        QCOMPARE(MsgBox::shownTexts(), QStringList(QString("The type of this category cannot be changed: %1 cashbook "
                                                           "entry(s) are booked under it. Book them under another "
                                                           "category first.").arg(entries)));
}

void TestCategories::names_data()
{
    QTest::addColumn<int>("catid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank") << 0 << "   " << "The category name field cannot be blank";
    QTest::newRow("another's name in other case") << 0 << "  REPAIRS " << "The new category name you have entered already exists!";
    QTest::newRow("another's name with quotes") << 6 << "o'brien's fund" << "The new category name you have entered already exists!";
    QTest::newRow("another's name with a dotted capital I") << 0 << "PARKİNG" << "The new category name you have entered already exists!";
    QTest::newRow("new name with a quote") << 0 << "Tenants' Party" << "";
    QTest::newRow("own name in other case") << 6 << "PARKING" << "";
    QTest::newRow("own name unchanged") << 9300 << "O'Brien's Fund" << "";
}

void TestCategories::names()
{
    QFETCH(int, catid);
    QFETCH(QString, name);
    QFETCH(QString, message);
    ModalDriver driver;
    driver.ok([&](QDialog *d) { retype(d, "name", name); });
    // Yes is queued only for accepted names, since a rejected name never reaches the submit
    // question.
    if (message.isEmpty())
        MsgBox::setNextAnswer(QMessageBox::Yes);
    if (catid == 0) {
        clickButton(form, "pushButton");
    } else {
        selectCategory(catid);
        clickButton(form, "pushButton_2");
    }
    if (message.isEmpty()) {
        QCOMPARE(driver.stayedOpen, 0);
        // Quotes are doubled for the SQL literal, so "Tenants' Party" becomes 'Tenants'' Party'.
        // The row must store exactly the typed text, which for "PARKING" on row 6 shows the case
        // change was saved.
        QCOMPARE(t->count(QStringLiteral("categories where name = '%1'").arg(QString(name).replace("'", "''"))), 1);
        QCOMPARE(MsgBox::shownTexts(), QStringList("Are you sure you want to submit data"));
    } else {
        QCOMPARE(driver.stayedOpen, 1);
        // value(0) yields an empty string instead of failing when no message was shown.
        QCOMPARE(MsgBox::shownTexts().value(0), message);
        QCOMPARE(t->count(QStringLiteral("categories where name = '%1'").arg(QString(name).replace("'", "''"))), 0);
    }
}

void TestCategories::searchWithAQuote()
{
    auto *criteria = child<QLineEdit>(form, "lineEdit");
    // The quote in "o'bri" goes into the search criterion, and only 9300 may match it.
    QTest::keyClicks(criteria, "o'bri");
    waitForSearch(form);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toInt(), 9300);
    // Index 1 of the combo box searches another column, where "COLLECTED" matches only category 5.
    child<QComboBox>(form, "comboBox")->setCurrentIndex(1);
    criteria->clear();
    QTest::keyClicks(criteria, "COLLECTED");
    waitForSearch(form);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toInt(), 5);
    // pushButton_7 brings back every row but leaves the criterion text in place.
    clickButton(form, "pushButton_7");
    QCOMPARE(model->rowCount(), t->count("categories"));
    QCOMPARE(criteria->text(), QString("COLLECTED"));
}

void TestCategories::editorsNewButtonsNeedTheCashbookRight_data()
{
    QTest::addColumn<QString>("editor");
    QTest::newRow("recurring bill") << "RecurDialog";
    QTest::newRow("one-time charge, from Collect Rent") << "AddChargeDialog";
}

void TestCategories::editorsNewButtonsNeedTheCashbookRight()
{
    QFETCH(QString, editor);
    // A clerk who collects rent and keeps the apartments, but may not touch the cashbook.
    t->hub->setCanReceivePayments(true);
    t->hub->setCanManageApartments(true);
    const int categories = t->count("categories");
    // The categories window, should it open, is counted as unexpected and cancelled.
    ModalDriver driver;
    if (editor == "RecurDialog") {
        RecurModel *bills = t->hub->recurModel();
        const int row = bills->rowCount();
        // A blank bill row is inserted for the dialog to edit and reverted afterwards, leaving the
        // shared recurring model as it was.
        QVERIFY(bills->insertRows(row, 1));
        RecurDialog bill(t->hub, row);
        bill.show();
        clickButton(&bill, "pushButton");
        bills->revertAll();
    } else {
        PaymentDialog collect(t->hub);
        collect.loadTenant(3);
        collect.show();
        // The charge dialog that Collect Rent opens has its own New button clicked, and the driver
        // then cancels it.
        driver.cancel([](QDialog *charge) { clickButton(charge, "pushButton"); });
        clickButton(&collect, "pushButton");
    }
    // The categories window never opened, only the refusal was shown, and no category was added.
    QCOMPARE(driver.unexpected, 0);
    QCOMPARE(MsgBox::shownTexts(), QStringList("You are not permitted to access this area"));
    QCOMPARE(t->count("categories"), categories);
}

VELLORAN_TEST_MAIN(TestCategories)
#include "tst_categories.moc"
