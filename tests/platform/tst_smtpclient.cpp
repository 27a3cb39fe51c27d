#include "testdatabase.h"
#include "testsmtpserver.h"

#include "platform/mail/smtpclient.h"

#include <QTcpServer>
#include <QThread>

#include <thread>

namespace {
const QString kUser = QStringLiteral("office@brightwater.example.com");
// The space and the non-ASCII letter make login succeed only if the credentials reach the server
// intact.
const QString kPassword = QStringLiteral("s3cret pässword");

MimeMessage sampleMessage(const QString &html)
{
    MimeMessage message(true);
    message.setSender(EmailAddress(kUser, QStringLiteral("Brightwater Office")));
    message.addRecipient(EmailAddress(QStringLiteral("soren@mail.example.com"), QStringLiteral("Søren Lundqvist, Jr.")));
    message.setSubject(QStringLiteral("Rent reminder – März"));
    MimeHtml part;
    part.setHtml(html);
    message.addPart(part);
    return message;
}

// Server and client share kUser and kPassword, so login succeeds unless a test gives the client
// another password.
TestSmtpServer::Options withLogin(TestSmtpServer::Mode mode)
{
    TestSmtpServer::Options options;
    options.mode = mode;
    options.user = kUser;
    options.password = kPassword;
    return options;
}
}

class TestSmtpClient : public QObject
{
    Q_OBJECT

private slots:
    void deliversOverEachConnectionType_data()
    {
        // Enums are stored as int columns and cast back to TestSmtpServer::Mode and
        // SmtpClient::ConnectionType when fetched.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("type");
        QTest::newRow("plain") << int(TestSmtpServer::Plain) << int(SmtpClient::TcpConnection);
        QTest::newRow("ssl") << int(TestSmtpServer::Ssl) << int(SmtpClient::SslConnection);
        QTest::newRow("starttls") << int(TestSmtpServer::StartTls) << int(SmtpClient::TlsConnection);
    }

    void deliversOverEachConnectionType()
    {
        QFETCH(int, mode);
        QFETCH(int, type);
        TestSmtpServer server(withLogin(TestSmtpServer::Mode(mode)));
        QVERIFY(server.isRunning());
        // The ssl and starttls rows need the server's certificate trusted; the plain row simply
        // never uses it.
        SmtpClient::setExtraCaCertificates(server.certificate());

        // A line that starts with a dot must survive the end-of-data marker.
        const QString html = QStringLiteral("<html><body><p>Grüße</p>\r\n.<br/>\r\n<p>%1</p></body></html>")
                                 .arg(QString(200, QLatin1Char('x')));
        SmtpClient client(QStringLiteral("127.0.0.1"), server.port(), SmtpClient::ConnectionType(type));
        client.setUser(kUser);
        client.setPassword(kPassword);
        QVERIFY2(client.connectToHost(), qPrintable(client.lastError()));
        QVERIFY(client.login());
        QVERIFY2(client.sendMail(sampleMessage(html)), qPrintable(client.lastError()));
        client.quit();

        const QList<QJsonObject> got = server.messages();
        QCOMPARE(got.size(), 1);
        const QJsonObject m = got.first();
        QCOMPARE(m.value("login").toString(), kUser);
        QCOMPARE(m.value("mail_from").toString(), kUser);
        QCOMPARE(m.value("rcpt_tos").toArray().first().toString(), QStringLiteral("soren@mail.example.com"));
        QCOMPARE(m.value("from").toString(), QStringLiteral("Brightwater Office <%1>").arg(kUser));
        QCOMPARE(m.value("to").toString(), QStringLiteral("\"Søren Lundqvist, Jr.\" <soren@mail.example.com>"));
        QCOMPARE(m.value("subject").toString(), QStringLiteral("Rent reminder – März"));
        QCOMPARE(m.value("content_type").toString(), QStringLiteral("text/html"));
        QCOMPARE(m.value("charset").toString(), QStringLiteral("utf-8"));
        // Line endings of the stored body may differ, so carriage returns are dropped on both
        // sides and whitespace is trimmed from the received body.
        QCOMPARE(m.value("html").toString().remove(QLatin1Char('\r')).trimmed(), QString(html).remove(QLatin1Char('\r')));

        // On the wire: 7-bit, encoded words for the names and subject, and headers of the standard.
        const QString raw = m.value("raw").toString();
        // Each character below 0x80 means the whole message went out as 7-bit text.
        for (const QChar c : raw)
            QVERIFY(c.unicode() < 0x80);
        QVERIFY(raw.contains(QStringLiteral("Subject: Rent reminder =?UTF-8?"), Qt::CaseInsensitive));
        QVERIFY(raw.contains(QStringLiteral("To: =?UTF-8?"), Qt::CaseInsensitive));
        QVERIFY(raw.contains(QStringLiteral("MIME-Version: 1.0")));
        QVERIFY(raw.contains(QStringLiteral("Message-Id: <")) || raw.contains(QStringLiteral("Message-ID: <")));
        QVERIFY(raw.contains(QStringLiteral("Date: ")));
        QVERIFY(!raw.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));

