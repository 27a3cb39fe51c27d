/*
 * Lists the equipment of one apartment in a table over the shared equipment model, with add, edit,
 * delete, search and print. The model's filter holds the state: apid = N for the chosen apartment,
 * with a LIKE condition added while a search is active. Picking another apartment resets the
 * filter. Editing goes through EquipmentDialog, which createEditor builds for the row, and
 * initNewRow stamps a new row with the current apid.
 */
#include "upkeep/equipmentform.h"
#include "ui_equipmentform.h"
#include "base/debuglog.h"

#include "datahub/msgbox.h"
#include "datahub/xdatasource.h"
#include "properties/selapartmentdialog.h"
#include "reports/tibernereport.h"
#include "upkeep/equipmentdialog.h"

#include <QCloseEvent>
#include <QDebug>
#include <QSqlRecord>
#include <QStringListModel>

namespace {
// Per Field entry, the column the search compares.
const char *const searchColumns[] = {"Description", "Serial", "Model", "Brand"};

// Maps the Field combo's index to a column name and clamps values that fall outside the list.
// Index -1 (nothing chosen) gives Description, and 7 gives Brand.
QString searchColumn(int index)
{
    return QString::fromLatin1(searchColumns[qBound(0, index, 3)]);
}
}

EquipmentForm::EquipmentForm(XDataSource *dataSource, QWidget *parent)
    : QWidget(parent)
    , ListFormBase(this)
    , ui(new Ui::EquipmentForm)
    , dataSource(dataSource)
    , fieldModel(new QStringListModel(this))
{
    ui->setupUi(this);
    SqlDoubleTableModel *model = dataSource->equipmentModel();
    setListModel(model, ui->tableView);

    // The page opens on the apartment the apartments list starts with, if there is one.
    QSqlDoubleQueryModel *apartments = dataSource->apartmentsQueryModel();
    if (apartments->rowCount() > 0) {
        const QSqlRecord first = apartments->record(0);
        apid = first.value(QStringLiteral("apid")).toInt();
        ui->lineEdit_2->setText(first.value(QStringLiteral("suite")).toString());
        ui->lineEdit_3->setText(first.value(QStringLiteral("description")).toString());
    }
    // This runs after the apartment is chosen because apartmentFilter reads apid.
    model->setFilter(apartmentFilter());

    model->setHeaderData(3, Qt::Horizontal, tr("SERIAL #"));
    model->setHeaderData(6, Qt::Horizontal, tr("PURCHASE DATE"));
    model->setHeaderData(7, Qt::Horizontal, tr("PURCHASE PRICE"));
    model->setHeaderData(8, Qt::Horizontal, tr("PURCHASED FROM "));
    ui->tableView->setColumnWidth(2, 200);
    for (int column = 3; column <= 8; ++column)
        ui->tableView->setColumnWidth(column, 150);
    // Only columns 2 to 8 stay visible, matching the widths set above.
    showOnlyColumns(ui->tableView, {2, 3, 4, 5, 6, 7, 8});
    setupListView(ui->tableView);

    setSearchFields(ui->comboBox, fieldModel, {tr("Description"), tr("Serial"), tr("Model"), tr("Brand")});
    setSearch(ui->lineEdit, [this] { search(); });
}

EquipmentForm::~EquipmentForm()
{
    delete ui;
}

QString EquipmentForm::apartmentFilter() const
{
    return QStringLiteral("apid = %1").arg(apid);
}

void EquipmentForm::closeEvent(QCloseEvent *event)
{
    // The main window keeps this page for the whole run.
    event->ignore();
}

QDialog *EquipmentForm::createEditor(int row)
{
    return new EquipmentDialog(dataSource, row, apid, this);
}

void EquipmentForm::initNewRow(int row)
{
    XDataSource::setFieldValue(dataSource->equipmentModel(), QStringLiteral("apid"), row, apid);
}

// Uses the data source's shared query and clears it before and after, so no earlier binding or
// result carries in or out. A failed exec leaves first() false, so it reads as no apartment and
// adding is refused.
bool EquipmentForm::apartmentExists(int apartmentKey)
{
    QSqlQuery *query = dataSource->query();
    query->clear();
    query->prepare(QStringLiteral("select apid from apartments where apid = ?"));
    query->addBindValue(apartmentKey);
    query->exec();
    const bool found = query->first();
    query->clear();
    return found;
}

void EquipmentForm::editEquipment()
{
    editCurrentRecord();
}

void EquipmentForm::on_pushButton_5_clicked()
{
    SelApartmentDialog picker(dataSource, this);
    if (picker.exec() != QDialog::Accepted)
        return;
    ui->lineEdit_2->setText(picker.suite());
    ui->lineEdit_3->setText(picker.buildingDescription());
    // The table is refiltered at once to the picked apartment, which also drops any search
    // condition from the filter.
    apid = picker.apartmentId();
    dataSource->equipmentModel()->setFilter(apartmentFilter());
}

void EquipmentForm::on_pushButton_7_clicked()
{
    clearSearch(apartmentFilter());
}

// Builds a LIKE condition on the chosen column, lowercased, and ANDs it with the apartment; for
// apartment 5 the filter ends in "and apid = 5". An empty result from likeFilter falls back to the
// plain apartment filter.
void EquipmentForm::search()
{
    const QString like = likeFilter(searchColumn(ui->comboBox->currentIndex()).toLower(), ui->lineEdit->text(),
                                   dataSource->equipmentModel()->tableName());
    if (like.isEmpty()) {
        dataSource->equipmentModel()->setFilter(apartmentFilter());
        return;
    }
    const QString filter = QStringLiteral("%1 and apid = %2").arg(like, QString::number(apid));
    qCDebug(velloranLog) << "query: " << filter << "apid " << apid;
    dataSource->equipmentModel()->setFilter(filter);
}

void EquipmentForm::on_pushButton_clicked()
{
    // An item must belong to an apartment that is still there.
    if (!apartmentExists(apid)) {
        MsgBox::information(this, tr("Unable to add new record"));
        return;
    }
    addRecord();
}

void EquipmentForm::on_pushButton_2_clicked()
{
    editEquipment();
}

void EquipmentForm::on_pushButton_3_clicked()
{
    deleteCurrentRecord();
}

void EquipmentForm::on_pushButton_4_clicked()
{
    // Printing stops if mayPrintReports refuses or if the current filter matches no rows.
    if (!mayPrintReports(this, dataSource))
        return;
    SqlDoubleTableModel *model = dataSource->equipmentModel();
    if (model->rowCount() == 0) {
        MsgBox::information(this, tr("No data available!"));
        return;
    }
    // The printout lists what the page shows: the condition in force, whatever the Field combo says now.
    QSqlDoubleQueryModel *report = dataSource->reportQueryModel();
    report->clear();
    // The page's filter is pasted in as the where clause, so the report and the table hold the
    // same rows, with the report ordered by description.
    report->setQuery(QStringLiteral("select * from equipments where %1  order by description asc").arg(model->filter()),
                     QSqlDatabase::database());
    if (TiberneReport *reports = dataSource->reportGenerator())
        reports->printEquipment(report, {ui->lineEdit_3->text(), ui->lineEdit_2->text()});
}

void EquipmentForm::on_tableView_doubleClicked(const QModelIndex &)
{
    editEquipment();
}
