#ifndef TABLESNAPSHOT_H
#define TABLESNAPSHOT_H

#include <QMap>
#include <QString>
#include <QStringList>

class TestDatabase;

// Every row of every user table of a database, read on a connection of its own, so that a test can
// say that a command changed nothing at all, or show what it did change.
class TableSnapshot
{
public:
    explicit TableSnapshot(TestDatabase &database);

    // The rows that differ from `earlier`, table by table ("-" gone, "+" new); empty when none.
    QStringList differencesFrom(const TableSnapshot &earlier) const;

private:
    // Per table, its rows as text.
    QMap<QString, QStringList> m_rows;
};

#endif // TABLESNAPSHOT_H
