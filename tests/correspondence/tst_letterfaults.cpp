// Letters where the office's file or the disk lets the print down: a tenant holding two apartments gets
// the same letter however many tenants are printed, its apartment, building and owner of one row; a
// merge statement that fails is told and nothing printed; a PDF that could not be written whole is
// told, removed, and the preview stays open.
#include "testhub.h"

#include "correspondence/lettersdialog.h"
#include "correspondence/printlistdialog.h"
#include "datahub/today.h"
#include "reports/tibernereport.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <functional>

namespace {

const int kTenant = 9300;

// Calls `step` once the next modal dialog of type T is up.
template<typename T>
void whenModal(std::function<void(T *)> step)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (T *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            step(dialog);
        }
    });
    timer->start();
}

QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Ticks in the print list the tenants `ticked` takes (all of them when it is empty) and prints.
void tickAndPrint(const std::function<bool(int)> &ticked)
{
    whenModal<PrintListDialog>([ticked](PrintListDialog *list) {
        auto *table = child<QTableWidget>(list, "tableWidget");
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem *item = table->item(row, 0);
            item->setCheckState(ticked(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
        }
        clickButton(list, "pushButton");
    });
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestLetterFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tenantOfTwoApartmentsGetsOneLetterHoweverManyArePrinted_data();
    void tenantOfTwoApartmentsGetsOneLetterHoweverManyArePrinted();
    void failedMergeStatementIsToldAndNothingPrinted_data();
    void failedMergeStatementIsToldAndNothingPrinted();
    void unwrittenPdfIsToldRemovedAndPreviewStaysOpen_data();
    void unwrittenPdfIsToldRemovedAndPreviewStaysOpen();

private:
    LettersDialog *openEditor(const QString &html);
    bool addTenants(int count);

    TestHub *t = nullptr;
    QPrinter printer;
    QTemporaryDir folder;
    QString pdf;
};

void TestLetterFaults::init()
{
    Today::set(QDate(2026, 11, 20));
    t = new TestHub;
    QVERIFY(t->opened);
    pdf = folder.filePath(QStringLiteral("letters.pdf"));
    QFile::remove(pdf);
    TiberneReport::setPdfOutputForTests(pdf);
    MsgBox::clearShown();
}

void TestLetterFaults::cleanup()
{
    TiberneReport::setPdfOutputForTests(QString());
    delete t;
    t = nullptr;
    Today::reset();
}

LettersDialog *TestLetterFaults::openEditor(const QString &html)
{
    auto *editor = new LettersDialog(t->hub, LettersDialog::LateRentLetter);
    editor->setPrinter(&printer);
    editor->show();
    child<QTextEdit>(editor, "textEdit")->setHtml(html);
    return editor;
}

// Tenants beyond a batch, so that a print to every tenant reads the office whole.
bool TestLetterFaults::addTenants(int count)
{
    return t->exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                  "insert into tenants (tid, id, firstname, lastname) values (40000 + :i, 'B' || :i, "
                                  "'Bulk', :i); i = i + 1; end end")
                       .arg(count));
}

void TestLetterFaults::tenantOfTwoApartmentsGetsOneLetterHoweverManyArePrinted_data()
{
    QTest::addColumn<bool>("lowerKeyFirst"); // the apartment with the lower key stored first
    QTest::addColumn<bool>("otherTenantsToo"); // the office's other tenants hold apartments of both buildings
    QTest::newRow("lower key stored first") << true << false;
    QTest::newRow("higher key stored first") << false << false;
    QTest::newRow("neighbours in both buildings") << false << true;
}

