/*
 * Collects one tenant's rent: the dialog lists that tenant's open charges from the shared charges
 * model, lets the clerk set how much of each this payment covers, and takes the payment as cash,
 * check and credit card. loadTenant must run before the buttons are useful, because it sets the
 * tenant key, the apartment list and the charges filter that every later step reads. Editing,
 * adding and deleting charges go through ChargeEdit at once and then re-read the model through
 * showCharges. OK hands the whole payment to PaymentStore, while leaving any other way hands the
 * remembered applied amounts to ChargeEdit to put back.
 */
#include "money/paymentdialog.h"
#include "ui_paymentdialog.h"
#include "base/debuglog.h"

#include "datahub/listformbase.h"
#include "datahub/msgbox.h"
#include "datahub/recorddialogbase.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/workunderway.h"
#include "datahub/xdatasource.h"
#include "money/addchargedialog.h"
#include "money/billingstore.h"
#include "money/chargeaheaddialog.h"
#include "money/chargerun.h"
#include "money/editpaymentdialog.h"
#include "money/chargeedit.h"
#include "money/moneyfield.h"
#include "money/paymentstore.h"
#include "money/relationkey.h"

#include <QDebug>
#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringListModel>

namespace {

// Logical column numbers of the charges model as this dialog uses them; 8 has no name here and is
// hidden with every other column not listed below.
enum ChargeColumn {
    ChargeKey = 0, ChargeTenant = 1, ChargeApartment = 2, ChargeType = 3, ChargeAmountDue = 4,
    ChargeApplied = 5, ChargeForDate = 6, ChargePaid = 7, ChargeFlatFee = 9, ChargePerDay = 10,
    ChargeMemo = 11, ChargeLateDays = 12
};

// Setting a table model's filter to the one it already has makes QSqlTableModel select again, so
// the view shows what the database now holds.
void refresh(QSqlTableModel *model)
{
    model->setFilter(model->filter());
}

} // namespace

PaymentDialog::PaymentDialog(XDataSource *dataSource, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PaymentDialog)
    , m_dataSource(dataSource)
{
    ui->setupUi(this);
    setWindowTitle(tr("Collect Rent"));

    QSqlDoubleRelationalTableModel *charges = m_dataSource->chargesModel();
    ui->tableView->setModel(charges);
    charges->setHeaderData(ChargeForDate, Qt::Horizontal, tr("DUE DATE"), Qt::EditRole);
    charges->setHeaderData(ChargeAmountDue, Qt::Horizontal, tr("AMT DUE"), Qt::EditRole);
    charges->setHeaderData(ChargeApplied, Qt::Horizontal, tr("PAYING"), Qt::EditRole);
    charges->setHeaderData(ChargeApartment, Qt::Horizontal, tr("SUITE/APT #"), Qt::EditRole);

    // Due date, type, suite, amount due, paying, memo: the order in which a clerk reads a bill.
    QHeaderView *header = ui->tableView->horizontalHeader();
    // Each swap exchanges visual positions, not model columns; traced from the identity order, the
    // five swaps leave visual positions 2 to 6 holding columns 6, 3, 2, 4 and 5, which are due
    // date, type, suite, amount due and paying.
    header->swapSections(2, 3);
    header->swapSections(6, 3);
    header->swapSections(6, 4);
    header->swapSections(6, 5);
    header->swapSections(2, 3);
    ui->tableView->setColumnWidth(ChargeApartment, 150);
    ui->tableView->setColumnWidth(ChargeType, 150);
    ui->tableView->setColumnWidth(ChargeMemo, 250);
    // Every column outside this list is hidden, including key, tenant and the fee columns the
    // add-charge path fills in.
    const QList<int> shown = {ChargeApartment, ChargeType, ChargeAmountDue, ChargeApplied, ChargeForDate, ChargeMemo};
    for (int column = 0; column < charges->columnCount(); ++column)
        ui->tableView->setColumnHidden(column, !shown.contains(column));
    // One whole row at a time and no editing in the grid: changes to a charge only happen through
    // the edit dialog, so ChargeEdit sees each one.
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // A number longer than the payment's row holds would fail the whole payment at OK.
    RecordDialogBase::limitToColumns({{ui->checknum, "trans", "checkn"}, {ui->creditcardnum, "trans", "ccardn"}});
    // Today's date as the default payment date; OK reads it back with ShortDate::fromText, and
    // PaymentStore refuses the payment if that date is not valid.
    ui->datePaid->setText(ShortDate::toText(Today::date()));
    // Shown the way the desktop writes amounts, so that fields the clerk leaves alone read back as 0.
    for (MoneyField *field : {ui->cash, ui->check, ui->creditcard})
        field->setAmount(0.0);
    // With all three fields at 0 this shows 0 as the payment total; the due and applied labels
    // also start at 0 until loadTenant sums the tenant's charges.
    recomputeTotals();
    ui->totalDue->setText(MoneyField::format(0.0));
    ui->paymentsApplied->setText(MoneyField::format(0.0));
    ui->tableView->setFocus();
}

