/*
 * Shows the maintenance log of one apartment, fixed when the dialog is built, as a table over the
 * shared maintenance model, with add, edit, delete, search and print. As on the equipment page,
 * the model's filter carries the state: apid = N, with a LIKE condition added during a search.
 * Entries are edited in MaintenanceItemDialog, and initNewRow puts the apartment key into each new
 * row.
 */
#include "upkeep/maintenancedialog.h"
#include "ui_maintenancedialog.h"
#include "base/debuglog.h"

#include "datahub/xdatasource.h"
#include "reports/tibernereport.h"
#include "upkeep/maintenanceitemdialog.h"

#include <QDebug>
#include <QStringListModel>

namespace {
// Per Field entry, the column the list's search compares.
const char *const searchColumns[] = {"Description", "Typex", "Status", "Priority"};
}

MaintenanceDialog::MaintenanceDialog(XDataSource *dataSource, int apid, QWidget *parent)
    : QDialog(parent)
    , ListFormBase(this)
    , ui(new Ui::MaintenanceDialog)
    , dataSource(dataSource)
    , apid(apid)
    , fieldModel(new QStringListModel(this))
{
    ui->setupUi(this);
    setWindowTitle(tr("Maintenance Log For Apartment"));

    QSqlDoubleRelationalTableModel *model = dataSource->maintenanceModel();
    // The log is limited to the apartment given to the constructor from the start.
    model->setFilter(apartmentFilter());
    setListModel(model, ui->tableView);
    showOnlyColumns(ui->tableView, {1, 2, 3, 4, 5, 6, 7});
    model->setHeaderData(7, Qt::Horizontal, tr("VENDOR"));
    model->setHeaderData(1, Qt::Horizontal, tr("DATE"));
    model->setHeaderData(3, Qt::Horizontal, tr("TYPE"));
    ui->tableView->setColumnWidth(2, 200);
    ui->tableView->setColumnWidth(3, 200);
    setupListView(ui->tableView);

    setSearchFields(ui->comboBox, fieldModel, {tr("Description"), tr("Type"), tr("Status"), tr("Priority")});
    setSearch(ui->lineEdit, [this] { search(); });
    ui->tableView->setFocus();
}

MaintenanceDialog::~MaintenanceDialog()
{
    delete ui;
}

QString MaintenanceDialog::apartmentFilter() const
{
    return QStringLiteral("apid = %1").arg(apid);
}

QDialog *MaintenanceDialog::createEditor(int row)
{
    return new MaintenanceItemDialog(dataSource, row, this);
}

void MaintenanceDialog::initNewRow(int row)
{
    // Column 12 of a new row gets apid, so the entry falls within this apartment's filter.
    XDataSource::setCellValue(dataSource->maintenanceModel(), 12, row, apid);
}

void MaintenanceDialog::editEntry()
{
    editCurrentRecord();
}

void MaintenanceDialog::on_pushButton_5_clicked()
{
    close();
}

void MaintenanceDialog::on_pushButton_clicked()
{
    addRecord();
}

void MaintenanceDialog::on_pushButton_3_clicked()
{
    deleteCurrentRecord();
}

void MaintenanceDialog::on_pushButton_2_clicked()
{
    editEntry();
}

void MaintenanceDialog::on_pushButton_4_clicked()
{
    if (!mayPrintReports(this, dataSource))
        return;
    // The printout lists what the log shows: the entries of the condition in force, whatever the Field
    // combo says now.
    const QString where = QStringLiteral(" where m.id in (select id from maintenance where %1)").arg(listModel()->filter());
    QSqlDoubleQueryModel *report = dataSource->reportQueryModel();
    report->clear();
    // A left join keeps entries whose vendor is unset or missing, and gives them an empty vendor
    // name.
    report->setQuery(QStringLiteral("select m.ldate, m.description, m.typex, m.status,  m.priority, m.cost, v.name "
                                    "from maintenance m  left join vendors v  on m.vendor = v.vid %1 order by "
                                    "m.ldate asc")
                         .arg(where),
                     QSqlDatabase::database());

    QStringList headings;
    QSqlQuery *query = dataSource->query();
    query->clear();
    query->prepare(QStringLiteral("select b.description, a.suite from apartments a inner join buildings b  on "
                                  "a.bid = b.buildid  where a.apid = ?"));
    query->addBindValue(apid);
    // If the apartment or its building is not found, headings is passed on empty.
    if (query->exec() && query->first())
        headings << query->value(0).toString() << query->value(1).toString();
    query->clear();

    if (TiberneReport *reports = dataSource->reportGenerator())
        reports->printMaintenance(report, headings);
}

void MaintenanceDialog::on_pushButton_7_clicked()
{
    clearSearch(apartmentFilter());
}

void MaintenanceDialog::search()
{
    // Clamping keeps the index inside searchColumns, so with nothing selected, index -1 becomes 0
    // and the search uses Description. Unlike the equipment page, the column name is passed
    // without lowercasing, for example Typex.
    const int field = qBound(0, ui->comboBox->currentIndex(), 3);
    const QString like = likeFilter(QLatin1String(searchColumns[field]), ui->lineEdit->text(), listModel()->tableName());
    if (like.isEmpty()) {
        listModel()->setFilter(apartmentFilter());
        return;
    }
    // The chained arg calls fill %1 with apid first and then %2 with the LIKE condition, so for
    // apartment 5 the filter starts with "apid=5 and".
    const QString filter = QStringLiteral("apid=%1 and %2").arg(apid).arg(like);
    qCDebug(velloranLog) << "query: " << filter;
    listModel()->setFilter(filter);
}

void MaintenanceDialog::on_tableView_doubleClicked(const QModelIndex &)
{
    editEntry();
}
