// Benchmark of a large office (built with the tests, not run by ctest): what a user sees on an office
// of 10,000 apartments, 12,000 tenants, 500,000 charges and 150,000 cashbook rows, with one busy
// tenant of a thousand payments and two thousand owed charges.
//
//   scripts/largeoffice.sh /tmp/LARGE.FDB
//   QT_QPA_PLATFORM=offscreen build/tests/bench_largeoffice /tmp/LARGE.FDB
//
// First opens: each window is opened as the first thing after the log-in dialog in a fresh process
// of its own (the benchmark starts itself again for it), timed until the window is painted, beside the raw
// statements of the rows it holds run in another fresh process after the same log-in. Every figure
// is the middle of several such processes.
// Typing: four letters typed at 100 ms a key, as a user types, until the list has settled on the
// last one; the figure is the time the program was busy for them (handling the keys, and whatever it
// ran while the user paused between them), beside one run of the final statement.
// Everything else (log-in, emptying a search, moving the current row) in this process, the window
// kept open, beside the statement it needs with its first screenful of rows fetched.
// The start-up charge run: the main window shown after the log-in on a fresh copy of the office, in a
// process of its own, beside the plain inserts of the same charges (and the moves of their bills) in
// one transaction on another fresh copy.
//
// Targets: log-in under 300 ms; every window's first open under 100 ms, and the cashbook's rows
// shown within 2x their raw statement, the totals too within 100 ms; four letters typed within 2x
// the final statement (a cashbook search by suite or date: or within 100 ms a key); every
// other window step under 100 ms and within 3x its statement; resident memory after log-in and the
// windows under 150 MB.
#include "datahub/fileupgrade.h"
#include "datahub/logindialog.h"
#include "datahub/msgbox.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/workersform.h"
#include "datahub/xdatasource.h"
#include "money/cashbookform.h"
#include "money/chargeedit.h"
#include "money/moneyfield.h"
#include "money/paymentdialog.h"
#include "money/paymenthistorydialog.h"
#include "platform/datafolder.h"
#include "properties/apartmentsform.h"
#include "properties/buildingsform.h"
#include "properties/ownersform.h"
#include "shell/mainwindow.h"
#include "tenants/tenantsform.h"
#include "benchprocess.h"
#include "olderfile.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

namespace {

// Qt's list models read a statement's rows in batches of 256 as the view scrolls; the first batch is
// the screenful a window fetches, so the floor fetches as many.
const int Screenful = 256;
const int AllRows = std::numeric_limits<int>::max();
const int Moves = 20;
const int Runs = 5;
const int KeyIntervalMs = 100;
// Long past the moment a list settles after the last key.
const int SettleMs = 400;
const double LoginTargetMs = 300;
const double StepTargetMs = 100;
const double FloorFactor = 3;
const double TypingFactor = 2;
const double CashbookRowsFactor = 2;
const double SearchMarginMs = 60; // a cashbook search of few entries: its statement and the keys echoed
const double NoTarget = std::numeric_limits<double>::infinity();
const double MemoryTargetMb = 150;
const QSize ListWindowSize(1280, 800);

double elapsedMs(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

// A window step is done when the events it posted have been handled.
double windowMs(const std::function<void()> &step)
{
    return elapsedMs([&step] {
        step();
        QCoreApplication::processEvents();
    });
}

// Single runs of a few milliseconds are at the mercy of the machine; the middle of several is not.
double median(QVector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? 0 : times.at(times.size() / 2);
}

double median(int runs, const std::function<double()> &run)
{
    QVector<double> times;
    for (int i = 0; i < runs; ++i)
        times << run();
    return median(times);
}

// The statements run on `db`, `rows` rows of each fetched with every column read.
double statementsMs(const QSqlDatabase &db, const QStringList &statements, int rows = Screenful)
{
    return elapsedMs([&] {
        for (const QString &statement : statements) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (!query.exec(statement))
                std::printf("statement failed: %s\n%s\n", qPrintable(query.lastError().text()),
                            qPrintable(statement));
            const int columns = query.record().count();
            for (int i = 0; i < rows && query.next(); ++i) {
                for (int column = 0; column < columns; ++column)
                    query.value(column);
            }
        }
    });
}

// The floor of a step of a window kept open: its statements on the benchmark's own connection.
double floorMs(const QStringList &statements, int rows = Screenful)
{
    return median(Runs, [&] { return statementsMs(QSqlDatabase::database(QStringLiteral("floor")), statements, rows); });
}

// A figure against its target and, when `factor` is given, against `factor` times its floor.
void report(const char *what, double ms, double floor, double target = StepTargetMs, double factor = FloorFactor)
{
    const char *mark = targetMark(ms < target && (factor <= 0 || ms <= factor * floor));
    if (floor > 0)
        std::printf("%-46s %9.1f ms   floor %8.1f ms   x%-6.1f %s\n", what, ms, floor, ms / floor, mark);
    else
        std::printf("%-46s %9.1f ms   %35s\n", what, ms, mark);
    std::fflush(stdout);
}

// A cashbook search: within 2x its statement, or within the step target a key.
void reportSearch(const char *what, double ms, double floor, int keys)
{
    const bool met = ms <= TypingFactor * floor || ms < StepTargetMs * keys;
    std::printf("%-46s %9.1f ms   floor %8.1f ms   x%-6.1f %s\n", what, ms, floor, ms / floor, targetMark(met));
    std::fflush(stdout);
}

// Shown for what it tells, answering to no target.
void show(const char *what, double ms, double floor, const char *note)
{
    std::printf("%-46s %9.1f ms   floor %8.1f ms   x%-6.1f %s\n", what, ms, floor, floor > 0 ? ms / floor : 0.0,
                note);
    std::fflush(stdout);
}

// Walks the current row of a list down `Moves` rows; the mean of one move.
double walkMs(QTableView *view, int column)
{
    QAbstractItemModel *model = view->model();
    const int moves = qMin(Moves, model->rowCount() - 1);
    return median(Runs, [&] {
        view->setCurrentIndex(model->index(0, column));
        QCoreApplication::processEvents();
        const double total = windowMs([&] {
            for (int row = 1; row <= moves; ++row) {
                view->setCurrentIndex(model->index(row, column));
                QCoreApplication::processEvents();
            }
        });
        return total / moves;
    });
}

// The program's busy time from `step` until the list has settled: the step with the events it posted;
// then the user waits, and nothing of the program runs meanwhile (a pending search neither) until
// the event loop is back, where whatever fell due runs with what it posts.
double settledMs(const std::function<void()> &step)
{
    const double busy = windowMs(step);
    QThread::msleep(SettleMs);
    return busy + windowMs([] { QCoreApplication::processEvents(); });
}

// Types `text` a key every KeyIntervalMs and waits until the list settles; the box is emptied first,
// untimed. The middle of several runs of the busy time.
double typingMs(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    return median(Runs, [&] {
        settledMs([edit] { edit->clear(); });
        double busy = 0;
        for (int i = 0; i < text.size(); ++i) {
            const QString key(text.at(i));
            if (i + 1 == text.size()) {
                busy += settledMs([&] { QTest::keyClicks(edit, key); });
                break;
            }
            QElapsedTimer pause;
            pause.start();
            busy += windowMs([&] { QTest::keyClicks(edit, key); });
            // The user's pause: nothing of the program runs in it, so a pending search waits too.
            const qint64 left = KeyIntervalMs - pause.elapsed();
            if (left > 0)
                QThread::msleep(static_cast<unsigned long>(left));
        }
        return busy;
    });
}

// Emptying the search box until the list settles on all rows.
double emptiedMs(QLineEdit *edit, const QString &text)
{
    return median(Runs, [&] {
        edit->setText(text);
        settledMs([] {});
        return settledMs([edit] { edit->clear(); });
    });
}

// Opens a window afresh several times in this process; the one opened last stays.
template<class Form>
double openMs(Form *&form, const std::function<Form *()> &make)
{
    return median(Runs, [&] {
        delete form;
        form = nullptr;
        return windowMs([&] {
            form = make();
            form->show();
        });
    });
}


// The offscreen platform the benchmark runs on warns each time a window is shown that it cannot pass
// on size hints; a real display never does, so the line is neither printed nor timed.
QtMessageHandler qtHandler = nullptr;
void dropOffscreenNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    qtHandler(type, context, message);
}

