/*
 * Drives the program's database chooser, options and welcome dialogs through their widgets, then
 * checks what they leave in the setup table, in the data hub and in the stored settings. MsgBox
 * stays in test mode for the whole run, so each confirmation takes the answer queued with
 * setNextAnswer and every shown text is recorded, the record being cleared before each test.
 * Options tests call openHub first, giving each its own copy of DATA.FDB with a hub opened on it,
 * and cleanup lets go of them again. Dialogs run with exec are answered from a zero-delay timer,
 * which fires once their event loop is running.
 */
#include "testhub.h"

#include "datahub/msgbox.h"
#include "datahub/xdatasource.h"
#include "shell/chooosedatadialog.h"
#include "shell/optionsdialog.h"
#include "shell/welcomedialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>

#include <memory>

namespace {

// The same store WelcomeDialog::showAtStart reads, as the last test shows by writing ShowWelcome
// here and reading it back through the dialog.
QSettings store()
{
    return QSettings(QStringLiteral("Morvessa"), QStringLiteral("Velloran 2021"));
}

} // namespace

class TestShellDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chooserAnswer_data();
    void chooserAnswer();

    void optionsRoundTrip();
    void optionsNotConfirmedChangesNothing();
    void optionsFailingRowChangesNothing();
    void optionsPortHeldInRange_data();
    void optionsPortHeldInRange();

    void welcomeRemembersChoice_data();
    void welcomeRemembersChoice();

private:
    void openHub();
    // Owns the database copy that m_hub works on; set by openHub, empty in tests that never call
    // it.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<XDataSource> m_hub;
};

void TestShellDialogs::initTestCase()
{
    MsgBox::setTestMode(true);
}

void TestShellDialogs::init()
{
    MsgBox::clearShown();
}

void TestShellDialogs::cleanup()
{
    // The hub goes before the connection it uses is released, and the copy is dropped only after
    // both.
    m_hub.reset();
    releaseConnection();
    m_db.reset();
}

void TestShellDialogs::openHub()
{
    m_db = std::make_unique<TestDatabase>(QStringLiteral("DATA.FDB"));
    QVERIFY(m_db->isValid());
    m_hub.reset(hubOnCopy(*m_db));
    QVERIFY(m_hub->openDatabase());
}

void TestShellDialogs::chooserAnswer_data()
{
    QTest::addColumn<bool>("pickWorking");
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<bool>("demo");
    // The first radio button starts checked, so the demo stays chosen unless the second one is
    // picked and OK pressed; Escape after picking it leaves the demo.
    QTest::newRow("OK untouched") << false << true << true;
    QTest::newRow("working, OK") << true << true << false;
    QTest::newRow("working, closed without OK") << true << false << true;
}

void TestShellDialogs::chooserAnswer()
{
    QFETCH(bool, pickWorking);
    QFETCH(bool, pressOk);
    QFETCH(bool, demo);

    ChoooseDataDialog chooser;
    QVERIFY(chooser.findChild<QRadioButton *>(QStringLiteral("radioButton"))->isChecked());
    // Queued at zero delay so the clicks land once exec has shown the modal dialog and is running
    // its loop; after OK or Escape, exec returns.
    QTimer::singleShot(0, &chooser, [&] {
        if (pickWorking)
            QTest::mouseClick(chooser.findChild<QRadioButton *>(QStringLiteral("radioButton_2")), Qt::LeftButton);
        if (pressOk)
            QTest::mouseClick(dialogButton(&chooser, QDialogButtonBox::Ok), Qt::LeftButton);
        else
            QTest::keyClick(&chooser, Qt::Key_Escape);
    });
    chooser.exec();
    QCOMPARE(chooser.isDemoChosen(), demo);
}