PaymentDialog::~PaymentDialog()
{
    delete ui;
}

// Fills the tenant's details, the apartment list and the charges grid, and must run before the
// dialog is used because m_tenantId starts at -1. If no tenant row matches, the detail labels stay
// as they were, but the apartments and charges are still filtered by this key.
void PaymentDialog::loadTenant(int tid)
{
    m_tenantId = tid;
    QSqlQuery *query = m_dataSource->query();
    query->clear();
    query->exec(QStringLiteral("select * from tenants where tid=%1").arg(tid));
    if (query->first()) {
        const QSqlRecord tenant = query->record();
        const auto field = [&tenant](const char *name) { return tenant.value(QLatin1String(name)).toString(); };
        ui->name->setText(field("firstname") + QLatin1Char(' ') + field("lastname"));
        ui->address->setText(field("address"));
        ui->state->setText(field("state"));
        const QString postalCode = field("postalcode");
        // The postal code is appended after a comma only when it is not empty, so a city with no
        // code shows without a trailing ", ".
        ui->city->setText(postalCode.isEmpty() ? field("city") : field("city") + QStringLiteral(", ") + postalCode);
        ui->phone->setText(field("tel"));
    }
    query->clear();

    QStringList suites;
    // The labels and the keys are built in the same loop, so row i of the suites list and
    // m_apartmentKeys[i] describe the same apartment; AddChargeDialog gets both and relies on that
    // pairing.
    m_apartmentKeys.clear();
    query->exec(QStringLiteral("select a.apid, a.suite,b.description from apartments a inner join buildings b  "
                               "on a.bid = b.buildid  where a.tid = %1")
                    .arg(tid));
    while (query->next()) {
        // Each entry reads as the building description, then " - ", then the suite.
        suites << QStringLiteral("%1 - %2").arg(query->value(2).toString(), query->value(1).toString());
        m_apartmentKeys << query->value(0).toInt();
    }
    query->clear();
    // The previous list model is freed before its replacement is set on the combo box; the first
    // time this runs the pointer is null and delete does nothing.
    delete m_apartments;
    m_apartments = new QStringListModel(suites, this);
    ui->suites->setModel(m_apartments);

    QSqlDoubleRelationalTableModel *charges = m_dataSource->chargesModel();
    qCDebug(velloranLog) << "Charges Record Count" << charges->rowCount();
    // Only charges of this tenant that still have an amount above zero are listed, so fully paid
    // charges drop out.
    charges->setFilter(QStringLiteral("charges.tid = %1 and charges.amt >0").arg(tid));
    qCDebug(velloranLog) << "Charges Record Count" << charges->rowCount();
    appliedTotal();
}

// Sums amt and applied over every row of the charges model into the "Total Due" and "Payments
// Applied" labels. For example, charges of 500 and 25 with 500 applied to the first show 525 due
// and 500 applied.
void PaymentDialog::appliedTotal()
{
    QSqlDoubleRelationalTableModel *charges = m_dataSource->chargesModel();
    // The totals cover every charge of the tenant, not only those the grid has fetched so far.
    while (charges->canFetchMore())
        charges->fetchMore();
    double due = 0.0;
    double applied = 0.0;
    for (int row = 0; row < charges->rowCount(); ++row) {
        const QSqlRecord charge = charges->record(row);
        due += charge.value(QStringLiteral("amt")).toDouble();
        applied += charge.value(QStringLiteral("applied")).toDouble();
    }
    ui->totalDue->setText(MoneyField::format(due));
    ui->paymentsApplied->setText(MoneyField::format(applied));
}

// Only the three payment fields feed this; the charges' applied amounts are summed separately by
// appliedTotal, and PaymentStore requires the two sums to match.
void PaymentDialog::recomputeTotals()
{
    const double total = ui->cash->value() + ui->creditcard->value() + ui->check->value();
    ui->total->setText(MoneyField::format(total));
    // The same sum goes to two labels, the payment total and the amount being paid; for example,
    // cash 100 and check 400 show 500 in both.
    ui->paying->setText(MoneyField::format(total));
}

