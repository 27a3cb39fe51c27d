/*
 * Runs the tenants page: a list over the tenants model, searched by one column chosen in the Field
 * combo and edited through TenantDialog, with a second list, DepositsList, beside it that shows
 * the deposits model filtered to the current tenant's TID. Clicks, activation, arrow-key moves and
 * deletions on the tenant list call showDeposits, so the panel follows the list. For deletion the
 * page supplies the hooks canDeleteRow, which runs the lease check and the guard queries, and
 * deleteDependentRows, which removes the tenant's other rows. After an add, edit or delete, other
 * models are selected again by setting their own filter again.
 */
#include "tenants/tenantsform.h"
#include "ui_tenantsform.h"
#include "base/debuglog.h"

#include "datahub/msgbox.h"
#include "datahub/rowlookup.h"
#include "datahub/shortdate.h"
#include "datahub/xdatasource.h"
#include "money/depositsdialog.h"
#include "tenants/tenantdialog.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringListModel>

namespace {
// The Field combo's entries, in its order, as the filter names the columns.
const char *const filterColumns[] = {"ID", "Firstname", "Lastname", "Tel", "Company"};
}

// The security-deposit panel: a second list of the page, on the deposits model, whose rows are written
// one at a time in the model's own transaction.
class TenantsForm::DepositsList : public ListFormBase
{
public:
    // The panel works through the page's dataSource and opens its editor over the page, while its
    // rows come from the deposits model that the page has already filtered to the current tenant.
    DepositsList(TenantsForm *page, XDataSource *dataSource, QTableView *view)
        : ListFormBase(page)
        , page(page)
        , dataSource(dataSource)
    {
        setListModel(dataSource->depositsModel(), view);
    }

    using ListFormBase::addRecord;
    using ListFormBase::deleteCurrentRecord;
    using ListFormBase::editCurrentRecord;

protected:
    // Each deposit editor is parented to the page, not the panel, so it opens over the whole
    // tenants page.
    QDialog *createEditor(int row) override { return new DepositsDialog(dataSource, row, page); }
    // Column 1 ties the new deposit to the tenant current on the page; on_pushButton_5_clicked
    // refuses to add when no tenant is current, which would otherwise give key 0.
    void prepareNewRow(int row) override
    {
        // The key stays empty: the table fills it when the row is written.
        XDataSource::setCellValue(listModel(), 1, row, page->currentTenantKey());
    }

private:
    TenantsForm *page;
    XDataSource *dataSource;
};

