/*
 * Tests the e-mail runs of the correspondence module (late rent, lease expiry and custom notices)
 * against a local TestSmtpServer, along with the dialogs that configure the notices, choose the
 * recipients and set the lead time. Each run test opens a hub, either through a TestHub or a
 * MainWindow driven by a ModalDriver. It then stores mail settings that point at the loopback
 * server, loads its own charges and starts a MailDelegateDialog. It waits until Close is enabled
 * again, then checks what the server recorded, the texts MsgBox collected in test mode and the
 * dialog's status label. Message-box answers must be queued with MsgBox::setNextAnswer before the
 * run asks. init and cleanup set and restore the global date, SMTP certificates and reply timeouts
 * that single tests change.
 */
#include "testhub.h"
#include "testsmtpserver.h"

#include "correspondence/destinationlistdialog.h"
#include "correspondence/emailconfiguredialog.h"
#include "correspondence/maildelegatedialog.h"
#include "correspondence/sendmaildaysdialog.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "platform/datafolder.h"
#include "platform/mail/smtpclient.h"
#include "shell/mainwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>

#include <memory>

namespace {
// The login, the sender address and the server's accepted user are all this value, so the server
// accepts a session only with kPassword; a test that stores another password gets every login
// refused.
const QString kUser = QStringLiteral("office@brightwater.example.com");
// The non-ASCII characters and the space check that the scrambled password survives storing,
// reloading and the SMTP login unchanged.
const QString kPassword = QStringLiteral("pässwörd 42");
// The bound of a five-day lead time on 1 June: due on 27 May or earlier.
const QString kBound = QStringLiteral("2021-05-28");

// A statement with values bound, on the hub's connection.
bool execBound(const QString &sql, const QVariantList &values)
{
    // Values are bound by position in list order, so the list must match the question marks of the
    // statement one to one.
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    // On failure the statement and the database's error text are logged, and the caller's QVERIFY
    // then fails at this step rather than later.
    if (!q.exec()) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    return true;
}

// The office's mail settings as the options dialog stores them, the password scrambled; then the hub
// reads them again.
bool storeMailSettings(XDataSource *hub, int port, const QString &password)
{
    // Each pair is (setid, text) and is bound text first, then setid, to follow the statement's
    // placeholders. The password goes in only in the hub's encrypted form, and the host and port
    // point at the loopback test server.
    const QList<QPair<int, QString>> rows = {
        {12, QStringLiteral("Bürö Brightwater")}, {13, kUser}, {14, hub->encryptPassword(password)},
        {15, QStringLiteral("127.0.0.1")}, {16, QString::number(port)}, {17, kUser}};
    for (const auto &row : rows)
        if (!execBound(QStringLiteral("update setup set textvalue = ? where setid = ?"), {row.second, row.first}))
            return false;
    // The hub caches its settings, so the setup model is selected again and loadSettings reread.
    // Success needs both the decrypted password equal to the one given and useTls on, which proves
    // the round trip through the stored rows.
    if (!exec(QStringLiteral("update setup set flagvalue = 1 where setid = 18")) || !hub->setupModel()->select())
        return false;
    hub->loadSettings();
    return hub->mailPassword() == password && hub->useTls();
}

// Charges of the tests' own: three tenants owe, one has paid everything, one owes but has no address.
bool loadCharges()
{
    // Every existing charge is zeroed so that only the rows inserted below are owed, and tenant 3
    // loses its dat1 so that it owes but cannot be reached.
    if (!exec(QStringLiteral("update charges set amt = 0"))
        || !exec(QStringLiteral("update tenants set dat1 = '' where tid = 3")))
        return false;
    // Fields are chid, tid, type, amount and fordate, in the insert's order. With today 1 June and
    // the bound 28 May, tenant 1 owes 100 (15 Mar) and 1600 (15 Apr), while its 30 May rent falls
    // after the bound. Tenant 16's 27 May rent falls just before the bound.
    const QList<QVariantList> charges = {
        {90001, 1, QStringLiteral("Rent"), 1600.0, QDate(2021, 4, 15)},
        {90002, 1, QStringLiteral("Parking"), 100.0, QDate(2021, 3, 15)},
        {90003, 1, QStringLiteral("Rent"), 0.0, QDate(2021, 2, 15)},      // paid
        {90004, 1, QStringLiteral("Rent"), 1600.0, QDate(2021, 5, 30)},   // not late enough
        {90005, 4, QStringLiteral("Repairs & <damage>"), 1250.5, QDate(2021, 5, 1)},
        {90006, 16, QStringLiteral("Rent"), 900.0, QDate(2021, 5, 27)},   // exactly five days late
        {90007, 2, QStringLiteral("Rent"), 0.0, QDate(2021, 4, 15)},      // paid in full
        {90008, 3, QStringLiteral("Rent"), 700.0, QDate(2021, 4, 15)},    // no address
    };
    for (const QVariantList &c : charges)
        if (!execBound(QStringLiteral("insert into charges (chid, tid, type, amt, fordate) values (?, ?, ?, ?, ?)"), c))
            return false;
    // Mail 1 is the late-rent notice; its subject is non-ASCII and its texts hold '<', '>', '&'
    // and line breaks, so the tests can check the header encoding and the HTML escaping.
    return execBound(QStringLiteral("update mail set subject = ?, intro = ?, signoff = ? where mailid = 1"),
                     {QStringLiteral("Überfällig – your account"), QStringLiteral("Dear tenant,\n<please> pay"),
                      QStringLiteral("Regards,\nThe Office & Co")});
}

// StartTls mode with the test credentials. Entries in refuse are recipient addresses the server
// rejects; per the data rows, a "451:" prefix gives a temporary refusal of the message and a
// "drop:" prefix drops the connection after the message was sent in full.
TestSmtpServer::Options serverOptions(const QStringList &refuse = {})
{
    TestSmtpServer::Options options;
    options.mode = TestSmtpServer::StartTls;
    options.user = kUser;
    options.password = kPassword;
    options.refuse = refuse;
    return options;
}

// The amount as the body shows it: the default locale's number format (%L1), two decimals,
// right-aligned in 15 characters padded with spaces, so 1250.5 becomes 1250.50 preceded by spaces.
QString amount(double value)
{
    return QStringLiteral("%L1").arg(value, 15, 'f', 2, QLatin1Char(' '));
}

// Waits until the run has gone through its list (Close enabled again) or the window was closed.
bool runEnded(MailDelegateDialog *dialog, int timeout = 30000)
{
    // pushButton_2 is Close. qWaitFor keeps processing events while it polls, so the run's sockets
    // and timers go on; it returns false once the timeout (30 s by default) passes.
    auto *close = dialog->findChild<QPushButton *>(QStringLiteral("pushButton_2"));
    return QTest::qWaitFor([&] { return !dialog->isVisible() || close->isEnabled(); }, timeout);
}

// A port on the loopback address where nothing listens.
int closedPort()
{
    // Listening on port 0 lets the system pick a free port; the probe stops listening when it is
    // destroyed on return, so the port is left with no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// The main window on a fresh copy of the demonstration database in the data folder.
std::unique_ptr<MainWindow> openMainWindow(ModalDriver &driver)
{
    // Each call replaces the data folder's database with a fresh copy of the built one, so earlier
    // tests' changes are gone. The copy is made owner-writable because QFile::copy carries over
    // the source's permissions.
    const QString file = DataFolder::filePath(QStringLiteral("DEMO.FDB"));
    QDir().mkpath(DataFolder::path());
    QFile::remove(file);
    QFile::copy(TestDatabase::builtDatabase(QStringLiteral("DEMO.FDB")), file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    // The answer is queued before MainWindow is built because its constructor shows the database
    // chooser modally; the driver answers modal dialogs in the order they were queued.
    driver.ok(); // the database chooser: the demonstration database
    return std::make_unique<MainWindow>();
}

// A late-rent run for tenants 1, 4 and 16 with the bound of the tests, started from its Start button.
std::unique_ptr<MailDelegateDialog> startRun(XDataSource *hub, const QVector<int> &recipients, int kind = 1,
                                             const QString &dateText = kBound)
{
    // Kind 1 is the late-rent run used by the default. Clicking pushButton_3 (Start) may end the
    // run at once when nothing is to be sent. The caller owns the dialog, and it is destroyed when
    // the returned pointer goes.
    auto dialog = std::make_unique<MailDelegateDialog>(hub);
    dialog->setRecipients(recipients);
    dialog->setKind(kind);
    dialog->setDateText(dateText);
    dialog->show();
    dialog->findChild<QPushButton *>(QStringLiteral("pushButton_3"))->click();
    return dialog;
}
}

class TestEmail : public QObject
{
    Q_OBJECT

private slots:
    // In test mode MsgBox shows no box: it records each text and returns the next queued answer.
    // The fixed date makes the lead-time bound and the lease windows the same on every run.
    void init()
    {
        MsgBox::setTestMode(true);
        Today::set(QDate(2021, 6, 1));
    }
    // The CA certificates and reply timeouts are process-wide in SmtpClient, so they are restored
    // here, or a test that shortened them would shorten them for the ones after it.
    void cleanup()
    {
        Today::reset();
        releaseConnection();
        SmtpClient::setExtraCaCertificates(QString());
        SmtpClient::setDefaultReplyTimeouts(60000, 600000);
    }

    void lateRentRunFromTheMainWindow();
    void failedStepsAskRetrySkipAbort_data();
    void failedStepsAskRetrySkipAbort();
    void unreachableServerSendsNothingAndSaysWhy_data();
    void unreachableServerSendsNothingAndSaysWhy();
    void cancelStopsASessionUnderWay();
    void unconfirmedMessageIsNotSentAgainUnasked_data();
    void unconfirmedMessageIsNotSentAgainUnasked();
    void customListLeavesOutTenantsWithoutAddress();
    void lineBreakInNameRefusedBeforeConnecting();
    void runsThatSendNothing_data();
    void runsThatSendNothing();
    void otherKindsBuildTheirBodies_data();
    void otherKindsBuildTheirBodies();
    void cancelAsksOnlyDuringARun();
    void configurePreview_data();
    void configurePreview();
    void configureSaveStoresTexts();
    void configureFailedSaveStaysOpen();
    void configureSavedTwiceWritesEachChange();
    void mailingListTicksAndReturnsKeys();
    void mailingListTakesEveryRow();
    void leadTimeRange();
};

// The whole path from the menu action: the lead-time dialog, the recipient list and the sender
// window come up as modal dialogs, each answered by the driver in turn.
void TestEmail::lateRentRunFromTheMainWindow()
{
    TestSmtpServer server(serverOptions());
    QVERIFY(server.isRunning());
    // The server's certificate is added to the client's trusted ones so that the STARTTLS
    // handshake with the loopback server succeeds.
    SmtpClient::setExtraCaCertificates(server.certificate());

    ModalDriver driver;
    auto window = openMainWindow(driver);
    QVERIFY(window->isDatabaseOpen());
    XDataSource *hub = window->dataSource();
    hub->setCanUseEmail(true);
    QVERIFY(storeMailSettings(hub, server.port(), kPassword));
    QVERIFY(loadCharges());
    QVERIFY(hub->mailModel()->select());

    QStringList listed;
    // First modal: the lead time is set to 5 days and accepted, which on 1 June gives the bound of
    // kBound.
    driver.ok([](QDialog *days) { days->findChild<QSpinBox *>(QStringLiteral("spinBox"))->setValue(5); });
    // Second modal: the names in column 1 are kept before Send (pushButton) takes every ticked
    // row.
    driver.ok([&listed](QDialog *list) {
        auto *table = list->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
        for (int row = 0; row < table->rowCount(); ++row)
            listed << table->item(row, 1)->text();
        clickButton(list, "pushButton");
    });
    QString label;
    // Third modal: Start is clicked, and the run is waited for inside the handler, so the label is
    // read before the driver closes the window.
    driver.ok([&label](QDialog *sender) {
        clickButton(sender, "pushButton_3");
        QVERIFY(runEnded(static_cast<MailDelegateDialog *>(sender)));
        label = sender->findChild<QLabel *>(QStringLiteral("label"))->text();
    });
    window->sendLateRentEmails();
    // Four modals in all: the database chooser, the lead time, the list and the sender window.
    QTRY_COMPARE(driver.handled, 4);
    QCOMPARE(driver.unexpected, 0);

    // Owing, late by five days or more (Pavel by exactly five), and reachable: the tenants with only
    // paid charges or no address are left out.
    QCOMPARE(listed, QStringList({"Amelia Carraway", "Desmond Achterberg", "Pavel Dvořák"}));
    QCOMPARE(label, QStringLiteral("You are done! 3 of 3 e-mails were sent."));
    QVERIFY(MsgBox::shownTexts().isEmpty());
    // After the run, the hub's report query model holds no rows.
    QCOMPARE(hub->reportQueryModel()->rowCount(), 0);

    // The server keeps messages in arrival order, which here is the list's order.
    const QList<QJsonObject> got = server.messages();
    QCOMPARE(got.size(), 3);
    const QStringList to = {"Amelia Carraway <amelia.carraway@mail.example.com>",
                            "Desmond Achterberg <desmond.achterberg@mail.example.com>",
                            "Pavel Dvořák <pavel.dvorak@mail.example.com>"};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject m = got.at(i);
        QCOMPARE(m.value("to").toString(), to.at(i));
        QCOMPARE(m.value("login").toString(), kUser);
        QCOMPARE(m.value("from").toString(), QStringLiteral("Bürö Brightwater <%1>").arg(kUser));
        QCOMPARE(m.value("subject").toString(), QStringLiteral("Überfällig – your account"));
        QCOMPARE(m.value("charset").toString(), QStringLiteral("utf-8"));
        const QString html = m.value("html").toString();
        QVERIFY2(html.startsWith(QStringLiteral("<html><body><p>Dear tenant,<br/>&lt;please&gt; pay</p><br/>")), qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("<p>Regards,<br/>The Office &amp; Co</p>")));
    }
    // Only the third recipient's display name is non-ASCII, so its To header carries an RFC 2047
    // UTF-8 encoded word and the second's does not. The sender's name is non-ASCII too, so every
    // From is encoded.
    const QRegularExpression encodedTo(QStringLiteral("\nTo: [^\r\n]*=\\?UTF-8\\?"), QRegularExpression::CaseInsensitiveOption);
    QVERIFY(got.at(2).value("raw").toString().contains(encodedTo));
    QVERIFY(!got.at(1).value("raw").toString().contains(encodedTo));
    const QRegularExpression encodedFrom(QStringLiteral("\nFrom: =\\?UTF-8\\?"), QRegularExpression::CaseInsensitiveOption);
    QVERIFY(got.at(0).value("raw").toString().contains(encodedFrom));

