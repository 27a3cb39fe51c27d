/*
 * Presents the setup rows as one editable record for a widget mapper. Reads come first from
 * pending edits, then from the setup model through SettingsWriter. submit hands the pending edits,
 * and only those, to SettingsWriter in one write.
 */
#include "datahub/settingsrecord.h"

#include "datahub/qsupersqltablemodel.h"

SettingsRecord::SettingsRecord(QSuperSqlTableModel *setupModel, QObject *parent)
    : QAbstractTableModel(parent)
    , m_setup(setupModel)
{
}

int SettingsRecord::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

int SettingsRecord::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : column(SettingsWriter::RowCount);
}

QVariant SettingsRecord::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || !m_setup)
        return QVariant();
    if (index.column() == 0)
        return m_setup->index(0, 0).data(Qt::EditRole);
    const int row = index.column() - 1;
    // Column c is setting row c-1: column 18 reads TlsRow's flag unless the editor has already set
    // it.
    return m_set.contains(row) ? m_set.value(row) : SettingsWriter(m_setup).value(row, role);
}

bool SettingsRecord::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() == 0 || role != Qt::EditRole)
        return false;
    m_set.insert(index.column() - 1, value);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags SettingsRecord::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | (index.column() > 0 ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool SettingsRecord::submit()
{
    if (!SettingsWriter(m_setup).write(m_set))
        return false;
    m_set.clear();
    return true;
}

void SettingsRecord::revert()
{
    // Only unsubmitted edits are dropped; the setup model is not touched.
    m_set.clear();
}