// Waits for a widget's first paint. The filter sees the paint event before the widget paints; the
// event loop call that delivered it returns once the painting is done.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// A hub on the office, the user logged in: what the program has done before any window opens. In a
// process of its own the log-in dialog is also shown and painted first, as the program shows it
// (with its splash screen and main window) before the user can open anything: the first window is
// then not charged with what painting anything at all costs a process the first time.
XDataSource *openHub(const QFileInfo &file, double *ms = nullptr, bool showLogIn = false)
{
    auto *hub = new XDataSource;
    hub->setDataDirectory(file.absolutePath());
    hub->setDatabaseFile(file.fileName());
    bool opened = false;
    const double taken = windowMs([&] {
        opened = hub->openDatabase();
        if (!opened)
            return;
        LogInDialog login(hub);
        if (showLogIn) {
            login.show();
            PaintWatch watch(&login);
            while (!watch.painted)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        login.findChild<QLineEdit *>(QStringLiteral("id"))->setText(QStringLiteral("ADMIN"));
        login.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        hub->loadSettings();
    });
    if (!opened) {
        std::printf("the hub did not open: %s\n", qPrintable(hub->lastErrorText()));
        std::exit(1);
    }
    if (ms)
        *ms = taken;
    return hub;
}

int busyTenant(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.exec(QStringLiteral("select tid from tenants where id = 'T-BUSY'"));
    return query.next() ? query.value(0).toInt() : -1;
}

const QString BuildingsList = QStringLiteral(
    "select b.buildid, b.description, b.address, b.city, b.tel, b.manager, b.dat1, b.provstate, b.postalcode, "
    "b.apartments, b.policynum, b.insurer, b.purchasedate, b.marketvalue, b.mantel, b.spare1, b.spare2, o.code "
    "from buildings b join owners o on b.oid = o.oid %1 order by b.buildid");
const QString ApartmentsList = QStringLiteral(
    "select a.apid, a.tid, a.bid, b.description, a.suite, t.firstname||' '||t.lastname as TENNAME, "
    "t.company,  a.squarefootage, a.bedrooms, a.bathrooms, a.floor,  a.status, a.rent, a.agreeid "
    "from apartments a inner join buildings b on a.bid = b.buildid left join tenants t on a.tid=t.tid %1");
const QString Tree = QStringLiteral("select o.oid, o.code, o.name, b.buildid, b.description from owners o "
                                    "left join buildings b on b.oid = o.oid");
const QString Bills = QStringLiteral("select * from recur r join frequency f on r.freq = f.freqid "
                                     "where r.apid = 7 order by r.recid");
const QString TenantsList = QStringLiteral("select * from tenants %1 order by tid");
const QString CashbookList = QStringLiteral(
    "select c.tdate, t.name as category, c.description, c.expense, c.income, v.name as vendor, a.suite, "
    "x.firstname||' '||x.lastname as tenant, c.accid, c.catid, c.vid, c.apid  from cashbook c  left join "
    "categories t  on c.catid = t.catid  left join vendors v  on c.vid = v.vid  left join apartments a  on "
    "c.apid = a.apid  left join tenants x  on x.tid = a.tid %1 order by c.tdate desc");
// The totals the window reads, kept by the cashbook itself.
const QString CashbookTotals = QStringLiteral("select expense, income from cashbooktotals");
// The entries of the apartments whose suite holds the text, found by apartment.
const QString CashbookBySuite = QStringLiteral(
    "select c.tdate, t.name as category, c.description, c.expense, c.income, v.name as vendor, a.suite, "
    "x.firstname||' '||x.lastname as tenant, c.accid, c.catid, c.vid, c.apid  from apartments a join cashbook c "
    "on c.apid = a.apid left join categories t  on c.catid = t.catid  left join vendors v  on c.vid = v.vid  "
    "left join tenants x  on x.tid = a.tid where lower(a.suite) like '%%1%' order by c.tdate desc");
// The bills the start-up run posts.
const QString DueBills = QStringLiteral(
    "select recid, tid, apid, type, amount, latefee, perday, nextdate, rid from recur r where r.completed = 0 and "
    "r.apid in (select a.apid from apartments a join agreements t on a.apid = t.apid) order by r.apid");

// ---- The windows opened first in a process of their own.

struct FirstOpen
{
    const char *name;
    const char *title;
    // Makes and shows the window; the widget whose first paint ends the timing.
    std::function<QWidget *(XDataSource *hub, int busy)> open;
    // The raw statements of the rows the window holds, and how many rows of each it reads.
    std::function<QStringList(int busy)> statements;
    int rows;
};

template<class Form>
QWidget *showListWindow(Form *form)
{
    form->resize(ListWindowSize);
    form->show();
    return form->template findChild<QTableView *>(QStringLiteral("tableView"))->viewport();
}

template<class Dialog>
QWidget *showDialog(Dialog *dialog)
{
    dialog->show();
    return dialog->template findChild<QTableView *>(QStringLiteral("tableView"))->viewport();
}

const QList<FirstOpen> &firstOpens()
{
    static const QList<FirstOpen> windows = {
        {"owners", "owners: first open",
         [](XDataSource *hub, int) { return showListWindow(new OwnersForm(hub)); },
         [](int) { return QStringList{QStringLiteral("select * from owners order by oid")}; }, Screenful},
        {"buildings", "buildings: first open",
         [](XDataSource *hub, int) { return showListWindow(new BuildingsForm(hub)); },
         [](int) { return QStringList{BuildingsList.arg(QString())}; }, Screenful},
        // The tree holds every owner and building; the list and the bills their first screenful.
        {"apartments", "apartments: first open",
         [](XDataSource *hub, int) { return showListWindow(new ApartmentsForm(hub, nullptr)); },
         [](int) { return QStringList{Tree, ApartmentsList.arg(QString()), Bills}; }, Screenful},
        {"users", "users: first open",
         [](XDataSource *hub, int) { return showListWindow(new WorkersForm(hub)); },
         [](int) { return QStringList{QStringLiteral("select * from users order by lastname")}; }, Screenful},
        {"tenants", "tenants: first open",
         [](XDataSource *hub, int) { return showListWindow(new TenantsForm(hub)); },
         [](int) {
             return QStringList{TenantsList.arg(QString()), QStringLiteral("select * from deposits where tid = 0")};
         },
         Screenful},
        {"cashbook", "cashbook: first open, rows shown",
         [](XDataSource *hub, int) { return showListWindow(new CashbookForm(hub)); },
         [](int) { return QStringList{CashbookList.arg(QString())}; }, Screenful},
        {"history", "payment history, busy tenant: first open",
         [](XDataSource *hub, int busy) { return showDialog(new PaymentHistoryDialog(hub, busy)); },
         [](int busy) {
             return QStringList{
                 QStringLiteral("select firstname, lastname from tenants where tid = %1").arg(busy),
                 QStringLiteral("select * from trans where tid = %1 order by tdate desc").arg(busy),
                 QStringLiteral("select p.fordate, p.type, p.amount, a.suite, p.transid, p.payid, c.chid from "
                                "payments p  left join charges c on c.chid = p.chid  left join apartments a on "
                                "c.apid = a.apid  where p.transid = 0")};
         },
         Screenful},
        // The dialog totals every owed charge, so it holds them all.
        {"collect", "rent collection, busy tenant: first open",
         [](XDataSource *hub, int busy) {
             auto *dialog = new PaymentDialog(hub);
             dialog->loadTenant(busy);
             return showDialog(dialog);
         },
         [](int busy) {
             return QStringList{
                 QStringLiteral("select * from tenants where tid=%1").arg(busy),
                 QStringLiteral("select a.apid, a.suite,b.description from apartments a inner join buildings b  "
                                "on a.bid = b.buildid  where a.tid = %1").arg(busy),
                 QStringLiteral("select c.*, a.suite from charges c left join apartments a on c.apid = a.apid "
                                "where c.tid = %1 and c.amt > 0 order by c.fordate").arg(busy)};
         },
         AllRows},
    };
    return windows;
}

const FirstOpen *firstOpen(const QString &name)
{
    for (const FirstOpen &window : firstOpens()) {
        if (name == QLatin1String(window.name))
            return &window;
    }
    return nullptr;
}

// In the child: log in, then open the window (or run its raw statements) and print the times.
int runChild(const QFileInfo &file, const QString &mode, const QString &name)
{
    const FirstOpen *window = firstOpen(name);
    if (!window)
        return 2;
    XDataSource *hub = openHub(file, nullptr, true);
    const int busy = busyTenant(QSqlDatabase::database());
    QCoreApplication::processEvents();
    if (mode == QLatin1String("--floor")) {
        std::printf("ms %.3f\n", statementsMs(QSqlDatabase::database(), window->statements(busy), window->rows));
        if (name == QLatin1String("cashbook"))
            std::printf("totals %.3f\n", statementsMs(QSqlDatabase::database(), {CashbookTotals}));
        std::fflush(stdout);
        std::_Exit(0);
    }
    QElapsedTimer timer;
    timer.start();
    QWidget *painted = window->open(hub, busy);
    // Made and shown, not yet painted: the part of the figure that is the window's own code.
    std::printf("made %.3f\n", timer.nsecsElapsed() / 1e6);
    PaintWatch watch(painted);
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("ms %.3f\n", timer.nsecsElapsed() / 1e6);
    if (name == QLatin1String("cashbook")) {
        // The totals come after the rows.
        auto *income = painted->window()->findChild<QLabel *>(QStringLiteral("income"));
        while (income->text() == QLatin1String("0.00") && timer.elapsed() < 10000)
            QCoreApplication::processEvents();
        std::printf("totals %.3f\n", timer.nsecsElapsed() / 1e6);
    }
    std::fflush(stdout);
    // The process ends here; the windows and the hub go with it.
    std::_Exit(0);
}


// ---- The start-up charge run, on a copy of the office made for the one child that runs on it.

// A connection of the floor's own, beside no hub.
QSqlDatabase plainConnection(const QString &file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("plain"));
    db.setDatabaseName(file);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(QStringLiteral("masterkey"));
    db.open();
    return db;
}