    // The table row the body holds for one charge: the due date as ShortDate writes it, the type,
    // and the padded amount.
    const auto row = [](const QDate &due, const QString &type, double value) {
        return QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>").arg(ShortDate::toText(due), type, amount(value));
    };
    const QString amelia = got.at(0).value("html").toString();
    // Tenant 1's two owed charges appear oldest first: the 15 March parking before the 15 April
    // rent. Exactly two rows means the paid charge and the charge not yet late are left out.
    const int parking = amelia.indexOf(row(QDate(2021, 3, 15), "Parking", 100));
    const int rent = amelia.indexOf(row(QDate(2021, 4, 15), "Rent", 1600));
    QVERIFY2(parking > 0 && rent > parking, qPrintable(amelia));
    QCOMPARE(amelia.count(QStringLiteral("<tr><td>")), 2);
    // The charge type is HTML-escaped in the body, just as the intro and sign-off are.
    QVERIFY(got.at(1).value("html").toString().contains(row(QDate(2021, 5, 1), "Repairs &amp; &lt;damage&gt;", 1250.5)));
    QVERIFY(got.at(2).value("html").toString().contains(row(QDate(2021, 5, 27), "Rent", 900)));

    // One session per e-mail, each closed before the next opens.
    QVERIFY(server.allClosed());
    // One connection per e-mail, never two at once.
    QCOMPARE(server.connectionsOpened(), 3);
    QCOMPARE(server.mostOpenAtOnce(), 1);

