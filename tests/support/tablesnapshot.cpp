/*
 * Reads every user table of the copy, leaving out system tables and views, on a connection named
 * "snapshot". Each row becomes one "TABLE|value|..." string with nulls written "<null>", and the
 * strings are sorted. The handles live in an inner block, so they are gone before
 * releaseConnection removes the name.
 */
#include "tablesnapshot.h"

#include "testdatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>

QStringList tableSnapshot(TestDatabase &database)
{
    QStringList rows;
    {
        QSqlDatabase db = database.open(QStringLiteral("snapshot"));
        QSqlQuery tables(db);
        QSqlQuery read(db);
        tables.exec("select trim(rdb$relation_name) from rdb$relations "
                    "where rdb$system_flag = 0 and rdb$view_blr is null");
        while (tables.next()) {
            // A table whose select fails gives a single "unreadable" row instead of ending the
            // snapshot.
            if (!read.exec("select * from " + tables.value(0).toString()))
                rows << tables.value(0).toString() + " unreadable";
            while (read.next()) {
                QStringList values{tables.value(0).toString()};
                for (int column = 0; column < read.record().count(); ++column)
                    values << (read.isNull(column) ? QStringLiteral("<null>") : read.value(column).toString());
                rows << values.join(QLatin1Char('|'));
            }
        }
    }
    releaseConnection(QStringLiteral("snapshot"));
    rows.sort();
    return rows;
}
