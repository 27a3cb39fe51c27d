/*
 * Checks the reminders list and its form, the to-do list and its item form, and the reminder
 * pop-ups a main window shows when it checks reminders. init fixes today at 3/14/2026 and swaps
 * the demonstration's reminders and items for four fixed rows, so dates and orders are known. The
 * form under test is held in list and dropped in cleanup before the hub it uses. The pop-up tests
 * replace the hub with a whole MainWindow on its own copy of the demonstration database, which
 * Office provides and removes. Dialogs and messages are answered in advance through ModalDriver
 * and MsgBox before the click that opens them.
 */
#include "testhub.h"

#include "base/today.h"
#include "platform/datafolder.h"
#include "shell/chooosedatadialog.h"
#include "shell/mainwindow.h"
#include "shell/notificationdialog.h"
#include "upkeep/remindersform.h"
#include "upkeep/todolistform.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>

#include <memory>

namespace {
// Declared ahead so the office member can name the type; the class itself is defined further down
// in the same unnamed namespace.
class Office;
}

class TestReminders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listShowsTitleDateDescriptionWithoutPrint();
    void reminderDateRules_data();
    void reminderDateRules();
    void searchByDateWaitsForAWholeDate();
    void cancelledNewReminderLeavesNoRow();
    void reminderMadeHerePopsUpAtStart();
    void pastReminderSavedWithItsPopUpUnticked();
    void latestDueReminderPopsUpAtStart();

    void todoListOpensOnToday();
    void newItemOnPastDayRefused();
    void newItemIsStoredOnTheChosenDay();
    void storedPriorityShownAndKept_data();
    void storedPriorityShownAndKept();
    void reminderFromNewItemOutlivesTheItem();
    void showAllAndBackToADay();
    void editedItemStaysCurrent();

private:
    // Each replaces the form held in list, so only one form is open at a time.
    RemindersForm *openReminders();
    ToDoListForm *openTodo();
    // The main window on a fresh demonstration database of its own, in place of the test's hub; the
    // driver answers the database chooser.
    std::unique_ptr<MainWindow> openMainWindow(ModalDriver &driver);

    // Null after openMainWindow has taken the hub away; cleanup's delete then does nothing.
    TestHub *t = nullptr;
    // Set only by openMainWindow; holds the temporary data folder of the whole-window tests.
    std::unique_ptr<Office> office;
    // Owns the open reminders or to-do form.
    std::unique_ptr<QDialog> list;
};

void TestReminders::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestReminders::init()
{
    // Reminder 1 lies ahead on 3/20 with its pop-up on, reminder 2 lies in the past on 3/1 with it
    // off; item 1 is today with priority 3, item 2 is on 3/16 with priority 1.
    Today::set(QDate(2026, 3, 14));
    t = new TestHub;
    QVERIFY(t->opened);
    // The demo's reminders and items are dated from the day the database was built; these are fixed.
    QVERIFY(t->exec("delete from reminders"));
    QVERIFY(t->exec("delete from todo"));
    QVERIFY(t->exec("insert into reminders (id, title, description, tdate, reminder) values "
                    "(1, 'Owner''s statements', 'Monthly', '2026-03-20', 1)"));
    QVERIFY(t->exec("insert into reminders (id, title, description, tdate, reminder) values "
                    "(2, 'Gutters', 'Before winter', '2026-03-01', 0)"));
    QVERIFY(t->exec("insert into todo (id, description, tdate, priority) values (1, 'Chase rent', '2026-03-14', 3)"));
    QVERIFY(t->exec("insert into todo (id, description, tdate, priority) values (2, 'Order keys', '2026-03-16', 1)"));
    // Clears any filter left on the shared model so both reminders show.
    t->hub->remindersModel()->setFilter(QString());
}

// The form goes before the hub it works on, and the office last, whose destructor releases the
// main window's connection.
void TestReminders::cleanup()
{
    list.reset();
    delete t;
    t = nullptr;
    office.reset();
    Today::reset();
}

RemindersForm *TestReminders::openReminders()
{
    auto *form = new RemindersForm(t->hub);
    list.reset(form);
    return form;
}

ToDoListForm *TestReminders::openTodo()
{
    auto *form = new ToDoListForm(t->hub);
    list.reset(form);
    return form;
}