// Reached after a successful store in on_buttonBox_accepted; it closes the dialog as accepted
// without putting back any applied amounts.
void PaymentDialog::accept()
{
    QDialog::accept();
}

void PaymentDialog::on_creditcard_editingFinished()
{
    recomputeTotals();
}

void PaymentDialog::on_cash_editingFinished()
{
    recomputeTotals();
}

void PaymentDialog::on_check_editingFinished()
{
    recomputeTotals();
}

// A double-click makes the clicked row current and then follows the same path as the edit button.
void PaymentDialog::on_tableView_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    ui->tableView->setCurrentIndex(index);
    on_pushButton_4_clicked();
}

// Edits the amount paid on the current charge and its memo. The value the charge had before this
// dialog first changed it is recorded, so reject() can put it back.
void PaymentDialog::on_pushButton_4_clicked()
{
    const QModelIndex current = ui->tableView->currentIndex();
    if (!current.isValid()) {
        MsgBox::information(this, tr("You haven't selected a valid record"));
        return;
    }
    QSqlDoubleRelationalTableModel *charges = m_dataSource->chargesModel();
    const int row = current.row();
    const QSqlRecord charge = charges->record(row);
    auto *editor = new EditPaymentDialog(this);
    editor->setValues(charge.value(QStringLiteral("applied")).toDouble(),
                      charge.value(QStringLiteral("memo")).toString(),
                      charge.value(QStringLiteral("amt")).toDouble());
    if (editor->exec() != QDialog::Accepted) {
        // Cancelling the editor drops any pending changes held in the model; nothing has been
        // written through ChargeEdit at this point.
        charges->revertAll();
        delete editor;
        return;
    }
    double paying = 0.0;
    QString memo;
    editor->values(paying, memo);
    delete editor;
    const int chid = charge.value(QStringLiteral("chid")).toInt();
    // This is the applied value read from the model before the write, so it holds whatever the
    // charge carried when the row was read.
    const ChargeEdit::Paying before{charge.value(QStringLiteral("applied")).toDouble()};
    const MoneyCommand::Result set = ChargeEdit::setPaying(chid, paying, memo);
    // Only the first successful change of a charge is remembered. If a charge goes from 0 to 200
    // and then to 300, the map keeps 0, and reject() restores that.
    if (set.ok() && !m_payingAtOpen.contains(chid))
        m_payingAtOpen.insert(chid, before);
    // The grid is re-read even after a failed write, so it shows what the database holds and keeps
    // the edited charge current when it is still listed.
    showCharges(chid);
    if (!set.ok())
        MsgBox::information(this, set.message);
}

// Adds a one-time charge. A blank row is appended to the model so that AddChargeDialog can fill
// it, but the charge itself is then written by ChargeEdit::add, and the temporary row is discarded
// either way.
void PaymentDialog::on_pushButton_clicked()
{
    QSqlDoubleRelationalTableModel *charges = m_dataSource->chargesModel();
    const int row = charges->rowCount();
    if (!charges->insertRows(row, 1)) {
        MsgBox::information(this, tr("Unable to add new record"));
        return;
    }
    ui->tableView->setCurrentIndex(charges->index(row, 0));
    // The new row belongs to this tenant and starts with zero late days, fees, paid and applied
    // amounts before the editor sees it.
    XDataSource::setCellValue(charges, ChargeTenant, row, m_tenantId);
    for (int column : {ChargeLateDays, ChargePerDay, ChargeFlatFee, ChargePaid, ChargeApplied})
        XDataSource::setCellValue(charges, column, row, 0);

    auto *editor = new AddChargeDialog(m_dataSource, row, m_apartments, &m_apartmentKeys, this);
    const bool accepted = editor->exec() == QDialog::Accepted;
    delete editor;
    if (!accepted) {
        charges->revertAll();
        return;
    }
    // The editor filled the model's row; the charge itself is written from its values.
    const auto cell = [charges, row](int column) {
        // This calls QSqlTableModel's own data() rather than any override in the charges model's
        // class, so the cells are read as the model stores them for the row being inserted.
        return charges->QSqlTableModel::data(charges->index(row, column), Qt::EditRole);
    };
    ChargeEdit::NewCharge charge;
    charge.chargeId = cell(ChargeKey).toInt();
    charge.tenantId = m_tenantId;
    charge.apartmentId = cell(ChargeApartment).toInt();
    charge.type = cell(ChargeType).toString();
    charge.amount = cell(ChargeAmountDue).toDouble();
    charge.forDate = cell(ChargeForDate).toDate();
    // The row the editor filled is dropped here; the values needed were already copied into
    // charge, and the row read back after the write comes from the database.
    charges->revertAll();
    const MoneyCommand::Result added = ChargeEdit::add(charge);
    // If the add succeeds, the new charge's key is made current; on failure -1 keeps the row
    // position that was current before.
    showCharges(added.ok() ? added.key : -1);
    if (!added.ok())
        MsgBox::information(this, added.message);
}