TenantsForm::TenantsForm(XDataSource *dataSource, QWidget *parent)
    : QWidget(parent)
    , ListFormBase(this)
    , ui(new Ui::TenantsForm)
    , dataSource(dataSource)
    , fieldModel(new QStringListModel(this))
{
    ui->setupUi(this);
    SqlTenantsModel *tenants = dataSource->tenantsModel();
    setListModel(tenants, ui->tableView);
    // The editor writes vehicles, pets, occupants and the wait list while it is open; they must stand
    // or fall with the tenant.
    setHeldTransaction(true);
    // Arrow keys change the current row without a click, so this keeps the deposits panel on the
    // tenant the cursor is on.
    connect(ui->tableView, &QCustomTableView::indexChanged, this, &TenantsForm::arrowEvent);

    // Both labels are set on the model's header, so any view on the tenants model shows them.
    tenants->setHeaderData(8, Qt::Horizontal, tr("ZIP/POSTAL CODE"), Qt::EditRole);
    tenants->setHeaderData(10, Qt::Horizontal, tr("DRIVER'S LICENSE"), Qt::EditRole);
    ui->tableView->setColumnWidth(5, 200);
    ui->tableView->setColumnWidth(8, 150);
    ui->tableView->setColumnWidth(10, 150);
    // Column 0, the key, stays hidden; currentTenantKey still reads it from the model.
    showOnlyColumns(ui->tableView, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    setupListView(ui->tableView);

    // The order of these entries must match filterColumns, since search() indexes that array by
    // the combo's position.
    setSearchFields(ui->comboBox, fieldModel, {tr("ID"), tr("Firstname"), tr("Lastname"), tr("Tel"), tr("Company")});
    setSearch(ui->lineEdit, [this] { search(); });

    // No tenant is current yet, so the panel starts empty.
    showDeposits(currentTenantKey());

    // The panel exists only from here on, so showDeposits above sets the filter on the model
    // alone.
    deposits.reset(new DepositsList(this, dataSource, ui->tableView_2));
    SqlDoubleTableModel *depositsModel = dataSource->depositsModel();
    // Swapping the header sections shows column 5, the payment method, before column 4 without
    // reordering the model.
    ui->tableView_2->horizontalHeader()->swapSections(4, 5);
    depositsModel->setHeaderData(2, Qt::Horizontal, tr("PAYMENT DATE"), Qt::EditRole);
    depositsModel->setHeaderData(5, Qt::Horizontal, tr("PAYMENT METHOD"), Qt::EditRole);
    ui->tableView_2->setColumnWidth(2, 150);
    ui->tableView_2->setColumnWidth(4, 350);
    ui->tableView_2->setColumnWidth(5, 150);
    showOnlyColumns(ui->tableView_2, {2, 3, 4, 5});
    setupListView(ui->tableView_2);
}

TenantsForm::~TenantsForm()
{
    delete ui;
}

void TenantsForm::closeEvent(QCloseEvent *event)
{
    // The main window keeps this page for the whole run.
    event->ignore();
}

int TenantsForm::currentTenantKey() const
{
    // With no current row, the index has row -1, the model index is invalid and toInt gives 0, so
    // callers get key 0.
    const QModelIndex current = ui->tableView->currentIndex();
    return listModel()->index(current.row(), 0).data(Qt::EditRole).toInt();
}

void TenantsForm::showDeposits(const QVariant &tenantKey)
{
    // toInt turns an invalid or non-numeric key into 0, and the number is put into the filter text
    // as digits.
    dataSource->depositsModel()->setFilter(QStringLiteral("TID=%1").arg(tenantKey.toInt()));
}

// ---- Search

void TenantsForm::search()
{
    // qBound keeps the index inside filterColumns; an empty combo's -1 searches the ID column.
    const int field = qBound(0, ui->comboBox->currentIndex(), 4);
    applySearch(QLatin1String(filterColumns[field]), ui->lineEdit->text());
    // After each search the first matching row is made current.
    ui->tableView->setCurrentIndex(listModel()->index(0, 0));
}

void TenantsForm::on_pushButton_7_clicked()
{
    clearSearch();
}

// ---- Tenants

QDialog *TenantsForm::createEditor(int row)
{
    return new TenantDialog(dataSource, row, this);
}

void TenantsForm::runTenantDialog()
{
    // Setting the wait-list filter to itself makes QSqlTableModel select again, so rows the editor
    // wrote become visible.
    if (!editCurrentRecord())
        return;
    dataSource->waitlistModel()->setFilter(dataSource->waitlistModel()->filter());
}

void TenantsForm::on_pushButton_clicked()
{
    if (addRecord())
        dataSource->waitlistModel()->setFilter(dataSource->waitlistModel()->filter());
}

void TenantsForm::on_pushButton_2_clicked()
{
    runTenantDialog();
}

void TenantsForm::on_tableView_doubleClicked(const QModelIndex &)
{
    runTenantDialog();
}

bool TenantsForm::canDeleteRow(int row)
{
    // The key is read from the model record by field name, not from the view's current index.
    const int key = listModel()->record(row).value(QStringLiteral("tid")).toInt();
    qCDebug(velloranLog) << "tID: " << key;
    // The lease check comes first because its message names the apartment and lease, which the
    // guard queries cannot.
    if (!noLeaseOnRecord(key))
        return false;
    // Each row that still names the tenant would name nobody once the tenant is gone; the first one
    // found says why the tenant stays.
    const QList<RowLookup::Guard> guards = {
        {QStringLiteral("select apid from apartments where tid = ?"),
         tr("You cannot delete this tenant: an apartment still has this tenant as its tenant.")},
        {QStringLiteral("select chid from charges where tid = ? and amt > 0"),
         tr("You cannot delete this tenant: the tenant still owes open charges. Collect the rent or "
            "delete the charges first.")},
        {QStringLiteral("select depid from deposits where tid = ? and amount > 0"),
         tr("You cannot delete this tenant: a security deposit is still held for this tenant. Return "
            "the deposit first.")},
        {QStringLiteral("select tid from tenants where tid = ? and (exists (select chid from charges where tid = ?) "
                        "or exists (select transid from trans where tid = ?) or exists (select recid from recur "
                        "where tid = ?))"),
         tr("You cannot delete this tenant: charges, payments or recurring bills of this tenant are "
            "kept in the books.")},
    };
    return RowLookup::nothingNames(this, dataSource->query(), guards, key);
}

bool TenantsForm::noLeaseOnRecord(int key)
{
    // A lease stays on record with its apartment after it has run out, until it is deleted there; the
    // clerk is told which apartment and lease, since an ended lease is not what "valid" says.
    QSqlQuery *query = dataSource->query();
    // The shared query may still hold an earlier statement, so it is cleared before each prepare
    // and again before returning.
    query->clear();
    query->prepare(QStringLiteral("select b.description, a.suite, g.leasestart, g.leaseend from apartments a "
                                  "left join buildings b on b.buildid = a.bid "
                                  "left join agreements g on g.rid = a.agreeid "
                                  "where a.tid = ? and a.agreeid > 0 order by a.apid"));
    query->addBindValue(key);
    // When the check itself fails, deletion is refused rather than allowed.
    if (!query->exec()) {
        qCDebug(velloranLog) << "check failed:" << query->lastError().text();
        query->clear();
        RowLookup::refuse(this);
        return false;
    }
    // No row means no apartment holds a lease of this tenant, so deletion may go on.
    if (!query->next()) {
        query->clear();
        return true;
    }
    // Both joins are left joins, so a missing building leaves only the suite after trimming; with
    // several apartments only the first by apid is named.
    const QString apartment =
        QStringLiteral("%1 %2").arg(query->value(0).toString(), query->value(1).toString()).trimmed();
    const QDate start = query->value(2).toDate();
    const QDate end = query->value(3).toDate();
    query->clear();
    // The period is added only when both dates are valid, for example " (start to end)" in
    // short-date form.
    const QString lease = start.isValid() && end.isValid()
                              ? tr(" (%1 to %2)").arg(ShortDate::toText(start), ShortDate::toText(end))
                              : QString();
    MsgBox::information(this, tr("You cannot delete this tenant: apartment %1 holds a lease of this tenant on "
                                 "record%2. Delete the rental agreement from the apartment first.")
                                  .arg(apartment, lease));
    return false;
}

QString TenantsForm::deleteQuestion() const
{
    return tr("Deleting this tenant will delete all occupants, pets, vehicles, and security deposits associated "
              "with this tenant record. Are you sure you want to continue?");
}

bool TenantsForm::deleteDependentRows(int row)
{
    const int key = listModel()->record(row).value(QStringLiteral("tid")).toInt();
    static const char *const statements[] = {
        "delete from pets where tid=?",      "delete from vehicles where tid=?", "delete from occupants where tid=?",
        "delete from waitlist where tid=?", "delete from DEPOSITS where tid=?",
    };
    QSqlQuery *query = dataSource->query();
    bool deleted = true;
    // Every statement is tried even after one fails, so each error is logged; any single failure
    // makes the result false.
    for (const char *statement : statements) {
        query->clear();
        query->prepare(QLatin1String(statement));
        query->addBindValue(key);
        if (!query->exec()) {
            qCDebug(velloranLog) << query->lastError().text();
            deleted = false;
        }
    }
    query->clear();
    if (!deleted)
        MsgBox::information(this, tr("Error deleting tenant record. Changes would be rolled back"));
    return deleted;
}

void TenantsForm::on_pushButton_3_clicked()
{
    if (!deleteCurrentRecord())
        return;
    // The casts give the initializer list one element type; setting each model's own filter again
    // drops the deleted tenant's rows from those models.
    for (QSqlTableModel *model : {static_cast<QSqlTableModel *>(dataSource->petsModel()),
                                  static_cast<QSqlTableModel *>(dataSource->vehiclesModel()),
                                  static_cast<QSqlTableModel *>(dataSource->occupantsModel()),
                                  static_cast<QSqlTableModel *>(dataSource->waitlistModel())})
        model->setFilter(model->filter());
    // After deletion another row, or none, is current, so the panel is refreshed for it.
    showDeposits(currentTenantKey());
}

// ---- Deposits of the current tenant

void TenantsForm::on_tableView_activated(const QModelIndex &index)
{
    // Activation may come from a row other than the current one, so the TID of that row is used.
    showDeposits(listModel()->record(index.row()).value(QStringLiteral("TID")));
}

void TenantsForm::on_tableView_clicked(const QModelIndex &index)
{
    showDeposits(listModel()->record(index.row()).value(QStringLiteral("TID")));
}

void TenantsForm::arrowEvent(const QModelIndex &)
{
    showDeposits(currentTenantKey());
}

void TenantsForm::on_pushButton_5_clicked()
{
    // Without a current tenant the new deposit would get key 0 and belong to no tenant.
    if (!ui->tableView->currentIndex().isValid()) {
        MsgBox::information(this, tr("You haven't selected a valid tenant record"));
        return;
    }
    deposits->addRecord();
}

void TenantsForm::editDeposit()
{
    deposits->editCurrentRecord();
}

void TenantsForm::on_pushButton_8_clicked()
{
    editDeposit();
}

void TenantsForm::on_tableView_2_doubleClicked(const QModelIndex &)
{
    editDeposit();
}

void TenantsForm::on_pushButton_9_clicked()
{
    // deleteCurrentRecord is reached only with a deposit row selected.
    if (!ui->tableView_2->currentIndex().isValid()) {
        MsgBox::information(this, tr("You haven't selected a valid security deposit record"));
        return;
    }
    deposits->deleteCurrentRecord();
}

void TenantsForm::on_tableView_2_activated(const QModelIndex &)
{
}