long long chargeCount(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("select count(*) from charges")) && query.next() ? query.value(0).toLongLong()
                                                                                       : -1;
}

// The program's own start: the main window on the copy (the chooser left as the demonstration
// office, which the copy stands for), the log-in, and the first show, which runs the charge run.
int runStartUp()
{
    QTimer::singleShot(0, [] {
        if (QWidget *chooser = QApplication::activeModalWidget())
            chooser->close();
    });
    MainWindow window;
    if (!window.isDatabaseOpen())
        return 1;
    {
        LogInDialog login(window.dataSource());
        login.findChild<QLineEdit *>(QStringLiteral("id"))->setText(QStringLiteral("ADMIN"));
        login.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    }
    const long long before = chargeCount(QSqlDatabase::database());
    QElapsedTimer timer;
    timer.start();
    window.showMaximized();
    std::printf("ms %.3f\n", timer.nsecsElapsed() / 1e6);
    std::printf("posted %lld\n", chargeCount(QSqlDatabase::database()) - before);
    std::fflush(stdout);
    std::_Exit(0);
}

// The floor: the same bills read, one charge inserted for each, naming its bill, its month and its
// lease, and the bill moved on a month, with statements prepared once, in one transaction.
int runStartUpFloor(const QString &file)
{
    QSqlDatabase db = plainConnection(file);
    if (!db.isOpen())
        return 1;
    const long long before = chargeCount(db);
    QElapsedTimer timer;
    timer.start();
    db.transaction();
    QSqlQuery bills(db);
    bills.setForwardOnly(true);
    bills.exec(DueBills);
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("insert into charges (chid, tid, apid, type, amt, applied, fordate, paid, "
                                  "origamount, latefeeflat, perday, memo, recid, lastday, rid) values "
                                  "(gen_id(GEN_CHARGES_ID, 1), ?, ?, ?, ?, 0, ?, 0, ?, ?, ?, '', ?, ?, ?)"));
    QSqlQuery move(db);
    move.prepare(QStringLiteral("update recur set completed = 0, nextdate = ? where recid = ?"));
    while (bills.next()) {
        const QDate due = bills.value(7).toDate();
        for (const QVariant &value : {bills.value(1), bills.value(2), bills.value(3), bills.value(4), QVariant(due),
                                      bills.value(4), bills.value(5), bills.value(6), bills.value(0),
                                      QVariant(due.addMonths(1).addDays(-1)), bills.value(8)})
            insert.addBindValue(value);
        if (!insert.exec())
            std::printf("insert failed: %s\n", qPrintable(insert.lastError().text()));
        move.addBindValue(due.addMonths(1));
        move.addBindValue(bills.value(0));
        move.exec();
    }
    db.commit();
    std::printf("ms %.3f\n", timer.nsecsElapsed() / 1e6);
    std::printf("posted %lld\n", chargeCount(db) - before);
    std::fflush(stdout);
    std::_Exit(0);
}