// Columns are collected in the header's visual order, so the check also covers their placement:
// title, then date, then description.
void TestReminders::listShowsTitleDateDescriptionWithoutPrint()
{
    RemindersForm *form = openReminders();
    auto *view = child<QTableView>(form, "tableView");
    QList<int> shown;
    for (int visual = 0; visual < view->horizontalHeader()->count(); ++visual) {
        const int column = view->horizontalHeader()->logicalIndex(visual);
        if (!view->isColumnHidden(column))
            shown << column;
    }
    QCOMPARE(shown, QList<int>({1, 3, 2}));
    // pushButton_4, the print button, is hidden on this list.
    QVERIFY(child<QPushButton>(form, "pushButton_4")->isHidden());
    // Latest day first.
    QCOMPARE(view->model()->index(0, 1).data().toString(), QString("Owner's statements"));
}

// reminderId 0 means a new reminder; 2 edits the past Gutters reminder.
void TestReminders::reminderDateRules_data()
{
    QTest::addColumn<int>("reminderId");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("stored");

    // New reminders accept only today or later; "3/14/26" is read as 2026, while a year-first date
    // is refused.
    QTest::newRow("new, today") << 0 << "Boiler" << "3/14/2026" << true;
    QTest::newRow("new, yesterday") << 0 << "Boiler" << "3/13/2026" << false;
    QTest::newRow("new, today with a two-digit year") << 0 << "Boiler" << "3/14/26" << true;
    QTest::newRow("new, other format") << 0 << "Boiler" << "2026/03/20" << false;
    QTest::newRow("new, blank title") << 0 << "  " << "3/20/2026" << false;
    // A past reminder may be moved only to today or later, never to another past day.
    QTest::newRow("past reminder moved to another past day") << 2 << "Gutters" << "3/2/2026" << false;
    QTest::newRow("past reminder moved to today") << 2 << "Gutters" << "3/14/2026" << true;
}

void TestReminders::reminderDateRules()
{
    QFETCH(int, reminderId);
    QFETCH(QString, title);
    QFETCH(QString, date);
    QFETCH(bool, stored);
    RemindersForm *form = openReminders();
    const QString dateMessage = "The date you have enetered is not valid. Also, the date can only be today or a "
                                "future date! Type the date as <today>.";
    // The submit question comes only after a valid form, so Yes is queued only when the row is
    // expected to be stored.
    if (stored)
        MsgBox::setNextAnswer(QMessageBox::Yes);
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("Reminder Form"));
        // A new reminder starts on today; editing shows the stored 3/1/2026.
        QCOMPARE(child<QLineEdit>(d, "reminderDate")->text(), QString(reminderId ? "3/1/2026" : "3/14/2026"));
        child<QLineEdit>(d, "title")->setText(title);
        child<QLineEdit>(d, "reminderDate")->setText(date);
        // Ctrl+End puts the cursor at the end so the typed words are added after any stored
        // description.
        QTest::keyClick(child<QPlainTextEdit>(d, "description"), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(child<QPlainTextEdit>(d, "description"), " it's due");
        child<QCheckBox>(d, "reminder")->setChecked(true);
    });
    if (reminderId) {
        selectRow(child<QTableView>(form, "tableView"), 0, reminderId, 1);
        clickButton(form, "pushButton_2");
    } else {
        clickButton(form, "pushButton");
    }
    QCOMPARE(driver.stayedOpen, stored ? 0 : 1);
    if (!stored) {
        // The blank-title row has a valid date, so only the title message is shown; the other
        // refused rows show the date message.
        QCOMPARE(shownWithToday(), QStringList(title.trimmed().isEmpty() ? "The title field cannot be blank"
                                                                              : dateMessage));
        QCOMPARE(t->count("reminders"), 2);
        QCOMPARE(t->hub->remindersModel()->rowCount(), 2);
        return;
    }
    QCOMPARE(MsgBox::shownTexts(), QStringList("Are you sure you want to submit data"));
    const QString where = QStringLiteral(" from reminders where title = '%1'").arg(title);
    // Every accepted row ends on 3/14/2026, whether typed with four digits or two.
    QCOMPARE(t->copy.scalar("select tdate" + where).toDate(), QDate(2026, 3, 14));
    QCOMPARE(t->copy.scalar("select reminder" + where).toInt(), 1);
    QVERIFY(t->copy.scalar("select description" + where).toString().endsWith(" it's due"));
    // Editing keeps two reminders; a new one makes three.
    QCOMPARE(t->count("reminders"), reminderId ? 2 : 3);
}

