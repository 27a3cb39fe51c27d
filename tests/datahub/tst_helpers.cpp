/*
 * Checks small helpers the data hub shares: the logging category's default levels, ShortDate's
 * locale formats and its reading of typed dates, the disk-full message MoneyCommand builds from
 * the engine's words, and MsgBox's test mode. In test mode MsgBox records each text it shows and
 * answers questions from a queue. Several tests change the default locale or the program's day, so
 * cleanup puts both back after every test.
 */
#include "fulldisk.h"
#include "testdatabase.h"

#include "base/debuglog.h"
#include "datahub/msgbox.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "money/moneycommand.h"

#include <QDateEdit>

#include <cerrno>
#include <cstring>

class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Resetting here stops one test's locale or day from changing the dates another test expects.
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        Today::reset();
    }

    // Statements, record numbers and start-up steps stay off the console of an ordinary run; the
    // logging rules turn them on.
    void debugLinesOnlyWhenTheRulesAskForThem()
    {
        // Rules set outside the test would change the defaults checked below, so the test skips
        // rather than fails.
        if (!qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
            QSKIP("the environment sets its own logging rules");
        QCOMPARE(QLatin1String(velloranLog().categoryName()), QLatin1String("velloran"));
        QVERIFY(!velloranLog().isDebugEnabled());
        QVERIFY(velloranLog().isInfoEnabled());
        QLoggingCategory::setFilterRules(QStringLiteral("velloran.debug=true"));
        QVERIFY(velloranLog().isDebugEnabled());
        // An empty rule set turns debug back off, so later tests start from the default again.
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!velloranLog().isDebugEnabled());
    }

    // Each row gives a locale, the format ShortDate should derive from it, and 9 December 2025
    // written in that format. The year always has four digits; the en_GB row already shows the
    // full year.
    void shortDateWidensTheYear_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");

        QTest::newRow("en_US") << "en_US" << "M/d/yyyy" << "12/9/2025";
        QTest::newRow("de_DE") << "de_DE" << "dd.MM.yyyy" << "09.12.2025";
        QTest::newRow("en_GB already full") << "en_GB" << "dd/MM/yyyy" << "09/12/2025";
    }

    void shortDateWidensTheYear()
    {
        QFETCH(QString, locale);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        const QDate date(2025, 12, 9);

        QCOMPARE(ShortDate::format(), format);
        QCOMPARE(ShortDate::toText(date), text);
        QCOMPARE(ShortDate::fromText(text), date);
        // Spaces typed around a date are accepted, so fromText trims the text before reading it.
        QCOMPARE(ShortDate::fromText(QLatin1Char(' ') + text + QLatin1Char(' ')), date);

        QDateEdit edit;
        // apply gives the date edit the same format, so the widget shows exactly the text that
        // toText returns.
        ShortDate::apply(&edit);
        edit.setDate(date);
        QCOMPARE(edit.text(), text);
        // withExample builds its example from today's date, so the day is fixed to make the
        // message known in advance.
        Today::set(date);
        QCOMPARE(ShortDate::withExample("No date!"), QString("No date! Type the date as %1.").arg(text));
    }

    // Read as the lists show dates and as clerks type them, on 13 December 2026 (invalid: refused).
    void shortDateReadsWhatAClerkTypes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("two-digit year, as the list shows") << "en_US" << "12/9/25" << QDate(2025, 12, 9);
        QTest::newRow("German list form") << "de_DE" << "13.01.27" << QDate(2027, 1, 13);
        QTest::newRow("long past") << "de_DE" << "5.4.1985" << QDate(1985, 4, 5);
        // With today fixed in 2026, a two-digit year is read from 1946 to 2045: "46" gives 1946
        // and "45" gives 2045.
        QTest::newRow("eighty years back") << "de_DE" << "5.4.46" << QDate(1946, 4, 5);
        QTest::newRow("nineteen years ahead") << "de_DE" << "5.4.45" << QDate(2045, 4, 5);
        QTest::newRow("leap day of 2000") << "de_DE" << "29.2.00" << QDate(2000, 2, 29);
        QTest::newRow("German long form") << "de_DE" << "Sonntag, 13. Dezember 2026" << QDate(2026, 12, 13);
        QTest::newRow("C short form, two digits") << "C" << "3 Mar 27" << QDate(2027, 3, 3);
        QTest::newRow("ISO") << "de_DE" << "2026-12-01" << QDate(2026, 12, 1);
        // An ISO year under 1000 is refused, even though "0027" may have been meant as 2027.
        QTest::newRow("ISO, a slip for 2027") << "en_US" << "0027-01-02" << QDate();
        QTest::newRow("ISO, the year 999") << "de_DE" << "0999-01-01" << QDate();
        QTest::newRow("ISO, the year 1000") << "de_DE" << "1000-01-01" << QDate(1000, 1, 1);
        QTest::newRow("long form, two digits") << "en_US" << "Thursday, March 5, 26" << QDate(2026, 3, 5);
        QTest::newRow("long form, eighty years back") << "en_US" << "Friday, April 5, 46" << QDate(1946, 4, 5);
        // 5 March 2026 is a Thursday, so "Friday" only fits 1926. That year is outside the
        // two-digit window, so the text is refused.
        QTest::newRow("long form, a weekday of 1926") << "en_US" << "Friday, March 5, 26" << QDate();
        QTest::newRow("three-digit year") << "en_US" << "12/9/202" << QDate();
        QTest::newRow("no such day") << "en_US" << "2/30/2025" << QDate();
        QTest::newRow("words") << "en_US" << "tomorrow" << QDate();
        QTest::newRow("empty") << "en_US" << "" << QDate();
    }

    void shortDateReadsWhatAClerkTypes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QLocale::setDefault(QLocale(locale));
        Today::set(QDate(2026, 12, 13));
        QCOMPARE(ShortDate::fromText(text), date);
        // An invalid date is written as empty text.
        QCOMPARE(ShortDate::toText(QDate()), QString());
    }

    // Where the office's file and the engine's temporary files are ("disk": a full disk), the engine's words, what is told.
    void fullDiskNamedForWhatItHolds_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("temporary");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("told");
        // /proc reports no free space. An EACCES failure there ends with the caller's own words
        // unchanged.
        QTest::newRow("refused where no size is reported") << "/proc/velloran" << "/tmp" << EACCES << "own words";
        QTest::newRow("the database's disk") << "disk" << "disk" << ENOSPC << MoneyCommand::diskFullMessage();
        QTest::newRow("the temporary files' disk") << "/tmp" << "disk" << ENOSPC << "The disk that holds the database engine's "
            "temporary files (disk) is full, so nothing was saved. Make room on that disk, then try again.";
    }

    void fullDiskNamedForWhatItHolds()
    {
        QFETCH(QString, database);
        QFETCH(QString, temporary);
        QFETCH(int, error);
        QFETCH(QString, told);
        // If the small filled disk cannot be made, failed holds the reason and the test skips with
        // it.
        FullDisk disk(TestEnvironment::root() + QStringLiteral("/disk"), 256, "C");
        if (disk.failed)
            QSKIP(disk.failed);
        QVERIFY(disk.fill());
        // FIREBIRD_TMP points the engine's temporary files at the row's folder, so the message can
        // name the disk that is full.
        qputenv("FIREBIRD_TMP", QFile::encodeName(temporary.replace("disk", disk.folder)));
        QSqlDatabase::addDatabase(QStringLiteral("QIBASE")).setDatabaseName(database.replace("disk", disk.folder) + "/DEMO.FDB");
        // The guard removes the connection and the variable even when a QCOMPARE below returns
        // early.
        const auto putBack = qScopeGuard([] { QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection), qunsetenv("FIREBIRD_TMP"); });
        QCOMPARE(MoneyCommand::failureMessage("I/O error during write: " + QString::fromLocal8Bit(std::strerror(error)), told),
                 told.replace("(disk)", "(" + disk.folder + ")"));
    }

    void msgBoxTestModeRecordsAndAnswers()
    {
        MsgBox::setTestMode(true);
        // Answers are used in the order they were queued. information and warning take none, so
        // the first question gets No, the second gets Yes, and the queue ends empty.
        MsgBox::setNextAnswer(QMessageBox::No);
        MsgBox::setNextAnswer(QMessageBox::Yes);

        MsgBox::information(nullptr, QStringLiteral("one"));
        QCOMPARE(MsgBox::question(nullptr, QStringLiteral("two")), QMessageBox::No);
        MsgBox::warning(nullptr, QStringLiteral("three"), QStringLiteral("Morvessa Velloran"));
        QCOMPARE(MsgBox::question(nullptr, QStringLiteral("four")), QMessageBox::Yes);
        QCOMPARE(MsgBox::queuedAnswers(), 0);

        QCOMPARE(MsgBox::shownTexts(),
                 QStringList({"one", "two", "three", "four"}));
        MsgBox::clearShown();
        QVERIFY(MsgBox::shownTexts().isEmpty());

        // Leaving test mode drops answers a test queued but never used.
        MsgBox::setNextAnswer(QMessageBox::No);
        MsgBox::setTestMode(false);
        MsgBox::setTestMode(true);
        QCOMPARE(MsgBox::queuedAnswers(), 0);
        MsgBox::setTestMode(false);
    }

};

VELLORAN_TEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