    // The window is destroyed before the connection is released, since it still uses it.
    window.reset();
    releaseConnection();
}

// Columns: the password stored, the refusals, the queued answers, the first line of each question,
// its reason line, how many questions come, which recipients the server accepted, connections
// opened, whether the window is still open at the end, and the final summary.
void TestEmail::failedStepsAskRetrySkipAbort_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("refuse");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QStringList>("delivered");
    QTest::addColumn<int>("connections");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("end");

    const QString amelia = QStringLiteral("amelia.carraway@mail.example.com");
    const QString desmond = QStringLiteral("desmond.achterberg@mail.example.com");
    const QString pavel = QStringLiteral("pavel.dvorak@mail.example.com");
    const int skip = QMessageBox::Ignore;
    const int retry = QMessageBox::Retry;
    const int abort = QMessageBox::Abort;
    const QString login = QStringLiteral("535 5.7.8 Authentication credentials invalid");
    const QString noBox = QStringLiteral("550 5.1.1 No such mailbox");
    const QString later = QStringLiteral("451 4.3.0 Temporary failure, try later");
    const QString failed = QStringLiteral("Failed to send mail");
    const QString oneMissed = "2 of 3 e-mails were sent.\nNot sent: Desmond Achterberg (" + noBox + ")";
    const QString pavelLeft = "1 of 2 e-mails were sent.\nNot sent: Desmond Achterberg (%1)\nNot tried: Pavel Dvořák";
    // A wrong password fails each session's login, one session per recipient. Skipping all three
    // gives three questions, three connections and nothing sent.
    QTest::newRow("refused login, skip each")
        << "wrong" << QStringList() << QList<int>{skip, skip, skip} << "Failed to login!" << login << 3 << QStringList() << 3 << true
        << QString("0 of 3 e-mails were sent.\nNot sent: Amelia Carraway (%1), Desmond Achterberg (%1), Pavel Dvořák (%1)").arg(login);
    // Abort stops after the first question: one connection, and the other two are reported as not
    // tried, not as failed.
    QTest::newRow("refused login, abort")
        << "wrong" << QStringList() << QList<int>{abort} << "Failed to login!" << login << 1 << QStringList() << 1 << false
        << QString("0 of 1 e-mails were sent.\nNot sent: Amelia Carraway (%1)\nNot tried: Desmond Achterberg, Pavel Dvořák").arg(login);
    QTest::newRow("refused recipient, skip") << kPassword << QStringList{desmond} << QList<int>{skip} << failed << noBox << 1
                                             << QStringList{amelia, pavel} << 3 << true << oneMissed;
    // Retry opens a fresh session for the same recipient: 1 + 2 + 1 = 4 connections and two
    // questions.
    QTest::newRow("refused recipient, retry then skip") << kPassword << QStringList{desmond} << QList<int>{retry, skip} << failed
                                                        << noBox << 2 << QStringList{amelia, pavel} << 4 << true << oneMissed;
    // Abort on the second recipient leaves the third untried, and the summary counts only the two
    // tried (1 of 2).
    QTest::newRow("refused recipient, abort") << kPassword << QStringList{desmond} << QList<int>{abort} << failed << noBox << 1
                                              << QStringList{amelia} << 2 << false << pavelLeft.arg(noBox);
    QTest::newRow("refused message, abort") << kPassword << QStringList{"451:" + desmond} << QList<int>{abort} << failed << later
                                            << 1 << QStringList{amelia} << 2 << false << pavelLeft.arg(later);
    // The server stores the message before dropping, so tenant 4 appears among the delivered
    // recipients, while the run reports it only as perhaps delivered.
    QTest::newRow("connection lost at the end of a message, abort") << kPassword << QStringList{"drop:" + desmond} << QList<int>{abort}
        << "The e-mail to Desmond Achterberg went to the mail server in full, but the server did not confirm it."
        << "It may have been delivered; sent again, it may arrive twice." << 1 << QStringList{amelia, desmond} << 2 << false
        << "1 of 2 e-mails were sent. 1 more may have been delivered.\nSent but not confirmed by the server, so perhaps "
           "delivered: Desmond Achterberg\nNot tried: Pavel Dvořák";
}

