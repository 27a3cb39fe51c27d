/*
 * Checks whether any row matches a query and turns the answer into a yes or no for a change. find
 * reports Found, NotFound or Failed; nothingInTheWay shows the guard's message when a row is found
 * and the refusal when the check failed; nothingNames runs each guard in turn with the key bound
 * to every placeholder, stopping at the first refusal.
 */
#include "datahub/rowlookup.h"

#include "datahub/msgbox.h"
#include "base/debuglog.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

RowLookup::Result RowLookup::find(QSqlQuery *query, const QString &sql, const QVariantList &values)
{
    query->clear();
    Result result = Failed;
    if (query->prepare(sql)) {
        for (const QVariant &value : values)
            query->addBindValue(value);
        if (query->exec())
            result = query->next() ? Found : NotFound;
    }
    if (result == Failed)
        qCDebug(velloranLog) << "check failed:" << sql << query->lastError().text();
    query->clear();
    return result;
}

bool RowLookup::nothingInTheWay(QWidget *parent, QSqlQuery *query, const QString &sql, const QVariantList &values,
                                const QString &inUse)
{
    switch (find(query, sql, values)) {
    case NotFound:
        return true;
    case Found:
        MsgBox::information(parent, inUse);
        return false;
    // A failed check refuses the change just as a found row does, but with the database message
    // instead.
    case Failed:
        break;
    }
    refuse(parent);
    return false;
}

bool RowLookup::nothingNames(QWidget *parent, QSqlQuery *query, const QList<Guard> &guards, const QVariant &key)
{
    for (const Guard &guard : guards) {
        QVariantList values;
        // One bound value per '?' in the guard's SQL, so "where a = ? or b = ?" binds the key
        // twice.
        for (int i = guard.sql.count(QLatin1Char('?')); i > 0; --i)
            values << key;
        if (!nothingInTheWay(parent, query, guard.sql, values, guard.inUse))
            return false;
    }
    return true;
}

void RowLookup::refuse(QWidget *parent)
{
    MsgBox::information(parent, tr("The database could not be checked, so nothing was changed. "
                                   "Please try again."));
}
