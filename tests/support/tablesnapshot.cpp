#include "tablesnapshot.h"

#include "testdatabase.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

TableSnapshot::TableSnapshot(TestDatabase &database)
{
    const QString name = QStringLiteral("snapshot");
    {
        QSqlDatabase db = database.open(name);
        QSqlQuery tables(db);
        tables.exec(QStringLiteral("select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 "
                                   "and rdb$view_blr is null"));
        while (tables.next()) {
            const QString table = tables.value(0).toString();
            QSqlQuery rows(db);
            if (!rows.exec(QStringLiteral("select * from ") + table))
                m_rows[table] << QStringLiteral("unreadable");
            while (rows.next()) {
                QStringList values;
                for (int column = 0; column < rows.record().count(); ++column)
                    values << (rows.isNull(column) ? QStringLiteral("<null>") : rows.value(column).toString());
                m_rows[table] << values.join(QLatin1Char('|'));
            }
        }
    }
    releaseConnection(name);
}

QStringList TableSnapshot::differencesFrom(const TableSnapshot &earlier) const
{
    QStringList differences;
    QStringList tables = m_rows.keys() + earlier.m_rows.keys();
    tables.removeDuplicates();
    for (const QString &table : qAsConst(tables)) {
        const QStringList before = earlier.m_rows.value(table);
        const QStringList after = m_rows.value(table);
        const QSet<QString> kept = QSet<QString>(before.cbegin(), before.cend()) & QSet<QString>(after.cbegin(), after.cend());
        for (const QString &row : before)
            if (!kept.contains(row))
                differences << QStringLiteral("%1 -%2").arg(table, row);
        for (const QString &row : after)
            if (!kept.contains(row))
                differences << QStringLiteral("%1 +%2").arg(table, row);
    }
    return differences;
}
