#ifndef TABLESNAPSHOT_H
#define TABLESNAPSHOT_H

#include <QStringList>

class TestDatabase;

// Every row of every user table, read on a connection of its own, as "TABLE|value|value|...", sorted:
// two snapshots are equal when nothing in the office changed, and the first row that differs says what.
QStringList tableSnapshot(TestDatabase &database);

#endif // TABLESNAPSHOT_H
