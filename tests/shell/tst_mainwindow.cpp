/*
 * Drives program start-up and the main window the way a user would, with the window's modal
 * dialogs answered by queued handlers. Each test builds an Office, a private data folder holding
 * fresh copies of the delivered databases. It queues answers for the database chooser and log-in
 * before the code that shows them runs. It then reaches commands by menu action name or side-bar
 * item name and checks what they leave behind: texts recorded by MsgBox in test mode, pages in the
 * MDI area, visible pop-ups, rows in the database. All tests share MsgBox's record, a fixed Today
 * and a version address on a closed loopback port, which init, cleanup and initTestCase reset
 * between them.
 */
#include "testhub.h"
#include "localeamounts.h"

#include "datahub/logindialog.h"
#include "datahub/msgbox.h"
#include "base/today.h"
#include "datahub/xdatasource.h"
#include "platform/datafolder.h"
#include "shell/chooosedatadialog.h"
#include "shell/mainwindow.h"
#include "shell/notificationdialog.h"
#include "shell/outlookengine.h"
#include "shell/programstart.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QPushButton>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

using RightSetter = void (XDataSource::*)(bool);
// This lets a pointer to one of XDataSource's right setters be a column of a data table, fetched
// by QFETCH and called through ->*.
Q_DECLARE_METATYPE(RightSetter)
Q_DECLARE_METATYPE(OutlookEngine::Command)

namespace {

// The gate's exact refusal text. Each refusal is counted by comparing shown texts with it.
const QString kRefusal = QStringLiteral("You are not permitted to access this area");

// The handler is queued before the chooser appears, because the chooser is modal and runs while
// ProgramStart::run or the window's constructor is under way. With demo false, the second radio
// button is checked, which the backup test shows leads to DATA.FDB. then runs after the OK click,
// so the answer to the next dialog is queued only once the chooser is gone.
void answerChooser(bool demo, const std::function<void()> &then = {})
{
    whenModal<QWidget>([demo, then](QWidget *modal) {
        auto *chooser = qobject_cast<ChoooseDataDialog *>(modal);
        if (!chooser) {
            qWarning() << "expected the database chooser, got" << modal;
            return;
        }
        if (!demo)
            chooser->findChild<QRadioButton *>(QStringLiteral("radioButton_2"))->setChecked(true);
        dialogButton(chooser, QDialogButtonBox::Ok)->click();
        if (then)
            then();
    });
}

// An empty id presses pushButton_2 instead of logging in, which refusedLogInEndsWithZero shows
// ends the program with 0.
void answerLogIn(const QString &userId)
{
    whenModal<QWidget>([userId](QWidget *modal) {
        auto *logIn = qobject_cast<LogInDialog *>(modal);
        if (!logIn) {
            qWarning() << "expected the log-in, got" << modal;
            return;
        }
        if (userId.isEmpty()) {
            logIn->findChild<QPushButton *>(QStringLiteral("pushButton_2"))->click();
            return;
        }
        logIn->findChild<QLineEdit *>(QStringLiteral("id"))->setText(userId);
        logIn->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    });
}

// Rejects every modal dialog but the database chooser that comes up while it lives, for commands
// that open one.
class ModalCloser
{
public:
    // Every 20 ms this rejects whatever modal dialog is active and records its class. The chooser
    // is spared because answerChooser answers it. An empty seen() therefore means no other dialog
    // came up, and a dialog that should not have come up cannot hang the test.
    ModalCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && !qobject_cast<ChoooseDataDialog *>(dialog)) {
                m_seen << dialog->metaObject()->className();
                dialog->reject();
            }
        });
        m_timer.start(20);
    }
    QStringList seen() const { return m_seen; }

private:
    QTimer m_timer;
    QStringList m_seen;
};