void PaymentDialog::on_pushButton_2_clicked()
{
    QSqlDoubleRelationalTableModel *charges = m_dataSource->chargesModel();
    const QModelIndex current = ui->tableView->currentIndex();
    // Without a current row the key is -1 and the paid-charge check is skipped, leaving the
    // confirmation helper to handle the empty selection.
    const int chid = current.isValid() ? charges->record(current.row()).value(QStringLiteral("chid")).toInt() : -1;
    // A paid charge is refused before the clerk is asked to confirm what could not be done.
    if (current.isValid()) {
        const MoneyCommand::Result allowed = ChargeEdit::mayRemove(chid);
        if (!allowed.ok()) {
            MsgBox::information(this, allowed.message);
            return;
        }
    }
    // A negative answer from the confirmation helper stops here, before anything is removed.
    if (ListFormBase::confirmDeleteOfCurrentRow(this, ui->tableView) < 0)
        return;
    // Whatever the outcome, the grid is re-read, and with -1 the same row position stays current,
    // limited to the last row.
    const MoneyCommand::Result removed = ChargeEdit::remove(chid);
    showCharges(-1);
    if (!removed.ok())
        MsgBox::information(this, removed.message);
}

// Posts future periods of the tenant's billing after asking how many. ChargeRun::run carries out
// the BillingStore call over the data source's query with the two error texts, and a false result
// leaves the grid as it was.
void PaymentDialog::on_pushButton_3_clicked()
{
    const QModelIndex remembered = ui->tableView->currentIndex();
    int periods = 0;
    {
        auto *ask = new ChargeAheadDialog(this);
        const bool accepted = ask->exec() == QDialog::Accepted;
        // The period count is read before the dialog object is deleted, and is kept even when the
        // clerk cancels.
        periods = ask->periods();
        delete ask;
        if (!accepted)
            return;
    }

    QSqlQuery *bills = m_dataSource->query();
    const auto postAhead = [this, periods]() {
        // The posting counts as successful only when BillingStore reports more than zero charges
        // made.
        return BillingStore::chargeAhead(m_tenantId, periods, Today::date()) > 0;
    };
    if (!ChargeRun::run(this, bills, postAhead, tr("Error charging ahead. Exception occured"),
                        tr("Error charging ahead. Unable to commit transaction.")))
        return;

    // New charges exist now, so the grid, the apartments views and the totals are all re-read.
    refresh(m_dataSource->chargesModel());
    emit m_dataSource->apartmentsRefresh();
    appliedTotal();
    // The earlier selection comes back by row and column position in the re-read model, not by
    // charge key.
    if (remembered.isValid())
        ui->tableView->setCurrentIndex(m_dataSource->chargesModel()->index(remembered.row(), remembered.column()));
}

// For a QDialog, close() passes through the close event, which calls reject() while the dialog is
// visible, so Cancel also puts back the applied amounts.
void PaymentDialog::on_buttonBox_rejected()
{
    close();
}

// If the restore fails, the map is kept and the message shown, but the dialog still closes as
// rejected.
void PaymentDialog::reject()
{
    // Applied amounts are only what this visit meant to pay: a visit that ends without storing the
    // payment leaves every charge owing what it did. A memo typed stays, as it was written at once.
    if (!m_payingAtOpen.isEmpty()) {
        const MoneyCommand::Result restored = ChargeEdit::restoreApplied(m_payingAtOpen);
        if (restored.ok())
            m_payingAtOpen.clear();
        else
            MsgBox::information(this, restored.message);
        // The grid is re-read whether or not the restore worked, so it matches the database.
        refresh(m_dataSource->chargesModel());
    }
    QDialog::reject();
}

// Re-reads the charges and picks the current row. Every batch is fetched first, so a charge far
// down a long ledger can still be found by its key.
void PaymentDialog::showCharges(int chid)
{
    QSqlDoubleRelationalTableModel *charges = m_dataSource->chargesModel();
    // The row index is taken before the refresh, because selecting again can reset the view's
    // current index.
    const int before = ui->tableView->currentIndex().row();
    refresh(charges);
    while (charges->canFetchMore())
        charges->fetchMore();
    int row = -1;
    for (int i = 0; chid >= 0 && i < charges->rowCount() && row < 0; ++i) {
        if (charges->index(i, ChargeKey).data().toInt() == chid)
            row = i;
    }
    // If the key is -1 or no longer listed, the earlier row index is kept but limited to the last
    // row: row 7 with 5 rows left becomes 4. With no rows, or when nothing was current, this gives
    // -1 and no row is made current.
    if (row < 0)
        row = qMin(before, charges->rowCount() - 1);
    if (row >= 0)
        ui->tableView->setCurrentIndex(charges->index(row, 0));
    appliedTotal();
}

