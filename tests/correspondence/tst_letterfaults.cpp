// Letters where the office's file or the disk lets the print down: a tenant of two apartments gets one
// letter however many tenants are printed; a merge that cannot read, and a PDF not written whole, are
// told, nothing is left half made, and the preview stays open.
#include "fulldisk.h"
#include "pipewatch.h"
#include "testhub.h"

#include "correspondence/lettersdialog.h"
#include "correspondence/printlistdialog.h"
#include "base/today.h"
#include "reports/tibernereport.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

int run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) ? process.exitCode() : -1;
}

} // namespace

class TestLetterFaults : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Today::set(QDate(2026, 11, 20));
        t.reset(new TestHub);
        QVERIFY(t->opened);
        // Tenants beyond a batch, so that a print to every tenant reads the office whole.
        QVERIFY(t->exec("execute block as declare i integer = 0; begin while (i < 300) do begin insert into tenants "
                        "(tid, id, firstname, lastname) values (40000 + :i, 'B' || :i, 'Bulk', :i); i = i + 1; end end"));
        TiberneReport::setPdfOutputForTests(pdf);
        QFile::remove(pdf);
        MsgBox::clearShown();
    }
    void cleanup()
    {
        TiberneReport::setPdfOutputForTests(QString());
        t.reset();
        Today::reset();
    }
    void tenantOfTwoApartmentsGetsOneLetterHoweverManyArePrinted_data();
    void tenantOfTwoApartmentsGetsOneLetterHoweverManyArePrinted();
    void failuresAreToldAndLeaveNothingHalfMade_data();
    void failuresAreToldAndLeaveNothingHalfMade();
    void earlierFileIsKeptOnAFullDisk_data();
    void earlierFileIsKeptOnAFullDisk();

private:
    // The letter printed for tenant 1 and 9300, or for every tenant; the editor stays open meanwhile.
    void print(const QString &html, bool everyTenant, const std::function<void(QPrintPreviewDialog *)> &preview = {})
    {
        QScopedPointer<LettersDialog> editor(new LettersDialog(t->hub, LettersDialog::LateRentLetter));
        editor->setPrinter(&printer);
        editor->show();
        child<QTextEdit>(editor.data(), "textEdit")->setHtml(html);
        whenModal<PrintListDialog>([everyTenant](PrintListDialog *list) {
            auto *table = child<QTableWidget>(list, "tableWidget");
            for (int row = 0; row < table->rowCount(); ++row) {
                const int key = table->item(row, 0)->data(Qt::UserRole).toInt();
                table->item(row, 0)->setCheckState(everyTenant || key == 1 || key == 9300 ? Qt::Checked : Qt::Unchecked);
            }
            clickButton(list, "pushButton");
        });
        if (preview)
            whenModal<QPrintPreviewDialog>(preview);
        editor->printForTenants();
        QVERIFY(editor->isVisible());
    }

    QScopedPointer<TestHub> t;
    QPrinter printer;
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("letters.pdf"));
};

void TestLetterFaults::tenantOfTwoApartmentsGetsOneLetterHoweverManyArePrinted_data()
{
    QTest::addColumn<bool>("lowerKeyFirst"); // the apartment with the lower key stored first
    QTest::newRow("lower key stored first") << true;
    QTest::newRow("higher key stored first") << false;
}