// A data folder of the test's own, holding fresh copies of the named delivered databases.
class Office
{
public:
    // The environment variable is set before DataFolder is asked for its path. Each copy is made
    // readable and writable by the owner, whatever the permissions of the built file, because the
    // tests write to the databases.
    explicit Office(const QStringList &files = {QStringLiteral("DEMO.FDB"), QStringLiteral("DATA.FDB")})
    {
        qputenv("VELLORAN_DOCUMENTS", QFile::encodeName(m_docs.path()));
        QDir().mkpath(DataFolder::path());
        for (const QString &file : files) {
            QFile::copy(TestDatabase::builtDatabase(file), DataFolder::filePath(file));
            QFile::setPermissions(DataFolder::filePath(file), QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    // The body runs before m_docs is destroyed, so the connection is released while the copied
    // databases still exist.
    ~Office() { releaseConnection(); }

private:
    QTemporaryDir m_docs;
};

// The chooser's answer must be queued before the window is made, since it comes up while the
// window is built.
std::unique_ptr<MainWindow> openWindow(bool demo = true)
{
    answerChooser(demo);
    return std::make_unique<MainWindow>();
}

// Goes through all twelve setters via pointers to members, so each test starts from a user with no
// rights and grants only the one it tests.
void withdrawAllRights(XDataSource *hub)
{
    for (RightSetter set : {&XDataSource::setCanSetOptions, &XDataSource::setCanModifyUsers,
                            &XDataSource::setCanReceivePayments, &XDataSource::setCanVoidPayments,
                            &XDataSource::setCanManageTenants, &XDataSource::setCanManageBuildings,
                            &XDataSource::setCanManageApartments, &XDataSource::setCanUseCashbook,
                            &XDataSource::setCanManageEquipment, &XDataSource::setCanManageOwners,
                            &XDataSource::setCanUseEmail, &XDataSource::setCanViewReports})
        (hub->*set)(false);
}

// Runs a command the way the user reaches it: a menu action by its object name, or a side-bar
// item by its name through the engine the side bar talks to.
void runCommand(MainWindow *window, const QString &name)
{
    // Menu actions are named by their object names, which all start with action. Side-bar items
    // use names such as mainOwners. QVERIFY fails and returns only from this helper, and QtTest
    // still records the failure for the running test.
    if (name.startsWith(QLatin1String("action"))) {
        auto *action = window->findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        action->trigger();
        return;
    }
    auto *sideBar = window->findChild<QQuickWidget *>(QStringLiteral("quickWidget"));
    // The side bar's engine is reached through the QML context property xEngine. outAction is
    // invoked by name, just as a click in the side bar would do.
    QObject *engine = sideBar->rootContext()->contextProperty(QStringLiteral("xEngine")).value<QObject *>();
    QVERIFY(engine);
    QVERIFY(QMetaObject::invokeMethod(engine, "outAction", Q_ARG(QString, name)));
}

// Only visible pop-ups count. One closed by the user or by cleanup no longer shows here.
QList<NotificationDialog *> openPopups()
{
    QList<NotificationDialog *> popups;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *popup = qobject_cast<NotificationDialog *>(w))
            if (popup->isVisible())
                popups << popup;
    return popups;
}

// A one-request web server on the loopback interface, answering with a fixed status and body.
class VersionServer : public QObject
{
public:
    // Listening without a port lets the system pick a free one, which url() reports. Request bytes
    // build up until the blank line that ends the headers. Then the fixed status, with reason X,
    // is sent with the body and a Content-Length, and the connection is closed.
    VersionServer(int status, const QByteArray &body)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this, status, body] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, status, body] {
                m_request += socket->readAll();
                if (!m_request.contains("\r\n\r\n"))
                    return;
                socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\n"
                              + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/version.php").arg(m_server.serverPort())); }
    // Holds everything received, so the test can check the request line and headers the window
    // sent.
    QByteArray request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_request;
};

// QDesktopServices calls a handler method by its name, so open must be a slot. Every URL it is
// given is recorded here in place of being opened.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void missingDatabaseEndsTheRun();
    void failedConnectShowsTheReason_data();
    void failedConnectShowsTheReason();
    void refusedLogInEndsWithZero();
    void firstShowWorkRunsOnce();
    void scenesLoadAndSectionsSwitch();
    void gateRefusesAndAdmitsByRight_data();
    void gateRefusesAndAdmitsByRight();
    void pageIsBuiltOnceAndShownAgain();
    void logOffClosesPages_data();
    void logOffClosesPages();
    void logInStartsEveryPageUnfiltered();
    void sideBarNamesMapToCommands_data();
    void sideBarNamesMapToCommands();
    void backupStartsStowhandWithDatabaseName_data();
    void backupStartsStowhandWithDatabaseName();
    void helpFileMissingIsReported();
    void startupNotices_data();
    void startupNotices();
    void versionReplyParsing_data();
    void versionReplyParsing();
    void versionCheckOverLoopback_data();
    void versionCheckOverLoopback();
    void recordIncomeAndExpenseOpenOnTheirKind_data();
    void recordIncomeAndExpenseOpenOnTheirKind();
};

void TestMainWindow::initTestCase()
{
    MsgBox::setTestMode(true);
    // Registers the type so that QSignalSpy can record the reply that
    // QNetworkAccessManager::finished carries.
    qRegisterMetaType<QNetworkReply *>();
    // No test may reach the real version page.
    qputenv("VELLORAN_VERSION_URL", "http://127.0.0.1:1/version.php");
}

void TestMainWindow::init()
{
    MsgBox::clearShown();
    // Every test starts on 2021-06-01, so anything dated is due or not due the same way on every
    // run.
    Today::set(QDate(2021, 6, 1));
}

void TestMainWindow::cleanup()
{
    Today::reset();
    // Pop-ups have no parent, as startupNotices checks, so they outlive the window and must be
    // closed here before the next test counts them.
    for (NotificationDialog *popup : openPopups())
        popup->close();
}

void TestMainWindow::missingDatabaseEndsTheRun()
{
    // Only the working database is copied, but the chooser asks for the demonstration one. The run
    // ends with 1 and one message, and no connection is left behind.
    Office office({QStringLiteral("DATA.FDB")});
    answerChooser(true);
    QCOMPARE(ProgramStart::run(nullptr), 1);
    QCOMPARE(MsgBox::shownTexts(), QStringList{QStringLiteral("Missing database")});
    QVERIFY(!QSqlDatabase::contains());
}