void TestEmail::failedStepsAskRetrySkipAbort()
{
    QFETCH(QString, password);
    QFETCH(QStringList, refuse);
    QFETCH(QList<int>, answers);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QFETCH(int, asked);
    QFETCH(QStringList, delivered);
    QFETCH(int, connections);
    QFETCH(bool, open);
    QFETCH(QString, end);

    TestSmtpServer server(serverOptions(refuse));
    QVERIFY(server.isRunning());
    SmtpClient::setExtraCaCertificates(server.certificate());
    TestHub t;
    QVERIFY(t.opened);
    QVERIFY(storeMailSettings(t.hub, server.port(), password));
    QVERIFY(loadCharges());
    QVERIFY(t.hub->mailModel()->select());

    // One answer is queued per expected question, in the order the questions will be asked.
    for (int answer : answers)
        MsgBox::setNextAnswer(QMessageBox::StandardButton(answer));
    auto dialog = startRun(t.hub, {1, 4, 16});
    QVERIFY(runEnded(dialog.get()));

    // Each question names the failed step, then why (the server's own reply where it refused), then
    // the server; however the run ended, the summary follows.
    QStringList shown = MsgBox::shownTexts();
    // The questions, plus one summary box at the end.
    QCOMPARE(shown.size(), asked + 1);
    for (int i = 0; i < asked; ++i)
        QCOMPARE(shown.at(i), QStringLiteral("%1\n%2\nServer: 127.0.0.1:%3").arg(text, reason).arg(server.port()));
    QCOMPARE(shown.last(), end);
    QStringList got;
    // The first envelope recipient of each stored message, so that refused recipients are missing
    // from the list.
    for (const QJsonObject &m : server.messages())
        got << m.value("rcpt_tos").toArray().first().toString();
    QCOMPARE(got, delivered);
    QVERIFY(server.allClosed());
    QCOMPARE(server.connectionsOpened(), connections);
    QCOMPARE(server.mostOpenAtOnce(), 1);
    // Runs that only skipped stay open to show their result; an abort closes the window.
    QCOMPARE(dialog->isVisible(), open);
    // A run that missed someone does not end looking like success.
    if (open)
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label"))->text(), end.section(QLatin1Char('\n'), 0, 0));
}

void TestEmail::unreachableServerSendsNothingAndSaysWhy_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("reason");
    // The stopped server is reached on a port with nothing listening. An empty reason passes the
    // contains check for any text, so only a non-empty reason line is required.
    QTest::newRow("stopped server") << false << QString();
    // This server runs in the default mode, not StartTls, so the connect step fails and the reason
    // line must name STARTTLS.
    QTest::newRow("server without STARTTLS") << true << QStringLiteral("STARTTLS");
}

void TestEmail::unreachableServerSendsNothingAndSaysWhy()
{
    QFETCH(bool, listening);
    QFETCH(QString, reason);
    // Options left at their default mode, unlike serverOptions.
    TestSmtpServer::Options plain;
    plain.user = kUser;
    plain.password = kPassword;
    TestSmtpServer server(plain);
    QVERIFY(server.isRunning());
    // When the row has no listener, the settings point at closedPort, so the server object only
    // checks that nothing arrived.
    const int port = listening ? server.port() : closedPort();
    TestHub t;
    QVERIFY(t.opened);
    QVERIFY(storeMailSettings(t.hub, port, kPassword));
    QVERIFY(loadCharges());

    // One Ignore for each of the two recipients' connect failures.
    MsgBox::setNextAnswer(QMessageBox::Ignore);
    MsgBox::setNextAnswer(QMessageBox::Ignore);
    auto dialog = startRun(t.hub, {1, 4});
    QVERIFY(runEnded(dialog.get()));

    const QStringList shown = MsgBox::shownTexts();
    QCOMPARE(shown.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const QStringList lines = shown.at(i).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("Failed to connect to host!"));
        QVERIFY2(!lines.at(1).isEmpty() && lines.at(1).contains(reason), qPrintable(shown.at(i)));
        QCOMPARE(lines.at(2), QStringLiteral("Server: 127.0.0.1:%1").arg(port));
    }
    QCOMPARE(shown.at(2), QStringLiteral("0 of 2 e-mails were sent.\nNot sent: Amelia Carraway, Desmond Achterberg"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("0 of 2 e-mails were sent."));
    QVERIFY(server.messages().isEmpty());
}