// Collect Rent's OK for the busy tenant, paying his oldest owed charges in cash: from the click until
// the dialog is done.
const int CollectedCharges = 1000;
int runCollect(const QFileInfo &file)
{
    XDataSource *hub = openHub(file);
    const int busy = busyTenant(QSqlDatabase::database());
    // A refusal is printed, not shown: nobody is there to close it.
    MsgBox::setTestMode(true);
    QSqlQuery owed(QSqlDatabase::database());
    owed.exec(QStringLiteral("select first %1 chid, amt from charges where tid = %2 and amt > 0 order by fordate")
                  .arg(CollectedCharges)
                  .arg(busy));
    double amount = 0;
    while (owed.next()) {
        amount += owed.value(1).toDouble();
        ChargeEdit::setPaying(owed.value(0).toInt(), owed.value(1).toDouble(), QString());
    }
    auto *dialog = new PaymentDialog(hub);
    dialog->loadTenant(busy);
    dialog->show();
    QCoreApplication::processEvents();
    auto *cash = dialog->findChild<MoneyField *>(QStringLiteral("cash"));
    cash->setAmount(amount);
    emit cash->editingFinished();
    QSqlQuery count(QSqlDatabase::database());
    count.exec(QStringLiteral("select count(*) from trans where tid = %1").arg(busy));
    const long long before = count.next() ? count.value(0).toLongLong() : -1;
    const double ms = windowMs([dialog] {
        dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    });
    count.exec(QStringLiteral("select count(*) from trans where tid = %1").arg(busy));
    std::printf("ms %.3f\n", ms);
    std::printf("stored %lld\n", (count.next() ? count.value(0).toLongLong() : -1) - before);
    for (const QString &message : MsgBox::shownTexts())
        std::printf("message: %s\n", qPrintable(message));
    std::fflush(stdout);
    std::_Exit(0);
}

