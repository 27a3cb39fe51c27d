/*
 * Drives the program's windows as a clerk would: the apartments form, the lease and bill editors,
 * and the Collect Rent dialog. Each act selects rows, queues message box answers and dialog
 * handlers through ModalDriver, then clicks the button. Afterwards it checks the default database
 * for whether the act took effect. Only acts that took effect are told to `days`, the LeaseDays
 * record, so the oracle judges the books by what really went through. Charges are read back as
 * whole rows only to count them or to compare them before and after.
 */
#include "leasedriver.h"

#include "localeamounts.h"
#include "testhub.h"

#include "datahub/shortdate.h"
#include "base/today.h"
#include "money/paymentdialog.h"
#include "properties/apartmentsform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

// Returns the first column of the first row, or an invalid QVariant when the query returns no row
// or fails; callers that apply toInt to that get 0.
QVariant scalar(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database());
    query.exec(sql);
    return query.next() ? query.value(0) : QVariant();
}

} // namespace

// Turns 125050 cents into 1250.50, written with the desktop's decimal and group signs, as the
// program's own amounts read.
QString LeaseDriver::money(qint64 cents)
{
    return LocaleAmounts::grouped(cents / 100.0);
}

// Emitting editingFinished runs the editor's handlers for leaving the field, without needing to
// move focus out of it.
void LeaseDriver::retype(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(parent, name);
    edit->clear();
    typeText(edit, text);
    emit edit->editingFinished();
}

// Follows the apartment's agreeid to its agreement and adds the frequency's name as "frequency".
// The left join keeps a lease whose frequency has no row. The record is empty when the apartment
// has no lease.
QSqlRecord LeaseDriver::leaseOf(int apid)
{
    QSqlQuery query(QSqlDatabase::database());
    query.exec(QStringLiteral("select g.*, f.name frequency from agreements g join apartments a on a.agreeid = g.rid "
                              "left join frequency f on f.freqid = g.freq where a.apid = %1")
                   .arg(apid));
    return query.next() ? query.record() : QSqlRecord();
}

// The rent is kept in currency and is rounded to cents here, so 1250.5 becomes 125050; nextdate
// serves as the first payment.
LeaseDays::Terms LeaseDriver::termsOf(int tid, const QSqlRecord &terms)
{
    return {tid, qRound64(terms.value(QStringLiteral("rent")).toDouble() * 100),
            terms.value(QStringLiteral("freq")).toInt(), terms.value(QStringLiteral("nextdate")).toDate(),
            terms.value(QStringLiteral("leaseend")).toDate()};
}

// Each charge becomes one pipe-joined row, ordered by chid, so two lists compare charge by charge
// and their sizes count the charges.
QStringList LeaseDriver::chargesOf(int apid)
{
    QStringList rows;
    QSqlQuery query(QSqlDatabase::database());
    query.exec(QStringLiteral("select chid || '|' || tid || '|' || type || '|' || fordate || '|' || origamount || '|' "
                              "|| amt || '|' || paid from charges where apid = %1 order by chid")
                   .arg(apid));
    while (query.next())
        rows << query.value(0).toString();
    return rows;
}

// Succeeds only when the agreement row is gone, and only then is the deletion recorded.
bool LeaseDriver::deleteLease(ApartmentsForm &form, int apid, int agreement)
{
    selectRow(child<QTableView>(&form, "tableView"), 0, apid, 4);
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(&form, "pushButton_12");
    if (scalar(QStringLiteral("select count(*) from agreements where rid = %1").arg(agreement)).toInt() != 0)
        return false;
    days.leaseDeleted(apid, Today::date());
    return true;
}