void TestMainWindow::failedConnectShowsTheReason_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a database") << "garbage";
    // The engine opens it, but its first table cannot be read: the connection itself has no error.
    QTest::newRow("database cut to half") << "cut";
    // Another program holds the office's file, which the engine says in its own terms.
    QTest::newRow("open in another program") << "held";
}

void TestMainWindow::failedConnectShowsTheReason()
{
    QFETCH(QString, damage);
    // For garbage, no copy is made. The file is written fresh below under the demonstration
    // database's name.
    Office office{damage != "garbage" ? QStringList{QStringLiteral("DEMO.FDB")} : QStringList()};
    QFile file(DataFolder::filePath(QStringLiteral("DEMO.FDB")));
    QProcess holder;
    if (damage == "held") {
        // The holder opens the same file with the engine's interactive tool and is left running,
        // so the file stays held while the program tries to connect. The check allows 20 seconds
        // for the descriptor to appear.
        holder.start("isql-fb", {"-q", "-user", "SYSDBA", file.fileName()});
        // isql keeps its answers until it ends; that it holds the file shows among its descriptors.
        QTRY_VERIFY_WITH_TIMEOUT(QProcess::execute("sh", {"-c", QString("ls -l /proc/%1/fd | grep -q DEMO.FDB")
                                                                    .arg(holder.processId())}) == 0, 20000);
    } else if (damage == "cut") {
        // Halving the file leaves a header the engine accepts, with tables it cannot read.
        QVERIFY(file.resize(file.size() / 2));
    } else {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a database");
        file.close();
    }

    // A log-in dialog must not follow; if one came up anyway, the test notices instead of hanging.
    ModalCloser closer;
    answerChooser(true);
    QCOMPARE(ProgramStart::run(nullptr), 1);
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    const QString text = MsgBox::shownTexts().constFirst();
    QVERIFY2(text.startsWith(QLatin1String("Unable to connect: ")), qPrintable(text));
    // The reason must follow the prefix: a bare prefix with nothing after it fails.
    QVERIFY(text.size() > int(qstrlen("Unable to connect: ")));
    if (damage == "held")
        QCOMPARE(text, QString("Unable to connect: The office's database is already open in another Velloran "
                               "window. Close it there, or use that window."));
    QVERIFY(closer.seen().isEmpty());
    // Closing the tool's input lets it end. For the other rows the process never started, and the
    // wait returns at once.
    holder.closeWriteChannel();
    holder.waitForFinished();
}

void TestMainWindow::refusedLogInEndsWithZero()
{
    Office office;
    answerChooser(true, [] { answerLogIn(QString()); });
    // A refused log-in is an ordinary end, with exit code 0 and no message.
    QCOMPARE(ProgramStart::run(nullptr), 0);
    QVERIFY(MsgBox::shownTexts().isEmpty());
}

void TestMainWindow::firstShowWorkRunsOnce()
{
    Office office;
    auto window = openWindow();
    QVERIFY(window->isDatabaseOpen());
    QSqlQuery setup;
    // Setup row 1 holds the company name. The window shows it once it is shown, after its model is
    // selected again.
    QVERIFY(setup.exec(QStringLiteral("update setup set textvalue = 'Harbour Lets' where setid = 1")));
    window->dataSource()->setupModel()->select();

    window->show();
    QCOMPARE(window->dataSource()->companyName(), QStringLiteral("Harbour Lets"));
    auto *timer = window->findChild<QTimer *>(QStringLiteral("finishTimer"));
    // The remaining start-up work is put off by 2 seconds, on a single-shot timer started by the
    // first show.
    QVERIFY(timer && timer->isActive() && timer->isSingleShot());
    QCOMPARE(timer->interval(), 2000);
    // The recurring-charge run has closed its transaction, so the next writer can open one.
    QVERIFY(QSqlDatabase::database().transaction());
    QVERIFY(QSqlDatabase::database().rollback());

    // Showing the window again (after minimising, after a new log-in) repeats nothing.
    timer->stop();
    window->dataSource()->setCompanyName(QStringLiteral("kept"));
    window->hide();
    window->show();
    QCOMPARE(window->dataSource()->companyName(), QStringLiteral("kept"));
    QVERIFY(!timer->isActive());
}