void TestReminders::searchByDateWaitsForAWholeDate()
{
    RemindersForm *form = openReminders();
    QSqlTableModel *model = t->hub->remindersModel();
    auto *criteria = child<QLineEdit>(form, "lineEdit");
    // Searching the title doubles the apostrophe in the filter and lowers both sides.
    QTest::keyClicks(criteria, "owner's");
    waitForSearch(form);
    QCOMPARE(model->filter(), QString("LOWER(Title) like LOWER('%owner''s%') ESCAPE '\\'"));
    QCOMPARE(model->rowCount(), 1);

    // Field 2 searches by date; an emptied criteria box clears the filter.
    child<QComboBox>(form, "comboBox")->setCurrentIndex(2);
    criteria->clear();
    waitForSearch(form);
    QCOMPARE(model->filter(), QString());
    // A partial date such as "3/1/202" sets no filter and the list keeps both rows.
    QTest::keyClicks(criteria, "3/1/202");
    waitForSearch(form);
    QCOMPARE(model->filter(), QString());
    QCOMPARE(model->rowCount(), 2);
    // Only once "3/1/2026" is whole does the filter match that one day.
    QTest::keyClicks(criteria, "6");
    waitForSearch(form);
    QCOMPARE(model->filter(), QString("tDate='2026-03-01'"));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 1).data().toString(), QString("Gutters"));

    // pushButton_7 shows all reminders again but leaves the typed text in the box.
    clickButton(form, "pushButton_7");
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(criteria->text(), QString("3/1/2026"));
}

// Cancelling a new reminder must revert the row it started and leave the model clean.
void TestReminders::cancelledNewReminderLeavesNoRow()
{
    RemindersForm *form = openReminders();
    ModalDriver driver;
    driver.cancel([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "title"), "Never"); });
    clickButton(form, "pushButton");
    QCOMPARE(t->hub->remindersModel()->rowCount(), 2);
    QVERIFY(!t->hub->remindersModel()->isDirty());
    QCOMPARE(t->count("reminders"), 2);
}

namespace {
// A data folder of the test's own with a fresh demonstration database, for a whole main window.
class Office
{
public:
    // Points the documents variable at the temporary directory, makes the data folder and copies
    // the built demonstration database into it.
    Office()
    {
        qputenv("VELLORAN_DOCUMENTS", QFile::encodeName(m_docs.path()));
        QDir().mkpath(DataFolder::path());
        const QString file = DataFolder::filePath(QStringLiteral("DEMO.FDB"));
        QFile::copy(TestDatabase::builtDatabase(QStringLiteral("DEMO.FDB")), file);
        // Gives the owner read and write rights so the main window can write to the copy.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    // The connection is released in the body, before m_docs is destroyed with its directory.
    ~Office() { releaseConnection(); }

private:
    QTemporaryDir m_docs;
};

// Collects the visible pop-ups among top-level widgets, since they open as windows of their own.
QList<NotificationDialog *> openPopups()
{
    QList<NotificationDialog *> popups;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *popup = qobject_cast<NotificationDialog *>(w))
            if (popup->isVisible())
                popups << popup;
    return popups;
}
}

// The hub and its connection are released first so the main window opens its database alone, and
// the office comes before the window so the chooser finds the copied database.
std::unique_ptr<MainWindow> TestReminders::openMainWindow(ModalDriver &driver)
{
    delete t;
    t = nullptr;
    releaseConnection();
    MsgBox::setTestMode(true);
    office = std::make_unique<Office>();
    // Queued before the window is built, since the chooser opens while the window is constructed;
    // it counts as one handled dialog.
    driver.ok(); // the database chooser: the demonstration database
    return std::make_unique<MainWindow>();
}

