/*
 * Tests the list window and record editor flow that ListFormBase and RecordDialogBase give every
 * page, through a bare list and editor over the owners model. Each test opens a TestHub copy of
 * the database. ModalDriver answers each editor with OK or Cancel after running a lambda on it,
 * and MsgBox records what is shown and answers queued questions. The tests cover the SQL text
 * built for searches, adding, editing and deleting, failures reported in the engine's own words
 * while the clerk's typing is kept, long and wildcard searches, the delayed search, and Tab moving
 * out of the grid on real pages.
 */
#include "testhub.h"

#include "datahub/listformbase.h"
#include "datahub/recorddialogbase.h"
#include "money/paymentdialog.h"
#include "tenants/tenantsform.h"
#include "upkeep/remindersform.h"

#include <QComboBox>
#include <QDataWidgetMapper>
#include <QRegularExpression>
#include <QSqlError>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

// A bare list window and editor on the owners model: only what the shared flow needs.
class BareEditor : public RecordDialogBase
{
public:
    // The code edit is mapped to column 1 of the owners model and set to the given row. loaded
    // keeps the code as it was so accept can tell whether it changed.
    BareEditor(XDataSource *hub, int row, QWidget *parent)
        : RecordDialogBase(hub, parent)
        , row(row)
    {
        auto *layout = new QVBoxLayout(this);
        code = new QLineEdit(this);
        code->setObjectName(QStringLiteral("code"));
        layout->addWidget(code);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        createMapper(hub->ownersModel())->addMapping(code, 1);
        mapper()->setCurrentIndex(row);
        loaded = code->text();
    }

    // Checks run in order: blank, then uniqueness, then the write. Uniqueness is only checked when
    // the code changed, so saving a record unchanged does not clash with its own row. Returning
    // without acceptRecord keeps the editor open; GEN_OWNERS_ID names the generator for a new
    // row's key.
    void accept() override
    {
        if (!requireText(code->text(), QStringLiteral("blank")))
            return;
        if (code->text() != loaded
            && !requireUnique(QStringLiteral("select code from owners where code = ?"), code->text(),
                              QStringLiteral("exists")))
            return;
        acceptRecord(QStringLiteral("GEN_OWNERS_ID"));
    }

    QLineEdit *code;
    int row;
    QString loaded;
};

class BareList : public QWidget, public ListFormBase
{
public:
    // The list model is set before the view is set up, and both use the hub's owners model that
    // the editor maps.
    explicit BareList(XDataSource *hub)
        : ListFormBase(this)
        , hub(hub)
    {
        view = new QTableView(this);
        setListModel(hub->ownersModel(), view);
        setupListView(view);
    }
    // Each add or edit gets a new editor on the row it is given.
    QDialog *createEditor(int row) override { return new BareEditor(hub, row, this); }
    // allowDelete lets a test refuse a delete before any question is asked.
    bool canDeleteRow(int) override { return allowDelete; }

    using ListFormBase::addRecord;
    using ListFormBase::applySearch;
    using ListFormBase::deleteCurrentRecord;
    using ListFormBase::editCurrentRecord;
    using ListFormBase::listModel;
    using ListFormBase::setSearch;

    // Scans column 1 for the code and returns -1 when no row holds it.
    int rowOf(const QString &code)
    {
        for (int row = 0; row < listModel()->rowCount(); ++row)
            if (listModel()->index(row, 1).data().toString() == code)
                return row;
        return -1;
    }
    // An unknown code gives row -1, so the current index is set to an invalid index.
    void select(const QString &code) { view->setCurrentIndex(listModel()->index(rowOf(code), 1)); }

    XDataSource *hub;
    QTableView *view;
    bool allowDelete = true;
};

// The owners table of the copy refuses the code "REFUSED", in words of its own.
static const QStringList refusesCode = {
    QStringLiteral("create exception code_refused 'this code is refused'"),
    QStringLiteral("create trigger owners_refuse for owners before insert or update as begin "
                   "if (new.code = 'REFUSED') then exception code_refused; end"),
};

