/*
 * Shows the columns held in m_doubleColumns as right-aligned text with two decimals, rounded
 * through DecimalRound, over the relational row-writing model; while that model writes a row, the
 * stored value passes through unformatted.
 */
#include "datahub/qsqldoublerelationaltablemodel.h"

#include "base/decimalround.h"

QSqlDoubleRelationalTableModel::QSqlDoubleRelationalTableModel(QObject *parent, QSqlDatabase db)
    : QSuperSqlRelationalTableModel(parent, db)
{
}

QSqlDoubleRelationalTableModel::~QSqlDoubleRelationalTableModel() = default;

QVariant QSqlDoubleRelationalTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (m_doubleColumns.contains(index.column())) {
        // While the row is written the stored number goes out, not the formatted text.
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && !isWriting())
            return QString::number(DecimalRound::rounded(QSuperSqlRelationalTableModel::data(index, Qt::DisplayRole).toDouble()), 'f', 2);
        // Alignment is given while writing too; only the text is held back.
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return QSuperSqlRelationalTableModel::data(index, role);
}
