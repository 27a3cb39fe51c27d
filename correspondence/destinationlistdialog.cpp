/*
 * Shows the tenants already held in the shared report query model as a single-select table with
 * tick boxes, and hands back the ticked tenant ids. TenantTickList fills the table and reads the
 * ticks; the model is cleared once the table holds its copy.
 */
#include "correspondence/destinationlistdialog.h"
#include "ui_destinationlistdialog.h"
#include "base/debuglog.h"

#include "correspondence/tenantticklist.h"
#include "datahub/qsqldoublequerymodel.h"
#include "datahub/xdatasource.h"

#include <QDebug>

DestinationListDialog::DestinationListDialog(XDataSource *dataSource, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DestinationListDialog)
    , m_dataSource(dataSource)
{
    ui->setupUi(this);
    setWindowTitle(tr("Mailing List"));

    QTableWidget *table = ui->tableWidget;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QSqlDoubleQueryModel *model = m_dataSource->reportQueryModel();
    TenantTickList::fill(table, model, {tr("ID"), tr("Name"), tr("Email Address")}, QStringLiteral("email"));
    qCDebug(velloranLog) << "mailing list rows:" << table->rowCount();
    model->clear();
}

DestinationListDialog::~DestinationListDialog()
{
    delete ui;
}

void DestinationListDialog::on_pushButton_clicked()
{
    // Ticked ids are appended, so ids from an earlier acceptance stay in m_selected.
    m_selected += TenantTickList::tickedIds(ui->tableWidget);
    accept();
}

void DestinationListDialog::on_pushButton_2_clicked()
{
    reject();
}

void DestinationListDialog::on_pushButton_3_clicked()
{
    qCDebug(velloranLog) << "mailing list rows:" << ui->tableWidget->rowCount();
    // Ticks every row; the row count is logged only when debug output is on.
    TenantTickList::checkAll(ui->tableWidget, Qt::Checked);
}

void DestinationListDialog::on_pushButton_4_clicked()
{
    TenantTickList::checkAll(ui->tableWidget, Qt::Unchecked);
}
