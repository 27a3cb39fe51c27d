// The credit-card types and lease terms lists: adding a name, refusing one that exists, deleting.

#include "testhub.h"

#include "tenants/creditcardsdialog.h"
#include "tenants/leasesdialog.h"

#include <QHeaderView>
#include <QLineEdit>

#include <memory>

namespace {
struct List
{
    const char *table;
    const char *duplicate;
};
} // namespace

// Every test runs once per list, credit-card types and lease terms, through the lists() data.
// open() builds that list's window and records its table for count().
class TestLookupLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listShowsTheNamesOnly_data() { lists(); }
    void listShowsTheNamesOnly();
    void insertStoresTheTrimmedName_data() { lists(); }
    void insertStoresTheTrimmedName();
    void existingNameIsRefusedWhateverTheCase_data();
    void existingNameIsRefusedWhateverTheCase();
    void blankInsertDoesNothing_data() { lists(); }
    void blankInsertDoesNothing();
    void deleteAsksFirst_data() { lists(); }
    void deleteAsksFirst();

private:
    // Gives each data-driven test a "list" column. Its value is both the table name and the choice
    // of window.
    void lists();
    // The window of the current row's list, on a fresh hub.
    QDialog *open();
    void insert(const QString &name);
    int count(const QString &where = QString());

    TestHub *t = nullptr;
    // The window is owned here and released in cleanup, before the hub it was built on is deleted.
    std::unique_ptr<QDialog> window;
    // The table of the current row's list. open() sets it, and count() puts it in front of every
    // condition.
    QString table;
};

void TestLookupLists::lists()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("credit cards") << "ccards";
    QTest::newRow("lease terms") << "leases";
}

void TestLookupLists::init()
{
    t = new TestHub;
    QVERIFY(t->opened);
}

void TestLookupLists::cleanup()
{
    // The window is reset before the hub is deleted because it was built on the hub.
    window.reset();
    delete t;
    t = nullptr;
}

QDialog *TestLookupLists::open()
{
    // QFETCH reads the running test's data row, so open() works only when it is called from inside
    // a data-driven test function.
    QFETCH(QString, list);
    table = list;
    // Any list other than ccards opens the lease terms window.
    if (list == "ccards")
        window.reset(new CreditCardsDialog(t->hub));
    else
        window.reset(new LeasesDialog(t->hub));
    return window.get();
}

void TestLookupLists::insert(const QString &name)
{
    // The name is set in one step rather than typed, and pushButton then adds it.
    auto *edit = child<QLineEdit>(window.get(), "lineEdit");
    edit->setText(name);
    clickButton(window.get(), "pushButton");
}

int TestLookupLists::count(const QString &where)
{
    // where is appended straight after the table name, so it must start with a space. On the
    // credit-card row, " where name = 'Zebra'" counts from ccards where name = 'Zebra'; an empty
    // where counts the whole table.
    return t->count(table + where);
}

void TestLookupLists::listShowsTheNamesOnly()
{
    QDialog *w = open();
    QCOMPARE(w->windowTitle(), QString(table == "ccards" ? "Credit Cards" : "Lease Terms"));
    auto *view = child<QTableView>(w, "tableView");
    QList<int> shown;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        if (!view->isColumnHidden(column))
            shown << column;
    // Only the name column is visible.
    QCOMPARE(shown, QList<int>({1}));
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(),
             QString(table == "ccards" ? "CARD NAME" : "Lease Terms"));
}