// Its floor: what storing the payment must write, in one transaction.
int runCollectFloor(const QString &file)
{
    QSqlDatabase db = plainConnection(file);
    if (!db.isOpen())
        return 1;
    const int busy = busyTenant(db);
    QElapsedTimer timer;
    timer.start();
    db.transaction();
    QSqlQuery owed(db);
    owed.exec(QStringLiteral("select first %1 chid, amt, apid from charges where tid = %2 and amt > 0 order by fordate")
                  .arg(CollectedCharges)
                  .arg(busy));
    QSqlQuery query(db);
    const auto exec = [&query](const QString &statement, const QVariantList &values) {
        query.prepare(statement);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            std::printf("statement failed: %s\n", qPrintable(query.lastError().text()));
    };
    exec(QStringLiteral("insert into trans (transid, tid, apid, tdate, paytotal, ccard, mycheck, cash, duetotal, "
                        "applied) values (gen_id(GEN_TRANS_ID, 1), ?, -1, current_date, 0, 0, 0, 0, 0, 0)"),
         {busy});
    double total = 0;
    QVariant apartment;
    while (owed.next()) {
        total += owed.value(1).toDouble();
        apartment = owed.value(2);
        exec(QStringLiteral("update charges set applied = 0, amt = 0, paid = ? where chid = ?"),
             {owed.value(1), owed.value(0)});
        exec(QStringLiteral("insert into payments (transid, amount, chid, accid, type, fordate, datepaid) values "
                            "(gen_id(GEN_TRANS_ID, 0), ?, ?, 0, 'Rent', current_date, current_date)"),
             {owed.value(1), owed.value(0)});
    }
    exec(QStringLiteral("insert into cashbook (accid, tdate, catid, description, expense, income, vid, apid, comments, "
                        "transid) values (gen_id(GEN_CASHBOOK_ID, 1), current_date, 5, 'Rent', 0, ?, -1, ?, '', "
                        "gen_id(GEN_TRANS_ID, 0))"),
         {total, apartment});
    db.commit();
    std::printf("ms %.3f\n", timer.nsecsElapsed() / 1e6);
    std::fflush(stdout);
    std::_Exit(0);
}

// Runs the benchmark again as a child for one window; its printed figures by key.
// The child is given `waitMs` (-1: as long as it takes).
QMap<QString, double> childFigures(const QFileInfo &file, const char *mode, const char *name,
                                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                                   int waitMs = 120000)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {file.absoluteFilePath(), QLatin1String(mode), QLatin1String(name)});
    child.waitForFinished(waitMs);
    QMap<QString, double> figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 2)
            figures.insert(QString::fromLatin1(words.at(0)), words.at(1).toDouble());
    }
    return figures;
}

void reportFirstOpens(const QFileInfo &file)
{
    for (const FirstOpen &window : firstOpens()) {
        QVector<double> opens, floors, totals, totalsFloors;
        for (int run = 0; run < Runs; ++run) {
            const QMap<QString, double> open = childFigures(file, "--open", window.name);
            const QMap<QString, double> floor = childFigures(file, "--floor", window.name);
            opens << open.value(QStringLiteral("ms"), NoTarget);
            floors << floor.value(QStringLiteral("ms"));
            if (open.contains(QStringLiteral("totals"))) {
                totals << open.value(QStringLiteral("totals"));
                totalsFloors << floor.value(QStringLiteral("totals"));
            }
        }
        const bool cashbook = qstrcmp(window.name, "cashbook") == 0;
        report(window.title, median(opens), median(floors), StepTargetMs, cashbook ? CashbookRowsFactor : 0);
        if (!totals.isEmpty())
            report("cashbook: first open, totals shown", median(totals), median(totalsFloors), StepTargetMs, 0);
    }
}


// Runs a child, and its floor, on fresh copies of the office, each in a data folder of its own: what
// the step writes is not there for the next run. The middle figures, with the last count printed
// under `counted`.
struct CopyFigures
{
    double ms = NoTarget;
    double floor = 0;
    double counted = 0;
    double floorCounted = 0;
};

CopyFigures onCopies(const QFileInfo &file, const char *mode, const char *counted)
{
    QVector<double> runs, floors;
    CopyFigures figures;
    for (int run = 0; run < Runs; ++run) {
        for (const bool floor : {false, true}) {
            QTemporaryDir documents;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("VELLORAN_DOCUMENTS"), documents.path());
            const QString folder = documents.path() + QStringLiteral("/Morvessa/Morvessa Velloran");
            QDir().mkpath(folder);
            const QString copy = folder + QStringLiteral("/DEMO.FDB");
            if (!QFile::copy(file.absoluteFilePath(), copy)) {
                std::printf("cannot copy the office into %s\n", qPrintable(folder));
                return figures;
            }
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
            const QMap<QString, double> printed =
                childFigures(QFileInfo(copy), mode, floor ? "floor" : "run", environment);
            (floor ? floors : runs) << printed.value(QStringLiteral("ms"), NoTarget);
            (floor ? figures.floorCounted : figures.counted) = printed.value(QLatin1String(counted));
        }
    }
    figures.ms = median(runs);
    figures.floor = median(floors);
    return figures;
}

void reportOnCopies(const QFileInfo &file)
{
    const CopyFigures startUp = onCopies(file, "--startup", "posted");
    show("start-up: charge run after log-in", startUp.ms, startUp.floor,
         qPrintable(QStringLiteral("(%1 charges posted; floor: %2 plain inserts)")
                        .arg(startUp.counted)
                        .arg(startUp.floorCounted)));
    const CopyFigures collect = onCopies(file, "--collect", "stored");
    show("rent collection, busy tenant: OK", collect.ms, collect.floor,
         qPrintable(QStringLiteral("(%1 payment of %2 charges; floor: its rows written)").arg(collect.counted).arg(CollectedCharges)));
}


// ---- The start's late-bills notice, and the opening of an office of the previous layout, each in a
// process of its own with the office in its data folder.

// The statement the notice needs: whether any charge still owed fell due before today.
const QString LateBill = QStringLiteral("select first 1 c.chid from charges c where c.fordate < '%1' and c.amt > 0");
const int UpgradeRuns = 3;
// The layout before this one, whose charges already name their bills: an office the earlier release ran.
const int PreviousLayout = 3;
// The opening of such an office within this of the columns it fills set by a plain UPDATE.
const double UpgradeFactor = 3;

// The columns the upgrade fills on the charges, set by isql on another copy of the office of the previous
// layout with forced writes off, as plain statements set them: their time, in the middle of the time
// the opening takes to bring a copy up to date. NoTarget when the engine's tools are not there.
double plainUpdateMs(const QString &older)
{
    const QString copy = older + QStringLiteral(".plain");
    QFile::remove(copy);
    if (!QFile::copy(older, copy))
        return NoTarget;
    const auto tool = [](const QString &program, const QStringList &arguments, const QByteArray &input = {}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        process.write(input);
        process.closeWriteChannel();
        return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    double ms = NoTarget;
    if (tool(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-write"),
                                      QStringLiteral("async"), copy})
        && tool(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                                            QStringLiteral("SYSDBA"), copy},
                "alter table charges add lastday date;\nalter table charges add rid integer;\ncommit;\n")) {
        QElapsedTimer timer;
        timer.start();
        if (tool(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                                             QStringLiteral("SYSDBA"), copy},
                 "update charges c set c.lastday = dateadd(-1 day to dateadd(1 month to c.fordate)), c.rid = (select "
                 "r.rid from recur r where r.recid = c.recid) where c.recid is not null;\ncommit;\n"))
            ms = timer.nsecsElapsed() / 1e6;
    }
    QFile::remove(copy);
    return ms;
}

