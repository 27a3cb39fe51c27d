/*
 * A relational table model that writes single rows through RowSubmission with the relational
 * writers and reports failed reads through ReadFailure. selectStatement composes two texts once
 * per table, relations and sort order: one without a filter and one with a marker in the filter's
 * place. Later selects splice the current filter into the cached text. setTable and setRelation
 * drop the cache, and m_composing keeps select() from running while the filter is swapped during
 * composing.
 */
#include "datahub/qsupersqlrelationaltablemodel.h"

#include "datahub/qsupersqltablemodel.h"
#include "datahub/readfailure.h"
#include "datahub/xdatasource.h"

namespace {
// Writers take a QSqlTableModel, so the cast relies on relationalWriters being given only to this
// relational class.
bool deleteRelational(QSqlTableModel *model, int row)
{
    return XDataSource::deleteRelationalRow(static_cast<QSqlRelationalTableModel *>(model), row);
}

// Listed in the order of the Writers fields: insert, update, remove.
const RowSubmission::Writers relationalWriters = {
    &XDataSource::insertRelationalRow,
    &XDataSource::updateRelationalRow,
    &deleteRelational,
};

// Stands in for the filter while the statement is composed; no filter of the program contains it.
const QString FilterMarker = QStringLiteral("\x01filter\x01");
}

QSuperSqlRelationalTableModel::QSuperSqlRelationalTableModel(QObject *parent, QSqlDatabase db)
    : QSqlRelationalTableModel(parent, db)
{
}

QSuperSqlRelationalTableModel::~QSuperSqlRelationalTableModel() = default;

bool QSuperSqlRelationalTableModel::submitRow(int row, bool refresh, bool remove)
{
    return RowSubmission::submit(this, row, refresh, remove, nullptr, m_writing, relationalWriters);
}

bool QSuperSqlRelationalTableModel::submitRowInView(int row, bool refresh, bool remove,
                                                    QAbstractItemView *view)
{
    return RowSubmission::submit(this, row, refresh, remove, view, m_writing, relationalWriters);
}

bool QSuperSqlRelationalTableModel::writeRow(int row, bool remove)
{
    return RowSubmission::write(this, row, remove, m_writing, relationalWriters);
}

QVariant QSuperSqlRelationalTableModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid() && !isDirty(index) && relation(index.column()).isValid())
        return QSqlTableModel::data(index, role);
    return QSqlRelationalTableModel::data(index, role);
}

bool QSuperSqlRelationalTableModel::select()
{
    // Setting the marker filter while composing must not run anything.
    if (m_composing)
        return false;
    return ReadFailure::select<QSqlRelationalTableModel>(this, m_readFailed);
}

void QSuperSqlRelationalTableModel::setFilter(const QString &filter)
{
    ReadFailure::setFilter<QSqlRelationalTableModel>(this, filter, m_readFailed);
}

void QSuperSqlRelationalTableModel::fetchMore(const QModelIndex &parent)
{
    ReadFailure::fetchMore<QSqlRelationalTableModel>(this, parent);
}

void QSuperSqlRelationalTableModel::setTable(const QString &tableName)
{
    m_unfiltered.clear();
    m_filtered.clear();
    QSqlRelationalTableModel::setTable(tableName);
}

void QSuperSqlRelationalTableModel::setRelation(int column, const QSqlRelation &relation)
{
    m_unfiltered.clear();
    m_filtered.clear();
    QSqlRelationalTableModel::setRelation(column, relation);
}

QString QSuperSqlRelationalTableModel::selectStatement() const
{
    const QString order = orderByClause();
    // A changed sort is not seen by setTable or setRelation, so it is compared here to decide
    // whether to compose again.
    if (m_unfiltered.isEmpty() || order != m_composedOrder) {
        auto *self = const_cast<QSuperSqlRelationalTableModel *>(this);
        const QString filter = this->filter();
        // The base setFilter is called directly to bypass the ReadFailure wrapper; if the base
        // re-reads on a new filter, select() returns false while this flag is set.
        m_composing = true;
        self->QSqlTableModel::setFilter(QString());
        m_unfiltered = QSqlRelationalTableModel::selectStatement();
        self->QSqlTableModel::setFilter(FilterMarker);
        m_filtered = QSqlRelationalTableModel::selectStatement();
        // Puts the caller's filter back, so filter() reads as before composing.
        self->QSqlTableModel::setFilter(filter);
        m_composing = false;
        m_composedOrder = order;
        // A statement that could not be composed (no table yet) is not kept.
        if (m_unfiltered.isEmpty() || !m_filtered.contains(FilterMarker)) {
            m_unfiltered.clear();
            m_filtered.clear();
            return QSqlRelationalTableModel::selectStatement();
        }
    }
    const QString filter = this->filter();
    // An empty filter takes the text composed with no filter, which has no place left for one.
    if (filter.isEmpty())
        return m_unfiltered;
    QString statement = m_filtered;
    // Each marker in the cached text is replaced by the current filter, so a filter such as "apt =
    // 5" sits where the base composer put the marker.
    return statement.replace(FilterMarker, filter);
}