void TestLookupLists::insertStoresTheTrimmedName()
{
    QDialog *w = open();
    const int before = count();
    // The blanks around the name are dropped when it is stored, and the leading 0 makes it sort
    // before the other names.
    insert("  0 Aardvark's Own  ");
    QCOMPARE(count(), before + 1);
    QCOMPARE(count(" where name = '0 Aardvark''s Own'"), 1);
    // A successful add empties the box, ready for the next name.
    QVERIFY(child<QLineEdit>(w, "lineEdit")->text().isEmpty());
    // Names in name order: the new one comes first.
    auto *view = child<QTableView>(w, "tableView");
    QCOMPARE(view->model()->index(0, 1).data().toString(), QString("0 Aardvark's Own"));
    QCOMPARE(MsgBox::shownTexts(), QStringList());
    // Return in the box adds as well, no more than the forty characters the column holds, and the window stays.
    w->show();
    // The window was shown so that isVisible can tell afterwards whether Return closed it. Of the
    // 45 characters typed, only the first 40 are kept, ending at "party".
    QTest::keyClicks(child<QLineEdit>(w, "lineEdit"), "Twelve months, renewable by either party once");
    QTest::keyClick(child<QLineEdit>(w, "lineEdit"), Qt::Key_Return);
    QVERIFY(w->isVisible());
    QCOMPARE(count(" where name = 'Twelve months, renewable by either party'"), 1);
}

void TestLookupLists::existingNameIsRefusedWhateverTheCase_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // An empty existing means the clash is with a name the list already holds; otherwise that name
    // is added first.
    QTest::newRow("credit card, other case and blanks") << "ccards" << "" << "  vISA " << "Credit card already exists";
    QTest::newRow("credit card with a quote") << "ccards" << "Diner's Club" << "DINER'S CLUB" << "Credit card already exists";
    QTest::newRow("lease term, other case") << "leases" << "" << "1 YEAR" << "Lease term already exists";
    QTest::newRow("lease term with a quote") << "leases" << "Owner's Choice" << "owner's choice" << "Lease term already exists";
    // Qt lowers a dotted capital I to two characters, the engine to one.
    QTest::newRow("lease term with a dotted capital I") << "leases" << "İki Ay" << "İKİ AY" << "Lease term already exists";
}

void TestLookupLists::existingNameIsRefusedWhateverTheCase()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QDialog *w = open();
    if (!existing.isEmpty()) {
        insert(existing);
        // The existing name must go in without any message before the clashing name is tried.
        QCOMPARE(MsgBox::shownTexts(), QStringList());
    }
    const int before = count();
    insert(typed);
    QCOMPARE(MsgBox::shownTexts(), QStringList(message));
    QCOMPARE(count(), before);
    // A refused name stays in the box exactly as typed, blanks and case included, unlike a
    // successful add, which clears it.
    QCOMPARE(child<QLineEdit>(w, "lineEdit")->text(), typed);
}

void TestLookupLists::blankInsertDoesNothing()
{
    open();
    const int before = count();
    // A name of blanks only adds nothing and shows no message.
    insert("   ");
    QCOMPARE(count(), before);
    QCOMPARE(MsgBox::shownTexts(), QStringList());
}

void TestLookupLists::deleteAsksFirst()
{
    QDialog *w = open();
    auto *view = child<QTableView>(w, "tableView");
    // With no current index, the delete button refuses with a message and asks no question.
    view->setCurrentIndex(QModelIndex());
    clickButton(w, "pushButton_2");
    QCOMPARE(MsgBox::shownTexts(), QStringList("You haven't selected a valid record"));

    insert("Zebra");
    const int before = count();
    // Makes the added Zebra row current by its name in column 1.
    selectRow(view, 1, QString("Zebra"), 1);
    // Clears the earlier refusal so that only the two delete questions are compared at the end.
    MsgBox::clearShown();
    // No keeps the row and the following Yes deletes it; the same question is asked both times.
    MsgBox::setNextAnswer(QMessageBox::No);
    clickButton(w, "pushButton_2");
    QCOMPARE(count(), before);
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(w, "pushButton_2");
    QCOMPARE(count(), before - 1);
    QCOMPARE(count(" where name = 'Zebra'"), 0);
    QCOMPARE(MsgBox::shownTexts(), QStringList({"Are you sure you want to delete the selected record?",
                                                "Are you sure you want to delete the selected record?"}));
}

VELLORAN_TEST_MAIN(TestLookupLists)
#include "tst_lookuplists.moc"