void TestLetterFaults::tenantOfTwoApartmentsGetsOneLetterHoweverManyArePrinted()
{
    QFETCH(bool, lowerKeyFirst);
    QFETCH(bool, otherTenantsToo);
    QStringList rows = {
        "insert into owners (oid, code, name) values (9300, 'OA', 'Ashgrove Owner')",
        "insert into owners (oid, code, name) values (9301, 'OB', 'Birchfield Owner')",
        "insert into buildings (buildid, oid, description) values (9300, 9300, 'Ashgrove House')",
        "insert into buildings (buildid, oid, description) values (9301, 9301, 'Birchfield House')",
        "insert into tenants (tid, id, firstname, lastname) values (9300, 'T9300', 'Two', 'Homes')",
    };
    const QString ash = QStringLiteral("insert into apartments (apid, tid, bid, suite, agreeid) values (9301, 9300, "
                                       "9300, 'A-1', -1)");
    const QString birch = QStringLiteral("insert into apartments (apid, tid, bid, suite, agreeid) values (9302, 9300, "
                                         "9301, 'B-2', -1)");
    rows << (lowerKeyFirst ? ash : birch) << (lowerKeyFirst ? birch : ash);
    for (int i = 0; otherTenantsToo && i < 20; ++i)
        rows << QStringLiteral("insert into apartments (apid, tid, bid, suite, agreeid) values (%1, %2, %3, 'N%2', -1)")
                    .arg(9310 + i)
                    .arg(1 + i)
                    .arg(9300 + i % 2);
    // The engine's figures of the keys brought up to date, as after a restore: it then reads the owners
    // through the apartments in their stored order, and the leases through the buildings in theirs.
    for (const char *index : {"RDB$PRIMARY1", "RDB$PRIMARY2", "RDB$PRIMARY3", "RDB$PRIMARY13", "IX_BUILDINGS_OID",
                              "IX_APARTMENTS_BID", "IX_APARTMENTS_TID"})
        rows << QStringLiteral("set statistics index %1").arg(QLatin1String(index));
    for (const QString &row : rows)
        QVERIFY2(t->exec(row), qPrintable(row));
    QVERIFY(addTenants(300));

    // The letter of the apartment with the lower key, its own building's owner.
    const QString expected =
        QStringLiteral("FOR T9300 SUITE A-1 IN Ashgrove House SIGNED Ashgrove Owner");
    QStringList printed;
    for (bool everyTenant : {false, true}) {
        QFile::remove(pdf);
        QScopedPointer<LettersDialog> editor(openEditor(QStringLiteral(
            "<p>FOR &lt;&lt;&lt;Tenant ID&gt;&gt;&gt; SUITE &lt;&lt;&lt;Tenant Apartment&gt;&gt;&gt; IN "
            "&lt;&lt;&lt;Tenant Building Description&gt;&gt;&gt; SIGNED &lt;&lt;&lt;Owner fullname&gt;&gt;&gt;</p>")));
        tickAndPrint([everyTenant](int key) { return everyTenant || key == kTenant || key == 1; });
        editor->printForTenants();
        const QStringList lines = pdfText(pdf).split(QLatin1Char('\n')).filter(QStringLiteral("FOR T9300 "));
        QCOMPARE(lines.size(), 1);
        printed << lines.first().simplified();
    }
    QCOMPARE(printed.at(0), expected);
    QCOMPARE(printed.at(1), expected);
}

void TestLetterFaults::failedMergeStatementIsToldAndNothingPrinted_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("everyTenant");
    QTest::newRow("owner's column gone, one tenant") << "alter table owners drop email" << false;
    QTest::newRow("owner's column gone, every tenant") << "alter table owners drop email" << true;
    QTest::newRow("charge's column gone, every tenant") << "alter table charges alter column amt to amount_x" << true;
}

void TestLetterFaults::failedMergeStatementIsToldAndNothingPrinted()
{
    QFETCH(QString, change);
    QFETCH(bool, everyTenant);
    QVERIFY(addTenants(300));
    QVERIFY2(t->exec(change), qPrintable(change));
    QScopedPointer<LettersDialog> editor(
        openEditor(QStringLiteral("<p>Dear &lt;&lt;&lt;Tenant fullname&gt;&gt;&gt;, &lt;&lt;&lt;Owner "
                                  "fullname&gt;&gt;&gt; asks &lt;&lt;&lt;This Month All Charges Due&gt;&gt;&gt;</p>")));
    tickAndPrint([everyTenant](int key) { return everyTenant || key == 1; });
    editor->printForTenants();

    QVERIFY(!QFile::exists(pdf));
    const QStringList told = MsgBox::shownTexts();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QStringLiteral("The letters were not printed: the tenants' details could not "
                                                    "be read from the database.\n")),
             qPrintable(told.first()));
    QVERIFY(editor->isVisible());
}