// The one message shown that starts with `start`, or an empty text.
static QString shownStartingWith(const QString &start)
{
    // The start is escaped and anchored, so punctuation matches literally and only at the start.
    // If no text or more than one text matches, the result is empty.
    const QStringList found = MsgBox::shownTexts().filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start)));
    return found.size() == 1 ? found.constFirst() : QString();
}

static void typeCode(QDialog *dialog, const QString &text)
{
    // The old text is cleared and the new text typed key by key, so the edit receives it as typed
    // input.
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("code"));
    edit->clear();
    QTest::keyClicks(edit, text);
}

class TestListBase : public QObject
{
    Q_OBJECT

private slots:
    void filterText_data();
    void filterText();
    void reportConditionFollowsTheList_data();
    void reportConditionFollowsTheList();

    void addThenCancelWritesNothing();
    void addWritesTheRowWithAGeneratedKey();
    void editAndDeleteNeedACurrentRow();
    void failedWriteKeepsTheEditForAnotherTry();
    void failedInsertKeepsTheNewRow();
    void failedReadIsToldWithTheEnginesWords();
    void editorRefusalsKeepTheEditorOpen();
    void deleteAsksFirst();
    void searchNoRowCanMatchLeavesTheListToComeBack_data();
    void searchNoRowCanMatchLeavesTheListToComeBack();
    void searchMatchesApostrophesAndPercent_data();
    void searchMatchesApostrophesAndPercent();
    void typingRunsTheSearchOnceAndReturnAtOnce();
    void tabLeavesTheGridAndTheChosenRowStays_data();
    void tabLeavesTheGridAndTheChosenRowStays();
};

void TestListBase::filterText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::newRow("blank") << "   " << "";
    QTest::newRow("trimmed, case folded by the database") << "  Main St "
                                                          << "LOWER(city) like LOWER('%Main St%') ESCAPE '\\'";
    QTest::newRow("apostrophe doubled") << "O'Brien" << "LOWER(city) like LOWER('%O''Brien%') ESCAPE '\\'";
    QTest::newRow("two apostrophes") << "a''b" << "LOWER(city) like LOWER('%a''''b%') ESCAPE '\\'";
    QTest::newRow("percent looked for as typed") << "50%" << "LOWER(city) like LOWER('%50\\%%') ESCAPE '\\'";
    QTest::newRow("underscore looked for as typed") << "a_b" << "LOWER(city) like LOWER('%a\\_b%') ESCAPE '\\'";
    // The row types c:\x, and the filter holds c:\\x because the escape character itself is
    // escaped.
    QTest::newRow("escape character itself") << "c:\\x" << "LOWER(city) like LOWER('%c:\\\\x%') ESCAPE '\\'";
}

void TestListBase::filterText()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QCOMPARE(ListFormBase::likeFilter(QStringLiteral("city"), typed), filter);
}

void TestListBase::reportConditionFollowsTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listFilter");
    QTest::addColumn<QString>("condition");
    // A condition is only made when the list has a filter and the text is not blank. It is padded
    // with spaces so it can be joined into a report's statement.
    QTest::newRow("filtered") << "Kay's" << "x" << " where LOWER(o.Name) like LOWER('%Kay''s%') ESCAPE '\\' ";
    QTest::newRow("list cleared, text stays") << "Kay's" << "" << "";
    QTest::newRow("no text") << " " << "x" << "";
}

void TestListBase::reportConditionFollowsTheList()
{
    QFETCH(QString, typed);
    QFETCH(QString, listFilter);
    QFETCH(QString, condition);
    QCOMPARE(ListFormBase::reportCondition(QStringLiteral("o.Name"), typed, listFilter), condition);
}

void TestListBase::addThenCancelWritesNothing()
{
    TestHub t;
    QVERIFY(t.opened);
    BareList list(t.hub);
    // The counts are taken first so that a cancelled add can be shown to leave both the model and
    // the table as they were.
    const int rows = list.listModel()->rowCount();
    const int stored = t.count("owners");
    ModalDriver driver;
    driver.cancel([](QDialog *d) { typeCode(d, "NEVER"); });
    QVERIFY(!list.addRecord());
    QCOMPARE(list.listModel()->rowCount(), rows);
    QVERIFY(!list.listModel()->isDirty());
    QCOMPARE(t.count("owners"), stored);
}