void TestLetterFaults::tenantOfTwoApartmentsGetsOneLetterHoweverManyArePrinted()
{
    QFETCH(bool, lowerKeyFirst);
    const QString ash = "insert into apartments (apid, tid, bid, suite, agreeid) values (9301, 9300, 9300, 'A-1', -1)";
    const QString birch = "insert into apartments (apid, tid, bid, suite, agreeid) values (9302, 9300, 9301, 'B-2', -1)";
    QStringList rows = {"insert into owners (oid, code, name) values (9300, 'OA', 'Ashgrove Owner')",
                        "insert into owners (oid, code, name) values (9301, 'OB', 'Birchwood Owner')",
                        "insert into buildings (buildid, oid, description) values (9300, 9300, 'Ashgrove House')",
                        "insert into buildings (buildid, oid, description) values (9301, 9301, 'Birchwood House')",
                        "insert into tenants (tid, id, firstname, lastname) values (9300, 'T9300', 'Two', 'Homes')",
                        lowerKeyFirst ? ash : birch, lowerKeyFirst ? birch : ash};
    // The engine's figures of the keys brought up to date, as after a restore: it then reads the owners
    // through the apartments in their stored order, and the leases through the buildings in theirs.
    for (const char *index : {"RDB$PRIMARY1", "RDB$PRIMARY2", "RDB$PRIMARY3", "RDB$PRIMARY13", "IX_BUILDINGS_OID",
                              "IX_APARTMENTS_BID", "IX_APARTMENTS_TID"})
        rows << QStringLiteral("set statistics index %1").arg(QLatin1String(index));
    for (const QString &row : rows)
        QVERIFY2(t->exec(row), qPrintable(row));
    for (bool everyTenant : {false, true}) {
        print("<p>FOR &lt;&lt;&lt;Tenant ID&gt;&gt;&gt; SUITE &lt;&lt;&lt;Tenant Apartment&gt;&gt;&gt; IN &lt;&lt;&lt;"
              "Tenant Building Description&gt;&gt;&gt; SIGNED &lt;&lt;&lt;Owner fullname&gt;&gt;&gt;</p>", everyTenant);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split('\n').filter("FOR T9300 ");
        // The apartment with the lower key, its own building's owner.
        QCOMPARE(lines.value(0).simplified(), QStringLiteral("FOR T9300 SUITE A-1 IN Ashgrove House SIGNED Ashgrove Owner"));
        QCOMPARE(lines.size(), 1);
    }
}

