// Benchmark of the long reports on a large office (built with the tests, not run by ctest): the
// Payments Report over a month, half a year, a year and the whole history, the year's Cashbook Report
// and the list reports, each run into its preview as the Reports menu runs it and closed once it stands
// drawn, beside its statement run in the same round (forward only, every value of every row read once).
// Every measurement is a process of its own; the figures are medians of the rounds.
//
//   scripts/largeoffice.sh /tmp/LARGE.FDB
//   QT_QPA_PLATFORM=offscreen build/tests/bench_payments /tmp/LARGE.FDB [ROUNDS] [--against BENCH]
//   QT_QPA_PLATFORM=offscreen build/tests/bench_payments /tmp/LARGE.FDB --pdfs DIR   (every report to DIR)
//
// Targets: the Payments Report of a year within 8x its statement and at most 1.1 GB at its peak with
// the preview open, its whole history at most 1.4 GB; the Cashbook Report of a year within 4x; the list
// reports no slower than the same bench built from the program before (--against, measured in the same
// rounds, its statement too; 5 % is left to the machine's noise); a year's payments, twice the half
// year's rows, at most 2.1x the half year's time and memory above the idle process (the median of the
// rounds' pairs).
#include "datahub/reportquerymodel.h"
#include "platform/datafolder.h"
#include "reportengine/rptengine.h"
#include "tests/reports/everyreport.h"
#include "tests/reports/previewcloser.h"
#include "tests/support/benchprocess.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QMap>
#include <QPainter>
#include <QPicture>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyleOptionGraphicsItem>
#include <QTimer>


#include <cstdio>

namespace {

const int DefaultRounds = 3;

// The office's payments run over fifteen months from the month of its first; a year is the twelve after
// that month, which every apartment pays in.
ReportChoice officeYear()
{
    QSqlQuery query;
    query.exec(QStringLiteral("select min(datepaid) from payments where payid <= 150000"));
    const QDate first = query.next() ? query.value(0).toDate() : QDate(2022, 10, 3);
    ReportChoice choice;
    choice.from = QDate(first.year(), first.month(), 1).addMonths(1);
    choice.to = choice.from.addYears(1).addDays(-1);
    choice.today = QDate(2027, 1, 1);
    return choice;
}

struct Case
{
    const char *name;
    const char *report;
    // Months of the year's window, from its start; 0 for the whole history.
    int months;
    double timeTarget;
    double mbTarget;
    // Measured against the program before, where it is given.
    bool against;
};

const Case Cases[] = {
    {"Payments, one month", "Payments", 1, 0, 0, false},
    {"Payments, half a year", "Payments", 6, 0, 0, false},
    {"Payments, one year", "Payments", 12, 8, 1100, false},
    {"Payments, whole history", "Payments", 0, 0, 1400, false},
    {"Cashbook, one year", "Cashbook", 12, 4, 0, false},
    {"Apartments List", "Apartments List", 12, 0, 0, true},
    {"Occupied Apartments", "Occupied Apartments", 12, 0, 0, true},
    {"Tenant List", "Tenant List", 12, 0, 0, true},
};

MenuReport reportOf(const Case &c)
{
    ReportChoice choice = officeYear();
    if (c.months > 0) {
        choice.to = choice.from.addMonths(c.months).addDays(-1);
    } else {
        choice.from = QDate(2000, 1, 1);
        choice.to = QDate(2100, 1, 1);
    }
    for (const MenuReport &report : everyReport(choice)) {
        if (QLatin1String(report.name) == QLatin1String(c.report))
            return report;
    }
    return {c.report, QString(), nullptr};
}

// ---- the measuring processes: each prints "rows ms peak-MB idle-MB".

int measureStatement(const MenuReport &report)
{
    const double idle = residentMb();
    QElapsedTimer timer;
    timer.start();
    const int rows = readStatement(report.statement);
    if (rows < 0)
        return 2;
    std::printf("%d %.1f %.1f %.1f\n", rows, timer.nsecsElapsed() / 1e6, usage().ru_maxrss / 1024.0, idle);
    return 0;
}

// What the preview keeps of its pages: each page item of the preview painted into a picture (its page
// played again into it, with the item's paper and shadow), the bytes by kind of painter command.
void recordPages(QWidget *preview, const char *what)
{
    const char *names[256] = {};
    names[4] = "line"; names[5] = "rect"; names[13] = "polygon"; names[21] = "text item"; names[25] = "path";
    names[32] = "save"; names[33] = "restore"; names[40] = "background colour"; names[41] = "background mode";
    names[43] = "brush origin"; names[45] = "font"; names[46] = "pen"; names[47] = "brush"; names[54] = "transform";
    names[55] = "matrix"; names[60] = "clip rect"; names[61] = "clip region"; names[62] = "clip path";
    names[63] = "render hints"; names[64] = "composition"; names[65] = "clip on"; names[66] = "opacity";
    QMap<int, QPair<qint64, qint64>> kinds;
    qint64 total = 0;
    int pages = 0;
    QGraphicsView *view = preview->findChild<QGraphicsView *>();
    for (QGraphicsItem *item : view->scene()->items()) {
        if (item->boundingRect().width() < 100)
            continue;
        QPicture picture;
        QPainter painter(&picture);
        QStyleOptionGraphicsItem option;
        option.exposedRect = item->boundingRect();
        item->paint(&painter, &option, nullptr);
        painter.end();
        ++pages;
        total += picture.size();
        QDataStream in(QByteArray(picture.data(), int(picture.size())));
        in.skipRawData(32);
        while (!in.atEnd()) {
            quint8 command = 0;
            quint8 shortLength = 0;
            in >> command >> shortLength;
            quint32 length = shortLength;
            if (shortLength == 255)
                in >> length;
            in.skipRawData(int(length));
            kinds[command].first += 1;
            kinds[command].second += 2 + length + (shortLength == 255 ? 4 : 0);
        }
    }
    std::printf("%s: %d pages, %.1f KB a page\n", what, pages, total / 1024.0 / qMax(1, pages));
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        std::printf("  %-18s %8.1f a page %8.0f bytes a page\n", names[it.key()] ? names[it.key()] : qPrintable(QString::number(it.key())),
                    double(it.value().first) / pages, double(it.value().second) / pages);
}

int measurePreview(const MenuReport &report)
{
    const double idle = residentMb();
    QElapsedTimer timer;
    timer.start();
    qint64 shownNs = -1;
    int rows = 0;
    ReportQueryModel model;
    TiberneReport builder;
    PreviewCloser closer([&](QPrintPreviewDialog *preview) {
        shownNs = timer.nsecsElapsed();
        rows = model.rowCount();
        if (qEnvironmentVariableIsSet("BENCH_RECORD")) {
            recordPages(preview, report.name);
            // What the preview's own page item adds to a page that holds nothing.
            QPrinter printer(QPrinter::HighResolution);
            QPrintPreviewWidget blank(&printer);
            QObject::connect(&blank, &QPrintPreviewWidget::paintRequested, [](QPrinter *p) {
                QPainter painter(p);
                p->newPage();
            });
            blank.updatePreview();
            recordPages(&blank, "blank pages");
        }
    });
    model.setQuery(report.statement);
    if (model.lastError().isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(model.lastError().text()));
        return 2;
    }
    closer.start();
    builder.releaseRowsAfterOutput(&model);
    report.print(builder, &model);
    if (shownNs < 0) {
        std::fprintf(stderr, "no preview shown\n");
        return 2;
    }
    std::printf("%d %.1f %.1f %.1f\n", rows, shownNs / 1e6, usage().ru_maxrss / 1024.0, idle);
    return 0;
}