// In the child. "notice": the main window on the office as the program opens it, its late-bills notice
// asked several times, beside the notice's statement. "older": the main window opening an office of
// the previous layout, which it brings up to date on a copy put in its place, with when the copy was
// made and when it was put in place. "older-floor": the upgrade alone, in place on a connection of its
// own.
int runOpening(const QFileInfo &file, const QString &what)
{
    if (what == QLatin1String("older-floor")) {
        QSqlDatabase db = plainConnection(file.absoluteFilePath());
        QElapsedTimer timer;
        timer.start();
        FileUpgrade upgrade(db);
        if (!upgrade.run())
            std::printf("message: %s\n", qPrintable(upgrade.error()));
        std::printf("ms %.3f\n", timer.nsecsElapsed() / 1e6);
        std::fflush(stdout);
        std::_Exit(0);
    }
    static QElapsedTimer timer;
    static QMap<QString, double> steps;
    QLoggingCategory::setFilterRules(QStringLiteral("velloran.debug=true"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
        for (const char *step : {"copy made", "the copy brought up to date took the place"})
            if (message.startsWith(QLatin1String("upgrade: ") + QLatin1String(step)))
                steps.insert(QLatin1String(step), timer.nsecsElapsed() / 1e6);
    });
    QTimer::singleShot(0, [] {
        if (QWidget *chooser = QApplication::activeModalWidget())
            chooser->close();
    });
    timer.start();
    MainWindow window;
    const double opened = timer.nsecsElapsed() / 1e6;
    if (!window.isDatabaseOpen())
        return 1;
    if (what == QLatin1String("older")) {
        std::printf("ms %.3f\ncopied %.3f\nplaced %.3f\n", opened, steps.value(QStringLiteral("copy made")),
                    steps.value(QStringLiteral("the copy brought up to date took the place")));
    } else {
        MsgBox::setTestMode(true);
        const QString today = XDataSource::toSqlDate(Today::date());
        std::printf("ms %.3f\n", median(Runs, [&window] { return elapsedMs([&window] { window.notifyLateBills(); }); }));
        std::printf("floor %.3f\n", median(Runs, [&today] {
                        return statementsMs(QSqlDatabase::database(), {LateBill.arg(today)}, 1);
                    }));
        std::printf("shown %d\n", int(MsgBox::shownTexts().size()));
    }
    std::fflush(stdout);
    std::_Exit(0);
}

void reportOpenings(const QFileInfo &file)
{
    const auto environmentOn = [](const QTemporaryDir &documents) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELLORAN_DOCUMENTS"), documents.path());
        return environment;
    };
    const auto folderIn = [](const QTemporaryDir &documents) {
        const QString folder = documents.path() + QStringLiteral("/Morvessa/Morvessa Velloran");
        QDir().mkpath(folder);
        return folder + QStringLiteral("/DEMO.FDB");
    };
    {
        // The notice only reads: the office itself stands in the data folder.
        QTemporaryDir documents;
        QFile::link(file.absoluteFilePath(), folderIn(documents));
        const QMap<QString, double> notice = childFigures(file, "--opening", "notice", environmentOn(documents));
        report("start: the late-bills notice", notice.value(QStringLiteral("ms"), NoTarget),
               notice.value(QStringLiteral("floor")), NoTarget, 2);
        if (notice.value(QStringLiteral("shown")) != Runs)
            std::printf("  (the notice was shown %.0f times of %d)\n", notice.value(QStringLiteral("shown")), Runs);
    }
    QVector<double> openings, floors, copied, placed, plain;
    for (int run = 0; run < UpgradeRuns; ++run) {
        for (const char *what : {"older", "older-floor"}) {
            QTemporaryDir documents;
            const QString copy = folderIn(documents);
            if (!QFile::copy(file.absoluteFilePath(), copy) || !OlderFile::make(copy, PreviousLayout)) {
                std::printf("cannot make an office of the previous layout in %s\n", qPrintable(copy));
                return;
            }
            const bool floor = qstrcmp(what, "older-floor") == 0;
            if (floor)
                plain << plainUpdateMs(copy);
            const QMap<QString, double> printed =
                childFigures(QFileInfo(copy), "--opening", what, environmentOn(documents), -1);
            (floor ? floors : openings) << printed.value(QStringLiteral("ms"), NoTarget);
            if (!floor) {
                copied << printed.value(QStringLiteral("copied"));
                placed << printed.value(QStringLiteral("placed"));
            }
        }
    }
    show("opening an office of the previous layout", median(openings), median(floors),
         qPrintable(QStringLiteral("(copy made at %1 s, put in place at %2 s; floor: the upgrade in place)")
                        .arg(median(copied) / 1000, 0, 'f', 1)
                        .arg(median(placed) / 1000, 0, 'f', 1)));
    report("  the same, beside a plain isql UPDATE", median(openings), median(plain), NoTarget, UpgradeFactor);
}

} // namespace

