/*
 * Lets the user pick entries from a list. The caller sets the title and label and fills the list
 * from strings or from an SQL query; after exec it reads back the row numbers of the selection.
 */
#include "reports/chooselistdialog.h"
#include "ui_chooselistdialog.h"
#include "base/debuglog.h"

#include "datahub/xdatasource.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringListModel>

ChooseListDialog::ChooseListDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ChooseListDialog)
{
    ui->setupUi(this);
}

ChooseListDialog::~ChooseListDialog()
{
    delete ui;
}

void ChooseListDialog::setTexts(const QString &title, const QString &label)
{
    setWindowTitle(title);
    ui->label->setText(label);
}

void ChooseListDialog::showItems(const QStringList &items)
{
    // The new model is set before the old model and its selection model are deleted, so the view
    // never holds a deleted model; setModel gives the view a new selection model and leaves the
    // old one to be freed here.
    QStringListModel *previous = listModel;
    QItemSelectionModel *previousSelection = ui->listView->selectionModel();
    listModel = new QStringListModel(items, this);
    ui->listView->setModel(listModel);
    delete previousSelection;
    delete previous;
}

// Column 0 of each result row goes to ids and column 1 to items, so row i of the list matches
// ids[i] when both started empty; a failing statement is only logged, and the list shows the items
// given.
void ChooseListDialog::showRecords(XDataSource *dataSource, const QString &sql, QStringList items, QVector<int> &ids)
{
    QSqlQuery *query = dataSource->query();
    query->clear();
    if (query->exec(sql)) {
        while (query->next()) {
            ids.append(query->value(0).toInt());
            items.append(query->value(1).toString());
        }
    } else {
        qCDebug(velloranLog) << query->lastError().text();
    }
    query->clear();
    showItems(items);
}

// Row numbers in the shown list; empty when no model has been set.
QVector<int> ChooseListDialog::selectedRows() const
{
    QVector<int> rows;
    if (!ui->listView->selectionModel())
        return rows;
    const QModelIndexList selected = ui->listView->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    return rows;
}