// Every report of the Reports menu over the office's year, each to DIR/NAME.pdf.
int writeEveryReport(const QString &dir)
{
    TiberneReport builder;
    for (const MenuReport &report : everyReport(officeYear())) {
        ReportQueryModel model;
        model.setQuery(report.statement);
        const QString pdf = QDir(dir).filePath(QString::fromLatin1(report.name) + QStringLiteral(".pdf"));
        TiberneReport::setPdfOutputForTests(pdf);
        QElapsedTimer timer;
        timer.start();
        report.print(builder, &model);
        std::printf("%-26s %8d rows %8.1f s\n", report.name, model.rowCount(), timer.elapsed() / 1e3);
        std::fflush(stdout);
    }
    return 0;
}

// ---- the driving process

struct Figures
{
    double rows = 0;
    double ms = 0;
    double mb = 0;
    double idle = 0;
};

bool measure(const QStringList &arguments, Figures &figures, const QString &program = QString())
{
    QVector<double> read;
    if (!runMeasuring(arguments, 4, &read, program))
        return false;
    figures = {read.at(0), read.at(1), read.at(2), read.at(3)};
    return true;
}

int drive(const QString &file, int rounds, const QString &against)
{
    const int count = int(sizeof(Cases) / sizeof(Cases[0]));
    QVector<Figures> statements[count];
    QVector<Figures> previews[count];
    QVector<Figures> earlierStatements[count];
    QVector<Figures> earlierPreviews[count];
    Figures warm;
    if (!measure({QStringLiteral("--statement"), file, QStringLiteral("0")}, warm))
        return 2;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < count; ++i) {
            Figures statement;
            Figures preview;
            if (!measure({QStringLiteral("--statement"), file, QString::number(i)}, statement)
                || !measure({QStringLiteral("--preview"), file, QString::number(i)}, preview))
                return 2;
            statements[i].append(statement);
            previews[i].append(preview);
            if (!Cases[i].against || against.isEmpty())
                continue;
            const QStringList which{file, QString::number(i)};
            if (!measure(QStringList{QStringLiteral("--statement")} + which, statement, against)
                || !measure(QStringList{QStringLiteral("--preview")} + which, preview, against))
                return 2;
            earlierStatements[i].append(statement);
            earlierPreviews[i].append(preview);
        }
    }

    std::printf("Long reports into their preview, medians of %d rounds\n", rounds);
    std::printf("%-24s %8s | %11s %11s %6s | %8s %8s  %s\n", "", "rows", "statement s", "preview s", "x", "peak MB",
                "idle MB", "targets");
    double seconds[count];
    for (int i = 0; i < count; ++i) {
        const Case &c = Cases[i];
        const double statement = median(statements[i], &Figures::ms) / 1e3;
        seconds[i] = median(previews[i], &Figures::ms) / 1e3;
        const double mb = median(previews[i], &Figures::mb);
        const double idle = median(previews[i], &Figures::idle);
        const double ratio = seconds[i] / statement;
        QString targets;
        const auto target = [&](bool ok, const QString &text) {
            targets += text + QLatin1Char(' ') + QLatin1String(targetMark(ok)) + QStringLiteral("  ");
        };
        if (c.timeTarget > 0)
            target(ratio <= c.timeTarget, QStringLiteral("<= %1x").arg(c.timeTarget));
        if (c.mbTarget > 0)
            target(mb <= c.mbTarget, QStringLiteral("<= %1 MB").arg(c.mbTarget));
        if (c.against && !earlierPreviews[i].isEmpty()) {
            // Each against its own statement, so that a round the machine was slower for counts alike.
            const double earlier = median(earlierPreviews[i], &Figures::ms) / median(earlierStatements[i], &Figures::ms);
            target(ratio <= earlier * 1.05, QStringLiteral("<= %1x before").arg(earlier, 0, 'f', 1));
        }
        std::printf("%-24s %8.0f | %11.2f %11.2f %5.1fx | %8.0f %8.0f  %s\n", c.name, median(previews[i], &Figures::rows),
                    statement, seconds[i], ratio, mb, idle, qPrintable(targets));
    }
    // The year against the half year (cases 1 and 2), each round's pair measured one after the other, so
    // that a round the machine ran slower in weighs on both alike; the median of the rounds' ratios.
    QVector<Figures> growth;
    QString each;
    for (int round = 0; round < rounds; ++round) {
        const Figures &half = previews[1].at(round);
        const Figures &year = previews[2].at(round);
        growth.append({0, year.ms / half.ms, (year.mb - year.idle) / (half.mb - half.idle), 0});
        each += QStringLiteral(" x%1").arg(growth.last().ms, 0, 'f', 2);
    }
    const double timeGrowth = median(growth, &Figures::ms);
    const double memoryGrowth = median(growth, &Figures::mb);
    const bool scales = timeGrowth <= 2.1 && memoryGrowth <= 2.1;
    std::printf("\ntwice the rows (a year against half a year): time x%.2f, memory above idle x%.2f   <= 2.1x %s\n"
                "  time, round by round:%s; the medians' ratio x%.2f\n",
                timeGrowth, memoryGrowth, targetMark(scales), qPrintable(each), seconds[2] / seconds[1]);
    return benchVerdict();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DataFolder::prepareDatabaseEngine();
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1).startsWith(QLatin1String("--"))) {
        if (!openDatabase(arguments.at(2)))
            return 2;
        const int index = arguments.at(3).toInt();
        if (arguments.at(1) == QLatin1String("--statement"))
            return measureStatement(reportOf(Cases[index]));
        if (arguments.at(1) == QLatin1String("--preview"))
            return measurePreview(reportOf(Cases[index]));
        return 2;
    }
    if (arguments.size() == 4 && arguments.at(2) == QLatin1String("--pdfs")) {
        if (!openDatabase(arguments.at(1)))
            return 2;
        return writeEveryReport(arguments.at(3));
    }
    QStringList rest = arguments.mid(1);
    QString against;
    const int at = rest.indexOf(QStringLiteral("--against"));
    if (at >= 0 && at + 1 < rest.size()) {
        against = QFileInfo(rest.at(at + 1)).absoluteFilePath();
        rest.erase(rest.begin() + at, rest.begin() + at + 2);
    }
    if (rest.isEmpty() || rest.size() > 2 || !QFileInfo::exists(rest.at(0)) || (at >= 0 && against.isEmpty())) {
        std::printf("usage: bench_payments LARGE.FDB [ROUNDS] [--against BENCH] | LARGE.FDB --pdfs DIR   (make it with "
                    "scripts/largeoffice.sh; BENCH: this bench built from the program before)\n");
        return 2;
    }
    const int rounds = rest.size() == 2 ? qMax(1, rest.at(1).toInt()) : DefaultRounds;
    return drive(QFileInfo(rest.at(0)).absoluteFilePath(), rounds, against);
}
