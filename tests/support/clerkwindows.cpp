/*
 * Carries out each clerk act through the program's own windows and checks what the database holds
 * afterwards, so its charges can be compared with the billing rule's replay. apply() sets the
 * program's day from the act, clicks the buttons the clerk would click, queues the answers to
 * every question, and fills any modal dialog through a ModalDriver. It keeps the lease ids and the
 * question flags of each saved lease, and maps each act line number to its bill's recid. The first
 * step that goes wrong ends the act: fail() records why and returns false.
 */
#include "clerkwindows.h"

#include "leasedriver.h"
#include "testhub.h"

#include "datahub/shortdate.h"
#include "base/today.h"
#include "money/chargerun.h"
#include "money/paymentdialog.h"
#include "properties/apartmentsform.h"
#include "tenants/adjustrentdialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Runs `sql` on the default connection, binding `values` to the positional placeholders in order.
// It returns the first column of the first row. A query with no rows, or one that fails, gives an
// invalid QVariant, which toInt() reads as 0 and isNull() reports as null.
QVariant scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.exec();
    return query.next() ? query.value(0) : QVariant();
}

// A list fetched to its end, for the clerk may scroll to any row of it, then the row of `key` made current.
void pick(QTableView *view, int keyColumn, int key, int column)
{
    // selectRow can only find rows the model has loaded, so every pending batch is fetched first.
    while (view->model()->canFetchMore(QModelIndex()))
        view->model()->fetchMore(QModelIndex());
    selectRow(view, keyColumn, key, column);
}

void answer(const QList<QMessageBox::StandardButton> &answers)
{
    // Each answer is handed to the message helper in the order given, so the list must match the
    // order in which the questions are asked.
    for (const QMessageBox::StandardButton answer : answers)
        MsgBox::setNextAnswer(answer);
}

void choose(QWidget *parent, const char *name, int freq)
{
    auto *box = child<QComboBox>(parent, name);
    // The combo box lists frequency names, not ids, so the id is turned into the name stored for
    // it and the entry with that text is chosen. A name the box lacks gives findText -1, which
    // leaves the box with no entry chosen.
    const QVariant shown = scalar(QStringLiteral("select name from frequency where freqid = ?"), {freq});
    box->setCurrentIndex(box->findText(shown.toString()));
}

} // namespace

// The apartments page has no parent widget and is owned by m_page. Every act that works on the
// page uses this one form.
ClerkWindows::ClerkWindows(XDataSource *hub)
    : m_hub(hub)
    , m_page(new ApartmentsForm(hub, nullptr))
{
}

ClerkWindows::~ClerkWindows() = default;

bool ClerkWindows::fail(const ClerkAct &act, const QString &what)
{
    // Every message shown during the act goes into the failure text, so a report shows what the
    // program said before things went wrong.
    const QString shown = MsgBox::shownTexts().join(QStringLiteral(" | "));
    m_failure = QStringLiteral("%1: %2 (%3)").arg(act.toString(), what, shown);
    // Always false, so a caller can end an act with `return fail(...)`.
    return false;
}

void ClerkWindows::showApartment(int tenant)
{
    // The apartment editor gives the apartment its tenant, which posts nothing: the test sets it.
    const int tid = m_tenants.value(tenant - 1);
    // `tenant` counts from 1 into m_tenants. A value of 0 keeps the apartment's current tenant.
    // The row is written only when its tid differs, and the refresh signal then makes the page
    // reload it.
    if (tenant > 0 && scalar(QStringLiteral("select tid from apartments where apid = ?"), {m_apid}).toInt() != tid) {
        exec(QStringLiteral("update apartments set tid = %1 where apid = %2").arg(tid).arg(m_apid));
        emit m_hub->apartmentsRefresh();
    }
    // Column 4 of the apartment's row is made current, as the clerk's click would make it.
    pick(child<QTableView>(m_page.get(), "tableView"), 0, m_apid, 4);
}

// The recurring bill editor, new (`recid` 0) or of the bill, filled with the act's terms; a start the
// act leaves invalid and an end it keeps are left as the editor shows them, the end shown put in `shownEnd`.
bool ClerkWindows::billEditor(const ClerkAct &act, int recid, QDate *shownEnd)
{
    // Editing starts from the bill's row in the bills list, which the edit button then opens.
    if (recid > 0)
        pick(child<QTableView>(m_page.get(), "tableView_2"), 0, recid, 1);
    answer({QMessageBox::Yes, QMessageBox::Yes}); // no lease in force, go on; submit the bill
    ModalDriver driver;
    driver.ok([&](QDialog *editor) {
        static const char *const types[] = {"Parking", "Water", "Laundry", "Utilities"};
        if (recid == 0)
            child<QComboBox>(editor, "type")->setCurrentText(QLatin1String(types[m_lineBills.size() % 4]));
        LeaseDriver::retype(editor, "amount", LeaseDriver::money(act.cents));
        choose(editor, "freq", act.freq);
        if (act.start.isValid())
            LeaseDriver::retype(editor, "startDate", ShortDate::toText(act.start));
        // The end is read before it may be retyped, so `shownEnd` holds what the row showed when
        // the editor opened.
        if (shownEnd)
            *shownEnd = ShortDate::fromText(child<QLineEdit>(editor, "endDate")->text());
        if (!act.endKept)
            LeaseDriver::retype(editor, "endDate", ShortDate::toText(act.end));
    });
    // pushButton_6 opens the editor on the selected bill, and pushButton_5 opens a new one.
    clickButton(m_page.get(), recid > 0 ? "pushButton_6" : "pushButton_5");
    // Succeeds only when exactly one dialog reached the driver and it closed on OK. A dialog that
    // stayed open means the editor refused the values.
    return driver.handled == 1 && driver.stayedOpen == 0;
}