void TestMainWindow::scenesLoadAndSectionsSwitch()
{
    Office office;
    auto window = openWindow();
    window->resize(1200, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    auto *topBar = window->findChild<QQuickWidget *>(QStringLiteral("quickWidget_2"));
    auto *sideBar = window->findChild<QQuickWidget *>(QStringLiteral("quickWidget"));
    QCOMPARE(topBar->status(), QQuickWidget::Ready);
    QCOMPARE(sideBar->status(), QQuickWidget::Ready);
    QVERIFY(topBar->errors().isEmpty());
    QVERIFY(sideBar->errors().isEmpty());
    // The bars' sizes are fixed and do not follow the window's size of 1200 by 800.
    QCOMPARE(sideBar->width(), 280);
    QCOMPARE(topBar->height(), 50);

    QObject *userText = topBar->rootObject()->findChild<QObject *>(QStringLiteral("userText"));
    QVERIFY(userText);
    QCOMPARE(userText->property("text").toString(), QStringLiteral("Demonstration database"));

    QQuickItem *root = sideBar->rootObject();
    auto *mainList = root->findChild<QQuickItem *>(QStringLiteral("mainList"));
    auto *lettersList = root->findChild<QQuickItem *>(QStringLiteral("lettersList"));
    QVERIFY(mainList && lettersList);
    QVERIFY(mainList->isVisible());
    QVERIFY(!lettersList->isVisible());
    QCOMPARE(mainList->property("count").toInt(), 8);

    // The Letters header is the last one, at the foot of the bar.
    QTest::mouseClick(sideBar, Qt::LeftButton, Qt::NoModifier, QPoint(140, sideBar->height() - 16));
    QTRY_VERIFY(lettersList->isVisible());
    QVERIFY(!mainList->isVisible());
    QCOMPARE(lettersList->property("count").toInt(), 3);

    // y 15 falls on the first header, which brings the main list back.
    QTest::mouseClick(sideBar, Qt::LeftButton, Qt::NoModifier, QPoint(140, 15));
    QTRY_VERIFY(mainList->isVisible());
    QVERIFY(!lettersList->isVisible());
}

void TestMainWindow::gateRefusesAndAdmitsByRight_data()
{
    QTest::addColumn<QString>("command");
    // The one right that admits the command. Several commands share a right, and vendors are
    // admitted by the apartments right.
    QTest::addColumn<RightSetter>("grant");

    const struct {
        const char *command;
        RightSetter grant;
    } rows[] = {
        {"action_Oweners", &XDataSource::setCanManageOwners},
        {"mainOwners", &XDataSource::setCanManageOwners},
        {"action_Buildings_2", &XDataSource::setCanManageBuildings},
        {"mainBuildings", &XDataSource::setCanManageBuildings},
        {"action_Apartments_2", &XDataSource::setCanManageApartments},
        {"mainApartments", &XDataSource::setCanManageApartments},
        {"action_Vendors_2", &XDataSource::setCanManageApartments},
        {"mainVendors", &XDataSource::setCanManageApartments},
        {"action_Tenants_2", &XDataSource::setCanManageTenants},
        {"mainTenants", &XDataSource::setCanManageTenants},
        {"action_Equipment_Manager", &XDataSource::setCanManageEquipment},
        {"mainEquipment", &XDataSource::setCanManageEquipment},
        {"action_Cashbook_2", &XDataSource::setCanUseCashbook},
        {"accCashbook", &XDataSource::setCanUseCashbook},
        {"action_Cashbook_Categories", &XDataSource::setCanUseCashbook},
        {"sysCategories", &XDataSource::setCanUseCashbook},
        {"accRecordExpense", &XDataSource::setCanUseCashbook},
        {"accRecordIncome", &XDataSource::setCanUseCashbook},
        {"action_Users", &XDataSource::setCanModifyUsers},
        {"sysUsers", &XDataSource::setCanModifyUsers},
        {"sysRentFreq", &XDataSource::setCanReceivePayments},
        {"action_Adjust_Rental_Rate", &XDataSource::setCanReceivePayments},
        {"otherAdjust", &XDataSource::setCanReceivePayments},
        {"accPaymentHistory", &XDataSource::setCanReceivePayments},
        {"accCollectRent", &XDataSource::setCanReceivePayments},
        {"action_Lease_Terms", &XDataSource::setCanManageTenants},
        {"sysLeaseTerms", &XDataSource::setCanManageTenants},
        {"action_Credit_Cards", &XDataSource::setCanManageTenants},
        {"sysCreditCards", &XDataSource::setCanManageTenants},
        {"letterLate", &XDataSource::setCanUseEmail},
        {"letterLease", &XDataSource::setCanUseEmail},
        {"letterCustom", &XDataSource::setCanUseEmail},
        {"action_Send", &XDataSource::setCanUseEmail},
        {"emailSendLate", &XDataSource::setCanUseEmail},
        {"action_Configure", &XDataSource::setCanUseEmail},
        {"emailConfigureLate", &XDataSource::setCanUseEmail},
        {"action_Send_2", &XDataSource::setCanUseEmail},
        {"emailSendExpiring", &XDataSource::setCanUseEmail},
        {"action_Configure_2", &XDataSource::setCanUseEmail},
        {"emailConfigureExpiring", &XDataSource::setCanUseEmail},
        {"action_Send_3", &XDataSource::setCanUseEmail},
        {"emailSendCustom", &XDataSource::setCanUseEmail},
        {"action_Configure_3", &XDataSource::setCanUseEmail},
        {"emailConfigureCustom", &XDataSource::setCanUseEmail},
        {"action_Options", &XDataSource::setCanSetOptions},
    };
    for (const auto &row : rows)
        QTest::newRow(row.command) << QString::fromLatin1(row.command) << row.grant;

    const char *reports[] = {
        "action_Payments_Report", "actionPayments_by_Tenants", "action_Late_Payment_List",
        "actionPayments_Summary_Report", "action_Tenant_List", "actionTenant_Details_Report", "action_Waitlist",
        "action_Owners_Report", "action_Buildings_List", "actionBuildings_by_Owner",
        "action_Apartments_List_Report", "action_Vacant_Apartments_Report", "action_Occupied_Apartments_Report",
        "action_Cashbook_Report", "action_Income_by_Building", "action_Expense_by_Building",
        "actionIncome_by_Tenant", "actionExpense_by_Te_nant", "actionExpense_by_Vendors", "action_Vendors",
        "action_Equipments", "action_Lease_Expiry_Dates", "action_Expired_Leases_Report",
        "actionExpiring_Leases_this_Month", "action_Maintenance_by_Apartment", "actionMaintenance_by_Building",
        "actionMaintenance_by_Vendor", "action_Late_Payment_List_2"};
    // Every report is admitted by the reports right alone.
    for (const char *report : reports)
        QTest::newRow(report) << QString::fromLatin1(report) << RightSetter(&XDataSource::setCanViewReports);
}

void TestMainWindow::gateRefusesAndAdmitsByRight()
{
    QFETCH(QString, command);
    QFETCH(RightSetter, grant);

    Office office;
    auto owner = openWindow();
    MainWindow *window = owner.get();
    QVERIFY(window->isDatabaseOpen());
    XDataSource *hub = window->dataSource();
    ModalCloser closer;

    withdrawAllRights(hub);
    runCommand(window, command);
    // With every right withdrawn, exactly one refusal is shown, and no dialog or page of the
    // command comes up.
    QCOMPARE(MsgBox::shownTexts(), QStringList{kRefusal});
    QVERIFY(closer.seen().isEmpty());

    MsgBox::clearShown();
    (hub->*grant)(true);
    // Once granted, the command may open a dialog, which the closer rejects. Only the absence of
    // the refusal is checked.
    runCommand(window, command);
    QVERIFY2(!MsgBox::shownTexts().contains(kRefusal), qPrintable(MsgBox::shownTexts().join('|')));
    // Rights are withdrawn again so the granted one does not carry over while the window is torn
    // down.
    withdrawAllRights(hub);
}

void TestMainWindow::pageIsBuiltOnceAndShownAgain()
{
    Office office;
    auto window = openWindow();
    window->show();
    window->dataSource()->setCanManageOwners(true);
    auto *area = window->findChild<QMdiArea *>(QStringLiteral("mdiArea"));

    runCommand(window.get(), QStringLiteral("action_Oweners"));
    QCOMPARE(area->subWindowList().size(), 1);
    QMdiSubWindow *page = area->subWindowList().constFirst();
    QCOMPARE(page->windowTitle(), QStringLiteral("Owners"));
    // Closing does not destroy the page: the same pointer is found in the area when the side bar
    // opens it again.
    page->close();

    runCommand(window.get(), QStringLiteral("mainOwners"));
    QCOMPARE(area->subWindowList().size(), 1);
    QCOMPARE(area->subWindowList().constFirst(), page);
    // The page is shown again maximized, not built a second time.
    QVERIFY(page->isVisible() && page->isMaximized());
}

void TestMainWindow::logOffClosesPages_data()
{
    QTest::addColumn<QString>("nextUser");
    QTest::addColumn<bool>("windowStays");
    QTest::newRow("next user logs in") << QStringLiteral("ADMIN") << true;
    QTest::newRow("log-in refused") << QString() << false;
}

void TestMainWindow::logOffClosesPages()
{
    QFETCH(QString, nextUser);
    QFETCH(bool, windowStays);

    Office office;
    auto window = openWindow();
    window->show();
    window->dataSource()->setCanManageOwners(true);
    window->dataSource()->setCanManageBuildings(true);
    runCommand(window.get(), QStringLiteral("action_Oweners"));
    runCommand(window.get(), QStringLiteral("action_Buildings_2"));
    auto *area = window->findChild<QMdiArea *>(QStringLiteral("mdiArea"));
    QCOMPARE(area->subWindowList().size(), 2);

    answerLogIn(nextUser);
    // Log Off closes every page and then shows the log-in, which is answered by the handler queued
    // just before.
    runCommand(window.get(), QStringLiteral("action_Log_Off"));
    QVERIFY(area->subWindowList().isEmpty());
    // When the log-in is refused, the window is hidden and not left open without a user.
    QCOMPARE(window->isVisible(), windowStays);
}

void TestMainWindow::logInStartsEveryPageUnfiltered()
{
    Office office;
    auto window = openWindow();
    auto *area = window->findChild<QMdiArea *>(QStringLiteral("mdiArea"));
    const QMap<QString, QString> tables = {{"action_Tenants_2", "tenants"},   {"action_Oweners", "owners"},
                                           {"action_Buildings_2", "buildings"}, {"action_Vendors_2", "vendors"},
                                           {"action_Apartments_2", "apartments"}, {"action_Cashbook_2", "cashbook"}};
    // The first log-in gives ADMIN's rights; the second follows a search on every page.
    for (int logIn = 0; logIn < 2; ++logIn) {
        answerLogIn(QStringLiteral("ADMIN"));
        runCommand(window.get(), QStringLiteral("action_Log_Off"));
        for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
            runCommand(window.get(), it.key());
            QWidget *page = area->subWindowList().last()->widget();
            QAbstractItemModel *rows = child<QTableView>(page, "tableView")->model();
            // The row count is taken from the table itself, so the page must show every row before
            // the search.
            QSqlQuery count(QStringLiteral("select count(*) from ") + it.value());
            QVERIFY(count.next() && child<QLineEdit>(page, "lineEdit")->text().isEmpty());
            QCOMPARE(rows->rowCount(), count.value(0).toInt());
            QTest::keyClicks(child<QLineEdit>(page, "lineEdit"), "zzz");
            // The search is applied by the page itself and not at once, so the count is read only
            // after the wait.
            waitForSearch(page);
            QCOMPARE(rows->rowCount(), 0);
        }
    }
}