void TestListBase::addWritesTheRowWithAGeneratedKey()
{
    TestHub t;
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(t.opened);
    BareList list(t.hub);
    // Reading the generator with step 0 leaves it unchanged, so the new row's key must be the next
    // value.
    const int next = t.copy.scalar("select gen_id(GEN_OWNERS_ID, 0) from RDB$DATABASE").toInt() + 1;
    ModalDriver driver;
    driver.ok([](QDialog *d) { typeCode(d, "BASE1"); });
    QVERIFY(list.addRecord());
    QCOMPARE(t.copy.scalar("select oid from owners where code = 'BASE1'").toInt(), next);
    QVERIFY(list.rowOf("BASE1") >= 0);
}

void TestListBase::editAndDeleteNeedACurrentRow()
{
    TestHub t;
    QVERIFY(t.opened);
    BareList list(t.hub);
    // With no current row, both edit and delete refuse and show the same message.
    list.view->setCurrentIndex(QModelIndex());
    QVERIFY(!list.editCurrentRecord());
    QVERIFY(!list.deleteCurrentRecord());
    QCOMPARE(MsgBox::shownTexts(), QStringList({"You haven't selected a valid record",
                                                "You haven't selected a valid record"}));
}

void TestListBase::failedWriteKeepsTheEditForAnotherTry()
{
    TestHub t(refusesCode);
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(t.opened);
    QVERIFY(t.exec("insert into owners (oid, code, name) values (9001, 'KEEP', 'Keeper')"));
    BareList list(t.hub);
    // The row was inserted after the list was built, so the model is selected again to show it.
    list.listModel()->select();
    list.select("KEEP");

    // The update fails in the database, which says why.
    QString shownOnRetry;
    ModalDriver driver;
    // The first OK types REFUSED and the trigger fails the update. The editor then reopens with
    // the text still there, and Cancel records what it shows.
    driver.ok([&](QDialog *d) { typeCode(d, "REFUSED"); });
    driver.cancel([&](QDialog *d) { shownOnRetry = d->findChild<QLineEdit *>("code")->text(); });
    QVERIFY(!list.editCurrentRecord());

    QVERIFY2(shownStartingWith("Unable to submit data: ").contains("this code is refused"),
             qPrintable(MsgBox::shownTexts().join(" | ")));
    QCOMPARE(shownOnRetry, QString("REFUSED"));
    QCOMPARE(t.copy.scalar("select code from owners where oid = 9001").toString(), QString("KEEP"));
    // After the failure and the cancel, neither the table nor the model holds the refused code.
    QVERIFY(!list.listModel()->isDirty());
}

void TestListBase::failedInsertKeepsTheNewRow()
{
    TestHub t(refusesCode);
    // Every question this test raises is answered Yes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    // Two Yes answers are queued, one for each confirmation: the refused submit and the one that
    // succeeds.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(t.opened);
    BareList list(t.hub);
    const int stored = t.count("owners");
    QString shownOnRetry;
    ModalDriver driver;
    driver.ok([](QDialog *d) { typeCode(d, "REFUSED"); });
    driver.ok([&](QDialog *d) {
        shownOnRetry = d->findChild<QLineEdit *>("code")->text();
        typeCode(d, "SHORT");
    });
    // The first OK is refused by the trigger. The editor reopens with REFUSED, SHORT is typed over
    // it, and only that one row is added.
    QVERIFY(list.addRecord());
    QCOMPARE(shownOnRetry, QString("REFUSED"));
    QCOMPARE(t.count("owners"), stored + 1);
    QCOMPARE(t.count("owners where code = 'SHORT'"), 1);
}