void TestReminders::reminderMadeHerePopsUpAtStart()
{
    ModalDriver driver;
    auto window = openMainWindow(driver);
    QVERIFY(window->isDatabaseOpen());
    // With every pop-up flag cleared, checking reminders shows nothing.
    QVERIFY(exec("update reminders set reminder = 0"));
    window->checkReminders();
    QVERIFY(openPopups().isEmpty());

    MsgBox::setNextAnswer(QMessageBox::Yes);
    // The reminders form opens from the action and presses New; the editor handler then fills the
    // new reminder, and the queued Yes answers the submit question.
    driver.ok([](QDialog *reminders) {
        QVERIFY(qobject_cast<RemindersForm *>(reminders));
        clickButton(reminders, "pushButton");
    });
    driver.ok([](QDialog *editor) {
        QTest::keyClicks(child<QLineEdit>(editor, "title"), "Meter <readings>");
        QTest::keyClicks(child<QPlainTextEdit>(editor, "description"), "All of Maple Court");
        child<QCheckBox>(editor, "reminder")->setChecked(true);
    });
    window->findChild<QAction *>("action_Reminders")->trigger();
    // Three dialogs were handled: the database chooser, the reminders form and the editor.
    QCOMPARE(driver.handled, 3);
    QCOMPARE(driver.stayedOpen, 0);

    window->checkReminders();
    const QList<NotificationDialog *> popups = openPopups();
    QCOMPARE(popups.size(), 1);
    // The pop-up escapes the angle brackets of the title and shows title and date in bold above
    // the description.
    QCOMPARE(popups.constFirst()->text(),
             QString("<b>Meter &lt;readings&gt; - 3/14/2026</b><br/><br/>All of Maple Court"));
    popups.constFirst()->close();
}

// A past reminder whose date is left as stored may still be saved, here with its pop-up unticked;
// compare the refused move to another past day.
void TestReminders::pastReminderSavedWithItsPopUpUnticked()
{
    QVERIFY(t->exec("insert into reminders (id, title, description, tdate, reminder) values "
                    "(3, 'Insurance', 'Renew the policy', '2026-03-08', 1)"));
    // Re-selects the model so the inserted reminder is in the list.
    t->hub->remindersModel()->select();
    RemindersForm *form = openReminders();
    selectRow(child<QTableView>(form, "tableView"), 0, 3, 1);
    MsgBox::setNextAnswer(QMessageBox::Yes);
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QCOMPARE(child<QLineEdit>(d, "reminderDate")->text(), QString("3/8/2026"));
        child<QCheckBox>(d, "reminder")->setChecked(false);
    });
    clickButton(form, "pushButton_2");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(MsgBox::shownTexts(), QStringList("Are you sure you want to submit data"));
    QCOMPARE(t->copy.scalar("select reminder from reminders where id = 3").toInt(), 0);
    QCOMPARE(t->copy.scalar("select tdate from reminders where id = 3").toDate(), QDate(2026, 3, 8));
}

// Of three reminders with their pop-up on, one past, one today and one ahead, only today's is
// shown.
void TestReminders::latestDueReminderPopsUpAtStart()
{
    ModalDriver driver;
    auto window = openMainWindow(driver);
    QVERIFY(window->isDatabaseOpen());
    // A reminder missed a week ago stands before today's in the table; the one to come is not due.
    QVERIFY(exec("delete from reminders"));
    QVERIFY(exec("insert into reminders (id, title, description, tdate, reminder) values "
                 "(1, 'Insurance', 'Renew the policy', '2026-03-08', 1)"));
    QVERIFY(exec("insert into reminders (id, title, description, tdate, reminder) values "
                 "(2, 'Extinguishers', 'Book the inspection', '2026-03-14', 1)"));
    QVERIFY(exec("insert into reminders (id, title, description, tdate, reminder) values "
                 "(3, 'Statements', 'Send them out', '2026-03-20', 1)"));
    window->checkReminders();
    const QList<NotificationDialog *> popups = openPopups();
    QCOMPARE(popups.size(), 1);
    QCOMPARE(popups.constFirst()->text(), QString("<b>Extinguishers - 3/14/2026</b><br/><br/>Book the inspection"));
    popups.constFirst()->close();
}

