// Benchmark of a letter to every tenant of a large office (built with the tests, not run by ctest):
// the Late Rent letter printed from its editor as the clerk prints it, every tenant ticked in the
// Print List (and, for the half size, the first half of them by key), timed from Print in the list
// until the preview stands on screen with its pages; beside the floor, the same merge values read for
// the same tenants by plain statements in one forward pass each, every value of every row read once.
// Each measurement runs in a process of its own, three times; the figures are the middle ones.
//
//   scripts/largeoffice.sh /tmp/LARGE.FDB
//   QT_QPA_PLATFORM=offscreen build/tests/bench_letters /tmp/LARGE.FDB
//
// Targets: every tenant's letter in the preview within 30 s; twice the tenants cost at most 2.4x the
// time.
#include "correspondence/lettersdialog.h"
#include "correspondence/printlistdialog.h"
#include "base/today.h"
#include "datahub/xdatasource.h"
#include "platform/datafolder.h"
#include "tests/support/benchprocess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const double PreviewTargetMs = 30000;
const double ScalingTarget = 2.4;
const int Runs = 3;

// The month of the office's last charges, so that the month's figures have rows to read.
const QDate Day(2026, 11, 20);

// The highest tenant key printed: all of them, or the lower half.
int keyLimit(const QSqlDatabase &db, bool half)
{
    QSqlQuery query(db);
    query.exec(QStringLiteral("select count(*), max(tid) from tenants"));
    if (!query.next())
        return 0;
    if (!half)
        return query.value(1).toInt();
    query.exec(QStringLiteral("select tid from tenants order by tid rows %1 to %1").arg(query.value(0).toInt() / 2));
    return query.next() ? query.value(0).toInt() : 0;
}

// Prints "letters ms".
int measureFloor(const QString &file, bool half)
{
    if (!openDatabase(file))
        return 2;
    const QSqlDatabase db = QSqlDatabase::database();
    const int limit = keyLimit(db, half);
    const QString month = QStringLiteral("fordate >= '%1' and fordate < '%2'")
                              .arg(Day.addDays(1 - Day.day()).toString(Qt::ISODate),
                                   Day.addDays(1 - Day.day()).addMonths(1).toString(Qt::ISODate));
    const QStringList statements = {
        QStringLiteral("select tid, firstname, lastname, firstname||' '||lastname, Address, city, State, postalcode, "
                       "ID, Company, Tel, dat1, driverslicense, insurenum from tenants where tid <= %1"),
        QStringLiteral("select a.tid, b.Description, b.Address, a.suite, g.movein, g.moveout, g.leasestart, "
                       "g.LeaseEnd, g.Rent, g.damage, g.latefee, g.perday from apartments a inner join buildings b "
                       "on a.bid = b.buildid left join agreements g on g.rid = a.agreeid where a.tid <= %1"),
        QStringLiteral("select tid, nextdate from recur where tid <= %1 and lower(type) = 'rent' and deletedon is null"),
        QStringLiteral("select tid, max(tdate) from trans where tid <= %1 group by tid"),
        QStringLiteral("select tid, sum(case when lower(type) = 'rent' then amt end), sum(case when lower(type) <> "
                       "'rent' then amt end), sum(amt) from charges where tid <= %1 and ") + month
            + QStringLiteral(" group by tid"),
        QStringLiteral("select a.tid, o.name, o.address, o.city, o.state, o.zip, o.Code, o.Tel, o.Email from "
                       "apartments a inner join buildings b on a.bid = b.buildid inner join owners o on o.oid = b.oid "
                       "where a.tid <= %1"),
    };
    QElapsedTimer timer;
    timer.start();
    int tenants = 0;
    for (const QString &sql : statements) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(sql.arg(limit))) {
            std::fprintf(stderr, "%s\n", qPrintable(sql));
            return 2;
        }
        const int rows = readEveryValue(query);
        if (tenants == 0)
            tenants = rows;
    }
    std::printf("%d %lld\n", tenants, timer.elapsed());
    return 0;
}