void TestMainWindow::sideBarNamesMapToCommands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<OutlookEngine::Command>("command");
    using C = OutlookEngine::Command;
    const struct {
        const char *name;
        C command;
    } rows[] = {
        {"mainTenants", &MainWindow::openTenants},
        {"mainOwners", &MainWindow::openOwners},
        {"mainBuildings", &MainWindow::openBuildings},
        {"mainApartments", &MainWindow::openApartments},
        {"mainEquipment", &MainWindow::openEquipment},
        {"mainVendors", &MainWindow::openVendors},
        {"mainTodolist", &MainWindow::openToDoList},
        {"mainHelp", &MainWindow::openHelp},
        {"accCashbook", &MainWindow::openCashbook},
        {"accCollectRent", &MainWindow::collectRent},
        {"accRecordExpense", &MainWindow::recordExpense},
        {"accRecordIncome", &MainWindow::recordIncome},
        {"accPaymentHistory", &MainWindow::openPaymentHistory},
        {"sysUsers", &MainWindow::openUsers},
        {"sysCategories", &MainWindow::openCashbookCategories},
        {"sysRentFreq", &MainWindow::openRentFrequencies},
        {"sysLeaseTerms", &MainWindow::openLeaseTerms},
        {"sysCreditCards", &MainWindow::openCreditCards},
        {"otherReminders", &MainWindow::openReminders},
        {"otherAdjust", &MainWindow::openAdjustRent},
        {"letterLate", &MainWindow::openLettersDialog},
        {"letterLease", &MainWindow::openLeaseAgreementLetter},
        {"letterCustom", &MainWindow::openCustomLetters},
        {"emailConfigureLate", &MainWindow::configureLateRentEmail},
        {"emailSendLate", &MainWindow::sendLateRentEmails},
        {"emailConfigureExpiring", &MainWindow::configureExpiringLeaseEmail},
        {"emailSendExpiring", &MainWindow::sendExpiringLeaseEmails},
        {"emailConfigureCustom", &MainWindow::configureCustomEmail},
        {"emailSendCustom", &MainWindow::sendCustomEmails},
        {"MainOwners", nullptr},
        {"mainowners", nullptr},
        {"", nullptr},
        {"mainOwners ", nullptr},
    };
    // Qt cannot name a row with an empty tag, so the empty name is shown as (empty).
    for (const auto &row : rows)
        QTest::newRow(*row.name ? row.name : "(empty)") << QString::fromLatin1(row.name) << row.command;
}

