/*
 * Stores one rent payment. The totals are checked before any database work, and then, inside the
 * single transaction of MoneyCommand::run, the code writes a trans header, settles each charge
 * line, records a payments row for each one and books cashbook income per type and apartment. Any
 * MC::Stop thrown inside the lambda ends the run, so a line that fails its check stops the whole
 * payment. On success the result carries the new trans key.
 */
#include "money/paymentstore.h"

#include "datahub/shortdate.h"
#include "datahub/textfold.h"

#include <QMap>
#include <QPair>
#include <QSqlQuery>

using MC = MoneyCommand;

MoneyCommand::Result PaymentStore::store(const Payment &payment)
{
    const double cash = MC::cents(payment.cash);
    const double check = MC::cents(payment.check);
    const double card = MC::cents(payment.card);
    // Worked check: cash 100, check 400 and card 0 give a total of 500, and lines of 300 and 200
    // give 500 applied. The payment passes only if the total is not zero and both sums agree;
    // lines of 300 and 150 would be refused.
    const double total = MC::cents(cash + check + card);
    double applied = 0.0;
    for (const Line &line : payment.lines)
        applied += MC::cents(line.amount);
    applied = MC::cents(applied);

    if (MC::sameCents(total, 0.0))
        return MC::refused(tr("You aren't paying any amount!"));
    if (!MC::sameCents(total, applied))
        return MC::refused(tr("The amount you are paying must be equal to total payments applied!"));
    if (!payment.paidOn.isValid())
        return MC::refused(ShortDate::withExample(tr("Enter a valid date into the 'Date Paid' field!")));

    const MC::Messages messages{tr("Error storing payment information. Unable to start transaction."),
                                tr("Error storing payment information. Error occured"),
                                tr("Error storing payment information. Unable to commit transaction.")};
    return MC::run(messages, [&]() {
        const int transid = MC::nextKey("GEN_TRANS_ID");
        // The header row keeps the three payment parts and their trimmed numbers, the total paid,
        // the due total from the form and the applied sum.
        MC::exec(QStringLiteral("insert into trans (transid, tid, apid, tdate, paytotal, ccard, ccardn, mycheck, "
                                "checkn, cash, duetotal, applied) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {transid, payment.tenantId, payment.apartmentId, payment.paidOn, total, card,
                  payment.cardNumber.trimmed(), check, payment.checkNumber.trimmed(), cash,
                  MC::cents(payment.dueTotal), applied});

        // Summed per type exactly as typed (types differing only in case are booked apart) and per
        // apartment of the charges: arrears of an apartment the tenant has since left belong to it.
        QMap<QPair<QString, int>, double> entryTotals;
        // A payment may settle hundreds of charges: the writes are prepared once for all of them.
        QSqlQuery settle = MC::prepare(QStringLiteral("update charges set applied = 0, amt = ?, paid = ? where chid = ?"));
        QSqlQuery record = MC::prepare(QStringLiteral("insert into payments (transid, amount, chid, accid, type, "
                                                      "fordate, datepaid) values (?, ?, ?, 0, ?, ?, ?)"));
        for (const Line &line : payment.lines) {
            const double amount = MC::cents(line.amount);
            // Charges listed with nothing paid are not touched, so their rows are neither read nor
            // updated.
            if (MC::sameCents(amount, 0.0))
                continue;
            QSqlQuery charge = MC::exec(
                QStringLiteral("select amt, paid, type, fordate, tid, apid from charges where chid = ?"),
                {line.chargeId});
            if (!charge.next())
                throw MC::Stop(QStringLiteral("charge %1 is no longer in the database").arg(line.chargeId));
            // The charge is read again inside the transaction, so the checks and the new amounts
            // use what the database holds, not what the grid showed.
            const double due = charge.value(0).toDouble();
            const double paid = charge.value(1).toDouble();
            const QString type = charge.value(2).toString();
            const QVariant forDate = charge.value(3);
            // A charge made for no apartment is booked where the payment is.
            const int apartment =
                charge.value(5).isNull() || charge.value(5).toInt() < 0 ? payment.apartmentId : charge.value(5).toInt();
            // A payment settles this tenant's charges only, and never more than is owed.
            if (charge.value(4).toInt() != payment.tenantId || amount < 0.0 || MC::cents(amount - due) > 0.0)
                throw MC::Stop(QStringLiteral("charge %1 cannot take %2").arg(line.chargeId).arg(amount));

            // Worked numbers: a charge with amt 500 and paid 100 that takes 300 is left with amt
            // 200 and paid 400.
            MC::exec(settle, {MC::cents(due - amount), MC::cents(paid + amount), line.chargeId});
            MC::exec(record, {transid, amount, line.chargeId, type, forDate, payment.paidOn});
            const QPair<QString, int> entry(type, apartment);
            // Two Rent lines of 300 and 200 for apartment 3 add up here to one entry of 500, and
            // so become one cashbook row.
            entryTotals[entry] = MC::cents(entryTotals.value(entry) + amount);
        }

        for (auto it = entryTotals.constBegin(); it != entryTotals.constEnd(); ++it) {
            const QString &type = it.key().first;
            // A look-up that fails must not read as "no such category" and add a second one.
            QVariant category = MC::value(QStringLiteral("select first 1 catid from categories where %1 order by catid")
                                              .arg(TextFold::sameText(QStringLiteral("categories"), QStringLiteral("name"))),
                                          {type});
            if (!category.isValid()) {
                // A type with no category gets a new one, named and described by the type text,
                // and inserted with type 1.
                category = MC::nextKey("GEN_CATEGORIES_ID");
                MC::exec(QStringLiteral("insert into categories (catid, name, description, type) values (?, ?, ?, 1)"),
                         {category, type, type});
            }
            // Each entry becomes one income row with expense 0, vid -1 and an empty comment, tied
            // back to the payment through transid and to the charges' apartment through apid.
            MC::exec(QStringLiteral("insert into cashbook (accid, tdate, catid, description, expense, income, vid, "
                                    "apid, comments, transid) values (?, ?, ?, ?, 0, ?, -1, ?, '', ?)"),
                     {MC::nextKey("GEN_CASHBOOK_ID"), payment.paidOn, category,
                      QStringLiteral("%1: %2").arg(tr("Payment Collected"), type), it.value(), it.key().second,
                      transid});
        }
        return transid;
    });
}