// The Terms are taken from the test's record before the editor runs, so what is told to `days`
// does not depend on what the editor saved.
bool LeaseDriver::makeLease(ApartmentsForm &form, int apid, const QSqlRecord &terms,
                            QMessageBox::StandardButton earlierDays)
{
    selectRow(child<QTableView>(&form, "tableView"), 0, apid, 4);
    const int tid = scalar(QStringLiteral("select tid from apartments where apid = %1").arg(apid)).toInt();
    const LeaseDays::Terms lease = termsOf(tid, terms);
    // Yes to submitting the form, then the answer about the earlier lease's days, once more in case the
    // program asks twice.
    MsgBox::setTestMode(true);
    // The answers are used in order: Yes to submitting the form, then the answer about the earlier
    // lease's days.
    for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, earlierDays, earlierDays})
        MsgBox::setNextAnswer(answer);
    ModalDriver driver;
    driver.ok([&terms](QDialog *editor) {
        const auto amount = [&terms](const char *name) {
            return money(qRound64(terms.value(QLatin1String(name)).toDouble() * 100));
        };
        retype(editor, "rent", amount("rent"));
        retype(editor, "damage", amount("damage"));
        retype(editor, "lateFeeFlatRate", amount("latefee"));
        retype(editor, "lateFeePerDay", amount("perday"));
        auto *frequency = child<QComboBox>(editor, "rentRecurs");
        frequency->setCurrentIndex(frequency->findText(terms.value(QStringLiteral("frequency")).toString()));
        const QDate moveIn = terms.value(QStringLiteral("movein")).toDate();
        // A tenant who stays has no move-out date: the field is left empty.
        const QDate moveOut = terms.value(QStringLiteral("moveout")).toDate();
        const QList<QPair<const char *, QDate>> dates = {
            {"firstDueOn", terms.value(QStringLiteral("firstdue")).toDate()},
            {"leaseStartDate", terms.value(QStringLiteral("leasestart")).toDate()},
            {"LeaseEndDate", terms.value(QStringLiteral("leaseend")).toDate()},
            {"moveIn", moveIn.isValid() ? moveIn : terms.value(QStringLiteral("leasestart")).toDate()},
            {"moveOut", moveOut},
            {"firstPaymentDate", terms.value(QStringLiteral("nextdate")).toDate()},
        };
        for (const auto &date : dates)
            retype(editor, date.first, date.second.isValid() ? ShortDate::toText(date.second) : QString());
    });
    clickButton(&form, "pushButton_11");
    // The texts are taken before test mode is set again below.
    const QStringList shown = MsgBox::shownTexts();
    MsgBox::setTestMode(true);
    // Sixteen Yes answers are queued so that questions asked by the test's later steps find an
    // answer ready.
    for (int i = 0; i < 16; ++i)
        MsgBox::setNextAnswer(QMessageBox::Yes);
    // The lease counts as made only if the editor closed and the apartment now points to an
    // agreement.
    const bool made = driver.stayedOpen == 0 && !leaseOf(apid).isEmpty();
    expect(driver.stayedOpen == 0, QStringLiteral("the lease form takes the lease of apartment %1 (%2)")
                                       .arg(apid)
                                       .arg(shown.join(QStringLiteral(" | "))));
    // Whether it should have been asked, the oracle says.
    const bool asked = shown.join(QLatin1Char(' ')).contains(QLatin1String("earlier lease"));
    // The rid is read again because the agreement was only now created. The answer recorded is the
    // one that was ready, together with whether the question was asked.
    if (made)
        days.leaseSaved(apid, leaseOf(apid).value(QStringLiteral("rid")).toInt(), lease,
                        earlierDays == QMessageBox::Yes, asked, Today::date());
    return made;
}

// The first handler opens the tenant picker from the editor, and the second picks the tenant
// there. Success is judged by the apartment's tid; nothing is told to `days`.
bool LeaseDriver::giveApartment(ApartmentsForm &form, int apid, int tid)
{
    selectRow(child<QTableView>(&form, "tableView"), 0, apid, 4);
    {
        ModalDriver driver;
        driver.ok([](QDialog *editor) { clickButton(editor, "pushButton_2"); });
        driver.ok([tid](QDialog *picker) { selectRow(child<QTableView>(picker, "tableView"), 0, tid, 1); });
        MsgBox::setNextAnswer(QMessageBox::Yes);
        clickButton(&form, "pushButton_2");
    }
    return scalar(QStringLiteral("select tid from apartments where apid = %1").arg(apid)).toInt() == tid;
}

// The bill's editor retypes one of its dates; the bill as it was, or an empty record where the date
// did not reach the database.
QSqlRecord LeaseDriver::retypeBillDate(ApartmentsForm &form, int apid, int recid, const char *field, const QDate &day)
{
    // The bill is read before editing so that the caller can record the amount, the frequency and
    // the date that was not retyped.
    QSqlQuery bill(QSqlDatabase::database());
    bill.exec(QStringLiteral("select amount, freq, startdate, enddate from recur where recid = %1").arg(recid));
    if (!bill.next())
        return QSqlRecord();
    const QSqlRecord was = bill.record();
    // The editor posts what has fallen due before it opens, so the charge count is taken first to
    // detect that posting.
    const int charges = chargesOf(apid).size();
    selectRow(child<QTableView>(&form, "tableView"), 0, apid, 4);
    selectRow(child<QTableView>(&form, "tableView_2"), 0, recid, 1);
    {
        ModalDriver driver;
        driver.ok([field, &day](QDialog *editor) { retype(editor, field, ShortDate::toText(day)); });
        MsgBox::setNextAnswer(QMessageBox::Yes);
        clickButton(&form, "pushButton_6");
    }
    // The column is the field's name in lower case, so "endDate" reads enddate.
    const QString column = QString::fromLatin1(field).toLower();
    // When the date did not reach the database, any posting the editor made on opening is still
    // recorded.
    if (scalar(QStringLiteral("select %1 from recur where recid = %2").arg(column).arg(recid)).toDate() != day) {
        postedBeforeEditing(apid, charges);
        return QSqlRecord();
    }
    return was;
}

// The bill editor posts what has fallen due before it opens, whether or not the bill is then saved;
// where it posted nothing, nothing was due or the posting was refused.
void LeaseDriver::postedBeforeEditing(int apid, int chargesBefore)
{
    if (chargesOf(apid).size() != chargesBefore)
        days.posted(apid, Today::date());
}