void TestMainWindow::sideBarNamesMapToCommands()
{
    QFETCH(QString, name);
    QFETCH(OutlookEngine::Command, command);
    // Names must match exactly. A change of case, a trailing blank or an empty name gives a null
    // command.
    QVERIFY(OutlookEngine::commandFor(name) == command);
}

void TestMainWindow::backupStartsStowhandWithDatabaseName_data()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("argument");
    QTest::newRow("demonstration") << true << QStringLiteral("DEMO.FDB");
    QTest::newRow("working") << false << QStringLiteral("DATA.FDB");
}

void TestMainWindow::backupStartsStowhandWithDatabaseName()
{
    QFETCH(bool, demo);
    QFETCH(QString, argument);

    Office office;
    auto window = openWindow(demo);
    QString program;
    QStringList arguments;
    int starts = 0;
    // The starter is replaced, so nothing is started. Each call records its program and arguments.
    window->setProgramStarter([&](const QString &p, const QStringList &a) {
        program = p;
        arguments = a;
        ++starts;
        return true;
    });
    // With every right withdrawn, the backup must still start, since it is not gated by any right.
    withdrawAllRights(window->dataSource());
    runCommand(window.get(), QStringLiteral("action_Backup"));
    QCOMPARE(starts, 1);
    // The backup program is looked for beside the application, and it is given only the open
    // database's file name.
    QCOMPARE(program, QCoreApplication::applicationDirPath() + QStringLiteral("/stowhand"));
    QCOMPARE(arguments, QStringList{argument});
    QVERIFY(MsgBox::shownTexts().isEmpty());
}