        // One connection for the whole session, closed by quit().
        QVERIFY(server.allClosed());
        QCOMPARE(server.connectionsOpened(), 1);
        SmtpClient::setExtraCaCertificates(QString());
    }

    void stepFailures_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<bool>("loginOk");
        QTest::newRow("wrong password") << QStringLiteral("guess") << QStringLiteral("soren@mail.example.com") << false;
        QTest::newRow("refused recipient") << kPassword << QStringLiteral("gone@mail.example.com") << true;
    }

    // A refused login fails at login(), a refused recipient at sendMail(); neither delivers anything.
    void stepFailures()
    {
        QFETCH(QString, password);
        QFETCH(QString, recipient);
        QFETCH(bool, loginOk);
        TestSmtpServer::Options options = withLogin(TestSmtpServer::Plain);
        options.refuse << QStringLiteral("gone@mail.example.com");
        TestSmtpServer server(options);
        QVERIFY(server.isRunning());

        SmtpClient client(QStringLiteral("127.0.0.1"), server.port(), SmtpClient::TcpConnection);
        client.setUser(kUser);
        client.setPassword(password);
        QVERIFY2(client.connectToHost(), qPrintable(client.lastError()));
        QCOMPARE(client.login(), loginOk);
        if (loginOk) {
            MimeMessage message = sampleMessage(QStringLiteral("<p>hi</p>"));
            // Sender and subject come from the sample, but the recipient comes from the row, so
            // only that address is refused.
            MimeMessage toGone(true);
            toGone.setSender(message.sender());
            toGone.addRecipient(EmailAddress(recipient));
            toGone.setSubject(message.subject());
            toGone.addPart(MimeHtml(QStringLiteral("<p>hi</p>")));
            QVERIFY(!client.sendMail(toGone));
            QVERIFY(client.lastError().contains(QStringLiteral("550")) || !client.lastError().isEmpty());
            // A recipient refused outright is a definite failure, not a delivery left unconfirmed.
            QVERIFY(!client.deliveryUnconfirmed());
        } else {
            QVERIFY(!client.lastError().isEmpty());
            // Once login has failed, sendMail must fail as well.
            QVERIFY(!client.sendMail(sampleMessage(QStringLiteral("<p>hi</p>"))));
        }
        client.quit();
        QVERIFY(server.messages().isEmpty());
        QVERIFY(server.allClosed());
    }

    // The end of a message may be answered late, and only that reply is waited for longer. Limits of
    // 1 s for a reply and 3 s for the end stand for the real 60 s and 10 minutes; a cancel comes with
    // the real limits, so that only it can end the wait.
    void lateReplies_data()
    {
        QTest::addColumn<double>("lateEnd");
        QTest::addColumn<double>("lateRecipient");
        QTest::addColumn<bool>("cancel"); // shortly after the message has gone whole
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("unconfirmed");
        QTest::addColumn<int>("kept");
        // The end is answered at 2 s, past the 1 s reply limit but within the 3 s end limit, so
        // the message counts as sent.
        QTest::newRow("end answered after the reply limit") << 2.0 << 0.0 << false << true << false << 1;
        // The answer is due at 6 s but the end limit gives up at 3 s: not sent, unconfirmed, yet
        // the server still keeps the whole message.
        QTest::newRow("end never answered in time") << 6.0 << 0.0 << false << false << true << 1;
        // The recipient reply at 4 s exceeds the 1 s reply limit, so sending stops before the
        // data; the callback never fires and nothing is kept.
        QTest::newRow("recipient answered after the reply limit") << 0.0 << 4.0 << false << false << false << 0;
        // The answer would come at 40 s; only the abort, set 300 ms after the callback, can end
        // the wait.
        QTest::newRow("cancelled while the end is awaited") << 40.0 << 0.0 << true << false << true << 1;
    }

    void lateReplies()
    {
        QFETCH(double, lateEnd);
        QFETCH(double, lateRecipient);
        QFETCH(bool, cancel);
        QFETCH(bool, sent);
        QFETCH(bool, unconfirmed);
        QFETCH(int, kept);
        TestSmtpServer::Options options = withLogin(TestSmtpServer::Plain);
        options.lateEnd = lateEnd;
        options.lateRecipient = lateRecipient;
        TestSmtpServer server(options);
        QVERIFY(server.isRunning());

        SmtpClient client(QStringLiteral("127.0.0.1"), server.port(), SmtpClient::TcpConnection);
        client.setUser(kUser);
        client.setPassword(kPassword);
        // Cancel rows keep the client's default limits, so a limit running out cannot be what ends
        // their wait.
        if (!cancel) {
            client.setResponseTimeout(1000);
            client.setMessageEndTimeout(3000);
        }
        std::atomic<bool> abort{false};
        client.setAbortFlag(&abort);
        std::atomic<int> awaited{0};
        std::thread canceller;
        QElapsedTimer sinceCancel;
        // The client calls this once the message has gone whole and it starts waiting for the end
        // reply; each call is counted in awaited. In cancel rows it also starts a thread that
        // sleeps 300 ms, starts sinceCancel and sets the abort flag.
        client.setAwaitingConfirmation([&] {
            ++awaited;
            if (cancel)
                canceller = std::thread([&] {
                    QThread::msleep(300);
                    sinceCancel.start();
                    abort = true;
                });
        });
        QVERIFY2(client.connectToHost(), qPrintable(client.lastError()));
        QVERIFY(client.login());
        QElapsedTimer took;
        took.start();
        QCOMPARE(client.sendMail(sampleMessage(QStringLiteral("<p>hi</p>"))), sent);
        QCOMPARE(client.deliveryUnconfirmed(), unconfirmed);
        // The callback fires exactly once, unless the late recipient reply stopped the send before
        // any data went out.
        QCOMPARE(awaited.load(), lateRecipient > 0 ? 0 : 1);
        // Given up when the limit ran out, not when the server at last spoke.
        QVERIFY2(took.elapsed() < qint64(qMax(lateEnd, lateRecipient) * 1000) || sent, qPrintable(QString::number(took.elapsed())));
        client.quit();
        // The thread must be joined before sinceCancel is read, because the thread is what starts
        // that timer.
        if (canceller.joinable()) {
            canceller.join();
            // Closing waits on no server that has not answered yet: it ends long before the server's
            // late answer would come, however busy the machine.
            QVERIFY2(sinceCancel.elapsed() < qint64(lateEnd * 1000 / 2), qPrintable(QString::number(sinceCancel.elapsed())));
        }
        // The server keeps every message whose data arrived in full, however late it answered the
        // end.
        QCOMPARE(server.messages().size(), kept);
    }

    void connectFailures_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nobody listening") << false << true << int(TestSmtpServer::StartTls) << QString();
        // An untrusted certificate must end the session, never fall back to sending in clear.
        QTest::newRow("untrusted certificate") << true << false << int(TestSmtpServer::StartTls) << QString();
        QTest::newRow("no STARTTLS offered") << true << true << int(TestSmtpServer::Plain) << QStringLiteral("STARTTLS");
    }

    void connectFailures()
    {
        QFETCH(bool, listening);
        QFETCH(bool, trusted);
        QFETCH(int, mode);
        QFETCH(QString, reason);
        TestSmtpServer server(withLogin(TestSmtpServer::Mode(mode)));
        QVERIFY(server.isRunning());
        int port = server.port();
        // The probe listens on a free port and is destroyed at the closing brace, so nothing is
        // listening on that port afterwards.
        if (!listening) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        // Clearing the setting leaves the server's certificate untrusted, so the TLS handshake has
        // to fail.
        SmtpClient::setExtraCaCertificates(trusted ? server.certificate() : QString());
        // Every row asks for STARTTLS; the Plain-mode server does not offer it, so that row's
        // error must name STARTTLS.
        SmtpClient client(QStringLiteral("127.0.0.1"), port, SmtpClient::TlsConnection);
        client.setUser(kUser);
        client.setPassword(kPassword);
        // The 3 s limit bounds how long the nobody-listening row can wait.
        client.setConnectTimeout(3000);
        QVERIFY(!client.connectToHost());
        QVERIFY(!client.lastError().isEmpty());
        // An empty reason is contained in any text, so rows without one only require some error
        // message.
        QVERIFY2(client.lastError().contains(reason), qPrintable(client.lastError()));
        // serverText gives host and port even when the connection failed.
        QCOMPARE(client.serverText(), QStringLiteral("127.0.0.1:%1").arg(port));
        QVERIFY(!client.login());
        QVERIFY(server.messages().isEmpty());
        SmtpClient::setExtraCaCertificates(QString());
    }

    void headerLineBreaksRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subject");
        const QString okAddress = QStringLiteral("soren@mail.example.com");
        // The line feed would start a Bcc header of its own if it went through unchecked.
        QTest::newRow("name with LF") << QStringLiteral("Søren\nBcc: all@example.com") << okAddress << QStringLiteral("Rent");
        QTest::newRow("name with CR") << QStringLiteral("Søren\rX") << okAddress << QStringLiteral("Rent");
        QTest::newRow("subject with CRLF") << QStringLiteral("Søren") << okAddress << QStringLiteral("Rent\r\nBcc: x@y");
        // The angle bracket would close the envelope address and append a parameter after it.
        QTest::newRow("address closing the envelope") << QStringLiteral("Søren") << QStringLiteral("a@b> NOTIFY=NEVER") << QStringLiteral("Rent");
        QTest::newRow("empty address") << QStringLiteral("Søren") << QString() << QStringLiteral("Rent");
    }

    void headerLineBreaksRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, subject);
        // The message records its own problem text and produces no bytes, before any client is
        // involved.
        MimeMessage message(false);
        message.setSender(EmailAddress(kUser, QStringLiteral("Office")));
        message.addRecipient(EmailAddress(address, name));
        message.setSubject(subject);
        message.addPart(MimeHtml(QStringLiteral("<p>hi</p>")));
        QVERIFY(!message.problem().isEmpty());
        QVERIFY(message.toBytes().isEmpty());

        TestSmtpServer server(withLogin(TestSmtpServer::Plain));
        QVERIFY(server.isRunning());
        SmtpClient client(QStringLiteral("127.0.0.1"), server.port(), SmtpClient::TcpConnection);
        client.setUser(kUser);
        client.setPassword(kPassword);
        QVERIFY(client.connectToHost());
        QVERIFY(client.login());
        QVERIFY(!client.sendMail(message));
        // sendMail refuses the message by itself, reports the message's problem as its error, and
        // the server receives nothing.
        QCOMPARE(client.lastError(), message.problem());
        client.quit();
        QVERIFY(server.messages().isEmpty());
    }
};

VELLORAN_TEST_MAIN(TestSmtpClient)
#include "tst_smtpclient.moc"