// The to-do list opens filtered and calendared on today, with item 1 only, its priority 3 shown as
// HIGH.
void TestReminders::todoListOpensOnToday()
{
    ToDoListForm *form = openTodo();
    QCOMPARE(form->windowTitle(), QString("Todo List"));
    QCOMPARE(t->hub->todoModel()->filter(), QString("tdate = '2026-03-14'"));
    QCOMPARE(child<QCalendarWidget>(form, "calendarWidget")->selectedDate(), QDate(2026, 3, 14));
    auto *view = child<QTableView>(form, "tableView");
    QCOMPARE(view->model()->rowCount(), 1);
    QCOMPARE(view->model()->index(0, 4).data().toString(), QString("HIGH"));
    for (int column = 0; column < view->model()->columnCount(); ++column)
        QCOMPARE(view->isColumnHidden(column), column != 1 && column != 3 && column != 4);
}

// A past day is refused before the item form opens, and nothing is added.
void TestReminders::newItemOnPastDayRefused()
{
    ToDoListForm *form = openTodo();
    child<QCalendarWidget>(form, "calendarWidget")->setSelectedDate(QDate(2026, 3, 13));
    ModalDriver driver;
    clickButton(form, "pushButton");
    QCOMPARE(MsgBox::shownTexts(), QStringList("Select today or a future date"));
    QCOMPARE(driver.handled, 0);
    QCOMPARE(t->count("todo"), 2);
}

// setSelectedDate moves the calendar without filtering the list, yet a new item takes the
// calendar's day.
void TestReminders::newItemIsStoredOnTheChosenDay()
{
    ToDoListForm *form = openTodo();
    // The list still shows today: the new item goes to the chosen day all the same.
    child<QCalendarWidget>(form, "calendarWidget")->setSelectedDate(QDate(2026, 3, 18));
    MsgBox::setNextAnswer(QMessageBox::Yes);
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QVERIFY(child<QPushButton>(d, "pushButton")->isEnabled());
        // A new item starts on normal priority with its reminder button enabled; choosing high
        // stores 3.
        QVERIFY(child<QRadioButton>(d, "normal")->isChecked());
        QTest::keyClicks(child<QLineEdit>(d, "description"), "Tenant's keys");
        child<QRadioButton>(d, "high")->setChecked(true);
    });
    clickButton(form, "pushButton");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->copy.scalar("select tdate from todo where description = 'Tenant''s keys'").toDate(), QDate(2026, 3, 18));
    QCOMPARE(t->copy.scalar("select priority from todo where description = 'Tenant''s keys'").toInt(), 3);
    QVERIFY(t->copy.scalar("select id from todo where description = 'Tenant''s keys'").toInt() > 6);
}

// ticked names the one radio button expected to be checked, empty for none.
void TestReminders::storedPriorityShownAndKept_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<int>("saved");
    // A priority no button offers is ticked on none, and kept.
    QTest::newRow("0") << 0 << "NORMAL" << "" << 0;
    QTest::newRow("1") << 1 << "LOW" << "low" << 1;
    QTest::newRow("3") << 3 << "HIGH" << "high" << 3;
    QTest::newRow("5") << 5 << "NORMAL" << "" << 5;
}

void TestReminders::storedPriorityShownAndKept()
{
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(QString, ticked);
    QFETCH(int, saved);
    QVERIFY(t->exec(QStringLiteral("update todo set priority = %1 where id = 1").arg(stored)));
    ToDoListForm *form = openTodo();
    auto *view = child<QTableView>(form, "tableView");
    QCOMPARE(view->model()->index(0, 4).data().toString(), shown);
    // Makes item 1 current so pushButton_2 edits it.
    view->setCurrentIndex(view->model()->index(0, 1));
    MsgBox::setNextAnswer(QMessageBox::Yes);
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        // Exactly the ticked button is checked and the other two are not.
        for (const QString button : {"low", "normal", "high"})
            QCOMPARE(child<QRadioButton>(d, qPrintable(button))->isChecked(), button == ticked);
        // Only a new item can be made a reminder.
        QVERIFY(!child<QPushButton>(d, "pushButton")->isEnabled());
        QTest::keyClick(child<QLineEdit>(d, "description"), Qt::Key_End);
        QTest::keyClicks(child<QLineEdit>(d, "description"), " now");
    });
    // Only the description changed, so the saved priority must equal the stored one.
    clickButton(form, "pushButton_2");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->copy.scalar("select priority from todo where id = 1").toInt(), saved);
    QCOMPARE(t->copy.scalar("select description from todo where id = 1").toString(), QString("Chase rent now"));
}

