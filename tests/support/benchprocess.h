#ifndef BENCHPROCESS_H
#define BENCHPROCESS_H

// What the benchmarks' measuring processes share: the office's file opened on the embedded engine, and
// the process's own accounting of its processor time, page faults and peak memory.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QString>

#include <sys/resource.h>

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

inline struct rusage usage()
{
    struct rusage figures {};
    getrusage(RUSAGE_SELF, &figures);
    return figures;
}

inline double cpuMs(const struct rusage &figures)
{
    return (figures.ru_utime.tv_sec + figures.ru_stime.tv_sec) * 1e3
        + (figures.ru_utime.tv_usec + figures.ru_stime.tv_usec) / 1e3;
}

#endif // BENCHPROCESS_H
