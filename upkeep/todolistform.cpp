/*
 * Lists to-do items for the day picked in the calendar, filtering the shared to-do model on its
 * date column. ListFormBase drives adding, editing and deleting. It calls createEditor for the
 * editor and initNewRow to seed a new row. Each editor gets the picked day, and new items are
 * refused for past days.
 */
#include "upkeep/todolistform.h"
#include "ui_todolistform.h"

#include "datahub/msgbox.h"
#include "base/today.h"
#include "datahub/xdatasource.h"
#include "upkeep/tododialog.h"

ToDoListForm::ToDoListForm(XDataSource *dataSource, QWidget *parent)
    : QDialog(parent)
    , ListFormBase(this)
    , ui(new Ui::ToDoListForm)
    , dataSource(dataSource)
{
    ui->setupUi(this);
    setWindowTitle(tr("Todo List"));
    QUniversalSqlTableModel *model = dataSource->todoModel();
    setListModel(model, ui->tableView);

    // Only columns 1, 3 and 4 stay visible; these headers label the last two.
    model->setHeaderData(3, Qt::Horizontal, tr("DATE"), Qt::EditRole);
    model->setHeaderData(4, Qt::Horizontal, tr("PRIORITY"), Qt::EditRole);
    ui->tableView->setColumnWidth(1, 250);
    showOnlyColumns(ui->tableView, {1, 3, 4});
    setupListView(ui->tableView);

    ui->calendarWidget->setSelectedDate(Today::date());
    // Setting the calendar date emits no click, so the first filter is applied here.
    filterByDate(Today::date());
    ui->tableView->setFocus();
}

ToDoListForm::~ToDoListForm()
{
    delete ui;
}

QDialog *ToDoListForm::createEditor(int row)
{
    auto *editor = new TodoDialog(dataSource, row, this);
    // The day passed here is the one a reminder made from the item starts with.
    editor->setDate(ui->calendarWidget->selectedDate());
    return editor;
}

void ToDoListForm::initNewRow(int row)
{
    // A new item is dated on the picked day, so it stays inside the current filter.
    XDataSource::setCellValue(dataSource->todoModel(), 3, row, ui->calendarWidget->selectedDate());
}

void ToDoListForm::editItem()
{
    editCurrentRecord();
}

void ToDoListForm::filterByDate(const QDate &date)
{
    // The filter compares the date column with the day in SQL date text, replacing any earlier
    // filter.
    listModel()->setFilter(QStringLiteral("tdate = '%1'").arg(XDataSource::toSqlDate(date)));
}

void ToDoListForm::on_pushButton_clicked()
{
    // Only adding is refused for a past day; editing and deleting are not.
    if (ui->calendarWidget->selectedDate() < Today::date()) {
        MsgBox::information(this, tr("Select today or a future date"));
        return;
    }
    addRecord();
}

void ToDoListForm::on_pushButton_2_clicked()
{
    editItem();
}

void ToDoListForm::on_pushButton_3_clicked()
{
    deleteCurrentRecord();
}

void ToDoListForm::on_pushButton_4_clicked()
{
    close();
}

void ToDoListForm::on_calendarWidget_clicked(const QDate &date)
{
    filterByDate(date);
}

void ToDoListForm::on_calendarWidget_activated(const QDate &date)
{
    filterByDate(date);
}

void ToDoListForm::on_pushButton_5_clicked()
{
    clearSearch();
}

void ToDoListForm::on_tableView_doubleClicked(const QModelIndex &)
{
    editItem();
}