void TestListBase::failedReadIsToldWithTheEnginesWords()
{
    // A row the engine cannot read, as a damaged page gives one: a column that fails for that row alone.
    TestHub t({QStringLiteral("alter table owners add unreadable computed by (1 / (oid - 9013))")});
    QVERIFY(t.opened);
    BareList list(t.hub);
    // The list reads before the damaged row exists. The next search reads again and fails on that
    // row alone.
    QVERIFY(list.listModel()->rowCount() > 0);
    QVERIFY(t.exec("insert into owners (oid, code, name) values (9013, 'DMG', 'Damaged')"));

    // Told in a message and in the diagnostics, instead of a list that looks as if it had no owners.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^read failed: .*divide by zero"),
                                                          QRegularExpression::DotMatchesEverythingOption));
    list.applySearch("Name", "a");
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    const QString told = MsgBox::shownTexts().constFirst();
    QVERIFY2(told.startsWith("Unable to read data: ") && told.contains("divide by zero"), qPrintable(told));
}

void TestListBase::editorRefusalsKeepTheEditorOpen()
{
    TestHub t;
    QVERIFY(t.opened);
    QVERIFY(t.exec("insert into owners (oid, code, name) values (9002, 'TAKEN', 'x')"));
    QVERIFY(t.exec("insert into owners (oid, code, name) values (9003, 'MINE', 'y')"));
    BareList list(t.hub);
    list.listModel()->select();
    // Three refusals follow: blank code, a code another owner holds, and No to the confirmation.
    // Each one leaves the editor open and edits nothing.
    list.select("MINE");
    ModalDriver driver;
    driver.ok([](QDialog *d) { typeCode(d, "  "); });
    QVERIFY(!list.editCurrentRecord());
    list.select("MINE");
    driver.ok([](QDialog *d) { typeCode(d, "TAKEN"); });
    QVERIFY(!list.editCurrentRecord());
    list.select("MINE");
    MsgBox::setNextAnswer(QMessageBox::No);
    driver.ok([](QDialog *d) { typeCode(d, "OTHER"); });
    QVERIFY(!list.editCurrentRecord());

    // stayedOpen counts OKs after which the editor did not close, and there was one for each
    // refusal.
    QCOMPARE(driver.stayedOpen, 3);
    QCOMPARE(MsgBox::shownTexts(),
             QStringList({"blank", "exists", "Are you sure you want to submit data"}));
    QCOMPARE(t.count("owners where code = 'MINE'"), 1);
}

void TestListBase::deleteAsksFirst()
{
    TestHub t;
    QVERIFY(t.opened);
    QVERIFY(t.exec("insert into owners (oid, code, name) values (9004, 'GONE', 'z')"));
    BareList list(t.hub);
    list.listModel()->select();

    list.select("GONE");
    // A refused delete asks nothing and shows nothing.
    list.allowDelete = false;
    QVERIFY(!list.deleteCurrentRecord());
    QVERIFY(MsgBox::shownTexts().isEmpty());

    list.allowDelete = true;
    // No keeps the row. Yes removes it from the table and from the list.
    MsgBox::setNextAnswer(QMessageBox::No);
    QVERIFY(!list.deleteCurrentRecord());
    QCOMPARE(t.count("owners where oid = 9004"), 1);

    MsgBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(list.deleteCurrentRecord());
    QCOMPARE(t.count("owners where oid = 9004"), 0);
    QCOMPARE(list.rowOf("GONE"), -1);
}

void TestListBase::searchNoRowCanMatchLeavesTheListToComeBack_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("field");
    // With an empty told, no message is shown. Otherwise every search shows one read failure with
    // these words.
    QTest::addColumn<QString>("told"); // the engine's words each search is told with, empty for none
    // A last name holds 60 characters: a longer text matches nothing, and the engine is not asked.
    QTest::newRow("tenants, last name") << "tenants" << 2 << "";
    // A reminder's description is a text blob: the engine refuses so long a text, in its own words.
    QTest::newRow("reminders, description") << "reminders" << 1 << "String literal with 20002 characters";
}