bool ClerkWindows::apply(const ClerkAct &act)
{
    // Every act happens on its own day, and both the program's date checks and its charge run read
    // that day.
    Today::set(act.today);
    MsgBox::setTestMode(true);
    // The apartment's lease is read before the act changes anything. A value of 0 or below means
    // no lease is in force.
    const int inForce = scalar(QStringLiteral("select agreeid from apartments where apid = ?"), {m_apid}).toInt();
    // The recid of the act's line; 0 if the line was never added.
    const int line = m_lineBills.value(act.line);
    // Collect Rent of the tenant, opened as the main window opens it: after the charge run.
    const auto collectRent = [&](int tid, const std::function<void(PaymentDialog &)> &work) {
        // Charges due are posted first, so the dialog lists the same charges the clerk would see.
        // The dialog is always cancelled afterwards, so Collect Rent itself posts nothing more.
        ChargeRun::postDue(nullptr, m_hub);
        PaymentDialog dialog(m_hub);
        dialog.loadTenant(tid);
        dialog.show();
        work(dialog);
        dialogButton(&dialog, QDialogButtonBox::Cancel)->click();
    };
    switch (act.kind) {
    case ClerkAct::SaveLease: {
        showApartment(act.tenant);
        // The first Yes confirms the save. The second answers the question about the earlier
        // lease's days, if that question comes.
        answer({QMessageBox::Yes, act.yes ? QMessageBox::Yes : QMessageBox::No});
        ModalDriver driver;
        driver.ok([&](QDialog *form) {
            LeaseDriver::retype(form, "rent", LeaseDriver::money(act.cents));
            choose(form, "rentRecurs", act.freq);
            // The lease start, move-in, first due date and first payment date all take the act's
            // first payment day.
            for (const char *field : {"firstDueOn", "leaseStartDate", "moveIn", "firstPaymentDate"})
                LeaseDriver::retype(form, field, ShortDate::toText(act.firstPay));
            LeaseDriver::retype(form, "LeaseEndDate", ShortDate::toText(act.end));
            LeaseDriver::retype(form, "moveOut", QString());
        });
        clickButton(m_page.get(), "pushButton_11");
        const int rid = scalar(QStringLiteral("select agreeid from apartments where apid = ?"), {m_apid}).toInt();
        // A lease id written to the apartment, with no form left open, is the proof that the save
        // went through.
        if (rid <= 0 || driver.stayedOpen > 0)
            return fail(act, QStringLiteral("the lease form took no lease"));
        m_leases << rid;
        const QString shown = MsgBox::shownTexts().join(QLatin1Char(' '));
        // Whether the question was asked is taken from the message text, so the flag for each
        // saved lease can be compared with the replay's.
        m_asked << shown.contains(QLatin1String("earlier lease here leaves days"));
        break;
    }
    case ClerkAct::DeleteLease:
        if (inForce <= 0)
            break;
        showApartment(0);
        answer({QMessageBox::Yes});
        clickButton(m_page.get(), "pushButton_12");
        if (scalar(QStringLiteral("select count(*) from agreements where rid = ?"), {inForce}).toInt() != 0)
            return fail(act, QStringLiteral("the lease is still there"));
        break;
    case ClerkAct::AddLine: {
        showApartment(act.tenant);
        // Bills are found by recid, so the highest id before the save, compared with the highest
        // id after it for this apartment, picks out the bill the editor added.
        const int last = scalar(QStringLiteral("select coalesce(max(recid), 0) from recur"), {}).toInt();
        const bool saved = billEditor(act, 0);
        const int recid = scalar(QStringLiteral("select max(recid) from recur where apid = ? and recid > ?"),
                                 {m_apid, last}).toInt();
        if (!saved || recid <= 0)
            return fail(act, QStringLiteral("the bill editor added no bill"));
        // Lines are numbered 1, 2, ... in the order added, which matches the numbering the replay
        // uses.
        m_lineBills.insert(m_lineBills.size() + 1, recid);
        break;
    }
    case ClerkAct::EditLine: {
        showApartment(0);
        const int recid = billOf(act.line);
        QDate shownEnd;
        const bool saved = recid > 0 && billEditor(act, recid, &shownEnd);
        // The row shows what the clerk typed, or the end it showed where he left it.
        QSqlQuery bill(QSqlDatabase::database());
        bill.exec(QStringLiteral("select amount, freq, startdate, enddate from recur where recid = %1").arg(recid));
        // Each field in the stored row must equal the act. Amounts are compared in whole cents. A
        // start left as shown is not checked. A kept end must equal the end the editor showed.
        if (!saved || !bill.next() || qRound64(bill.value(0).toDouble() * 100) != act.cents
            || bill.value(1).toInt() != act.freq || (act.start.isValid() && bill.value(2).toDate() != act.start)
            || bill.value(3).toDate() != (act.endKept ? shownEnd : act.end))
            return fail(act, QStringLiteral("the bill editor did not save the bill as typed"));
        break;
    }
    case ClerkAct::DeleteLine:
        showApartment(0);
        pick(child<QTableView>(m_page.get(), "tableView_2"), 0, line, 1);
        answer({QMessageBox::Yes, QMessageBox::Yes}); // no lease in force, go on; delete the bill
        clickButton(m_page.get(), "pushButton_7");
        // Deleting a bill fills in deletedon and leaves the row in place, so a null value there
        // means the delete did not happen.
        if (scalar(QStringLiteral("select deletedon from recur where recid = ?"), {line}).isNull())
            return fail(act, QStringLiteral("the bill was not deleted"));
        break;
    case ClerkAct::Forgive: {
        int chid = -1;
        collectRent(m_tenants.value(act.tenant - 1), [&](PaymentDialog &dialog) {
            // The charge is looked up only after the dialog's charge run, since that run may be
            // the one that posts it.
            chid = chargeOf(act);
            pick(child<QTableView>(&dialog, "tableView"), 0, chid, 3);
            answer({QMessageBox::Yes});
            clickButton(&dialog, "pushButton_2");
        });
        // `chid` stays -1 if no charge was picked. Otherwise the charge row must be gone from the
        // table.
        if (chid < 0 || scalar(QStringLiteral("select count(*) from charges where chid = ?"), {chid}).toInt() != 0)
            return fail(act, QStringLiteral("the charge was not deleted"));
        break;
    }
    case ClerkAct::ChargeAhead: {
        // The driver is set up before Collect Rent opens, so it fills the periods box in the
        // dialog that pushButton_3 raises.
        ModalDriver driver;
        driver.ok([&](QDialog *ask) { child<QSpinBox>(ask, "spinBox")->setValue(act.periods); });
        collectRent(scalar(QStringLiteral("select tid from agreements where rid = ?"), {inForce}).toInt(),
                    [](PaymentDialog &dialog) { clickButton(&dialog, "pushButton_3"); });
        if (driver.handled != 1)
            return fail(act, QStringLiteral("Charge Ahead asked no number of periods"));
        break;
    }
    case ClerkAct::AdjustRent: {
        // The rent is read from the lease rent bill of the apartment's current tenant and lease,
        // because the dialog takes the change as an amount added to it.
        const double rent = scalar(QStringLiteral("select amount from recur r join agreements g on g.rid = r.rid and g.tid "
                                                  "= r.tid where r.apid = ? and r.leaserent = 1"),
                                   {m_apid}).toDouble();
        AdjustRentDialog dialog(m_hub);
        child<QRadioButton>(&dialog, "adjustSelApartment")->setChecked(true);
        {
            ModalDriver driver;
            // The driver is scoped so that it handles only the apartment picker opened by this
            // click.
            driver.ok([this](QDialog *picker) { pick(child<QTableView>(picker, "tableView"), 1, m_apid, 2); });
            clickButton(&dialog, "pushButton");
        }
        child<QRadioButton>(&dialog, "applyCurrent")->setChecked(true);
        child<QRadioButton>(&dialog, "increaseAmount")->setChecked(true);
        // The change typed is the new rent minus the old. For example, an old rent of 1,150.00
        // (115000 cents) and an act of 120000 cents give an increase of 50000 cents.
        LeaseDriver::retype(&dialog, "amount", LeaseDriver::money(act.cents - qRound64(rent * 100)));
        answer({QMessageBox::Yes});
        dialogButton(&dialog, QDialogButtonBox::Ok)->click();
        // The dialog closes once the change is accepted. If it is still visible, the change was
        // refused.
        if (dialog.isVisible())
            return fail(act, QStringLiteral("the rent was not adjusted"));
        break;
    }
    case ClerkAct::Run:
        ChargeRun::postDue(nullptr, m_hub);
        break;
    }
    // Even when every check passed, a message starting with Error or Unable during the act counts
    // as a failure.
    for (const QString &shown : MsgBox::shownTexts()) {
        if (shown.startsWith(QLatin1String("Error")) || shown.startsWith(QLatin1String("Unable")))
            return fail(act, shown);
    }
    return true;
}