void TestEmail::cancelStopsASessionUnderWay()
{
    // A server that takes the connection and never says a word: the session waits on it.
    QTcpServer silent;
    // This listener never accepts or writes, so the client's session waits for a greeting that
    // never comes.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    TestHub t;
    QVERIFY(t.opened);
    QVERIFY(storeMailSettings(t.hub, silent.serverPort(), kPassword));
    QVERIFY(loadCharges());

    auto dialog = startRun(t.hub, {1, 4});
    // sendStatus is emitted once per ended session, so the count tells how many sessions finished.
    QSignalSpy sessionsEnded(dialog.get(), &MailDelegateDialog::sendStatus);
    auto *label = dialog->findChild<QLabel *>(QStringLiteral("label"));
    // Start sets the label before the first session starts.
    QCOMPARE(label->text(), QStringLiteral("Sending Email To Amelia Carraway"));
    // The window answers while the server is waited on.
    QVERIFY(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 10000));
    // Yes confirms the quit question that Cancel asks during a run.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(dialog.get(), "pushButton");
    QCOMPARE(MsgBox::shownTexts(), QStringList{QStringLiteral("Are you sure you want to quit!")});
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 5000);

    // Nothing more was tried: one connection only, no question about the one given up, and the clerk
    // is told how many went. The window closed on the end of the session given up, where a next
    // e-mail would have been started: the window never named the next tenant, and once it is gone
    // (it waits for any session still under way) no connection can come any more. The server's
    // queue is then read to its end, however slowly a connection was made.
    QCOMPARE(sessionsEnded.count(), 1);
    QCOMPARE(label->text(), QStringLiteral("Sending Email To Amelia Carraway"));
    dialog.reset();
    // waitForNewConnection(0) moves any connection the system already queued into the server's
    // queue without waiting, so the count below sees them all.
    while (silent.waitForNewConnection(0)) {
    }
    int connections = 0;
    while (QTcpSocket *socket = silent.nextPendingConnection()) {
        ++connections;
        socket->deleteLater();
    }
    QCOMPARE(connections, 1);
    QCOMPARE(MsgBox::shownTexts(), QStringList({"Are you sure you want to quit!",
                                                "0 of 1 e-mails were sent.\nNot sent: Amelia Carraway\nNot tried: Desmond Achterberg"}));
}

void TestEmail::unconfirmedMessageIsNotSentAgainUnasked_data()
{
    // How many seconds the server delays its reply to the end of a message.
    QTest::addColumn<double>("lateEnd");
    // How the run is stopped while it waits: Cancel, Escape or the window's close button, or Cancel
    // answered once the server has confirmed; empty: not.
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("label");
    const QString question = QStringLiteral(
        "The e-mail to Amelia Carraway went to the mail server in full, but the server did not confirm it.\n"
        "It may have been delivered; sent again, it may arrive twice.\nServer: 127.0.0.1:");
    const QString summary = QStringLiteral("0 of 1 e-mails were sent. 1 more may have been delivered.");
    // With the shortened limits (1 s for replies, 2 s for the end of a message), a confirmation
    // after 1.5 s still arrives in time, so the e-mail counts as sent and nothing is asked.
    QTest::newRow("confirmed after the reply limit") << 1.5 << "" << QStringList() << "You are done! 1 of 1 e-mails were sent.";
    // 5 s is past the 2 s limit: one question (skipped with Ignore) and a summary that names the
    // e-mail as perhaps delivered.
    QTest::newRow("never confirmed, skipped")
        << 5.0 << ""
        << QStringList{question, summary + "\nSent but not confirmed by the server, so perhaps delivered: Amelia Carraway"} << summary;
    const QStringList stopped{"Are you sure you want to quit!",
                              summary + "\nSent but not confirmed by the server, so perhaps delivered: Amelia Carraway\n"
                                        "Not tried: Desmond Achterberg"};
    // With the real limits the reply would take 40 s; the window must close within 1.5 s of the
    // stop.
    QTest::newRow("cancelled while waiting") << 40.0 << "Cancel" << stopped << QString();
    QTest::newRow("Escape while waiting") << 40.0 << "Escape" << stopped << QString();
    QTest::newRow("closed while waiting") << 40.0 << "close" << stopped << QString();
    // The confirmation after 3 s arrives while the quit question is still open, so the summary
    // reports the e-mail as sent.
    QTest::newRow("confirmed while the question is open")
        << 3.0 << "answered late" << QStringList{"1 of 1 e-mails were sent.\nNot tried: Desmond Achterberg"} << QString();
}

