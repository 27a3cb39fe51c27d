// The owners report saved from its preview where its file cannot be made as usual, and reports saved
// as HTML showing what their preview shows.
#include "datahub/qsqldoublequerymodel.h"
#include "reports/reportsql.h"
#include "reports/tibernereport.h"

#include "tests/reports/pdftext.h"
#include "tests/reports/previewdriver.h"

#include <fulldisk.h>
#include <pipewatch.h>
#include <replacedfile.h>
#include <testdatabase.h>

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QSqlQuery>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

class TestReportSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saveIsWrittenOrTold_data();
    void saveIsWrittenOrTold();
    void htmlShowsNamesOnTheirBand_data();
    void htmlShowsNamesOnTheirBand();

private:
    QScopedPointer<TestDatabase> database;
};

void TestReportSave::initTestCase()
{
    database.reset(new TestDatabase(QStringLiteral("DEMO.FDB")));
    QVERIFY(database->open().isOpen());
    MsgBox::setTestMode(true);
    // A write past the file size limit fails as on a full disk, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // What a save leaves in the temporary folder is seen there.
    QVERIFY(QDir().mkpath(TestEnvironment::root() + QStringLiteral("/tmp")));
    qputenv("TMPDIR", QFile::encodeName(TestEnvironment::root() + QStringLiteral("/tmp")));
}

void TestReportSave::saveIsWrittenOrTold_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("file");
    // "earlier": an earlier report stands in the file, a folder named as it with ".part" beside; "plain": the
    // folder named is a plain file; "limit": no file may grow past a kilobyte (the process's file size limit);
    // "full disk": an earlier report stands in the file on a full disk of its own, the system speaking the
    // language named; "pipe", "device": the file is one; and the settings of ReplacedFile.
    QTest::addColumn<QString>("setting");
    // The reason told, or none when the report is written.
    QTest::addColumn<QString>("reason");

    QTest::newRow("pdf in a missing folder") << "actExpToPdf" << "missing/o.pdf" << "" << "No such file or directory";
    QTest::newRow("html in a missing folder") << "actExpToHtml" << "missing/o.html" << ""
                                              << "No such file or directory";
    // The system's reason, in the words of the desktop's language.
    const QString notADirectory = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    QTest::newRow("pdf under a plain file") << "actExpToPdf" << "plain/o.pdf" << "plain" << notADirectory;
    QTest::newRow("html under a plain file") << "actExpToHtml" << "plain/o.html" << "plain" << notADirectory;
    QTest::newRow("pdf in place") << "actExpToPdf" << "o.pdf" << "earlier" << "";
    QTest::newRow("html in place") << "actExpToHtml" << "o.html" << "earlier" << "";
    QTest::newRow("print in place") << "Print" << "o.pdf" << "earlier" << "";
    // Only the HTML writer hears the system's reason; the PDF writer's file is found unfinished.
    QTest::newRow("pdf past the size limit") << "actExpToPdf" << "o.pdf" << "limit" << "could not be written whole.";
    QTest::newRow("html past the size limit") << "actExpToHtml" << "o.html" << "limit" << qt_error_string(EFBIG);
    QTest::newRow("print past the size limit") << "Print" << "o.pdf" << "limit" << "could not be written whole.";
    for (const QString &setting : QStringList{"full disk C", "full disk de_DE.UTF-8", "pipe", "device"} + ReplacedFile::settings()) {
        const QString reason = setting.startsWith("full") ? "the disk may be full" : " is not a file.";
        for (const QString output : {"actExpToPdf", "actExpToHtml", "Print"})
            QTest::addRow("%s on %s", qPrintable(output), qPrintable(setting))
                << output << (output == "actExpToHtml" ? "o.html" : "o.pdf") << setting
                << (ReplacedFile::settings().contains(setting) ? ReplacedFile::refusal(setting) : reason);
    }
}

