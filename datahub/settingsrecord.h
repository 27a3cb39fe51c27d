#ifndef SETTINGSRECORD_H
#define SETTINGSRECORD_H

#include "datahub/settingswriter.h"

#include <QAbstractTableModel>
#include <QMap>

class QSuperSqlTableModel;

// The office's settings as one record, which an editor maps as it maps a row of a table: column 0 the
// key of the first setup row, by which the record is known as stored, then a column for each setting
// in the order of its row, holding what the row holds (the TLS row its flag). What the editor sets is
// kept here until submit, which writes those settings, and only those, in one transaction.
class SettingsRecord : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SettingsRecord(QSuperSqlTableModel *setupModel, QObject *parent = nullptr);

    // The column of the setting kept in `row`.
    static int column(SettingsWriter::Row row) { return row + 1; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

public slots:
    // False when the settings could not be written: the setup rows then hold what they held, and what
    // was set is kept for another try.
    bool submit() override;
    void revert() override;

private:
    QSuperSqlTableModel *m_setup;
    // What was set, by the row of its setting.
    QMap<int, QVariant> m_set;
};

#endif // SETTINGSRECORD_H