// The item form's pushButton opens a reminder form on the item's day with an empty title; the
// reminder is kept even though the item form is then cancelled.
void TestReminders::reminderFromNewItemOutlivesTheItem()
{
    ToDoListForm *form = openTodo();
    child<QCalendarWidget>(form, "calendarWidget")->setSelectedDate(QDate(2026, 4, 2));
    // The single Yes answers the reminder form's submit question.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    ModalDriver driver;
    driver.cancel([](QDialog *item) {
        QTest::keyClicks(child<QLineEdit>(item, "description"), "Inspect roof");
        clickButton(item, "pushButton");
    });
    driver.ok([](QDialog *reminder) {
        QCOMPARE(child<QLineEdit>(reminder, "reminderDate")->text(), QString("4/2/2026"));
        QVERIFY(child<QLineEdit>(reminder, "title")->text().isEmpty());
        QTest::keyClicks(child<QLineEdit>(reminder, "title"), "Roof");
    });
    clickButton(form, "pushButton");
    // Two dialogs: the item form and the reminder form opened from it; the to-do table keeps its
    // two items.
    QCOMPARE(driver.handled, 2);
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->count("todo"), 2);
    QCOMPARE(t->copy.scalar("select tdate from reminders where title = 'Roof'").toDate(), QDate(2026, 4, 2));
}

// pushButton_5 lists every item, the later day first.
void TestReminders::showAllAndBackToADay()
{
    ToDoListForm *form = openTodo();
    QAbstractItemModel *model = child<QTableView>(form, "tableView")->model();
    clickButton(form, "pushButton_5");
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, 1).data().toString(), QString("Order keys"));

    auto *calendar = child<QCalendarWidget>(form, "calendarWidget");
    // Only selecting the date leaves all items listed; the list follows the calendar's clicked
    // signal, emitted here by hand.
    calendar->setSelectedDate(QDate(2026, 3, 16));
    QCOMPARE(model->rowCount(), 2);
    QMetaObject::invokeMethod(calendar, "clicked", Q_ARG(QDate, QDate(2026, 3, 16)));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 1).data().toString(), QString("Order keys"));
}

// Two more items today make three rows, so keeping the current row after an edit is tested against
// neighbours.
void TestReminders::editedItemStaysCurrent()
{
    QVERIFY(t->exec("insert into todo (id, description, tdate, priority) values (3, 'Order new mailbox keys', "
                    "'2026-03-14', 2)"));
    QVERIFY(t->exec("insert into todo (id, description, tdate, priority) values (4, 'Sweep the yard', '2026-03-14', 2)"));
    ToDoListForm *form = openTodo();
    auto *view = child<QTableView>(form, "tableView");
    QCOMPARE(view->model()->rowCount(), 3);
    // Item 1 is edited twice, with item 4 in between, and after each save the current row must
    // still be the item just edited, checked by its id in column 0.
    for (int id : {1, 4, 1}) {
        selectRow(view, 0, id, 1);
        MsgBox::setNextAnswer(QMessageBox::Yes);
        ModalDriver driver;
        driver.ok([](QDialog *d) {
            auto *description = child<QLineEdit>(d, "description");
            QTest::keyClick(description, Qt::Key_End);
            QTest::keyClicks(description, " and write it down in the office book");
        });
        clickButton(form, "pushButton_2");
        QCOMPARE(driver.stayedOpen, 0);
        QCOMPARE(view->currentIndex().siblingAtColumn(0).data().toInt(), id);
    }
    // The next Delete takes the item just edited.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    // pushButton_3 deletes the current row, which must be item 1 and neither of the others.
    clickButton(form, "pushButton_3");
    QCOMPARE(t->count("todo where id = 1"), 0);
    QCOMPARE(t->count("todo where id in (3, 4)"), 2);
}

VELLORAN_TEST_MAIN(TestReminders)
#include "tst_reminders.moc"