void TestLetterFaults::unwrittenPdfIsToldRemovedAndPreviewStaysOpen_data()
{
    QTest::addColumn<QString>("where"); // "full device", "tiny disk", "missing folder"
    QTest::addColumn<bool>("preview"); // printed from the preview, or straight to the file
    QTest::addColumn<QString>("told"); // the end of what the clerk is told
    QTest::newRow("full device, from the preview") << "full device" << true << "is full. The unfinished file was removed.";
    QTest::newRow("tiny disk, from the preview") << "tiny disk" << true << "is full. The unfinished file was removed.";
    QTest::newRow("tiny disk, to the file") << "tiny disk" << false << "is full. The unfinished file was removed.";
    QTest::newRow("missing folder, to the file") << "missing folder" << false << ": No such file or directory";
}

void TestLetterFaults::unwrittenPdfIsToldRemovedAndPreviewStaysOpen()
{
    QFETCH(QString, where);
    QFETCH(bool, preview);
    QFETCH(QString, told);
    QString file = folder.filePath(QStringLiteral("missing/letters.pdf"));
    const QString disk = folder.filePath(QStringLiteral("disk"));
    bool mounted = false;
    if (where == QLatin1String("full device")) {
        file = QStringLiteral("/dev/full");
        if (!QFileInfo::exists(file))
            QSKIP("this system has no /dev/full");
    } else if (where == QLatin1String("tiny disk")) {
        // A disk of 64 KiB with 8 KiB left: the PDF's start goes, its end never does.
        QDir().mkpath(disk);
        mounted = run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk});
        if (!mounted)
            QSKIP("mounting a small disk needs the system's administrator");
        file = disk + QStringLiteral("/letters.pdf");
        QFile filler(disk + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(56 * 1024, 'x'));
    }
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            run(QStringLiteral("umount"), {disk});
    });

    QScopedPointer<LettersDialog> editor(openEditor(
        QStringLiteral("<p>Dear &lt;&lt;&lt;Tenant fullname&gt;&gt;&gt;, this letter runs long.</p>").repeated(40)));
    tickAndPrint([](int key) { return key == 1 || key == 3; });
    bool stayedOpen = false;
    if (preview) {
        TiberneReport::setPdfOutputForTests(QString());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        whenModal<QPrintPreviewDialog>([&stayedOpen](QPrintPreviewDialog *shown) {
            QTRY_VERIFY(shown->findChild<QPrintPreviewWidget *>()->pageCount() > 0);
            // Print: the print dialog names the file, and asks before writing over one that is there.
            whenModal<QPrintDialog>([](QPrintDialog *dialog) {
                whenModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
                dialog->accept();
            });
            for (QAction *action : shown->findChildren<QAction *>()) {
                if (action->text() == QLatin1String("Print")) {
                    action->trigger();
                    break;
                }
            }
            stayedOpen = shown->isVisible();
            shown->reject();
        });
    } else {
        TiberneReport::setPdfOutputForTests(file);
    }
    editor->printForTenants();

    const QStringList shown = MsgBox::shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("The letters were not written to %1").arg(file)), qPrintable(shown.first()));
    QVERIFY2(shown.first().endsWith(told), qPrintable(shown.first()));
    QCOMPARE(stayedOpen, preview);
    if (where == QLatin1String("full device"))
        QVERIFY(QFileInfo(file).exists() && !QFileInfo(file).isFile());
    else
        QVERIFY(!QFile::exists(file));
}

VELLORAN_TEST_MAIN(TestLetterFaults)

#include "tst_letterfaults.moc"
