/*
 * Turns clerk acts and posted charges into one-line text for test messages, and gives charges
 * equality and an ordering so that two outcomes can be sorted and compared.
 */
#include "clerkacts.h"

#include <tuple>

namespace {
QString day(const QDate &date)
{
    // An invalid date prints as "-", so a missing end or due date still gives readable text.
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("-");
}
} // namespace

QString ClerkAct::toString() const
{
    // The array is indexed by kind, so it has to list the kinds in the enum's order.
    static const char *const names[] = {"SaveLease", "DeleteLease", "AddLine",    "EditLine", "DeleteLine",
                                        "Forgive",   "ChargeAhead", "AdjustRent", "Run"};
    QString text = QStringLiteral("%1 %2").arg(day(today), QLatin1String(names[kind]));
    switch (kind) {
    case SaveLease:
        return text + QStringLiteral(" tenant %1, %2 every %3, %4..%5, %6")
                          .arg(tenant).arg(cents).arg(freq).arg(day(firstPay), day(end))
                          .arg(yes ? QStringLiteral("yes") : QStringLiteral("no"));
    case AddLine:
        return text + QStringLiteral(" tenant %1, %2 every %3, %4..%5")
                          .arg(tenant).arg(cents).arg(freq).arg(day(start), day(end));
    case EditLine:
        return text + QStringLiteral(" line %1, %2 every %3, %4..%5%6")
                          .arg(line).arg(cents).arg(freq).arg(day(start), day(end))
                          .arg(endKept ? QStringLiteral(" (end kept)") : QString());
    case DeleteLine:
        return text + QStringLiteral(" line %1").arg(line);
    case Forgive:
        return text + QStringLiteral(" tenant %1, line %2, due %3").arg(tenant).arg(line).arg(day(due));
    case ChargeAhead:
        return text + QStringLiteral(" %1 periods").arg(periods);
    case AdjustRent:
        return text + QStringLiteral(" to %1").arg(cents);
    case DeleteLease:
    case Run:
        break;
    }
    return text;
}

bool ClerkCharge::operator==(const ClerkCharge &other) const
{
    // Equality compares all seven fields, so two charges differing only in the forgiven flag are
    // unequal.
    return std::tie(tenant, line, due, lastDay, cents, lease, forgiven)
           == std::tie(other.tenant, other.line, other.due, other.lastDay, other.cents, other.lease, other.forgiven);
}

bool ClerkCharge::operator<(const ClerkCharge &other) const
{
    // Ordering puts line first, then due date, then tenant, so sorting groups charges by line in
    // date order; the remaining fields only break ties.
    return std::tie(line, due, tenant, lastDay, cents, lease, forgiven)
           < std::tie(other.line, other.due, other.tenant, other.lastDay, other.cents, other.lease, other.forgiven);
}

QString ClerkCharge::toString() const
{
    // The forgiven suffix appears only for forgiven charges.
    return QStringLiteral("line %1 tenant %2 %3..%4 %5 lease %6%7")
        .arg(line).arg(tenant).arg(day(due), day(lastDay)).arg(cents).arg(lease)
        .arg(forgiven ? QStringLiteral(" forgiven") : QString());
}
