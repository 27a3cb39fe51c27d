#ifndef BENCHPROCESS_H
#define BENCHPROCESS_H

// What the benchmarks' measuring processes share: the office's file opened on the embedded engine, a
// statement read whole, the process's own accounting of its processor time, page faults and peak
// memory; what their driving process shares: a measuring process run and its figures read, the median
// of a figure over rounds; and the marking of the figures that have a target.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QVector>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

inline bool openDatabase(const QString &file, const QString &connection = QLatin1String(QSqlDatabase::defaultConnection))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
    db.setDatabaseName(file);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(QStringLiteral("masterkey"));
    if (!db.open()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(file), qPrintable(db.lastError().text()));
        return false;
    }
    return true;
}

// Every value of every row the query gives, as a report or a merge reads them; the rows read.
inline int readEveryValue(QSqlQuery &query)
{
    const int columns = query.record().count();
    int rows = 0;
    while (query.next()) {
        for (int column = 0; column < columns; ++column)
            query.value(column);
        ++rows;
    }
    return rows;
}

// `sql` run forward only on `db` and every value of its rows read; the rows, or -1 (the error told).
inline int readStatement(const QString &sql, const QSqlDatabase &db = QSqlDatabase::database())
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        return -1;
    }
    return readEveryValue(query);
}

inline struct rusage usage()
{
    struct rusage figures {};
    getrusage(RUSAGE_SELF, &figures);
    return figures;
}

// The resident size of the process now, in MB.
inline double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

inline double cpuMs(const struct rusage &figures)
{
    return (figures.ru_utime.tv_sec + figures.ru_stime.tv_sec) * 1e3
        + (figures.ru_utime.tv_usec + figures.ru_stime.tv_usec) / 1e3;
}

// The driving process's run of a measuring process: `program` (this one where empty) with `arguments`,
// its standard output one line of `count` figures apart by spaces. False, the run told, where it
// failed or gave other output; `wallMs`, where given, is how long it took from start to end.
inline bool runMeasuring(const QStringList &arguments, int count, QVector<double> *figures,
                         const QString &program = QString(), double *wallMs = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::printf("%s failed\n", qPrintable(arguments.join(QLatin1Char(' '))));
        return false;
    }
    if (wallMs)
        *wallMs = timer.nsecsElapsed() / 1e6;
    const QStringList parts = QString::fromLatin1(process.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (parts.size() != count)
        return false;
    figures->clear();
    for (const QString &part : parts)
        figures->append(part.toDouble());
    return true;
}

// The median of one figure over the rounds' measurements.
template <typename Figures>
double median(QVector<Figures> runs, double Figures::*figure)
{
    std::sort(runs.begin(), runs.end(), [figure](const Figures &a, const Figures &b) { return a.*figure < b.*figure; });
    return runs.at(runs.size() / 2).*figure;
}

// A figure with a target ends its line with the mark this gives, "ok" or "MISSED", and the run ends
// with benchVerdict(): whether every target was met. A miss is read in the report; the run still exits
// 0, other only when it could not measure (no office, a step that failed, a wrong result).
inline bool &everyTargetMet()
{
    static bool met = true;
    return met;
}

inline const char *targetMark(bool met)
{
    everyTargetMet() = everyTargetMet() && met;
    return met ? "ok" : "MISSED";
}

// The closing line, and the exit status of a run that measured what it set out to.
inline int benchVerdict()
{
    std::printf("\n%s\n", everyTargetMet() ? "every target met" : "some targets missed");
    std::fflush(stdout);
    return 0;
}

#endif // BENCHPROCESS_H