int main(int argc, char *argv[])
{
    qtHandler = qInstallMessageHandler(dropOffscreenNoise);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::printf("usage: bench_largeoffice LARGE.FDB   (make it with scripts/largeoffice.sh)\n");
        return 2;
    }
    const QFileInfo file(QString::fromLocal8Bit(argv[1]));
    if (!file.exists()) {
        std::printf("no database at %s\n", argv[1]);
        return 2;
    }
    DataFolder::prepareDatabaseEngine();
    if (argc == 4 && qstrcmp(argv[2], "--startup") == 0)
        return qstrcmp(argv[3], "floor") == 0 ? runStartUpFloor(file.absoluteFilePath()) : runStartUp();
    if (argc == 4 && qstrcmp(argv[2], "--collect") == 0)
        return qstrcmp(argv[3], "floor") == 0 ? runCollectFloor(file.absoluteFilePath()) : runCollect(file);
    if (argc == 4 && qstrcmp(argv[2], "--opening") == 0)
        return runOpening(file, QString::fromLatin1(argv[3]));
    if (argc == 3 && qstrcmp(argv[2], "--openings") == 0) {
        reportOpenings(file);
        return benchVerdict();
    }
    if (argc == 4)
        return runChild(file, QString::fromLatin1(argv[2]), QString::fromLatin1(argv[3]));

    QSqlDatabase floorDb = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("floor"));
    floorDb.setDatabaseName(file.absoluteFilePath());
    floorDb.setUserName(QStringLiteral("SYSDBA"));
    floorDb.setPassword(QStringLiteral("masterkey"));
    const double connectMs = elapsedMs([&floorDb] { floorDb.open(); });
    if (!floorDb.isOpen()) {
        std::printf("cannot open %s: %s\n", argv[1], qPrintable(floorDb.lastError().text()));
        return 2;
    }
    const auto count = [&floorDb](const char *table) {
        QSqlQuery query(floorDb);
        query.exec(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        return query.next() ? query.value(0).toLongLong() : -1;
    };
    std::printf("%s: %lld apartments, %lld tenants, %lld charges, %lld payments, %lld cashbook rows\n",
                qPrintable(file.fileName()), count("apartments"), count("tenants"), count("charges"),
                count("payments"), count("cashbook"));
    if (busyTenant(floorDb) < 0)
        std::printf("no busy tenant (T-BUSY): make the office again with scripts/largeoffice.sh\n");
    std::printf("\n");

    // ---- First opens, each in a fresh process. The embedded engine lets one process at a time have
    // the file open, so this one lets it go meanwhile.
    floorDb.close();
    reportFirstOpens(file);
    std::printf("\n");
    reportOnCopies(file);
    std::printf("\n");
    reportOpenings(file);
    std::printf("\n");
    floorDb.open();

    const double baseMemory = residentMb();

    // ---- Log-in: the hub opens every model, the log-in dialog finds the user. The first log-in of
    // the run is shown apart; the target answers to the middle of several, each on a hub of its own.
    XDataSource *hub = nullptr;
    const auto logIn = [&] {
        if (hub) {
            hub->closeDatabase();
            delete hub;
        }
        double ms = 0;
        hub = openHub(file, &ms);
        return ms;
    };
    const double firstLogIn = logIn();
    std::printf("%-46s %9.1f ms\n", "log-in, the first of the run", firstLogIn);
    report("log-in: hub opened, user found", median(Runs, logIn), connectMs, LoginTargetMs, 0);

    // ---- Owners.
    auto *owners = new OwnersForm(hub);
    owners->show();
    {
        auto *edit = owners->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        owners->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(1);
        const QString search = QStringLiteral("select * from owners where lower(name) like '%%1%' order by oid");
        report("owners: type \"tana\"", typingMs(edit, QStringLiteral("tana")),
               floorMs({search.arg(QStringLiteral("tana"))}), NoTarget, TypingFactor);
        {
            // The same keys with the search held back: what echoing four letters in the box costs,
            // which no statement can shorten. Shown, not a target.
            auto *timer = edit->findChild<QTimer *>(QStringLiteral("searchTimer"));
            timer->blockSignals(true);
            const double echoMs = typingMs(edit, QStringLiteral("tana"));
            timer->blockSignals(false);
            settledMs([edit] { edit->clear(); });
            std::printf("%-46s %9.1f ms   (the box alone, not a target)\n", "owners: the four keys, no search", echoMs);
        }
        report("owners: empty the search", emptiedMs(edit, QStringLiteral("tana")),
               floorMs({QStringLiteral("select * from owners order by oid")}));
        report("owners: move the current row",
               walkMs(owners->findChild<QTableView *>(QStringLiteral("tableView")), 1),
               floorMs({QStringLiteral("select * from owners where oid = 7")}, 1));
    }

    // ---- Buildings.
    auto *buildings = new BuildingsForm(hub);
    buildings->show();
    {
        auto *edit = buildings->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        report("buildings: type \"mapl\"", typingMs(edit, QStringLiteral("mapl")),
               floorMs({BuildingsList.arg(QStringLiteral("where lower(b.description) like '%mapl%'"))}), NoTarget,
               TypingFactor);
        report("buildings: empty the search", emptiedMs(edit, QStringLiteral("mapl")),
               floorMs({BuildingsList.arg(QString())}));
        report("buildings: move the current row",
               walkMs(buildings->findChild<QTableView *>(QStringLiteral("tableView")), 1),
               floorMs({QStringLiteral("select * from buildings where buildid = 7")}, 1));
    }

    // ---- Apartments.
    auto *apartments = new ApartmentsForm(hub, nullptr);
    apartments->show();
    {
        auto *edit = apartments->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        apartments->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(3);
        report("apartments: type \"smit\"", typingMs(edit, QStringLiteral("smit")),
               floorMs({ApartmentsList.arg(QStringLiteral("where lower(t.lastname) like '%smit%'"))}), NoTarget,
               TypingFactor);
        report("apartments: empty the search", emptiedMs(edit, QStringLiteral("smit")),
               floorMs({ApartmentsList.arg(QString())}));
        report("apartments: show all", median(Runs, [apartments] {
                   return windowMs([apartments] {
                       apartments->findChild<QPushButton *>(QStringLiteral("pushButton_9"))->click();
                   });
               }),
               floorMs({ApartmentsList.arg(QString())}));
        auto *view = apartments->findChild<QTableView *>(QStringLiteral("tableView"));
        report("apartments: move the current row", walkMs(view, 4), floorMs({Bills}));
        report("apartments: refill the tree",
               median(Runs, [apartments] { return windowMs([apartments] { apartments->refreshBuildings(); }); }),
               floorMs({Tree}, AllRows));
        // Each run chooses another owner, and then one of his buildings, as a user going down the tree.
        auto *treeWidget = apartments->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        QTreeWidgetItem *ownerNodes = treeWidget->topLevelItem(0);
        int run = 0;
        report("apartments: choose an owner in the tree", median(Runs, [&] {
                   return windowMs([&] { treeWidget->setCurrentItem(ownerNodes->child(100 + run++)); });
               }),
               floorMs({ApartmentsList.arg(
                   QStringLiteral("where oid = %1").arg(ownerNodes->child(100)->data(0, Qt::UserRole).toInt()))}));
        run = 0;
        report("apartments: choose a building in the tree", median(Runs, [&] {
                   QTreeWidgetItem *owner = ownerNodes->child(100 + run++);
                   return windowMs([&] { treeWidget->setCurrentItem(owner->child(run % owner->childCount())); });
               }),
               floorMs({ApartmentsList.arg(QStringLiteral("where oid = %1 and bid = %2")
                                               .arg(ownerNodes->child(100)->data(0, Qt::UserRole).toInt())
                                               .arg(ownerNodes->child(100)->child(1)->data(0, Qt::UserRole + 1).toInt()))}));
    }

    // ---- Users.
    WorkersForm *users = nullptr;
    report("users: open again", openMs<WorkersForm>(users, [hub] { return new WorkersForm(hub); }),
           floorMs({QStringLiteral("select * from users order by lastname")}));
    report("users: move the current row", walkMs(users->findChild<QTableView *>(QStringLiteral("tableView")), 1),
           floorMs({QStringLiteral("select * from users where wid = 1")}, 1));
    {
        // What the window costs before its first row, which no statement can shorten: beside a floor
        // of a fraction of a millisecond it is most of the figure above. Shown, not a target.
        QSqlTableModel *model = hub->usersModel();
        model->setFilter(QStringLiteral("1 = 0"));
        WorkersForm *bare = nullptr;
        const double bareMs = openMs<WorkersForm>(bare, [hub] { return new WorkersForm(hub); });
        delete bare;
        model->setFilter(QString());
        std::printf("%-46s %9.1f ms   (the window alone, not a target)\n", "users: open with no rows", bareMs);
    }

    // ---- Tenants.
    auto *tenants = new TenantsForm(hub);
    tenants->show();
    {
        auto *edit = tenants->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        tenants->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(2);
        report("tenants: type \"smit\"", typingMs(edit, QStringLiteral("smit")),
               floorMs({TenantsList.arg(QStringLiteral("where lower(lastname) like '%smit%'")),
                        QStringLiteral("select * from deposits where tid = 9")}),
               NoTarget, TypingFactor);
        report("tenants: empty the search", emptiedMs(edit, QStringLiteral("smit")),
               floorMs({TenantsList.arg(QString()), QStringLiteral("select * from deposits where tid = 1")}));
        report("tenants: move the current row",
               walkMs(tenants->findChild<QTableView *>(QStringLiteral("tableView")), 1),
               floorMs({QStringLiteral("select * from deposits where tid = 7")}));
    }

    // ---- Cashbook.
    auto *cashbook = new CashbookForm(hub);
    cashbook->show();
    {
        auto *edit = cashbook->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        auto *field = cashbook->findChild<QComboBox *>(QStringLiteral("comboBox"));
        field->setCurrentIndex(1);
        // Text found in a tenth of the entries: a text found nowhere makes the statement read the
        // whole cashbook in date order, seconds that no window can shorten.
        report("cashbook: type \"s-00\" (description)", typingMs(edit, QStringLiteral("s-00")),
               floorMs({CashbookList.arg(QStringLiteral("where lower(c.description) like '%s-00%'"))}), NoTarget,
               TypingFactor);
        report("cashbook: empty the search", emptiedMs(edit, QStringLiteral("s-00")),
               floorMs({CashbookList.arg(QString())}));
        // Text that one apartment's entries hold, which the statement reads the whole cashbook for.
        const double fewFloor = floorMs({CashbookList.arg(QStringLiteral("where lower(c.description) like '%00123%'"))});
        report("cashbook: type \"00123\" (description, few)", typingMs(edit, QStringLiteral("00123")), fewFloor,
               fewFloor + SearchMarginMs, 0);
        // A date is typed whole; the list follows once it reads as one. A day of 2,001 entries: the
        // eleventh of the third month of the office's leases.
        field->setCurrentIndex(4);
        QSqlQuery first(floorDb);
        first.exec(QStringLiteral("select min(leasestart) from agreements"));
        const QDate day = (first.next() ? first.value(0).toDate() : QDate(2022, 1, 1)).addMonths(2).addDays(10);
        const QString typedDay = ShortDate::toText(day);
        reportSearch(qPrintable(QStringLiteral("cashbook: type the date \"%1\"").arg(typedDay)), typingMs(edit, typedDay),
                     floorMs({CashbookList.arg(QStringLiteral("where c.tdate = '%1'").arg(XDataSource::toSqlDate(day)))}),
                     typedDay.size());
        // A suite that eleven apartments hold, and one that a tenth of them do.
        field->setCurrentIndex(3);
        reportSearch("cashbook: type \"0012\" (suite)", typingMs(edit, QStringLiteral("0012")),
                     floorMs({CashbookBySuite.arg(QStringLiteral("0012"))}), 4);
        reportSearch("cashbook: type \"s-00\" (suite)", typingMs(edit, QStringLiteral("s-00")),
                     floorMs({CashbookList.arg(QStringLiteral("where lower(a.suite) like '%s-00%'"))}), 4);
        settledMs([edit] { edit->clear(); });
    }

    const double memory = residentMb();
    std::printf("%-46s %9.0f MB   before log-in %4.0f MB %14s\n", "memory: hub and the six windows", memory,
                baseMemory, targetMark(memory < MemoryTargetMb));
    const int verdict = benchVerdict();

    delete cashbook;
    delete tenants;
    delete users;
    delete apartments;
    delete buildings;
    delete owners;
    hub->closeDatabase();
    delete hub;
    return verdict;
}
