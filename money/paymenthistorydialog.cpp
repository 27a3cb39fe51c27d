/*
 * Shows one tenant's payment history: the shared trans model is filtered to the tenant's payments,
 * and the shared select-query model shows the payment lines of whichever payment is current. Each
 * change of the current row runs the stored detail statement again for that payment's key, which
 * is read from column 0. Voiding a payment needs a separate permission and a confirmation. After a
 * successful void, the voided row is hidden and the cashbook, payments and charges models are
 * re-read.
 */
#include "money/paymenthistorydialog.h"
#include "ui_paymenthistorydialog.h"
#include "base/debuglog.h"

#include "datahub/listformbase.h"
#include "datahub/msgbox.h"
#include "datahub/xdatasource.h"
#include "money/paymentvoid.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

PaymentHistoryDialog::PaymentHistoryDialog(XDataSource *dataSource, int tid, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PaymentHistoryDialog)
    , tid(tid)
    , dataSource(dataSource)
{
    ui->setupUi(this);
    setWindowTitle(tr("Payment History"));

    SqlDoubleTableModel *trans = dataSource->transModel();
    // The filter is set on the shared trans model, so other views of that model see the same
    // tenant filter after this dialog opens.
    trans->setFilter(QStringLiteral("tid = %1").arg(tid));

    QSqlQuery *query = dataSource->query();
    query->clear();
    // The tenant's name goes into the label only if the look-up runs and finds a row; otherwise
    // the label keeps its designed text.
    query->prepare(QStringLiteral("select firstname, lastname from tenants where tid = ?"));
    query->addBindValue(tid);
    if (query->exec() && query->first())
        ui->paymentsLabel->setText(tr("Payments for tenant: ") + query->value(0).toString() + QStringLiteral(" ")
                                   + query->value(1).toString());
    query->clear();

    ui->tableView->setModel(trans);
    // The detail grid follows the current payment through this signal, not through the selection
    // model.
    connect(ui->tableView, &QCustomTableView::indexChanged, this, &PaymentHistoryDialog::indexChanged);
    trans->setHeaderData(1, Qt::Horizontal, tr("DATE PAID"));
    trans->setHeaderData(4, Qt::Horizontal, tr("CREDIT CARD"));
    trans->setHeaderData(5, Qt::Horizontal, tr("CARD NUM"));
    trans->setHeaderData(6, Qt::Horizontal, tr("CHECK"));
    trans->setHeaderData(7, Qt::Horizontal, tr("CHECK NUM"));
    trans->setHeaderData(9, Qt::Horizontal, tr("TOTAL PAID"));
    trans->setHeaderData(10, Qt::Horizontal, tr("TOTAL DUE"));
    // Columns 1 and 4 to 10 are shown, each 150 wide; column 0, the payment key, stays hidden but
    // is read to find the lines.
    const QList<int> shown = {1, 4, 5, 6, 7, 8, 9, 10};
    for (int column : shown)
        ui->tableView->setColumnWidth(column, 150);
    ListFormBase::showOnlyColumns(ui->tableView, shown);
    ListFormBase::setupListView(ui->tableView);

    // %1 is filled with a payment key by showLines. The left joins keep a payment line listed even
    // when its charge or that charge's apartment is gone, with the suite then empty. The last
    // three columns are read only for keys and are hidden.
    detailStatement = QStringLiteral("select p.fordate, p.type, p.amount, a.suite, p.transid, p.payid, c.chid from "
                                     "payments p  left join charges c on c.chid = p.chid  left join apartments a on "
                                     "c.apid = a.apid  where p.transid = %1");
    QSqlDoubleQueryModel *lines = dataSource->selectQueryModel();
    // This query model is shared through the data source, so it is cleared before being loaded for
    // the first current payment.
    lines->clear();
    showCurrentLines();

    ui->tableView_2->setModel(lines);
    lines->setHeaderData(0, Qt::Horizontal, tr("BILLING DATE"));
    lines->setHeaderData(3, Qt::Horizontal, tr("SUITE/APT #"));
    ui->tableView_2->setColumnWidth(0, 150);
    ui->tableView_2->setColumnWidth(1, 200);
    ui->tableView_2->setColumnWidth(2, 150);
    ui->tableView_2->setColumnWidth(3, 150);
    // Only billing date, type, amount and suite are shown.
    ListFormBase::showOnlyColumns(ui->tableView_2, {0, 1, 2, 3});
    ListFormBase::setupListView(ui->tableView_2);
}

PaymentHistoryDialog::~PaymentHistoryDialog()
{
    delete ui;
}

void PaymentHistoryDialog::indexChanged(const QModelIndex &)
{
    showCurrentLines();
}

void PaymentHistoryDialog::showLines(int transid)
{
    // The payment key is an integer inserted into the statement text through arg.
    dataSource->selectQueryModel()->setQuery(detailStatement.arg(transid), QSqlDatabase::database());
}

void PaymentHistoryDialog::showCurrentLines()
{
    // With no current row the key reads 0, which no payment has: the lines stay empty.
    const QModelIndex current = ui->tableView->currentIndex();
    // Column 0 of the trans model is the payment key; see also row 606.
    showLines(dataSource->transModel()->index(current.row(), 0).data().toInt());
}

void PaymentHistoryDialog::on_pushButton_clicked()
{
    // Seeing the payments needs the billing right only; undoing one needs its own.
    if (!dataSource->canVoidPayments()) {
        MsgBox::information(this, tr("You are not permitted to access this area"));
        return;
    }
    const QModelIndex current = ui->tableView->currentIndex();
    if (!current.isValid()) {
        MsgBox::information(this, tr("You haven't selected a valid record"));
        return;
    }
    if (MsgBox::question(this, tr("Are you sure you want to void the selected payment and restore the associated "
                                  "charges?"))
        != QMessageBox::Yes) {
        qCDebug(velloranLog) << "Don't delete record";
        return;
    }

    const int row = current.row();
    const int transid = dataSource->transModel()->record(row).value(0).toInt();
    // PaymentVoid does the whole undo; this dialog only reacts to its result.
    const MoneyCommand::Result voided = PaymentVoid::voidPayment(transid);
    if (!voided.ok()) {
        MsgBox::information(this, voided.message);
        // Only on a Failed outcome are the selection and the lines shown again; other outcomes
        // just show the message.
        if (voided.outcome == MoneyCommand::Outcome::Failed) {
            ui->tableView->setCurrentIndex(current);
            showCurrentLines();
        }
        return;
    }

    // The trans model is not re-read here, so the voided payment's row is hidden rather than
    // removed from the model.
    ui->tableView->hideRow(row);
    refreshMoneyModels();
    // The same position is made current again and its lines are reloaded.
    ui->tableView->setCurrentIndex(current);
    showCurrentLines();
}

// Each of these models is re-selected by setting its current filter again, and the cashbook list
// is rebuilt between them; the trans model is left as it is.
void PaymentHistoryDialog::refreshMoneyModels()
{
    QSqlDoubleRelationalTableModel *cashbook = dataSource->cashbookModel();
    cashbook->setFilter(cashbook->filter());
    dataSource->refreshCashbookList();
    SqlDoubleTableModel *payments = dataSource->paymentsModel();
    payments->setFilter(payments->filter());
    QSqlDoubleRelationalTableModel *charges = dataSource->chargesModel();
    charges->setFilter(charges->filter());
}