void TestShellDialogs::optionsRoundTrip()
{
    openHub();
    {
        OptionsDialog options(m_hub.get(), -1, nullptr);
        options.show();
        auto field = [&](const char *name) { return options.findChild<QLineEdit *>(QLatin1String(name)); };
        // The copy's stored mail settings show as port 587 with TLS on before anything is changed.
        QCOMPARE(options.findChild<QSpinBox *>(QStringLiteral("port"))->value(), 587);
        QVERIFY(options.findChild<QCheckBox *>(QStringLiteral("tls"))->isChecked());

        field("company")->setText(QStringLiteral("  Harbour Lets  "));
        field("mobile")->setText(QStringLiteral("555 0101"));
        // Every setting holds at most what its column does, 250 characters.
        QTest::keyClicks(field("address1"), QString("Unit 4, Harbour Road, ").repeated(12));
        field("password")->setText(QStringLiteral("  s3crét pass  "));
        field("server")->setText(QStringLiteral(" smtp.example.org "));
        field("username")->setText(QStringLiteral(" office "));
        options.findChild<QSpinBox *>(QStringLiteral("port"))->setValue(2525);
        options.findChild<QCheckBox *>(QStringLiteral("tls"))->setChecked(false);

        // Answers the "Are you sure" question with Yes, so the save goes ahead and the dialog is
        // accepted.
        MsgBox::setNextAnswer(QMessageBox::Yes);
        QTest::mouseClick(dialogButton(&options, QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(options.result(), int(QDialog::Accepted));
        QCOMPARE(MsgBox::shownTexts(), QStringList{QStringLiteral("Are you sure you want to submit data")});
    }

    // Spaces typed into the mail account fields are dropped; other fields keep them.
    QCOMPARE(m_db->scalar(QStringLiteral("select textvalue from setup where setid = 1")).toString(),
             QStringLiteral("  Harbour Lets  "));
    QCOMPARE(m_db->scalar(QStringLiteral("select textvalue from setup where setid = 2")).toString(),
             QString("Unit 4, Harbour Road, ").repeated(12).left(250));
    QCOMPARE(m_db->scalar(QStringLiteral("select textvalue from setup where setid = 8")).toString(),
             QStringLiteral("555 0101"));
    QCOMPARE(m_db->scalar(QStringLiteral("select textvalue from setup where setid = 15")).toString(),
             QStringLiteral("smtp.example.org"));
    QCOMPARE(m_db->scalar(QStringLiteral("select textvalue from setup where setid = 16")).toString(),
             QStringLiteral("2525"));
    QCOMPARE(m_db->scalar(QStringLiteral("select textvalue from setup where setid = 17")).toString(),
             QStringLiteral("office"));
    // The unticked TLS box is stored as flag 0 in row 18.
    QCOMPARE(m_db->scalar(QStringLiteral("select flagvalue from setup where setid = 18")).toInt(), 0);

    // The password never reaches the table in plain, yet reads back as typed (trimmed).
    const QString stored = m_db->scalar(QStringLiteral("select textvalue from setup where setid = 14")).toString();
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains(QLatin1String("s3cr")));
    QCOMPARE(m_hub->decryptPassword(stored), QStringLiteral("s3crét pass"));
    QCOMPARE(m_hub->mailPassword(), QStringLiteral("s3crét pass"));
    QCOMPARE(m_hub->useTls(), false);

    // Opening again shows what was saved.
    m_hub->setMailPassword(QString());
    OptionsDialog again(m_hub.get(), -1, nullptr);
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("password"))->text(), QStringLiteral("s3crét pass"));
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("server"))->text(), QStringLiteral("smtp.example.org"));
    QCOMPARE(again.findChild<QSpinBox *>(QStringLiteral("port"))->value(), 2525);
    QVERIFY(!again.findChild<QCheckBox *>(QStringLiteral("tls"))->isChecked());
}

