/*
 * Shows the columns chosen by setDoubleColumn as text rounded through DecimalRound to each
 * column's own count of decimals, right aligned, and passes every other column and role to
 * QSqlQueryModel. setQuery reports a failed read through ReadFailure before emitting queryChanged,
 * and fetchMore reports a failed later batch.
 */
#include "datahub/qsqldoublequerymodel.h"

#include "base/decimalround.h"
#include "datahub/readfailure.h"

namespace {
const int RightAligned = Qt::AlignRight | Qt::AlignVCenter;
}

QSqlDoubleQueryModel::QSqlDoubleQueryModel(QObject *parent)
    : QSqlQueryModel(parent)
{
}

QSqlDoubleQueryModel::~QSqlDoubleQueryModel() = default;

QVariant QSqlDoubleQueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const auto places = m_doubleColumns.constFind(index.column());
    if (places != m_doubleColumns.constEnd()) {
        // The edit role gets the same text, so an editor opens on the rounded value; the 'f'
        // format pads, so with 2 places a rounded 7 shows as "7.00".
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString::number(DecimalRound::rounded(storedData(index, role).toDouble(), *places), 'f', *places);
        if (role == Qt::TextAlignmentRole)
            return RightAligned;
    }
    return storedData(index, role);
}

QVariant QSqlDoubleQueryModel::storedData(const QModelIndex &index, int role) const
{
    return QSqlQueryModel::data(index, role);
}

void QSqlDoubleQueryModel::setQuery(const QString &query, const QSqlDatabase &db)
{
    QSqlQueryModel::setQuery(query, db);
    ReadFailure::check(this);
    emit queryChanged();
}

void QSqlDoubleQueryModel::fetchMore(const QModelIndex &parent)
{
    ReadFailure::fetchMore<QSqlQueryModel>(this, parent);
}

void QSqlDoubleQueryModel::setDoubleColumn(int column, int decimals)
{
    // A later call for the same column replaces its count.
    m_doubleColumns.insert(column, decimals);
}

QMap<int, int> QSqlDoubleQueryModel::doubleColumns() const
{
    return m_doubleColumns;
}