int measureLetters(const QString &file, bool half)
{
    const QFileInfo info(file);
    XDataSource hub;
    hub.setDataDirectory(info.absolutePath());
    hub.setDatabaseFile(info.fileName());
    if (!hub.openDatabase()) {
        std::fprintf(stderr, "the hub did not open: %s\n", qPrintable(hub.lastErrorText()));
        return 2;
    }
    Today::set(Day);
    const int limit = keyLimit(QSqlDatabase::database(), half);
    QPrinter printer;
    LettersDialog editor(&hub, LettersDialog::LateRentLetter);
    editor.setPrinter(&printer);
    editor.show();

    QElapsedTimer timer;
    qint64 shownMs = -1;
    int letters = 0;
    int pages = 0;
    // The list is answered, and the preview closed once it stands with its pages, from a timer: both are
    // modal and run their own loops.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *list = qobject_cast<PrintListDialog *>(modal)) {
            auto *table = list->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
            for (int row = 0; row < table->rowCount(); ++row) {
                QTableWidgetItem *item = table->item(row, 0);
                if (item->data(Qt::UserRole).toInt() > limit)
                    item->setCheckState(Qt::Unchecked);
                else
                    ++letters;
            }
            timer.start();
            list->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        } else if (auto *preview = qobject_cast<QPrintPreviewDialog *>(modal)) {
            auto *widget = preview->findChild<QPrintPreviewWidget *>();
            if (!preview->isVisible() || !widget || widget->pageCount() == 0)
                return;
            shownMs = timer.elapsed();
            pages = widget->pageCount();
            preview->reject();
        }
    });
    answer.start();
    editor.printForTenants();
    answer.stop();
    if (shownMs < 0 || pages < letters) {
        std::fprintf(stderr, "no preview of %d letters shown (%d pages)\n", letters, pages);
        return 2;
    }
    std::printf("%d %lld\n", letters, shownMs);
    return 0;
}

// ---- the driving process

bool measure(const QString &mode, const QString &file, bool half, int &letters, double &ms)
{
    QVector<double> read;
    if (!runMeasuring({mode, file, half ? QStringLiteral("half") : QStringLiteral("full")}, 2, &read))
        return false;
    letters = int(read.at(0));
    ms = read.at(1);
    return true;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

int drive(const QString &file)
{
    std::printf("%-8s | %-22s | %-22s | %s\n", "", "floor (plain statements)", "Print to preview", "");
    std::printf("%-8s | %10s %11s | %10s %11s | %s\n", "letters", "median s", "runs s", "median s", "runs s",
                "preview / floor");
    double full = 0;
    double halfMs = 0;
    int fullLetters = 0;
    int halfLetters = 0;
    for (const bool half : {true, false}) {
        QVector<double> floors;
        QVector<double> previews;
        int letters = 0;
        int tenants = 0;
        double ms = 0;
        // The first reader warms the system's file cache for the measurements after it.
        if (!measure(QStringLiteral("--floor"), file, half, tenants, ms))
            return 2;
        for (int run = 0; run < Runs; ++run) {
            if (!measure(QStringLiteral("--floor"), file, half, tenants, ms))
                return 2;
            floors << ms;
            if (!measure(QStringLiteral("--letters"), file, half, letters, ms))
                return 2;
            previews << ms;
        }
        const auto runs = [](const QVector<double> &values) {
            QStringList texts;
            for (double value : values)
                texts << QString::number(value / 1e3, 'f', 1);
            return texts.join(QLatin1Char('/'));
        };
        const double floor = median(floors);
        const double preview = median(previews);
        std::printf("%-8d | %10.2f %11s | %10.1f %11s | %.0fx\n", letters, floor / 1e3, qPrintable(runs(floors)),
                    preview / 1e3, qPrintable(runs(previews)), preview / floor);
        std::fflush(stdout);
        (half ? halfMs : full) = preview;
        (half ? halfLetters : fullLetters) = letters;
    }
    const double scaling = full / halfMs;
    const bool timeMet = full <= PreviewTargetMs;
    const bool scalingMet = scaling <= ScalingTarget;
    std::printf("\n%d letters in the preview in %.1f s (target at most %.0f s)   %s\n", fullLetters, full / 1e3,
                PreviewTargetMs / 1e3, targetMark(timeMet));
    std::printf("%.2fx the letters take %.2fx the time (target at most %.1fx)   %s\n",
                double(fullLetters) / halfLetters, scaling, ScalingTarget, targetMark(scalingMet));
    return benchVerdict();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DataFolder::prepareDatabaseEngine();
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--floor"))
        return measureFloor(arguments.at(2), arguments.at(3) == QLatin1String("half"));
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--letters"))
        return measureLetters(arguments.at(2), arguments.at(3) == QLatin1String("half"));
    if (arguments.size() != 2 || !QFileInfo::exists(arguments.at(1))) {
        std::printf("usage: bench_letters LARGE.FDB   (make it with scripts/largeoffice.sh)\n");
        return 2;
    }
    return drive(QFileInfo(arguments.at(1)).absoluteFilePath());
}