void TestLetterFaults::failuresAreToldAndLeaveNothingHalfMade_data()
{
    QTest::addColumn<QString>("change"); // made to the office's file before the print
    QTest::addColumn<QString>("file"); // the PDF written ("tiny disk": one with 8 KiB left)
    QTest::addColumn<bool>("everyTenant");
    QTest::addColumn<bool>("preview"); // printed to the file from the preview, or straight
    QTest::addColumn<QString>("told");
    const QString unread = "The letters were not printed: the tenants' details could not be read from the database.\n";
    const QString full = "The letters were not written to %1.\n\nThe file could not be written whole; the disk may be full.";
    QTest::newRow("owner's column gone, one tenant") << "alter table owners drop email" << "" << false << false << unread;
    QTest::newRow("owner's column gone, every tenant") << "alter table owners drop email" << "" << true << false << unread;
    QTest::newRow("charge's column gone") << "alter table charges alter column amt to amount_x" << "" << true << false << unread;
    // A device of the test's own where it may make one, so that a print that took its place harms no other.
    QString device = folder.filePath(QStringLiteral("device"));
    if (!QFileInfo::exists(device) && ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        device = QStringLiteral("/dev/full");
    QTest::newRow("full device, preview") << "" << device << false << true
                                          << "The letters were not written to " + device + ".\n\n" + device + " is not a file.";
    QTest::newRow("pipe, preview") << "" << "pipe" << false << true << "The letters were not written to %1.\n\n%1 is not a file.";
    QTest::newRow("tiny disk, preview") << "" << "tiny disk" << false << true << full;
    QTest::newRow("tiny disk, straight") << "" << "tiny disk" << false << false << full;
    QTest::newRow("missing folder") << "" << "/nonexistent/letters.pdf" << false << false
                                    << "The letters were not written to /nonexistent/letters.pdf.\n\n" + qt_error_string(ENOENT);
}

void TestLetterFaults::failuresAreToldAndLeaveNothingHalfMade()
{
    QFETCH(QString, change);
    QFETCH(QString, file);
    QFETCH(bool, everyTenant);
    QFETCH(bool, preview);
    QFETCH(QString, told);
    const QString disk = folder.filePath(QStringLiteral("disk"));
    if (file == QLatin1String("tiny disk")) {
        QDir().mkpath(disk);
        if (run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk}) != 0)
            QSKIP("mounting a small disk needs the system's administrator");
        QFile filler(disk + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly) && filler.write(QByteArray(56 * 1024, 'x')) > 0);
        file = disk + QStringLiteral("/letters.pdf");
        told = told.arg(file);
    }
    const auto unmount = qScopeGuard([disk] { run(QStringLiteral("umount"), {disk}); });
    QScopedPointer<PipeWatch> pipe(file == QLatin1String("pipe") ? new PipeWatch(file = folder.filePath(file)) : nullptr);
    if (pipe)
        told = told.arg(file);
    if (!change.isEmpty())
        QVERIFY2(t->exec(change), qPrintable(change));
    if (!file.isEmpty())
        TiberneReport::setPdfOutputForTests(preview ? QString() : file);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    bool stayedOpen = false;
    print(QStringLiteral("<p>Dear &lt;&lt;&lt;Tenant fullname&gt;&gt;&gt;, as &lt;&lt;&lt;Owner fullname&gt;&gt;&gt; asks "
                         "&lt;&lt;&lt;This Month All Charges Due&gt;&gt;&gt;.</p>").repeated(40),
          everyTenant, [&stayedOpen](QPrintPreviewDialog *shown) {
              QTRY_VERIFY(shown->findChild<QPrintPreviewWidget *>()->pageCount() > 0);
              // The print dialog names the file, and asks before writing over one that is there; one that
              // is no file it refuses, and stays open.
              whenModal<QPrintDialog>([](QPrintDialog *dialog) {
                  whenModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
                  QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                  if (dialog->isVisible())
                      dialog->reject();
              });
              for (QAction *action : shown->findChildren<QAction *>())
                  if (action->text() == QLatin1String("Print"))
                      action->trigger();
              stayedOpen = shown->isVisible();
              shown->reject();
          });
    QVERIFY2(!pipe || !pipe->waitedOn(), "the window waited on the pipe");
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    QVERIFY2(MsgBox::shownTexts().first().startsWith(told), qPrintable(MsgBox::shownTexts().first()));
    QCOMPARE(stayedOpen, preview);
    QVERIFY(!QFile::exists(pdf));
    // Nothing is left but a device that stood there.
    QVERIFY(!QFileInfo(file).isFile() && QFileInfo::exists(file) == told.endsWith(QLatin1String(" is not a file.")));
}

void TestLetterFaults::earlierFileIsKeptOnAFullDisk_data()
{
    QTest::addColumn<QByteArray>("language"); // the system's
    QTest::newRow("C") << QByteArray("C");
    QTest::newRow("German") << QByteArray("de_DE.UTF-8");
}

void TestLetterFaults::earlierFileIsKeptOnAFullDisk()
{
    QFETCH(QByteArray, language);
    FullDisk disk(folder.filePath(QStringLiteral("full")), 256, language);
    if (disk.failed)
        QSKIP(disk.failed);
    QFile earlier(disk.folder + QStringLiteral("/kept.pdf"));
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    earlier.close();
    QVERIFY(disk.fill());
    TiberneReport::setPdfOutputForTests(earlier.fileName());
    print(QStringLiteral("<p>Dear &lt;&lt;&lt;Tenant fullname&gt;&gt;&gt;</p>").repeated(40), false);
    QCOMPARE(MsgBox::shownTexts(), QStringList("The letters were not written to " + earlier.fileName()
                                               + ".\n\nThe file could not be written whole; the disk may be full."));
    QVERIFY(earlier.open(QIODevice::ReadOnly) && earlier.readAll() == "earlier");
    QVERIFY(!QFile::exists(earlier.fileName() + QStringLiteral(".part")));
}

VELLORAN_TEST_MAIN(TestLetterFaults)

#include "tst_letterfaults.moc"