// A server that confirms a message late: the run waits for it longer than for any other reply (2 s
// here for the real 10 minutes, 1 s for the real 60 s), and one that never confirms leaves the e-mail
// "perhaps delivered", sent again only when the user says so. Cancelled, with the real limits, the run
// stops within a second, whenever the server would answer, and tells the e-mail as perhaps delivered;
// one the server confirms while the question is open is told as sent.
void TestEmail::unconfirmedMessageIsNotSentAgainUnasked()
{
    QFETCH(double, lateEnd);
    QFETCH(QString, stop);
    QFETCH(QStringList, shown);
    QFETCH(QString, label);
    // Every row with a stop text, "answered late" included, cancels the run.
    const bool cancel = !stop.isEmpty();
    TestSmtpServer::Options options = serverOptions();
    options.lateEnd = lateEnd;
    TestSmtpServer server(options);
    QVERIFY(server.isRunning());
    SmtpClient::setExtraCaCertificates(server.certificate());
    // Only rows that are not cancelled shorten the limits; cancelled rows keep the real ones that
    // cleanup restores.
    if (!cancel)
        SmtpClient::setDefaultReplyTimeouts(1000, 2000);
    TestHub t;
    QVERIFY(t.opened);
    QVERIFY(storeMailSettings(t.hub, server.port(), kPassword));
    QVERIFY(loadCharges());
    QVERIFY(t.hub->mailModel()->select());

    // Ignore is queued only when a question is expected.
    if (!cancel && !shown.isEmpty())
        MsgBox::setNextAnswer(QMessageBox::Ignore);
    // Cancelled rows take a second recipient so the summary can name one as not tried.
    auto dialog = startRun(t.hub, cancel ? QVector<int>{1, 4} : QVector<int>{1});
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("label"));
    // This text shows that the message was sent and only its confirmation is awaited.
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Waiting for the mail server to confirm the e-mail to Amelia Carraway"), 10000);
    if (stop == QLatin1String("answered late")) {
        // A real box, answered Yes (whatever happens, so that none stays open) once the session has ended.
        QSignalSpy ended(dialog.get(), &MailDelegateDialog::sendStatus);
        // Test mode is off so that Cancel shows a real modal box. The single shot fires inside
        // that box's own event loop.
        MsgBox::setTestMode(false);
        QTimer::singleShot(0, dialog.get(), [&ended] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The handler waits inside the box's loop until the session has ended, then restores
            // test mode so that the summary is recorded, and only then clicks Yes.
            static_cast<void>(QTest::qWaitFor([&] { return ended.count() == 1; }, 10000));
            MsgBox::setTestMode(true);
            box->button(QMessageBox::Yes)->click();
        });
        clickButton(dialog.get(), "pushButton");
        // click returns only once the box has closed, by which time the session has ended exactly
        // once.
        QCOMPARE(ended.count(), 1);
    } else if (cancel) {
        MsgBox::setNextAnswer(QMessageBox::Yes);
        if (stop == QLatin1String("Escape"))
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else if (stop == QLatin1String("close"))
            dialog->close();
        else
            clickButton(dialog.get(), "pushButton");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 1500);
    }
    // For the cancelled rows the window is already closed, so this returns at once.
    QVERIFY(runEnded(dialog.get()));

    const QStringList got = MsgBox::shownTexts();
    QCOMPARE(got.size(), shown.size());
    // startsWith because each question goes on with the server's address and port.
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(got.at(i).startsWith(shown.at(i)), qPrintable(got.at(i)));
    QCOMPARE(dialog->isVisible(), !cancel);
    if (!cancel)
        QCOMPARE(status->text(), label);
    // In every row the server holds exactly one message: an unconfirmed e-mail is never sent again
    // without being asked.
    QCOMPARE(server.messages().size(), 1);
}

void TestEmail::customListLeavesOutTenantsWithoutAddress()
{
    ModalDriver driver;
    auto window = openMainWindow(driver);
    QVERIFY(window->isDatabaseOpen());
    window->dataSource()->setCanUseEmail(true);
    // An empty, a null and a whitespace-only dat1 must each count as no address.
    QVERIFY(exec(QStringLiteral("update tenants set dat1 = '' where tid = 3")));
    QVERIFY(exec(QStringLiteral("update tenants set dat1 = null where tid = 4")));
    QVERIFY(exec(QStringLiteral("update tenants set dat1 = '  ' where tid = 16")));

    QVector<int> listed;
    // The list is cancelled after its keys are read from column 0's UserRole.
    driver.cancel([&listed](QDialog *list) {
        auto *table = list->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
        for (int row = 0; row < table->rowCount(); ++row)
            listed << table->item(row, 0)->data(Qt::UserRole).toInt();
    });
    window->sendCustomEmails();
    // Two modals: the database chooser and the list.
    QTRY_COMPARE(driver.handled, 2);
    QCOMPARE(driver.unexpected, 0);

    QSqlQuery reachable;
    // Reachable here means a dat1 that is not empty once trimmed, null counted as empty; the list
    // must hold exactly that many rows.
    QVERIFY(reachable.exec(QStringLiteral("select count(*) from tenants where trim(coalesce(dat1, '')) <> ''")) && reachable.next());
    QVERIFY(reachable.value(0).toInt() > 0);
    QCOMPARE(listed.size(), reachable.value(0).toInt());
    for (int tid : {3, 4, 16})
        QVERIFY2(!listed.contains(tid), qPrintable(QString::number(tid)));
    // The query is cleared so it holds no result on the connection when the window and the
    // connection go.
    reachable.clear();
    window.reset();
    releaseConnection();
}

void TestEmail::lineBreakInNameRefusedBeforeConnecting()
{
    TestSmtpServer server(serverOptions());
    QVERIFY(server.isRunning());
    SmtpClient::setExtraCaCertificates(server.certificate());
    TestHub t;
    QVERIFY(t.opened);
    QVERIFY(storeMailSettings(t.hub, server.port(), kPassword));
    QVERIFY(loadCharges());
    // The last name carries CR LF followed by a header line, which must not reach any mail header.
    QVERIFY(execBound(QStringLiteral("update tenants set lastname = ? where tid = 1"),
                      {QStringLiteral("Carraway\r\nBcc: everyone@example.com")}));

    // The single answer for the refusal question about tenant 1.
    MsgBox::setNextAnswer(QMessageBox::Ignore);
    auto dialog = startRun(t.hub, {1, 4});
    QVERIFY(runEnded(dialog.get()));

    // The refusal, then the end naming the one not sent.
    QCOMPARE(MsgBox::shownTexts().size(), 2);
    QVERIFY(MsgBox::shownTexts().first().contains(QStringLiteral("line break")));
    QVERIFY(MsgBox::shownTexts().last().startsWith(QStringLiteral("1 of 2 e-mails were sent.\nNot sent: Amelia Carraway")));
    const QList<QJsonObject> got = server.messages();
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().value("rcpt_tos").toArray().first().toString(), QStringLiteral("desmond.achterberg@mail.example.com"));
    QVERIFY(server.allClosed());
    // One connection only, for tenant 4: tenant 1 was refused before any session was opened for
    // it.
    QCOMPARE(server.connectionsOpened(), 1);
}

void TestEmail::runsThatSendNothing_data()
{
    QTest::addColumn<QVector<int>>("recipients");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("maximum");
    // An empty list gives a maximum of 0. An unknown kind (7) still counts its two recipients, and
    // so does a list whose tenants owe nothing or do not exist; none of these sends anything.
    QTest::newRow("no recipient") << QVector<int>() << 1 << 0;
    QTest::newRow("unknown kind") << QVector<int>{1, 4} << 7 << 2;
    // Tenant 2 owes nothing; tenant 999 does not exist.
    QTest::newRow("nothing owed or no tenant") << QVector<int>{2, 999} << 1 << 2;
}