void TestMainWindow::helpFileMissingIsReported()
{
    Office office;
    auto window = openWindow();
    UrlCatcher catcher;
    // Any file URL the command opens comes here and not to the desktop, so the test can see
    // whether the help file was opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

    // The help file must not exist yet, so the first command meets the missing case.
    QVERIFY(!QFile::exists(MainWindow::helpFile()));
    runCommand(window.get(), QStringLiteral("action_Contents"));
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    QVERIFY(MsgBox::shownTexts().constFirst().contains(QLatin1String("velloran.chm")));
    QVERIFY(catcher.urls.isEmpty());

    MsgBox::clearShown();
    QFile help(MainWindow::helpFile());
    // An empty file is enough: only whether the file exists decides between the message and
    // opening it.
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    runCommand(window.get(), QStringLiteral("mainHelp"));
    QFile::remove(MainWindow::helpFile());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QVERIFY(MsgBox::shownTexts().isEmpty());
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(MainWindow::helpFile())});
}

void TestMainWindow::startupNotices_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<int>("popups");

    const QString expired = QStringLiteral("There are expired Leases! Press 'CTRL+E' to view them.");
    const QString late = QStringLiteral("There are late bills! Press 'CTRL+L' to view them.");

    // The lease and the bill end on 2021-01-01 and the reminder falls on that day. On 2020-06-01
    // nothing is due.
    QTest::newRow("nothing due yet") << QDate(2020, 6, 1) << QStringList() << QStringList() << 0;
    // Leases and bills count only strictly before today, so on their own day only the reminder
    // pops up.
    QTest::newRow("lease ends and bill falls due today") << QDate(2021, 1, 1) << QStringList() << QStringList() << 1;
    QTest::newRow("everything due") << QDate(2021, 6, 1) << QStringList() << QStringList{expired, late} << 1;
    // A bill with nothing left to pay is not late, even when it is long past due.
    QTest::newRow("paid bill is not late")
        << QDate(2021, 6, 1) << QStringList{QStringLiteral("update charges set amt = 0, paid = 500")}
        << QStringList{expired} << 1;
    QTest::newRow("reminder switched off")
        << QDate(2021, 6, 1) << QStringList{QStringLiteral("update reminders set reminder = 0")}
        << QStringList{expired, late} << 0;
    // Several due reminders share one pop-up, which may list either of them.
    QTest::newRow("two due reminders, one pop-up")
        << QDate(2021, 6, 1)
        << QStringList{QStringLiteral("insert into reminders (id, title, description, tdate, reminder) "
                                      "values (2, 'Gutters', 'Clear the gutters', '2021-02-01', 1)")}
        << QStringList{expired, late} << 1;
}

void TestMainWindow::startupNotices()
{
    QFETCH(QDate, today);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, notices);
    QFETCH(int, popups);

    Office office;
    // The welcome is switched off in the settings, so it does not add a text to the notices
    // compared below.
    QSettings(QStringLiteral("Morvessa"), QStringLiteral("Velloran 2021")).setValue(QStringLiteral("ShowWelcome"), false);
    // The working database carries no leases, bills or reminders of its own.
    auto window = openWindow(false);
    QVERIFY(exec(QStringLiteral("insert into tenants (tid, firstname, lastname) values (1, 'Ann', 'Lee')")));
    QVERIFY(exec(QStringLiteral("insert into agreements (rid, tid, apid, leasestart, leaseend) "
                                "values (1, 1, 1, '2020-01-01', '2021-01-01')")));
    QVERIFY(exec(QStringLiteral("insert into apartments (apid, tid, bid, suite, agreeid) values (1, 1, 1, '101', 1)")));
    QVERIFY(exec(QStringLiteral("insert into charges (chid, tid, apid, type, amt, fordate) "
                                "values (1, 1, 1, 'Rent', 500, '2021-01-01')")));
    QVERIFY(exec(QStringLiteral("insert into reminders (id, title, description, tdate, reminder) "
                                "values (1, 'Boiler', 'Service the boiler', '2021-01-01', 1)")));
    for (const QString &change : changes)
        QVERIFY(exec(change));

    // Today is moved only after the window exists, and finishInit is called directly, not left to
    // the two-second timer.
    Today::set(today);
    window->finishInit();
    QCOMPARE(MsgBox::shownTexts(), notices);
    QCOMPARE(openPopups().size(), popups);
    if (popups) {
        NotificationDialog *popup = openPopups().constFirst();
        // The pop-up has no parent and is not modal, so it neither blocks the window nor closes
        // with it.
        QVERIFY(!popup->parent());
        QVERIFY(!popup->isModal());
        QVERIFY(popup->text().contains(QLatin1String("Service the boiler"))
                || popup->text().contains(QLatin1String("Clear the gutters")));
        QVERIFY(popup->text().startsWith(QLatin1String("<b>")));
    }
}