void TestReportSave::saveIsWrittenOrTold()
{
    QFETCH(QString, output);
    QFETCH(QString, file);
    QFETCH(QString, setting);
    QFETCH(QString, reason);
    const QString folder = TestEnvironment::root() + QStringLiteral("/shared");
    QDir(folder).removeRecursively();
    QString path = folder + QLatin1Char('/') + file;
    QScopedPointer<FullDisk> disk(setting.startsWith("full") ? new FullDisk(folder, 2048, qPrintable(setting.mid(10))) : nullptr);
    if (disk && disk->failed)
        QSKIP(disk->failed);
    QScopedPointer<ReplacedFile> replaced(ReplacedFile::settings().contains(setting) ? new ReplacedFile(path, setting) : nullptr);
    if (replaced && replaced->failed)
        QSKIP(replaced->failed);
    QFile earlier(setting == QLatin1String("plain") ? folder + QStringLiteral("/plain") : path);
    QVERIFY(QDir().mkpath(folder));
    // A device of the test's own where it may make one, so that a save that took its place harms no other.
    const bool special = setting == QLatin1String("pipe") || setting == QLatin1String("device");
    QScopedPointer<PipeWatch> pipe(setting == QLatin1String("pipe") ? new PipeWatch(path) : nullptr);
    QVERIFY(!pipe || pipe->made);
    if (setting == QLatin1String("device") && ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)))
        earlier.setFileName(path = QStringLiteral("/dev/null"));
    QVERIFY(setting.isEmpty() || special || replaced || (earlier.open(QIODevice::WriteOnly) && earlier.write("earlier")));
    earlier.close();
    QVERIFY(!disk || disk->fill());
    QVERIFY(setting != QLatin1String("earlier") || QDir().mkdir(path + QStringLiteral(".part")));
    MsgBox::clearShown();

    QSqlDoubleQueryModel model;
    model.setQuery(QStringLiteral("select o.code, o.name from owners o order by o.code"), QSqlDatabase::database());
    ModalDriver driver;
    driver.ok([output](QDialog *preview) { QVERIFY(clickPreviewButton(preview, output)); });
    const bool print = output == QLatin1String("Print");
    if (print) {
        // Print pressed in the print dialog; a name it refuses leaves it open, and it is cancelled.
        const auto fill = [path](QDialog *dialog) {
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
            dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(path);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        };
        special ? driver.cancel(fill) : driver.ok(fill);
    } else {
        driver.ok(typeFileName(path));
    }
    // Both dialogs ask before they let a file be replaced.
    if (QFileInfo::exists(path) && !(print && special))
        driver.ok([](QDialog *box) { qobject_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click(); });
    rlimit limit = {};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit full = {setting == QLatin1String("limit") ? 1024 : limit.rlim_cur, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    TiberneReport().printOwners(&model);
    setrlimit(RLIMIT_FSIZE, &limit);
    QVERIFY2(!pipe || !pipe->waitedOn(), "the window waited on the pipe");
    QCOMPARE(driver.unexpected + driver.stayedOpen, 0);

    const QStringList told = MsgBox::shownTexts();
    const QString wrong = replaced ? replaced->wrong(reason.isEmpty()) : QString();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(QDir(TestEnvironment::root() + QStringLiteral("/tmp")).isEmpty());
    QVERIFY(special || earlier.open(QIODevice::ReadOnly) || setting.isEmpty());
    const QByteArray bytes = earlier.readAll();
    if (!reason.isEmpty()) {
        QVERIFY2(told.size() == 1 && told.first().contains(path + ".\n\n") && told.first().contains(reason),
                 qPrintable(told.join(QLatin1Char('|'))));
        // A file that stood there is left as it was; a pipe or a device too.
        QVERIFY(setting.isEmpty() || (special ? QFileInfo::exists(path) && !QFileInfo(path).isFile() : bytes == "earlier"));
        return;
    }
    QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('|'))));
    const bool html = output == QLatin1String("actExpToHtml");
    QVERIFY(!html || (bytes.startsWith("<HTML>") && bytes.endsWith("</BODY></HTML>")));
    QVERIFY((html ? QString::fromUtf8(bytes) : pdfText(path)).contains(QLatin1String("Owners Report")));
    QVERIFY(replaced || QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() == 2);
}

namespace {

// "text colour on ground" for each text box of a saved page, the ground being what the browser shows
// beneath the box: its own fill, else the last fill written before it under its middle, else the page.
QStringList textsOnGround(const QString &html)
{
    QList<QPair<QRect, QString>> fills{{QRect(0, 0, 1 << 30, 1 << 30), QStringLiteral("#ffffff")}};
    QStringList found;
    for (auto it = QRegularExpression("<div style='([^']*)'>([^<]*)</div>").globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch element = it.next();
        QHash<QString, QString> style;
        for (const QString &property : element.captured(1).split(QLatin1Char(';')))
            style[property.section(QLatin1Char(':'), 0, 0).trimmed()] = property.section(QLatin1Char(':'), 1).trimmed();
        const QRect area(style["left"].toInt(), style["top"].toInt(), style["width"].toInt(), style["height"].toInt());
        if (style["background"] != QLatin1String("transparent"))
            fills << qMakePair(area, style["background"]);
        int under = fills.size() - 1;
        while (!fills.at(under).first.contains(area.center()))
            --under;
        if (!element.captured(2).isEmpty())
            found << style["color"] + QStringLiteral(" on ") + fills.at(under).second;
    }
    return found;
}

} // namespace

void TestReportSave::htmlShowsNamesOnTheirBand_data()
{
    QTest::addColumn<bool>("latePayments");
    // The band the tenant, building or owner names stand on in white, as the preview paints it.
    QTest::addColumn<QString>("band");
    QTest::newRow("owners") << false << "#0000ff";
    QTest::newRow("late payments") << true << "#0055ff";
}

// Every white text of the saved page (the names and their captions) stands on the band the preview shows.
void TestReportSave::htmlShowsNamesOnTheirBand()
{
    QFETCH(bool, latePayments);
    QFETCH(QString, band);
    const QString path = TestEnvironment::root() + QStringLiteral("/%1.html").arg(QTest::currentDataTag());
    QSqlQuery query;
    // Every charge is late the day after the last one falls due.
    QVERIFY(query.exec(QStringLiteral("select max(fordate) + 1 from charges where amt > 0")) && query.next());
    QSqlDoubleQueryModel model;
    model.setQuery(latePayments ? ReportSql::latePayments(query.value(0).toDate()) : ReportSql::owners());
    ModalDriver driver;
    driver.ok([](QDialog *preview) { QVERIFY(clickPreviewButton(preview, QStringLiteral("actExpToHtml"))); });
    driver.ok(typeFileName(path));
    latePayments ? TiberneReport().printLatePayments(&model, QStringList()) : TiberneReport().printOwners(&model);
    QFile file(path);
    QVERIFY(driver.unexpected + driver.stayedOpen == 0 && file.open(QIODevice::ReadOnly));
    const QStringList white = textsOnGround(QString::fromUtf8(file.readAll())).filter(QRegularExpression("^#ffffff "));
    QVERIFY(white.size() >= 3);
    QCOMPARE(white.count("#ffffff on " + band), white.size());
}

VELLORAN_TEST_MAIN(TestReportSave)
#include "tst_reportsave.moc"
