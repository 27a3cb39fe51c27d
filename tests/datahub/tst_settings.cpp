// The office settings: loaded from and written to the setup table through the data hub, with the mail
// password kept only in scrambled form.

#include "datahub/xdatasource.h"
#include "testhub.h"

#include <QSet>
#include <QSqlError>

namespace {
// The text settings and their setup rows.
struct TextSetting
{
    // Zero-based position of the setting's row in the setup table when ordered by setid. Positions
    // 13 (scrambled mail password), 15 (port) and 17 (TLS flag) are not text settings of this list
    // and are checked on their own.
    int row;
    // Member-function pointers, called through ->* so that one loop can set or read every text
    // setting against its row.
    QString (XDataSource::*get)() const;
    void (XDataSource::*set)(const QString &);
};
// Fifteen text settings, each paired with the setup row that holds it. Each loop over this list
// writes or reads "value N", where N is the row, so a setting stored in the wrong row shows up as
// a mismatch.
const QList<TextSetting> textSettings = {
    {0, &XDataSource::companyName, &XDataSource::setCompanyName},
    {1, &XDataSource::addressLine1, &XDataSource::setAddressLine1},
    {2, &XDataSource::addressLine2, &XDataSource::setAddressLine2},
    {3, &XDataSource::city, &XDataSource::setCity},
    {4, &XDataSource::zipCode, &XDataSource::setZipCode},
    {5, &XDataSource::state, &XDataSource::setState},
    {6, &XDataSource::phone, &XDataSource::setPhone},
    {7, &XDataSource::mobile, &XDataSource::setMobile},
    {8, &XDataSource::fax, &XDataSource::setFax},
    {9, &XDataSource::firstName, &XDataSource::setFirstName},
    {10, &XDataSource::lastName, &XDataSource::setLastName},
    {11, &XDataSource::senderName, &XDataSource::setSenderName},
    {12, &XDataSource::senderAddress, &XDataSource::setSenderAddress},
    {14, &XDataSource::smtpServer, &XDataSource::setSmtpServer},
    {16, &XDataSource::smtpUser, &XDataSource::setSmtpUser},
};
}

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, so no hub outlives the test that opened it.
    void cleanup() { closeHub(); }

    void roundTripThroughSetup();
    void demonstrationSettingsLoad();
    void storedValuesLoad_data();
    void storedValuesLoad();
    void failedRowKeepsHubValues();

private:
    XDataSource *openHub(TestDatabase &copy);
    void closeHub();
    // Maps the zero-based row to Firebird's one-based ROWS clause: row 13 becomes "rows 14 to 14",
    // the fourteenth setup row by setid. Reads through the copy's own connection, so it sees only
    // what the hub has committed.
    static QString setupText(TestDatabase &copy, int row)
    {
        return copy.scalar(QStringLiteral("select textvalue from setup order by setid rows %1 to %1").arg(row + 1)).toString();
    }

    // Owned by the test: deleted in closeHub, which both openHub and cleanup call.
    XDataSource *m_hub = nullptr;
};

XDataSource *TestSettings::openHub(TestDatabase &copy)
{
    // Deletes any hub from an earlier openHub, so a test may open twice and the second hub starts
    // with nothing loaded.
    closeHub();
    m_hub = hubOnCopy(copy);
    // A failed opening only warns; callers that need an open hub check isOpen themselves.
    if (!m_hub->openDatabase())
        qWarning() << "hub did not open" << m_hub->lastErrorText();
    return m_hub;
}

void TestSettings::closeHub()
{
    delete m_hub;
    m_hub = nullptr;
    releaseConnection();
}

void TestSettings::roundTripThroughSetup()
{
    TestDatabase copy("DATA.FDB");
    XDataSource *hub = openHub(copy);
    QVERIFY(hub->isOpen());
    for (const TextSetting &s : textSettings)
        (hub->*s.set)(QStringLiteral("value %1").arg(s.row));
    // Includes characters outside Latin-1, so the scramble must keep full Unicode text, not just
    // single bytes.
    const QString password = QString::fromUtf8("pässwörd €ξ");
    // The setter takes the scrambled form while the getter hands back plain text, as the next
    // comparison shows.
    hub->setMailPassword(hub->encryptPassword(password));
    QCOMPARE(hub->mailPassword(), password);
    hub->setSmtpPort(587);
    hub->setUseTls(false);
    QVERIFY(hub->writeSettings());

    for (const TextSetting &s : textSettings)
        QCOMPARE(setupText(copy, s.row), QStringLiteral("value %1").arg(s.row));
    // The port is kept as text in row 15, so 587 is stored as "587".
    QCOMPARE(setupText(copy, 15), QString("587"));
    // The TLS flag sits in flagvalue of the eighteenth row (position 17); false is stored as 0.
    QCOMPARE(copy.scalar("select flagvalue from setup order by setid rows 18 to 18").toInt(), 0);
    const QString stored = setupText(copy, 13);
    // What lands in row 13 is neither empty nor the plain password.
    QVERIFY(!stored.isEmpty() && stored != password);

    // Every save scrambles the password afresh under a random lead byte of 256; each stored form reads
    // back as the password. Eight saves all alike would mean the byte is not drawn anew (by chance, once
    // in 2^56).
    QSet<QString> forms{stored};
    for (int save = 0; save < 8; ++save) {
        QVERIFY(hub->writeSettings());
        const QString form = setupText(copy, 13);
        QCOMPARE(hub->decryptPassword(form), password);
        forms.insert(form);
    }
    // Nine stored forms in all, counting the first; at least two of them must differ.
    QVERIFY(forms.size() > 1);

    // A second hub on the same copy, so every value below comes from the file rather than from the
    // first hub's memory.
    hub = openHub(copy);
    hub->loadSettings();
    for (const TextSetting &s : textSettings)
        QCOMPARE((hub->*s.get)(), QStringLiteral("value %1").arg(s.row));
    QCOMPARE(hub->mailPassword(), password);
    // The form from the first save still decrypts after eight later saves.
    QCOMPARE(hub->decryptPassword(stored), password);
    QCOMPARE(hub->smtpPort(), 587);
    QCOMPARE(hub->useTls(), false);
}