// The record's values follow the select in retypeBillDate: 0 is the amount, 1 the frequency, 2 the
// start date and 3 the end date.
bool LeaseDriver::endBill(ApartmentsForm &form, int apid, int recid, const QDate &end)
{
    const QSqlRecord bill = retypeBillDate(form, apid, recid, "endDate", end);
    if (bill.isEmpty())
        return false;
    days.billEdited(apid, recid, qRound64(bill.value(0).toDouble() * 100), bill.value(1).toInt(), bill.value(2).toDate(),
                    end, Today::date());
    return true;
}

int LeaseDriver::addBill(ApartmentsForm &form, int apid, const QString &type, qint64 cents, const QDate &start,
                         const QDate &end)
{
    // With no bills yet, coalesce gives 0, so any new recid is found by the query below.
    const int last = scalar(QStringLiteral("select coalesce(max(recid), 0) from recur")).toInt();
    const int charges = chargesOf(apid).size();
    selectRow(child<QTableView>(&form, "tableView"), 0, apid, 4);
    {
        ModalDriver driver;
        driver.ok([&](QDialog *editor) {
            child<QComboBox>(editor, "type")->setCurrentText(type);
            child<QComboBox>(editor, "freq")->setCurrentText(QStringLiteral("Monthly"));
            retype(editor, "amount", money(cents));
            retype(editor, "startDate", ShortDate::toText(start));
            retype(editor, "endDate", ShortDate::toText(end));
        });
        MsgBox::setNextAnswer(QMessageBox::Yes);
        clickButton(&form, "pushButton_5");
    }
    QSqlQuery added(QSqlDatabase::database());
    // The tenant is read from the new bill row rather than passed in, so the record names the
    // tenant the program attached.
    added.exec(QStringLiteral("select recid, tid from recur where recid > %1").arg(last));
    if (!added.next()) {
        postedBeforeEditing(apid, charges);
        return 0;
    }
    // The frequency recorded is 3, while the editor was set to Monthly above.
    days.billAdded(apid, added.value(1).toInt(), cents, 3, start, end, added.value(0).toInt(), Today::date());
    return added.value(0).toInt();
}

bool LeaseDriver::startBill(ApartmentsForm &form, int apid, int recid, const QDate &start)
{
    const QSqlRecord bill = retypeBillDate(form, apid, recid, "startDate", start);
    if (bill.isEmpty())
        return false;
    // endKept is true because only the start was retyped, so the end stays as the editor showed
    // it.
    days.billEdited(apid, recid, qRound64(bill.value(0).toDouble() * 100), bill.value(1).toInt(), start,
                    bill.value(3).toDate(), Today::date(), true);
    return true;
}

bool LeaseDriver::forgive(int chid)
{
    // The charge is read first because it is gone once forgiven.
    QSqlQuery charge(QSqlDatabase::database());
    charge.exec(QStringLiteral("select recid, fordate, origamount, tid, apid, type from charges where chid = %1").arg(chid));
    if (!charge.next())
        return false;
    {
        // The dialog lists the charge's tenant, deletes the selected charge after Yes, and is
        // cancelled. It is destroyed at the end of this block.
        PaymentDialog dialog(hub);
        dialog.loadTenant(charge.value(3).toInt());
        dialog.show();
        selectRow(child<QTableView>(&dialog, "tableView"), 0, chid, 3);
        MsgBox::setNextAnswer(QMessageBox::Yes);
        clickButton(&dialog, "pushButton_2");
        dialogButton(&dialog, QDialogButtonBox::Cancel)->click();
    }
    // Forgiving succeeds only when the charge row no longer exists.
    if (scalar(QStringLiteral("select count(*) from charges where chid = %1").arg(chid)).toInt() != 0)
        return false;
    // A one-time charge forgiven is no day of a bill.
    if (!charge.value(0).isNull())
        days.forgiven(charge.value(4).toInt(), charge.value(3).toInt(), charge.value(0).toInt(), charge.value(1).toDate(),
                      Today::date());
    return true;
}

// Deletes the apartment's lease and makes it again from the same terms. Every charge row from
// before must remain unchanged. The returned line says how far it got, and for a remade lease it
// gives the number of new charges, after minus before.
QString LeaseDriver::remakeLeaseOf(int apid, const QSqlRecord &terms, const QString &how,
                                   QMessageBox::StandardButton earlierDays)
{
    const QStringList before = chargesOf(apid);
    ApartmentsForm form(hub, nullptr);
    if (!deleteLease(form, apid, terms.value(QStringLiteral("rid")).toInt()))
        return QStringLiteral("lease of apartment %1 kept").arg(apid);
    // The optional snapshot captures the books between the two commands.
    if (snapshot)
        betweenCommands = snapshot();
    if (!makeLease(form, apid, terms, earlierDays))
        return QStringLiteral("lease of apartment %1 deleted, not made again").arg(apid);
    const QStringList after = chargesOf(apid);
    for (const QString &charge : before)
        expect(after.contains(charge), QStringLiteral("a lease made again leaves the charges as they were (%1)")
                                           .arg(charge));
    return QStringLiteral("lease of apartment %1 made again%2, %3 charges posted")
        .arg(apid)
        .arg(how)
        .arg(after.size() - before.size());
}