int PaymentDialog::firstApartment() const
{
    // A tenant may pay without holding an apartment any more (old charges after moving out).
    return m_apartmentKeys.isEmpty() ? -1 : m_apartmentKeys.first();
}

// Builds the payment from the form and from every row of the charges model, stores it in one call,
// and then chooses between closing, staying open or refreshing according to the outcome.
void PaymentDialog::on_buttonBox_accepted()
{
    if (!MoneyField::checkAll({ui->cash, ui->check, ui->creditcard}))
        return;
    PaymentStore::Payment payment;
    payment.tenantId = m_tenantId;
    payment.apartmentId = firstApartment();
    payment.paidOn = ShortDate::fromText(ui->datePaid->text());
    payment.cash = ui->cash->value();
    payment.check = ui->check->value();
    payment.checkNumber = ui->checknum->text();
    payment.card = ui->creditcard->value();
    payment.cardNumber = ui->creditcardnum->text();
    // The due total is parsed back from the label that appliedTotal wrote, so it reflects the
    // charges as last summed.
    MoneyField::read(ui->totalDue->text(), &payment.dueTotal, 2, true);
    QSqlDoubleRelationalTableModel *charges = m_dataSource->chargesModel();
    // Every listed charge is sent, including those paying 0; PaymentStore skips lines with a zero
    // amount.
    for (int row = 0; row < charges->rowCount(); ++row) {
        const QSqlRecord charge = charges->record(row);
        payment.lines.append({charge.value(QStringLiteral("chid")).toInt(),
                              charge.value(QStringLiteral("applied")).toDouble()});
    }

    MoneyCommand::Result stored;
    {
        // Storing, and reading back what it changed, take a moment for a tenant with a long ledger;
        // the messages come after, with the cursor as it was.
        WorkUnderWay busy(this);
        stored = PaymentStore::store(payment);
        if (stored.outcome == MoneyCommand::Outcome::Done)
            refreshAfterStoring();
        else if (stored.outcome == MoneyCommand::Outcome::Failed || stored.outcome == MoneyCommand::Outcome::NotCommitted)
            reloadAfterRollback();
    }
    // Only Done accepts the dialog. Failed closes it, which runs reject() and puts back the
    // applied amounts remembered for this visit. NotCommitted, Refused and NotStarted keep the
    // dialog open for another try, and only NotCommitted has re-read the models first.
    switch (stored.outcome) {
    case MoneyCommand::Outcome::Done:
        accept();
        return;
    case MoneyCommand::Outcome::Failed:
        MsgBox::information(this, stored.message);
        close();
        return;
    case MoneyCommand::Outcome::NotCommitted:
    case MoneyCommand::Outcome::Refused:
    case MoneyCommand::Outcome::NotStarted:
        MsgBox::information(this, stored.message);
        return;
    }
}

// Called only after a stored payment, just before the dialog is accepted, so the totals labels are
// not recomputed here.
void PaymentDialog::refreshAfterStoring()
{
    // The charges paid hold no applied amount any more: nothing is left to put back.
    m_payingAtOpen.clear();
    // Each model that PaymentStore writes to is re-read: charges, trans, payments, cashbook and
    // categories, plus the cashbook list and the apartments views.
    refresh(m_dataSource->chargesModel());
    refresh(m_dataSource->transModel());
    refresh(m_dataSource->paymentsModel());
    refresh(m_dataSource->cashbookModel());
    m_dataSource->refreshCashbookList();
    refresh(m_dataSource->categoriesModel());
    emit m_dataSource->apartmentsRefresh();
}

// After a failed or uncommitted store, the same models are re-read, but without the cashbook list
// and the apartments signal.
void PaymentDialog::reloadAfterRollback()
{
    // A second OK must see the charges as the database holds them.
    refresh(m_dataSource->chargesModel());
    refresh(m_dataSource->transModel());
    refresh(m_dataSource->paymentsModel());
    refresh(m_dataSource->categoriesModel());
    refresh(m_dataSource->cashbookModel());
    // Totals are recomputed from the re-read charges, so the due and applied labels match what a
    // second OK would send.
    appliedTotal();
}