void TestEmail::runsThatSendNothing()
{
    QFETCH(QVector<int>, recipients);
    QFETCH(int, kind);
    QFETCH(int, maximum);
    TestSmtpServer server(serverOptions());
    QVERIFY(server.isRunning());
    TestHub t;
    QVERIFY(t.opened);
    QVERIFY(storeMailSettings(t.hub, server.port(), kPassword));
    QVERIFY(loadCharges());

    // The run ends inside Start, so the label is final without waiting.
    auto dialog = startRun(t.hub, recipients, kind);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("You are done!"));
    auto *progress = dialog->findChild<QProgressBar *>(QStringLiteral("progressBar"));
    QCOMPARE(progress->maximum(), maximum);
    QCOMPARE(progress->value(), maximum);
    // Close is enabled again and Start stays disabled, so a finished run cannot be started twice.
    QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_2"))->isEnabled());
    QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("pushButton_3"))->isEnabled());
    QVERIFY(MsgBox::shownTexts().isEmpty());
    QCOMPARE(server.connectionsOpened(), 0);
}

void TestEmail::otherKindsBuildTheirBodies_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mailId");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("dateText");
    // Kind 0 (custom) uses mail 3 and adds nothing between intro and sign-off. Kind 2 (lease
    // expiry) uses mail 2 and, with the date 1 July, adds a paragraph for a lease ending 20 June.
    QTest::newRow("custom") << 0 << 3 << QString() << QString();
    QTest::newRow("lease expiry") << 2 << 2
                                  << QStringLiteral("<p>Lease expires on: %1<br/></p><br/>\n").arg(ShortDate::toText(QDate(2021, 6, 20)))
                                  << QStringLiteral("2021-07-01");
}

void TestEmail::otherKindsBuildTheirBodies()
{
    QFETCH(int, kind);
    QFETCH(int, mailId);
    QFETCH(QString, middle);
    QFETCH(QString, dateText);
    TestSmtpServer server(serverOptions());
    QVERIFY(server.isRunning());
    SmtpClient::setExtraCaCertificates(server.certificate());
    TestHub t;
    QVERIFY(t.opened);
    QVERIFY(storeMailSettings(t.hub, server.port(), kPassword));
    QVERIFY(execBound(QStringLiteral("update mail set subject = ?, intro = ?, signoff = ? where mailid = ?"),
                      {QStringLiteral("Notice"), QStringLiteral("Hello\nthere"), QStringLiteral("Bye"), mailId}));
    QVERIFY(t.hub->mailModel()->select());
    // Only tenant 1's first agreement ends within the window.
    QVERIFY(exec(QStringLiteral("update agreements set leaseend = '2020-01-01'")));
    QVERIFY(exec(QStringLiteral("update agreements set leaseend = '2021-06-20' where rid = (select min(rid) from agreements where tid = 1)")));

    auto dialog = startRun(t.hub, {1}, kind, dateText);
    QVERIFY(runEnded(dialog.get()));
    const QList<QJsonObject> got = server.messages();
    QCOMPARE(got.size(), 1);
    // Carriage returns are removed and the text trimmed, so only the HTML structure is compared;
    // the intro's line break becomes <br/>.
    QCOMPARE(got.first().value("html").toString().remove(QLatin1Char('\r')).trimmed(),
             QStringLiteral("<html><body><p>Hello<br/>there</p><br/>\n%1<p>Bye</p><br/>\n</body></html>").arg(middle));
}

void TestEmail::cancelAsksOnlyDuringARun()
{
    TestHub t;
    QVERIFY(t.opened);
    // Before any run, Cancel closes the window without asking.
    MailDelegateDialog before(t.hub);
    before.show();
    clickButton(&before, "pushButton");
    QVERIFY(!before.isVisible());

    // After a run has ended the window closes at once too.
    auto after = startRun(t.hub, {}, 1);
    clickButton(after.get(), "pushButton");
    QVERIFY(!after->isVisible());
    QVERIFY(MsgBox::shownTexts().isEmpty());
}

void TestEmail::configurePreview_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("preview");
    // The configure dialog numbers its kinds differently from the run (0 is late rent here). Its
    // preview fills the table from fixed sample charges, and the intro runs straight into the
    // table with no line break.
    QTest::newRow("late rent") << 0 << "Configure Late Rent and Charges Email"
                               << "Dear tenant,\nplease payCategory  Amount      Due\n"
                                  "-----------------------------------------\n"
                                  "Rent       $1600       1/15/2021\nParking    $100        1/15/2021\n"
                                  "Rent       $1600       2/15/2021\nParking    $100        2/15/2021\n\nThanks";
    QTest::newRow("lease") << 1 << "Configure Lease Reminder Email"
                           << "Dear tenant,\nplease pay\nYour current lease/rental agreement expires on June 30, 2021.\nThanks";
    QTest::newRow("custom") << 2 << "Configure Custom Email" << "Dear tenant,\nplease payThanks";
}

void TestEmail::configurePreview()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, preview);
    TestHub t;
    QVERIFY(t.opened);
    EmailConfigureDialog dialog(t.hub, kind);
    QCOMPARE(dialog.windowTitle(), title);
    dialog.findChild<QTextEdit *>(QStringLiteral("introduction"))->setPlainText(QStringLiteral("Dear tenant,\nplease pay"));
    dialog.findChild<QTextEdit *>(QStringLiteral("signoff"))->setPlainText(QStringLiteral("Thanks"));
    // pushButton_3 builds the preview from the current texts.
    clickButton(&dialog, "pushButton_3");
    QCOMPARE(dialog.findChild<QTextEdit *>(QStringLiteral("preview"))->toPlainText(), preview);
}