void TestSettings::demonstrationSettingsLoad()
{
    TestDatabase copy("DEMO.FDB");
    XDataSource *hub = openHub(copy);
    hub->loadSettings();
    // Compares against whatever the demonstration file holds, so the test does not depend on its
    // contents.
    for (const TextSetting &s : textSettings)
        QCOMPARE((hub->*s.get)(), setupText(copy, s.row));
    // toInt on the stored text gives the port the hub is expected to load.
    QCOMPARE(hub->smtpPort(), setupText(copy, 15).toInt());
    QCOMPARE(hub->useTls(), copy.scalar("select flagvalue from setup order by setid rows 18 to 18").toInt() != 0);
    QCOMPARE(hub->encryptPassword(hub->mailPassword()).isEmpty(), false);
}

// Row is the zero-based setup position: 17 for the TLS flag, 15 for the port. Rows for the port
// expect TLS on because the test first sets the flag to 1. A flag of 2 still counts as set. A port
// padded with spaces still parses ("' 25 '" gives 25), while one with letters, trailing text or
// null gives 0.
void TestSettings::storedValuesLoad_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("tls");

    QTest::newRow("TLS flag 1") << 17 << "flagvalue = 1" << 587 << true;
    QTest::newRow("TLS flag 2 counts as set") << 17 << "flagvalue = 2" << 587 << true;
    QTest::newRow("TLS flag 0") << 17 << "flagvalue = 0" << 587 << false;
    QTest::newRow("TLS flag missing") << 17 << "flagvalue = null" << 587 << false;
    QTest::newRow("port") << 15 << "textvalue = '465'" << 465 << true;
    QTest::newRow("port with spaces") << 15 << "textvalue = ' 25 '" << 25 << true;
    QTest::newRow("port not a number") << 15 << "textvalue = 'smtp'" << 0 << true;
    QTest::newRow("port with trailing text") << 15 << "textvalue = '25x'" << 0 << true;
    QTest::newRow("port missing") << 15 << "textvalue = null" << 0 << true;
}

void TestSettings::storedValuesLoad()
{
    QFETCH(int, row);
    QFETCH(QString, assignment);
    QFETCH(int, port);
    QFETCH(bool, tls);

    TestDatabase copy("DATA.FDB");
    {
        QSqlDatabase db = copy.open("setter");
        QSqlQuery q(db);
        // "rows 16 to 16" is position 15: a known port of 587 before the case's own change.
        QVERIFY(q.exec("update setup set textvalue = '587' where setid = (select setid from setup order by setid rows 16 to 16)"));
        // "rows 18 to 18" is position 17: TLS on unless the case overrides it.
        QVERIFY(q.exec("update setup set flagvalue = 1 where setid = (select setid from setup order by setid rows 18 to 18)"));
        // The case's own assignment is applied last, so it replaces one of the two baseline
        // values. row + 1 makes the position one-based for ROWS.
        QVERIFY2(q.exec(QStringLiteral("update setup set %1 where setid = (select setid from setup order by setid rows %2 to %2)")
                            .arg(assignment).arg(row + 1)),
                 qPrintable(q.lastError().text()));
        // The setter connection is closed before the hub opens the same file.
        db.close();
    }
    XDataSource *hub = openHub(copy);
    // Both values are preset to the opposite of what the case expects, so a load that left them
    // untouched would fail.
    hub->setSmtpPort(-1);
    hub->setUseTls(!tls);
    hub->loadSettings();
    QCOMPARE(hub->smtpPort(), port);
    QCOMPARE(hub->useTls(), tls);
}

void TestSettings::failedRowKeepsHubValues()
{
    TestDatabase copy("DATA.FDB");
    XDataSource *hub = openHub(copy);
    hub->loadSettings();
    hub->setCompanyName("Stored");
    // City is position 3; its row cannot take 400 characters, so the write as a whole fails.
    hub->setCity(QString(400, QLatin1Char('x'))); // longer than the column holds
    hub->setSmtpServer("later.example.com");
    // The company row as stored before the failed write.
    const QString company = setupText(copy, 0);
    QVERIFY(!hub->writeSettings());
    // All eighteen rows go in one transaction: none of them is stored.
    QCOMPARE(setupText(copy, 0), company);
    // The working file holds nothing in positions 3 and 14, so an empty value shows that neither
    // the city nor the SMTP server was written.
    QCOMPARE(setupText(copy, 3), QString());
    QCOMPARE(setupText(copy, 14), QString());
    // A failed write leaves the hub's own values as they were set.
    QCOMPARE(hub->smtpServer(), QString("later.example.com"));
}

VELLORAN_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
