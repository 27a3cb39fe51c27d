/*
 * Formats the tenants' column 23 as two-decimal text for display and editing, except while a row
 * is being written, and leaves every other cell to QSuperSqlTableModel.
 */
#include "datahub/sqltenantsmodel.h"

#include "base/decimalround.h"

namespace {
const int IncomeColumn = 23;
}

SqlTenantsModel::SqlTenantsModel(QObject *parent, QSqlDatabase db)
    : QSuperSqlTableModel(parent, db)
{
}

SqlTenantsModel::~SqlTenantsModel() = default;

QVariant SqlTenantsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (index.column() == IncomeColumn && (role == Qt::DisplayRole || role == Qt::EditRole)
        && !isWriting())
        return QString::number(DecimalRound::rounded(QSuperSqlTableModel::data(index, Qt::DisplayRole).toDouble()), 'f', 2);
    return QSuperSqlTableModel::data(index, role);
}