// A pasted text of 20,000 characters, then Clear, the text erased or the window opened again: the rows
// come back each time.
void TestListBase::searchNoRowCanMatchLeavesTheListToComeBack()
{
    QFETCH(QString, window);
    QFETCH(int, field);
    QFETCH(QString, told);
    TestHub t;
    QVERIFY(t.opened);
    const auto open = [&] { return window == "tenants" ? static_cast<QWidget *>(new TenantsForm(t.hub)) : new RemindersForm(t.hub); };
    std::unique_ptr<QWidget> form(open());
    const auto rows = [&form] { return child<QTableView>(form.get(), "tableView")->model()->rowCount(); };
    const int all = rows();
    QVERIFY(all > 0);
    // The list is brought back a different way each pass: pass 0 presses Clear (pushButton_7),
    // pass 1 erases the text, and pass 2 opens the window again. Messages add up across passes,
    // which is why there are way + 1 of them.
    for (int way = 0; way < 3; ++way) {
        auto *criteria = child<QLineEdit>(form.get(), "lineEdit");
        child<QComboBox>(form.get(), "comboBox")->setCurrentIndex(field);
        criteria->setText(QString(20000, QLatin1Char('x')));
        QTest::keyClick(criteria, Qt::Key_Return);
        QCOMPARE(rows(), 0);
        const QStringList shown = MsgBox::shownTexts();
        QCOMPARE(shown.size(), told.isEmpty() ? 0 : way + 1);
        // Every message shown must be a read failure containing the engine's words. When none are
        // expected, zero of zero passes.
        QCOMPARE(shown.filter(QRegularExpression("^Unable to read data: .*" + told)).size(), shown.size());
        if (way == 0)
            clickButton(form.get(), "pushButton_7");
        else if (way == 1)
            criteria->clear();
        else
            form.reset(open());
        // The rows may come back only after the list reloads later, so the count is retried until
        // it matches.
        QTRY_COMPARE(rows(), all);
    }
}

void TestListBase::searchMatchesApostrophesAndPercent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    // AXB Homes is in the table too, so getting only US for "a_b" shows that the underscore
    // matched only itself.
    QTest::newRow("apostrophe") << "o'brien" << QStringList{"OB"};
    QTest::newRow("percent alone") << "%" << QStringList{"PC"};
    QTest::newRow("percent inside") << "y %" << QStringList{"PC"};
    QTest::newRow("underscore alone") << "_" << QStringList{"US"};
    QTest::newRow("underscore is no wildcard") << "a_b" << QStringList{"US"};
    QTest::newRow("backslash") << "\\" << QStringList{"BS"};
    // Qt lowers a dotted capital I to two characters, the engine to one.
    QTest::newRow("dotted capital I") << "İNCİ" << QStringList{"IN"};
}

void TestListBase::searchMatchesApostrophesAndPercent()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    TestHub t;
    QVERIFY(t.opened);
    QVERIFY(t.exec("insert into owners (oid, code, name) values (9005, 'OB', 'Kevin O''Brien')"));
    QVERIFY(t.exec("insert into owners (oid, code, name) values (9006, 'PC', 'Fifty % Ltd')"));
    QVERIFY(t.exec("insert into owners (oid, code, name) values (9007, 'US', 'A_B Lettings')"));
    QVERIFY(t.exec("insert into owners (oid, code, name) values (9008, 'XB', 'AXB Homes')"));
    QVERIFY(t.exec("insert into owners (oid, code, name) values (9009, 'BS', 'Back\\Slash')"));
    QVERIFY(t.exec("insert into owners (oid, code, name) values (9010, 'IN', 'İnci Homes')"));
    BareList list(t.hub);

    list.applySearch("Name", typed);
    // The search must not fail in the engine. A failure would also leave an empty list, which
    // could look like a correct result.
    QVERIFY2(!list.listModel()->lastError().isValid(), qPrintable(list.listModel()->lastError().text()));
    QStringList found;
    for (int row = 0; row < list.listModel()->rowCount(); ++row)
        found << list.listModel()->index(row, 1).data().toString();
    QCOMPARE(found, codes);

    // A blank search removes the filter and brings back every owner.
    list.applySearch("Name", "  ");
    QCOMPARE(list.listModel()->filter(), QString());
    QCOMPARE(list.listModel()->rowCount(), t.count("owners"));
}