void TestShellDialogs::optionsNotConfirmedChangesNothing()
{
    openHub();
    OptionsDialog options(m_hub.get(), -1, nullptr);
    options.show();
    options.findChild<QLineEdit *>(QStringLiteral("company"))->setText(QStringLiteral("Not saved"));

    // Answering No to the confirmation keeps the dialog open with the edit still typed, and
    // nothing reaches the hub or the table.
    MsgBox::setNextAnswer(QMessageBox::No);
    QTest::mouseClick(dialogButton(&options, QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(options.isVisible());
    QCOMPARE(options.findChild<QLineEdit *>(QStringLiteral("company"))->text(), QStringLiteral("Not saved"));
    QCOMPARE(m_hub->companyName(), QString());

    QTest::mouseClick(dialogButton(&options, QDialogButtonBox::Cancel), Qt::LeftButton);
    // Cancel rejects it; the company row in setup stays empty.
    QCOMPARE(options.result(), int(QDialog::Rejected));
    QCOMPARE(m_db->scalar(QStringLiteral("select textvalue from setup where setid = 1")).toString(), QString());
    QCOMPARE(m_hub->companyName(), QString());
}

void TestShellDialogs::optionsFailingRowChangesNothing()
{
    openHub();
    // Each of the 18 setup rows as "text|flag", a null flag as -1; a missing row reads as an empty
    // string, which the check below rules out.
    const auto table = [this] {
        QStringList rows;
        for (int setid = 1; setid <= 18; ++setid)
            rows << m_db->scalar(QStringLiteral("select coalesce(textvalue, '') || '|' || coalesce(flagvalue, -1) "
                                                "from setup where setid = %1").arg(setid)).toString();
        return rows;
    };
    const QStringList before = table();
    QVERIFY(!before.contains(QString()));
    // The last row of the save is refused, after the seventeen before it were written.
    QVERIFY(exec(QStringLiteral("create exception setup_kept 'kept'")));
    QVERIFY(exec(QStringLiteral("create trigger setup_kept for setup before update as begin "
                                "if (new.setid = 18) then exception setup_kept; end")));

    OptionsDialog options(m_hub.get(), -1, nullptr);
    options.show();
    // Read before the edits, so the hub can be checked afterwards for holding exactly what it
    // held.
    const QString server = m_hub->smtpServer();
    const QString password = m_hub->mailPassword();
    options.findChild<QLineEdit *>(QStringLiteral("company"))->setText(QStringLiteral("Harbour Lets"));
    options.findChild<QLineEdit *>(QStringLiteral("server"))->setText(QStringLiteral("smtp.elsewhere.org"));
    options.findChild<QLineEdit *>(QStringLiteral("password"))->setText(QStringLiteral("not kept"));
    options.findChild<QCheckBox *>(QStringLiteral("tls"))->setChecked(false);

    MsgBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(dialogButton(&options, QDialogButtonBox::Ok), Qt::LeftButton);
    // The failure is reported after the confirmation and the dialog stays open.
    QCOMPARE(MsgBox::shownTexts(),
             QStringList({QStringLiteral("Are you sure you want to submit data"), QStringLiteral("Unable to submit data")}));
    QVERIFY(options.isVisible());
    // Still the result a dialog starts with, as it was never accepted.
    QCOMPARE(options.result(), int(QDialog::Rejected));
    // All 18 rows match the start, so the seventeen updates before the refused one were undone as
    // well, and the hub below keeps its old company, server, password and TLS.
    QCOMPARE(table(), before);
    QCOMPARE(m_hub->companyName(), QString());
    QCOMPARE(m_hub->smtpServer(), server);
    QCOMPARE(m_hub->mailPassword(), password);
    QVERIFY(m_hub->useTls());
}

void TestShellDialogs::optionsPortHeldInRange_data()
{
    QTest::addColumn<QString>("storedPort");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("saved");
    // The spin box holds the stored text within its range: 465 shows as is, 25000 is held to
    // 10000, and "smtp", not a number, shows as 0; OK then saves the shown value, not the stored
    // one.
    QTest::newRow("usual") << QStringLiteral("465") << 465 << QStringLiteral("465");
    QTest::newRow("above the range") << QStringLiteral("25000") << 10000 << QStringLiteral("10000");
    QTest::newRow("no number") << QStringLiteral("smtp") << 0 << QStringLiteral("0");
}

void TestShellDialogs::optionsPortHeldInRange()
{
    QFETCH(QString, storedPort);
    QFETCH(int, shown);
    QFETCH(QString, saved);

    openHub();
    QSqlQuery set;
    set.prepare(QStringLiteral("update setup set textvalue = ? where setid = 16"));
    set.addBindValue(storedPort);
    QVERIFY(set.exec());
    // Reloads the hub's setup model so the dialog reads the changed row rather than what was
    // loaded at open.
    m_hub->setupModel()->select();

    OptionsDialog options(m_hub.get(), -1, nullptr);
    options.show();
    QCOMPARE(options.findChild<QSpinBox *>(QStringLiteral("port"))->value(), shown);
    MsgBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(dialogButton(&options, QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(options.result(), int(QDialog::Accepted));
    QCOMPARE(m_db->scalar(QStringLiteral("select textvalue from setup where setid = 16")).toString(), saved);
}

void TestShellDialogs::welcomeRemembersChoice_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<bool>("showNextTime");
    // An invalid "before" means no key at all, which counts as showing at start; the tick is kept
    // only when OK is pressed, and OK with the box unticked leaves an earlier "off" off.
    QTest::newRow("ticked, OK") << QVariant() << true << true << false;
    QTest::newRow("not ticked, OK") << QVariant() << false << true << true;
    QTest::newRow("ticked, Esc") << QVariant() << true << false << true;
    QTest::newRow("off stays off") << QVariant(false) << false << true << false;
}

void TestShellDialogs::welcomeRemembersChoice()
{
    QFETCH(QVariant, before);
    QFETCH(bool, tick);
    QFETCH(bool, pressOk);
    QFETCH(bool, showNextTime);

    {
        // Scoped so the QSettings object is destroyed, and its change written, before showAtStart
        // reads the value.
        QSettings settings = store();
        settings.remove(QStringLiteral("ShowWelcome"));
        if (before.isValid())
            settings.setValue(QStringLiteral("ShowWelcome"), before);
    }
    // Shown when nothing is stored or the stored value is true.
    QCOMPARE(WelcomeDialog::showAtStart(), !before.isValid() || before.toBool());

    WelcomeDialog welcome(nullptr);
    QCOMPARE(welcome.windowTitle(), QStringLiteral("Welcome to Morvessa Velloran 2021"));
    auto *checkBox = welcome.findChild<QCheckBox *>(QStringLiteral("checkBox"));
    // The box starts unticked in every row, including when the welcome is already switched off.
    QVERIFY(!checkBox->isChecked());
    QTimer::singleShot(0, &welcome, [&] {
        checkBox->setChecked(tick);
        if (pressOk)
            QTest::mouseClick(dialogButton(&welcome, QDialogButtonBox::Ok), Qt::LeftButton);
        else
            QTest::keyClick(&welcome, Qt::Key_Escape);
    });
    welcome.exec();
    QCOMPARE(WelcomeDialog::showAtStart(), showNextTime);
}

VELLORAN_TEST_MAIN(TestShellDialogs)
#include "tst_shelldialogs.moc"
