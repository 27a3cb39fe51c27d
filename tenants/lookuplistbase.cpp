/*
 * Serves as the base of a list form that holds only names: a single name column is shown, and a
 * line edit adds names when Return is pressed. setupList stores the line edit and the Setup and
 * must run before insertName or deleteName. insertName first checks for an existing row by a
 * case-folded comparison built by TextFold for the table. It then appends a model row that the
 * table's trigger gives a key. No editor dialog exists, so createEditor returns none.
 */
#include "tenants/lookuplistbase.h"
#include "base/debuglog.h"

#include "datahub/msgbox.h"
#include "datahub/recorddialogbase.h"
#include "datahub/textfold.h"
#include "datahub/xdatasource.h"

#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

LookupListBase::LookupListBase(QWidget *window, XDataSource *dataSource)
    : ListFormBase(window)
    , m_window(window)
    , m_dataSource(dataSource)
{
}

void LookupListBase::setupList(QSuperSqlTableModel *model, QTableView *view, QLineEdit *lineEdit, const Setup &setup)
{
    m_lineEdit = lineEdit;
    m_setup = setup;
    setListModel(model, view);
    // Column 1 is the name: the list is sorted by it, titled by setup.header, and shown as the
    // only column.
    model->setSort(1, Qt::AscendingOrder);
    model->setHeaderData(1, Qt::Horizontal, setup.header, Qt::EditRole);
    view->setColumnWidth(1, 400);
    showOnlyColumns(view, {1});
    setupListView(view);
    // A name longer than the column would be refused by the engine with nothing said of why.
    const int length = RecordDialogBase::columnLength(QSqlDatabase::database(), setup.table, QStringLiteral("name"));
    if (length > 0)
        lineEdit->setMaxLength(length);
    // Return in the name's box adds the name; it is no press of the window's Close.
    for (QPushButton *button : m_window->findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // The window is the connection's context, so the connection ends when the window is destroyed.
    QObject::connect(lineEdit, &QLineEdit::returnPressed, m_window, [this]() { insertName(); });
    lineEdit->setFocus();
}

QDialog *LookupListBase::createEditor(int)
{
    return nullptr;
}

void LookupListBase::insertName()
{
    // A blank or whitespace-only name is ignored without a message.
    const QString name = m_lineEdit->text().trimmed();
    if (name.isEmpty())
        return;

    QSqlQuery *query = m_dataSource->query();
    query->clear();
    // The table name and the condition are spliced into the SQL text, while the name itself is
    // bound.
    query->prepare(QStringLiteral("select name from %1 where %2")
                       .arg(m_setup.table, TextFold::sameText(m_setup.table, QStringLiteral("name"))));
    query->addBindValue(name);
    // A failed query is only logged; first() then finds no row, so the name is treated as new.
    if (!query->exec())
        qCDebug(velloranLog) << query->lastError().text();
    const bool exists = query->first();
    query->clear();
    if (exists) {
        MsgBox::information(m_window, m_setup.duplicateMessage);
        return;
    }

    QSqlTableModel *model = listModel();
    // The name is appended after the last row, which is then made current before it is submitted.
    const int row = model->rowCount();
    if (!model->insertRows(row, 1)) {
        MsgBox::information(m_window, tr("Unable to add new record"));
        return;
    }
    listView()->setCurrentIndex(model->index(row, 0));
    XDataSource::setCellValue(model, 1, row, name);
    // The key is left out of the insert: the table's trigger draws it.
    if (!static_cast<QSuperSqlTableModel *>(model)->submitRowInView(row, true, false, listView())) {
        MsgBox::information(m_window, tr("Unable to submit data"));
        return;
    }
    // The field is cleared only after a successful submit, so a refused name stays in place to be
    // corrected.
    m_lineEdit->clear();
    m_lineEdit->setFocus();
}

void LookupListBase::deleteName()
{
    deleteCurrentRecord();
    m_lineEdit->setFocus();
}