void TestListBase::typingRunsTheSearchOnceAndReturnAtOnce()
{
    TestHub t;
    QVERIFY(t.opened);
    QVERIFY(t.exec("insert into owners (oid, code, name) values (9005, 'OB', 'Kevin O''Brien')"));
    BareList list(t.hub);
    auto *criteria = new QLineEdit(&list);
    list.setSearch(criteria, [&list, criteria] { list.applySearch("Name", criteria->text()); });
    int runs = 0;
    // Each search reloads the model, so counting resets counts how many times the search ran.
    QObject::connect(list.listModel(), &QAbstractItemModel::modelReset, &list, [&runs] { ++runs; });

    // Nothing runs while the keys come; the statement runs once when they rest.
    QTest::keyClicks(criteria, "brie");
    QCOMPARE(runs, 0);
    QTRY_COMPARE(runs, 1);
    // Waiting twice the delay shows that no second run was still waiting.
    QTest::qWait(2 * ListFormBase::SearchDelayMs);
    QCOMPARE(runs, 1);
    QCOMPARE(list.listModel()->filter(), ListFormBase::likeFilter("Name", "brie"));
    QCOMPARE(list.listModel()->rowCount(), t.count("owners where lower(name) like '%brie%'"));

    // Return runs it at once, and leaves nothing to run after it.
    QTest::keyClicks(criteria, "n");
    QTest::keyClick(criteria, Qt::Key_Return);
    // Return runs the search at once and cancels the run that was waiting, so the count stays at 2
    // after the wait.
    QCOMPARE(runs, 2);
    QCOMPARE(list.listModel()->filter(), ListFormBase::likeFilter("Name", "brien"));
    QTest::qWait(2 * ListFormBase::SearchDelayMs);
    QCOMPARE(runs, 2);
}

void TestListBase::tabLeavesTheGridAndTheChosenRowStays_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("previous");
    // The tenants page: the deposits grid below, the search box above.
    QTest::newRow("a list page") << "tenants" << "tableView_2" << "lineEdit";
    // Collect Rent: the buttons under the grid, the first of them Add..., and the tenant's apartments above.
    QTest::newRow("Collect Rent") << "collect" << "pushButton" << "suites";
}

void TestListBase::tabLeavesTheGridAndTheChosenRowStays()
{
    QFETCH(QString, window);
    QFETCH(QString, next);
    QFETCH(QString, previous);
    TestHub t;
    QVERIFY(t.opened);
    std::unique_ptr<QWidget> shown;
    if (window == "tenants") {
        shown.reset(new TenantsForm(t.hub));
    } else {
        // The tenant needs at least three charges so the grid has rows 1 and 2 for the checks
        // below.
        const int tid = t.copy.scalar("select first 1 tid from charges where amt > 0 group by tid "
                                      "having count(*) >= 3 order by tid").toInt();
        auto *collection = new PaymentDialog(t.hub);
        collection->loadTenant(tid);
        shown.reset(collection);
    }
    shown->show();
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown.get()));
    auto *grid = child<QTableView>(shown.get(), "tableView");
    QVERIFY(grid->model()->rowCount() >= 3);
    // The first column the grid shows is used, so the current cell is a visible one.
    int shownColumn = 0;
    while (grid->isColumnHidden(shownColumn))
        ++shownColumn;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, shownColumn));
    // Column 0 of row 1 identifies the chosen row when the selection is checked after each key.
    const QVariant chosen = grid->model()->index(1, 0).data();
    const auto chosenStays = [&] {
        return grid->currentIndex().row() == 1 && grid->selectionModel()->selectedRows().size() == 1
               && grid->selectionModel()->selectedRows().constFirst().data() == chosen;
    };
    const auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };

    // Tab moves focus out of the grid instead of to the next cell, and the chosen row stays
    // selected.
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(focused(), next);
    QVERIFY(chosenStays());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), grid);
    QVERIFY(chosenStays());

    // Shift+Tab moves to the widget before the grid, and Tab from there comes back to it.
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), previous);
    QVERIFY(chosenStays());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), grid);
    QVERIFY(chosenStays());

    // The arrow keys still walk the rows.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 2);
}

VELLORAN_TEST_MAIN(TestListBase)
#include "tst_listbase.moc"