void TestMainWindow::versionReplyParsing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("newer");
    // Bodies read as edition:build. Only edition 2021 counts, with a build greater than 20210008,
    // the number of the "same build" row.
    QTest::newRow("same build") << QByteArray("2021:20210008") << false;
    QTest::newRow("newer build") << QByteArray("2021:20210009") << true;
    QTest::newRow("much newer") << QByteArray("2021:20219999") << true;
    QTest::newRow("other edition") << QByteArray("2022:20220001") << false;
    QTest::newRow("no colon") << QByteArray("20210009") << false;
    QTest::newRow("not a number") << QByteArray("2021:soon") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("more parts") << QByteArray("2021:20210010:extra") << true;
    // Giving the length keeps the zero byte and the text after it in the array. A zero after the
    // build leaves the build readable, and a zero before the colon hides it.
    QTest::newRow("text after a zero byte") << QByteArray("2021:20210009\0garbage", 21) << true;
    QTest::newRow("zero byte hides the build") << QByteArray("2021\0:20210009", 14) << false;
}

void TestMainWindow::versionReplyParsing()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);
    QCOMPARE(MainWindow::isNewerVersion(body), newer);
}

void TestMainWindow::versionCheckOverLoopback_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("warned");
    QTest::newRow("newer version") << 200 << QByteArray("2021:20210009") << true;
    QTest::newRow("up to date") << 200 << QByteArray("2021:20210008") << false;
    // A newer version in an error page's body does not warn: the status must be 200.
    QTest::newRow("error page") << 500 << QByteArray("2021:20210009") << false;
}

void TestMainWindow::versionCheckOverLoopback()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, warned);

    Office office;
    auto window = openWindow();
    VersionServer server(status, body);
    // The window reads its version address from the environment, and the address is set back at
    // once so no later test reaches this server.
    qputenv("VELLORAN_VERSION_URL", server.url().toEncoded());

    window->checkVersion();
    auto *manager = window->findChild<QNetworkAccessManager *>();
    QVERIFY(manager);
    QSignalSpy finished(manager, &QNetworkAccessManager::finished);
    // The check is asynchronous. Its reply is awaited through the window's own network manager for
    // up to 10 seconds.
    QVERIFY(finished.wait(10000));
    qputenv("VELLORAN_VERSION_URL", "http://127.0.0.1:1/version.php");

    QVERIFY(server.request().startsWith("GET /version.php "));
    QVERIFY(server.request().contains("User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64)"));
    QCOMPARE(MsgBox::shownTexts().size(), warned ? 1 : 0);
    if (warned)
        QVERIFY(MsgBox::shownTexts().constFirst().startsWith(QLatin1String("A new version of the software is available.")));
}

void TestMainWindow::recordIncomeAndExpenseOpenOnTheirKind_data()
{
    QTest::addColumn<QString>("command");
    // 0 marks an expense category and anything else an income, going by the check below.
    QTest::addColumn<int>("firstType");
    // The office's first category, Repairs, is an expense, or is made an income.
    QTest::newRow("Record Income") << "accRecordIncome" << 0;
    QTest::newRow("Record Expense, an income listed first") << "accRecordExpense" << 1;
}

void TestMainWindow::recordIncomeAndExpenseOpenOnTheirKind()
{
    QFETCH(QString, command);
    QFETCH(int, firstType);
    Office office;
    auto window = openWindow();
    window->dataSource()->setCanUseCashbook(true);
    QSqlQuery sql;
    // Category 1 is made the kind opposite to the command, so the dialog must not simply take the
    // first listed category.
    QVERIFY(sql.exec(QStringLiteral("update categories set type = %1 where catid = 1").arg(firstType)));
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QTest::keyClicks(child<QLineEdit>(d, "description"), "Clerk test entry");
        // The amount is typed in the local format, so the dialog's parsing is part of what is
        // tested.
        QTest::keyClicks(child<QLineEdit>(d, "amount"), LocaleAmounts::typed(100));
    });
    // The dialog's confirming question is answered Yes ahead of time.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    runCommand(window.get(), command);
    QVERIFY(sql.exec(QStringLiteral("select t.type, c.income - c.expense from cashbook c join categories t on "
                                    "t.catid = c.catid where c.description = 'Clerk test entry'")) && sql.next());
    const bool income = command == QLatin1String("accRecordIncome");
    QCOMPARE(sql.value(0).toInt() != 0, income);
    // Income is recorded as income and expense as expense, so income minus expense is +100 or
    // -100.
    QCOMPARE(sql.value(1).toDouble(), income ? 100.0 : -100.0);
}

VELLORAN_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