void TestEmail::configureSaveStoresTexts()
{
    TestHub t;
    QVERIFY(t.opened);
    EmailConfigureDialog dialog(t.hub, 1);
    dialog.show();
    auto *subject = dialog.findChild<QLineEdit *>(QStringLiteral("subject"));
    subject->clear();
    // Spaces around the subject test that it is stored trimmed, while the intro's and sign-off's
    // blank lines, indents and trailing newline are kept as typed.
    QTest::keyClicks(subject, QStringLiteral("  Your lease ends  "));
    dialog.findChild<QTextEdit *>(QStringLiteral("introduction"))->setPlainText(QStringLiteral("Dear tenant,\n\n  Note:"));
    dialog.findChild<QTextEdit *>(QStringLiteral("signoff"))->setPlainText(QStringLiteral("Regards\n"));
    clickButton(&dialog, "pushButton_3");
    // pushButton_2 saves and accepts the dialog; kind 1 writes mail 2.
    clickButton(&dialog, "pushButton_2");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(MsgBox::shownTexts().isEmpty());
    QCOMPARE(t.copy.scalar(QStringLiteral("select subject from mail where mailid = 2")).toString(), QStringLiteral("Your lease ends"));
    QCOMPARE(t.copy.scalar(QStringLiteral("select intro from mail where mailid = 2")).toString(), QStringLiteral("Dear tenant,\n\n  Note:"));
    QCOMPARE(t.copy.scalar(QStringLiteral("select signoff from mail where mailid = 2")).toString(), QStringLiteral("Regards\n"));
    // The other notices and the preview are never written.
    QVERIFY(t.copy.scalar(QStringLiteral("select subject from mail where mailid = 1")).toString() != QStringLiteral("Your lease ends"));
}

void TestEmail::configureFailedSaveStaysOpen()
{
    TestHub t;
    QVERIFY(t.opened);
    const QString stored = t.copy.scalar(QStringLiteral("select subject from mail where mailid = 1")).toString();
    EmailConfigureDialog dialog(t.hub, 0);
    dialog.show();
    // Longer than the column holds: the database refuses the row.
    const QString tooLong(300, QLatin1Char('s'));
    dialog.findChild<QLineEdit *>(QStringLiteral("subject"))->setText(tooLong);
    clickButton(&dialog, "pushButton_2");
    // The failure is reported, and the window stays open with the text as typed and the stored row
    // unchanged.
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Unable to submit data"});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("subject"))->text(), tooLong);
    QCOMPARE(t.copy.scalar(QStringLiteral("select subject from mail where mailid = 1")).toString(), stored);
}

void TestEmail::configureSavedTwiceWritesEachChange()
{
    TestHub t;
    QVERIFY(t.opened);
    EmailConfigureDialog dialog(t.hub, 1);
    dialog.show();
    auto *subject = dialog.findChild<QLineEdit *>(QStringLiteral("subject"));
    subject->setText(QStringLiteral("First"));
    // pushButton saves and keeps the window open.
    clickButton(&dialog, "pushButton");
    QVERIFY(dialog.isVisible());
    // Saved once, the window compares with what it stored: a second change is written, the first kept.
    dialog.findChild<QTextEdit *>(QStringLiteral("signoff"))->setPlainText(QStringLiteral("Second"));
    clickButton(&dialog, "pushButton_2");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(MsgBox::shownTexts().isEmpty());
    QCOMPARE(t.copy.scalar(QStringLiteral("select subject || '|' || signoff from mail where mailid = 2")).toString(),
             QStringLiteral("First|Second"));
}

void TestEmail::mailingListTicksAndReturnsKeys()
{
    TestHub t;
    QVERIFY(t.opened);
    // The list dialog reads its rows from the hub's report query model.
    QSqlDoubleQueryModel *model = t.hub->reportQueryModel();
    // Tenant 4 twice: the list keeps both rows, and both keys when both are ticked.
    model->setQuery(QStringLiteral("select tid, id, firstname||' '||lastname as fullname, dat1 as email from tenants "
                                   "where tid in (1, 4) union all select tid, id, 'again' as fullname, dat1 as email "
                                   "from tenants where tid = 4"));
    DestinationListDialog list(t.hub);
    // Building the list leaves the model empty.
    QCOMPARE(model->rowCount(), 0);
    QTableWidget *table = list.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QCOMPARE(table->rowCount(), 3);
    // After pushButton_4, only the rows ticked below are expected in the result.
    clickButton(&list, "pushButton_4");
    table->item(0, 0)->setCheckState(Qt::Checked);
    table->item(2, 0)->setCheckState(Qt::Checked);
    clickButton(&list, "pushButton");
    QCOMPARE(list.result(), int(QDialog::Accepted));
    // Rows 0 and 2 are ticked, and the keys come back in row order; the 4 is the duplicate row's
    // key.
    QCOMPARE(list.selectedTenantIds(), QVector<int>({1, 4}));

    // An empty list still sends, with nobody in it.
    DestinationListDialog empty(t.hub);
    clickButton(&empty, "pushButton");
    QCOMPARE(empty.result(), int(QDialog::Accepted));
    QVERIFY(empty.selectedTenantIds().isEmpty());
}

void TestEmail::mailingListTakesEveryRow()
{
    TestHub t;
    QVERIFY(t.opened);
    // More tenants than a query model fetches in its first batch.
    QVERIFY(exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < 600) do begin "
                                "insert into tenants (tid, id, firstname, lastname, dat1) values "
                                "(5000 + :i, 'X' || :i, 'Many', 'Tenant', 'm@example.com'); i = i + 1; end end")));
    const int tenants = t.count(QStringLiteral("tenants"));
    QVERIFY(tenants > 600);
    t.hub->reportQueryModel()->setQuery(QStringLiteral("select tid, id, firstname||' '||lastname as fullname, dat1 as email from tenants"));
    DestinationListDialog list(t.hub);
    // The table holds every row, not only the model's first fetch.
    QCOMPARE(list.findChild<QTableWidget *>(QStringLiteral("tableWidget"))->rowCount(), tenants);
    clickButton(&list, "pushButton");
    QCOMPARE(list.selectedTenantIds().size(), tenants);
}

void TestEmail::leadTimeRange()
{
    SendmailDaysDialog dialog;
    auto *spin = dialog.findChild<QSpinBox *>(QStringLiteral("spinBox"));
    // The single shot fires inside exec's event loop; clicking OK untouched gives the default of 1
    // day.
    QTimer::singleShot(0, &dialog, [&dialog] { dialogButton(&dialog, QDialogButtonBox::Ok)->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.days(), 1);

    // Typing "5000" adds to the spin box's current text; whatever value results, it must stay
    // within 1 to 1000.
    QTimer::singleShot(0, &dialog, [spin, &dialog] {
        QTest::keyClicks(spin, QStringLiteral("5000"));
        dialogButton(&dialog, QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(dialog.days() >= 1 && dialog.days() <= 1000);
}

VELLORAN_TEST_MAIN(TestEmail)
#include "tst_email.moc"
