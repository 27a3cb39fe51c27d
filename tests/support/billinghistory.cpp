/*
 * Builds the clerk histories the billing tests replay, and compares what those histories produce.
 * randomClerkHistory draws a seeded sequence of acts and applies each one to a BillingReplay as it
 * is drawn, so each later choice can read the replay's facts: the lease in force, the bills and
 * the charges. outcomeDifferences lists where two ClerkOutcomes disagree, and warnHistory prints a
 * failing history with its seed. The Clerk helpers write acts, dates and expected charge lists in
 * short form. officeCases uses them to build fixed histories, each paired with the charges one
 * line must end with, and officeCaseRows turns these into Qt Test data rows.
 */
#include "billinghistory.h"

#include "billingreplay.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

// Every choice comes from one QRandomGenerator seeded with `seed`, so a failing seed draws the
// same choices again. The loop runs `length` times, but a step may record nothing (a `continue`)
// or several acts (a renewal, a run and an edit). The number of acts therefore differs from
// `length`.
QList<ClerkAct> randomClerkHistory(quint32 seed)
{
    QRandomGenerator random(seed);
    // Both ends are included, because bounded's upper bound is exclusive, hence `high + 1`. For
    // example, between(-20, 150) can return -20 or 150.
    auto between = [&random](int low, int high) { return int(random.bounded(low, high + 1)); };
    // bounded(100) yields 0..99, so chance(8) is true for 8 of the 100 possible values.
    auto chance = [&random](int percent) { return int(random.bounded(100)) < percent; };
    // Returns 3 half the time, and otherwise a uniform value in 1..9. This makes 3 come up with
    // probability 0.5 + 0.5/9, about 56%.
    auto frequency = [&]() { return chance(50) ? 3 : between(1, 9); };

    // Mirrors the acts as they are drawn, and its facts() drive the later choices.
    BillingReplay program;
    QList<ClerkAct> acts;
    // `today` only gains days from here on. Every later change to it adds zero or a positive
    // number of days.
    QDate today = QDate(2026, 1, 1).addDays(between(0, 400));
    // The tenant that the next fresh lease goes to. It is kept across steps, so leases tend to
    // stay with one tenant until changed at 40% or by a newcomer's renewal.
    int tenant = between(1, 3);
    // Counts the AddLine acts drawn so far. Edits and deletes pick their targets from ids
    // 1..lines, and additions stop at four.
    int lines = 0;
    // Counts loop steps, not acts.
    const int length = between(6, 22);
    // Stamps the current day on the act, records it and applies it at once, so the next facts()
    // call already reflects it.
    const auto take = [&](ClerkAct act) {
        act.today = today;
        acts.append(act);
        program.apply(act);
    };
    // An act that carries only its kind and the day, used here for DeleteLease and Run.
    const auto takePlain = [&](ClerkAct::Kind kind) {
        ClerkAct act;
        act.kind = kind;
        take(act);
    };
    // The bill of `id` opened in the editor as the row shows it: an OK now changes nothing.
    const auto opened = [&](int id) {
        // Expects a lease in force. The rent branch reads `inForce`, and so does the line branch
        // when the bill has no end of its own. `today` is left unset for take() or the caller to
        // stamp.
        const BillingRule rule(program.facts());
        const BillingRule::Lease *inForce = rule.leaseInForce();
        ClerkAct act;
        act.kind = ClerkAct::EditLine;
        act.line = id;
        act.endKept = true;
        // The rent branch sets no start, so act.start stays invalid, and the start changes made
        // later leave an invalid start as it is.
        if (id == BillingRule::RentLine) {
            act.cents = inForce->cents;
            act.freq = inForce->freq;
            // An end typed earlier on the rent's bill wins over the lease's end, so reopening an
            // ended rent shows that earlier date.
            act.end = inForce->rentEnd.isValid() ? inForce->rentEnd : inForce->end;
        } else {
            const BillingRule::Line *line = rule.line(id);
            act.cents = line->cents;
            act.freq = line->freq;
            act.start = line->start;
            // A bill with its own end shows that end; otherwise it shows the end of the lease in
            // force.
            act.end = line->clerkEnd.isValid() ? line->clerkEnd : inForce->end;
        }
        return act;
    };
    // The lease in force deleted and saved again, for its tenant or a newcomer.
    const auto renew = [&](bool newcomer) {
        // Copied out by value because the BillingRule is a temporary that ends with this
        // statement, and the delete that follows changes the facts. This also expects a lease in
        // force.
        const BillingRule::Lease old = *BillingRule(program.facts()).leaseInForce();
        takePlain(ClerkAct::DeleteLease);
        ClerkAct lease;
        lease.kind = ClerkAct::SaveLease;
        // A newcomer is always a different tenant in 1..3. For old tenant 3, between 0 gives 1 + 3
        // % 3 = 1 and between 1 gives 2. For old tenant 1, the result is 2 or 3. The outer
        // `tenant` is updated so that later fresh leases follow it.
        tenant = newcomer ? 1 + (old.tenant + between(0, 1)) % 3 : old.tenant;
        lease.tenant = tenant;
        // A newcomer's first payment falls 60 days before to 30 days after today. The same tenant
        // mostly (70%) continues on the day after the old end. Otherwise the lease is re-entered
        // with the old first payment date.
        lease.firstPay = newcomer ? today.addDays(between(-60, 30)) : chance(70) ? old.end.addDays(1) : old.firstPay;
        // The lease ends the day before the 6th to 24th monthly anniversary. For example, a first
        // payment on 2027-03-01 plus 12 months, less one day, gives 2028-02-29.
        lease.end = lease.firstPay.addMonths(between(6, 24)).addDays(-1);
        // Rent never falls on renewal: it rises by 0 to 10 steps of 1,000 cents.
        lease.cents = old.cents + 100 * between(0, 10) * 10;
        lease.freq = chance(80) ? old.freq : frequency();
        lease.yes = chance(50);
        take(lease);
    };
    for (int i = 0; i < length; ++i) {
        // One step in five stays on the same day. The rest move 1..45 days (70%) or 1..240 days,
        // so long gaps between runs also occur.
        today = today.addDays(chance(20) ? 0 : between(1, chance(70) ? 45 : 240));
        // Rebuilt from the current facts on every step. `inForce` is null when no lease is in
        // force, which gates most of the branches below.
        const BillingRule rule(program.facts());
        const BillingRule::Lease *inForce = rule.leaseInForce();
        // A rare turnover episode that records its acts through take() and then skips the ordinary
        // act for this step.
        if (inForce && chance(8)) {
            if (chance(40)) {
                // The rent's bill ended before the lease's end, and the lease perhaps renewed.
                ClerkAct ended = opened(BillingRule::RentLine);
                ended.endKept = false;
                // Kept at least a day after the rent's first payment and otherwise between 20 days
                // before and 150 days after today.
                ended.end = std::max(inForce->firstPay.addDays(1), today.addDays(between(-20, 150)));
                // An end on or after the lease's own end would not end the rent before the lease
                // does, so the step is dropped with nothing recorded.
                if (ended.end >= inForce->end)
                    continue;
                take(ended);
                // Half the time the same tenant renews after the rent was ended.
                if (chance(50))
                    renew(false);
            } else {
                // A bill of the lease that follows opened and saved with its end as shown.
                renew(chance(40));
                // Half the time a run falls between the renewal and the edit, so edits are
                // exercised both before and after a run under the new lease.
                if (chance(50)) {
                    today = today.addDays(between(1, 40));
                    takePlain(ClerkAct::Run);
                }
                // Read after renew() and the optional run, so the bills listed belong to the lease
                // just saved.
                const BillingRule renewed(program.facts());
                // A deleted bill is in no list: the clerk cannot open it.
                QList<int> held;
                for (int id : renewed.linesOf(*renewed.leaseInForce())) {
                    if (id != BillingRule::RentLine && !renewed.line(id)->deletedOn.isValid())
                        held << id;
                }
                // With no open bill besides the rent, the rent's bill is opened instead. Otherwise
                // one held bill is chosen uniformly.
                const int id = held.isEmpty() ? BillingRule::RentLine : held.at(between(0, int(held.size()) - 1));
                ClerkAct edit = opened(id);
                // Two of the five cases raise the price by 500..5,000 cents. One saves the bill
                // untouched, one moves a valid start by up to 60 days, and one draws a new
                // frequency. endKept stays true as opened() set it, since no case touches the end.
                switch (between(0, 4)) {
                case 0:
                case 1: edit.cents += 100 * between(1, 10) * 5; break;
                case 2: break;
                case 3: edit.start = edit.start.isValid() ? edit.start.addDays(between(-60, 60)) : edit.start; break;
                default: edit.freq = frequency(); break;
                }
                take(edit);
            }
            // Often a run follows 20..120 days later, so the episode's acts reach the charges.
            if (chance(60)) {
                today = today.addDays(between(20, 120));
                takePlain(ClerkAct::Run);
            }
            continue;
        }
        // The ordinary step. Rolls are tested in order, so the bands overlap. With a lease in
        // force and fewer than four bills, rolls 0..14 delete the lease and 15..29 add a bill. A
        // roll whose branch condition fails falls through to later bands.
        ClerkAct act;
        // Set here because ordinary acts are appended directly rather than through take().
        act.today = today;
        const int roll = between(0, 99);
        // Without a lease in force, any roll below 55 saves one. So the add, edit and delete-bill
        // branches below are only reached with a lease in force.
        if (!inForce && roll < 55) {
            act.kind = ClerkAct::SaveLease;
            if (chance(40))
                tenant = between(1, 3);
            act.tenant = tenant;
            // The first payment falls on today (30%), or anywhere from 150 days before to 90 days
            // after it.
            act.firstPay = today.addDays(chance(30) ? 0 : between(-150, 90));
            // Four leases in five end the day before an anniversary. The rest end up to 20 days
            // either side of it, which gives uneven lengths.
            act.end = act.firstPay.addMonths(between(1, 30)).addDays(chance(80) ? -1 : between(-20, 20));
            // From 15,000 to 150,000 cents, in steps of 5,000.
            act.cents = 100 * between(3, 30) * 50;
            act.freq = frequency();
            act.yes = chance(50);
        } else if (inForce && roll < 15) {
            act.kind = ClerkAct::DeleteLease;
        } else if (roll < 30 && lines < 4) {
            // The price is 500 to 10,000 cents in steps of 500. The bill starts up to 150 days
            // back and ends with the lease half the time, otherwise 1..24 months after its start.
            act.kind = ClerkAct::AddLine;
            act.tenant = inForce ? inForce->tenant : tenant;
            act.cents = 100 * between(1, 20) * 5;
            act.freq = frequency();
            act.start = today.addDays(between(-150, 60));
            act.end = inForce && chance(50) ? inForce->end : act.start.addMonths(between(1, 24));
            ++lines;
        } else if (inForce && lines > 0 && roll < 45) {
            // Picks an added bill 85% of the time, otherwise the rent's. A deleted bill is skipped
            // because the clerk cannot open it.
            const int id = chance(85) ? between(1, lines) : BillingRule::RentLine;
            if (id != BillingRule::RentLine && rule.line(id)->deletedOn.isValid())
                continue;
            act = opened(id);
            // opened() leaves the day unset, and this act bypasses take(), so the day is stamped
            // here.
            act.today = today;
            // The end is left as shown 25% of the time. The two cases that change the end clear
            // the flag, since the clerk then typed one.
            act.endKept = chance(25);
            switch (between(0, 4)) {
            case 0: act.start = act.start.isValid() ? act.start.addDays(between(-120, 120)) : act.start; break;
            case 1: act.end = act.end.addDays(between(-200, 200)); act.endKept = false; break;
            // An added bill gets a fresh price of 500..10,000 cents. The rent moves by
            // -5,000..+10,000 cents in steps of 1,000, and a result at or below zero is dropped
            // below.
            case 2: act.cents = id ? 100 * between(1, 20) * 5 : act.cents + 100 * between(-5, 10) * 10; break;
            case 3: act.freq = frequency(); break;
            // Puts the end 10 days before to 30 days after today.
            default: act.end = today.addDays(between(-10, 30)); act.endKept = false; break;
            }
            // The rent's bill starts on the lease's first payment date: an end before it is refused.
            if (!id)
                act.end = std::max(act.end, inForce->firstPay.addDays(1));
            if (act.cents <= 0)
                continue;
        } else if (lines > 0 && roll < 52) {
            act.kind = ClerkAct::DeleteLine;
            act.line = between(1, lines);
            // A bill that is already deleted is not deleted again. The step records nothing.
            if (rule.line(act.line)->deletedOn.isValid())
                continue;
        } else if (roll < 62 && !program.facts().charges.isEmpty()) {
            // Chooses among the replay's own charges. A charge is named by tenant, line and due
            // date, and one already forgiven is skipped.
            const QList<BillingRule::Charge> &charges = program.facts().charges;
            const BillingRule::Charge &charge = charges.at(between(0, charges.size() - 1));
            if (charge.forgiven)
                continue;
            act.kind = ClerkAct::Forgive;
            act.tenant = charge.tenant;
            act.line = charge.line;
            act.due = charge.due;
        } else if (inForce && roll < 70) {
            act.kind = ClerkAct::ChargeAhead;
            // Charges 1 to 3 periods ahead.
            act.periods = between(1, 3);
        } else if (inForce && roll < 76) {
            act.kind = ClerkAct::AdjustRent;
            // Moves the rent by -5,000..+10,000 cents in steps of 1,000; a draw of 0 leaves it
            // unchanged and is dropped below.
            act.cents = inForce->cents + 100 * between(-5, 10) * 10;
            // The dialog changes no rent by nothing, nor a rent bill that has charged all it will: the clerk
            // has done nothing there.
            const QList<BillingRule::Row> rows = rule.rows();
            const bool running = std::any_of(rows.begin(), rows.end(), [&](const BillingRule::Row &row) {
                return row.line == BillingRule::RentLine && row.tenant == inForce->tenant && !row.completed;
            });
            // Dropped when the price is not positive, or equals the current rent, or when no
            // unfinished rent row exists for this tenant.
            if (act.cents <= 0 || act.cents == inForce->cents || !running)
                continue;
        } else {
            // Any roll not taken above runs billing, including steps where nothing else applies.
            act.kind = ClerkAct::Run;
        }
        // Recorded and applied in the same order take() uses, so the replay stays in step with the
        // list returned.
        acts.append(act);
        program.apply(act);
    }
    return acts;
}

// What must hold of any books, whatever the clerk did.

QStringList outcomeDifferences(ClerkOutcome program, ClerkOutcome oracle)
{
    // Both outcomes are taken by value, so sorting them leaves the caller's copies alone. The sort
    // makes the report list differences in ClerkCharge order, whatever order each side produced
    // them in.
    QStringList found;
    std::sort(program.charges.begin(), program.charges.end());
    std::sort(oracle.charges.begin(), oracle.charges.end());
    // Tested with contains, so a charge present twice on one side and once on the other is not
    // reported.
    for (const ClerkCharge &c : program.charges) {
        if (!oracle.charges.contains(c))
            found << QStringLiteral("charged, not promised: ") + c.toString();
    }
    for (const ClerkCharge &c : oracle.charges) {
        if (!program.charges.contains(c))
            found << QStringLiteral("promised, not charged: ") + c.toString();
    }
    // The asked lists are compared whole, so any mismatch gives this single line without naming
    // the lease.
    if (program.asked != oracle.asked)
        found << QStringLiteral("questions asked differ");
    return found;
}

namespace Clerk {

// Parses strict ISO text. A null pointer, as kept() and the rent-end history pass, gives an
// invalid QDate, which these helpers use for "no date".
QDate d(const char *iso)
{
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

// A SaveLease act with each date parsed by d(). `yes` is stored as given.
ClerkAct lease(const char *today, int tenant, qint64 cents, int freq, const char *first, const char *end, bool yes)
{
    ClerkAct act;
    act.kind = ClerkAct::SaveLease;
    act.today = d(today);
    act.tenant = tenant;
    act.cents = cents;
    act.freq = freq;
    act.firstPay = d(first);
    act.end = d(end);
    act.yes = yes;
    return act;
}

// The fourth argument is the tenant for AddLine and the bill's id for any other kind. Every act
// built here gets a frequency of 3.
ClerkAct line(ClerkAct::Kind kind, const char *today, int tenantOrLine, qint64 cents, const char *start,
              const char *end)
{
    ClerkAct act;
    act.kind = kind;
    act.today = d(today);
    (kind == ClerkAct::AddLine ? act.tenant : act.line) = tenantOrLine;
    act.cents = cents;
    act.freq = 3;
    act.start = d(start);
    act.end = d(end);
    return act;
}

// Passes no end, so act.end is invalid and endKept is set, matching what opened() produces for an
// end left alone.
ClerkAct kept(const char *today, int line, qint64 cents, const char *start)
{
    ClerkAct act = Clerk::line(ClerkAct::EditLine, today, line, cents, start, nullptr);
    act.endKept = true;
    return act;
}

ClerkAct plain(ClerkAct::Kind kind, const char *today, int line)
{
    ClerkAct act;
    act.kind = kind;
    act.today = d(today);
    act.line = line;
    return act;
}

ClerkAct ahead(const char *today, int periods)
{
    // Carries only the day and the number of periods; its line stays 0.
    ClerkAct act = plain(ClerkAct::ChargeAhead, today);
    act.periods = periods;
    return act;
}

ClerkAct forgive(const char *today, int tenant, int line, const char *due)
{
    // Names the charge by tenant, line and due date, the same three fields randomClerkHistory
    // copies from a charge it forgives.
    ClerkAct act = plain(ClerkAct::Forgive, today, line);
    act.tenant = tenant;
    act.due = d(due);
    return act;
}

QStringList chargesOf(const ClerkOutcome &outcome, int line)
{
    // Sorts a copy, so equal charge sets print the same list whatever order they arrived in. For
    // example, tenant 2, due 2026-12-01, 4,500 cents, forgiven, prints as "2 2026-12-01 4500
    // forgiven".
    QList<ClerkCharge> charges = outcome.charges;
    std::sort(charges.begin(), charges.end());
    QStringList shown;
    for (const ClerkCharge &c : charges) {
        if (c.line == line)
            shown << QStringLiteral("%1 %2 %3%4").arg(c.tenant).arg(c.due.toString(Qt::ISODate)).arg(c.cents)
                         .arg(c.forgiven ? QStringLiteral(" forgiven") : QString());
    }
    return shown;
}

QStringList monthly(int tenant, const QDate &first, int months, qint64 cents)
{
    QStringList shown;
    // Each due date is counted from `first` rather than from the previous month, so a month-end
    // start does not drift. monthly(1, 2027-01-31, 3, c) gives 2027-01-31, 2027-02-28, 2027-03-31.
    for (int i = 0; i < months; ++i)
        shown << QStringLiteral("%1 %2 %3").arg(tenant).arg(first.addMonths(i).toString(Qt::ISODate)).arg(cents);
    return shown;
}

QStringList withoutForgivenAmounts(QStringList charges)
{
    // Removes the number in front of " forgiven", so "1 2026-12-01 1200000 forgiven" becomes "1
    // 2026-12-01 forgiven". Entries that are not forgiven do not match and stay as they are.
    for (QString &charge : charges)
        charge.replace(QRegularExpression(QStringLiteral(" \\d+ forgiven")), QStringLiteral(" forgiven"));
    return charges;
}

} // namespace Clerk

QList<ClerkCase> officeCases()
{
    using namespace Clerk;
    // Each case gives a name, the acts, the line to check, that line's charges as chargesOf prints
    // them, and one asked flag per SaveLease act in order. The first case saves two leases, so it
    // has two flags.
    QList<ClerkCase> cases;
    // Tenant 1's yearly charge stays on the books as forgiven, while tenant 2 still pays twelve
    // monthly rents from 2026-12-01.
    cases.append({"a forgiven yearly charge does not free the next tenant",
                  {lease("2026-12-11", 1, 1200000, 6, "2026-12-01", "2027-11-30"),
                   forgive("2026-12-11", 1, 0, "2026-12-01"), plain(ClerkAct::DeleteLease, "2026-12-11"),
                   lease("2026-12-11", 2, 120000, 3, "2026-12-01", "2027-11-30"), plain(ClerkAct::Run, "2027-12-01")},
                  0, QStringList{"1 2026-12-01 1200000 forgiven"} + monthly(2, d("2026-12-01"), 12, 120000),
                  {false, false}});
    cases.append({"a forgiven month does not free the next tenant",
                  {lease("2026-12-11", 1, 100000, 3, "2026-12-01", "2027-11-30"),
                   forgive("2026-12-11", 1, 0, "2026-12-01"), plain(ClerkAct::DeleteLease, "2026-12-11"),
                   lease("2026-12-11", 2, 120000, 3, "2026-12-01", "2027-11-30"), plain(ClerkAct::Run, "2027-01-05")},
                  0, QStringList{"1 2026-12-01 100000 forgiven", "2 2026-12-01 120000", "2 2027-01-01 120000"},
                  {false, false}});
    // Both tenants are expected to pay on 2027-01-01: the leaver's period began on it, and it is
    // also the newcomer's first payment date.
    cases.append({"the newcomer pays the month the leaver's period began on",
                  {lease("2026-12-11", 2, 120000, 3, "2026-12-01", "2027-11-30"),
                   plain(ClerkAct::DeleteLease, "2027-01-03"),
                   lease("2027-01-03", 1, 125000, 3, "2027-01-01", "2027-12-31")},
                  0, QStringList{"2 2026-12-01 120000", "1 2027-01-01 125000", "2 2027-01-01 120000"}, {false, false}});
    // Four leases are saved, and only the third save is expected to ask, so the asked list has
    // four entries with one true.
    cases.append({"a month agreed to is not charged to the next tenant's lease too",
                  {lease("2026-12-15", 2, 120000, 3, "2027-01-01", "2027-12-31"),
                   plain(ClerkAct::DeleteLease, "2026-12-15"),
                   lease("2026-12-15", 3, 110000, 3, "2027-01-01", "2027-12-31"), plain(ClerkAct::Run, "2027-01-10"),
                   plain(ClerkAct::DeleteLease, "2027-01-10"),
                   lease("2027-01-10", 3, 110000, 3, "2028-01-01", "2028-12-31", true),
                   plain(ClerkAct::DeleteLease, "2027-01-10"),
                   lease("2027-01-10", 2, 120000, 3, "2027-03-01", "2027-12-31", true),
                   plain(ClerkAct::Run, "2027-04-02")},
                  0, QStringList{"3 2027-01-01 110000", "3 2027-02-01 110000",
                                 "2 2027-03-01 120000", "2 2027-04-01 120000"},
                  {false, false, true, false}});
    cases.append({"a line deleted goes to no later lease",
                  {lease("2026-12-10", 1, 115000, 3, "2026-12-01", "2027-11-30"),
                   line(ClerkAct::AddLine, "2026-12-10", 1, 4500, "2026-12-01", "2027-11-30"),
                   plain(ClerkAct::DeleteLease, "2026-12-10"),
                   lease("2026-12-10", 2, 120000, 3, "2027-01-01", "2027-12-31"),
                   plain(ClerkAct::DeleteLine, "2026-12-10", 1), plain(ClerkAct::DeleteLease, "2026-12-12"),
                   lease("2026-12-12", 2, 120000, 3, "2027-01-01", "2027-12-31"), plain(ClerkAct::Run, "2027-03-01")},
                  1, QStringList{"1 2026-12-01 4500"}, {false, false, false}});
    cases.append({"a line ended on the newcomer's first day goes to no later lease",
                  {lease("2026-12-10", 1, 115000, 3, "2026-12-01", "2027-11-30"),
                   line(ClerkAct::AddLine, "2026-12-10", 1, 4500, "2026-12-01", "2027-11-30"),
                   plain(ClerkAct::DeleteLease, "2026-12-10"),
                   lease("2026-12-10", 2, 120000, 3, "2027-01-01", "2027-12-31"),
                   line(ClerkAct::EditLine, "2026-12-10", 1, 4500, "2026-12-01", "2027-01-01"),
                   plain(ClerkAct::DeleteLease, "2026-12-12"),
                   lease("2026-12-12", 3, 110000, 3, "2027-01-01", "2027-12-31"), plain(ClerkAct::Run, "2027-03-01")},
                  1, QStringList{"1 2026-12-01 4500"}, {false, false, false}});
    cases.append({"days agreed to stay agreed whatever start the row is given",
                  {lease("2026-12-11", 2, 120000, 3, "2026-12-01", "2027-11-30"),
                   line(ClerkAct::AddLine, "2026-12-11", 2, 3000, "2026-12-01", "2027-05-31"),
                   plain(ClerkAct::DeleteLease, "2026-12-11"),
                   lease("2026-12-11", 2, 120000, 3, "2027-12-01", "2028-11-30", true),
                   line(ClerkAct::EditLine, "2026-12-12", 1, 3000, "2027-02-01", "2027-05-31"),
                   plain(ClerkAct::Run, "2027-06-01")},
                  1, monthly(2, d("2026-12-01"), 6, 3000), {false, true}});
    // The start moves back from 2027-02-01 to 2026-12-01, so three monthly charges of 3,000 from
    // December are expected with no run at all.
    cases.append({"a start moved earlier charges the earlier months",
                  {lease("2027-02-10", 2, 120000, 3, "2026-12-01", "2027-11-30"),
                   line(ClerkAct::AddLine, "2027-02-10", 2, 3000, "2027-02-01", "2027-11-30"),
                   line(ClerkAct::EditLine, "2027-02-15", 1, 3000, "2026-12-01", "2027-11-30")},
                  1, monthly(2, d("2026-12-01"), 3, 3000), {false}});
    cases.append({"an end moved later resumes a bill that had reached its end",
                  {lease("2026-12-11", 2, 120000, 3, "2026-12-01", "2027-11-30"),
                   line(ClerkAct::AddLine, "2026-12-11", 2, 3000, "2026-12-01", "2027-02-01"),
                   plain(ClerkAct::Run, "2027-03-10"),
                   line(ClerkAct::EditLine, "2027-03-10", 1, 3000, "2026-12-01", "2027-05-01"),
                   plain(ClerkAct::Run, "2027-05-10")},
                  1, monthly(2, d("2026-12-01"), 5, 3000), {false}});
    cases.append({"a line's charges count whatever start its bill is given and however often the lease is entered",
                  {lease("2026-01-05", 1, 115000, 3, "2026-01-01", "2026-12-31"),
                   line(ClerkAct::AddLine, "2026-01-05", 1, 4500, "2026-01-01", "2026-12-31"),
                   plain(ClerkAct::Run, "2026-12-10"),
                   line(ClerkAct::EditLine, "2026-12-10", 1, 4500, "2026-06-01", "2026-12-31"),
                   plain(ClerkAct::DeleteLease, "2026-12-10"),
                   lease("2026-12-10", 1, 115000, 3, "2026-06-01", "2026-12-31"),
                   plain(ClerkAct::DeleteLease, "2026-12-11"),
                   lease("2026-12-11", 1, 115000, 3, "2026-06-01", "2026-12-31"), plain(ClerkAct::Run, "2027-01-05")},
                  1, monthly(1, d("2026-01-01"), 12, 4500), {false, false, false}});
    cases.append({"a start moved earlier after the lease was entered again charges no month twice",
                  {lease("2027-02-10", 2, 120000, 3, "2026-12-01", "2027-11-30"),
                   line(ClerkAct::AddLine, "2027-02-10", 2, 3000, "2027-02-01", "2027-11-30"),
                   plain(ClerkAct::Run, "2027-04-05"), plain(ClerkAct::DeleteLease, "2027-04-05"),
                   lease("2027-04-05", 2, 120000, 3, "2026-12-01", "2027-11-30"),
                   line(ClerkAct::EditLine, "2027-04-06", 1, 3000, "2026-12-01", "2027-11-30"),
                   plain(ClerkAct::Run, "2027-05-02")},
                  1, monthly(2, d("2026-12-01"), 6, 3000), {false, false}});
    cases.append({"a deleted line with an end of its own is not asked about",
                  {lease("2026-12-11", 2, 120000, 3, "2026-12-01", "2027-11-30"),
                   line(ClerkAct::AddLine, "2026-12-11", 2, 4500, "2026-12-01", "2027-03-31"),
                   plain(ClerkAct::DeleteLine, "2026-12-11", 1), plain(ClerkAct::DeleteLease, "2026-12-11"),
                   lease("2026-12-11", 2, 120000, 3, "2027-12-01", "2028-11-30", true),
                   plain(ClerkAct::Run, "2027-06-01")},
                  1, QStringList{"2 2026-12-01 4500"}, {false, true}});
    // Both saves are expected not to ask, although the second is saved with `yes`.
    cases.append({"less than a period is not asked about",
                  {lease("2026-12-11", 2, 300000, 4, "2026-12-01", "2027-11-30"),
                   plain(ClerkAct::DeleteLease, "2026-12-11"),
                   lease("2026-12-11", 2, 300000, 4, "2027-04-15", "2028-04-14", true),
                   plain(ClerkAct::Run, "2027-04-20")},
                  0, QStringList{"2 2026-12-01 300000", "2 2027-04-15 300000"}, {false, false}});
    cases.append({"days agreed to and not yet charged are not asked about again",
                  {lease("2027-01-10", 2, 120000, 3, "2027-01-01", "2027-12-31"),
                   plain(ClerkAct::DeleteLease, "2027-01-10"),
                   lease("2027-01-10", 2, 120000, 3, "2027-07-01", "2027-12-31", true),
                   plain(ClerkAct::DeleteLease, "2027-01-10"),
                   lease("2027-01-10", 2, 120000, 3, "2027-02-01", "2027-12-31"),
                   plain(ClerkAct::DeleteLease, "2027-01-10"),
                   lease("2027-01-10", 2, 120000, 3, "2027-07-01", "2027-12-31"), plain(ClerkAct::Run, "2027-08-02")},
                  0, monthly(2, d("2027-01-01"), 8, 120000), {false, true, false, false}});
    const QList<ClerkAct> fromTheFifteenth{lease("2026-12-01", 2, 120000, 3, "2026-12-01", "2027-11-30"),
                   line(ClerkAct::AddLine, "2026-12-01", 2, 4500, "2026-12-01", "2027-11-30"),
                   plain(ClerkAct::DeleteLease, "2026-12-10"),
                   lease("2026-12-10", 1, 125000, 3, "2026-12-15", "2027-12-14"),
                   plain(ClerkAct::Run, "2027-01-15")};
    cases.append({"a newcomer's rent counts from his own first payment date", fromTheFifteenth,
                  0, QStringList{"2 2026-12-01 120000"} + monthly(1, d("2026-12-15"), 2, 125000), {false, false}});
    cases.append({"a newcomer takes the leaver's parking over from his own first payment date", fromTheFifteenth,
                  1, QStringList{"2 2026-12-01 4500"} + monthly(1, d("2026-12-15"), 2, 4500), {false, false}});
    // The expected dues come from monthly(), anchored on the 31st: 2027-01-31, then 2027-02-28,
    // 2027-03-31, and so on.
    cases.append({"a lease begun on the 31st charges twelve rents",
                  {lease("2027-01-31", 1, 100000, 3, "2027-01-31", "2028-01-30"), plain(ClerkAct::Run, "2028-03-01")},
                  0, monthly(1, d("2027-01-31"), 12, 100000), {false}});
    // The new lease's first payment is 2028-01-28, yet its rents are expected on 2028-01-30,
    // 2028-02-29 and 2028-03-30, continuing the old lease's day of the month.
    cases.append({"a rent going on from the 30th keeps its schedule through monthly runs",
                  {lease("2027-11-30", 1, 100000, 3, "2027-11-30", "2028-11-29"),
                   plain(ClerkAct::DeleteLease, "2028-01-10"),
                   lease("2028-01-10", 1, 110000, 3, "2028-01-28", "2029-01-27"), plain(ClerkAct::Run, "2028-02-01"),
                   plain(ClerkAct::Run, "2028-03-01"), plain(ClerkAct::Run, "2028-04-15")},
                  0, monthly(1, d("2027-11-30"), 2, 100000) + monthly(1, d("2028-01-30"), 3, 110000), {false, false}});
    cases.append({"half-yearly rent twice a year",
                  {lease("2026-12-11", 2, 600000, 2, "2026-12-01", "2028-11-30"), plain(ClerkAct::Run, "2028-12-01")},
                  0, QStringList{"2 2026-12-01 600000", "2 2027-06-01 600000",
                                 "2 2027-12-01 600000", "2 2028-06-01 600000"},
                  {false}});
    cases.append({"a line ended stops the days agreed to on it",
                  {lease("2026-12-11", 2, 120000, 3, "2026-12-01", "2027-11-30"),
                   line(ClerkAct::AddLine, "2026-12-11", 2, 4500, "2026-12-01", "2027-11-30"),
                   plain(ClerkAct::DeleteLease, "2026-12-11"),
                   lease("2026-12-11", 2, 120000, 3, "2027-07-01", "2028-06-30", true),
                   line(ClerkAct::EditLine, "2027-03-10", 1, 4500, "2026-12-01", "2027-03-15"),
                   plain(ClerkAct::Run, "2027-08-01")},
                  1, monthly(2, d("2026-12-01"), 4, 4500), {false, true}});
    // A shared history: a 2027 lease with a bill, then the same tenant's 2028 lease and a January
    // 2028 run.
    const QList<ClerkAct> renewed{lease("2027-12-20", 3, 125000, 3, "2027-01-01", "2027-12-31"),
                   line(ClerkAct::AddLine, "2027-12-20", 3, 4500, "2027-01-01", "2027-12-31"),
                   plain(ClerkAct::DeleteLease, "2027-12-20"),
                   lease("2027-12-20", 3, 130000, 3, "2028-01-01", "2028-12-31"), plain(ClerkAct::Run, "2028-01-10")};
    // Expects thirteen charges of 4,500 from 2027-01-01 through 2028-01-01, then 5,000 from
    // 2028-02-01.
    cases.append({"a price change after a renewal keeps the line running",
                  renewed + QList<ClerkAct>{kept("2028-01-10", 1, 5000, "2027-01-01"), plain(ClerkAct::Run, "2028-02-10"),
                                            plain(ClerkAct::Run, "2028-03-10")},
                  1, monthly(3, d("2027-01-01"), 13, 4500) + monthly(3, d("2028-02-01"), 2, 5000), {false, false}});
    const QList<ClerkAct> rentEnded{lease("2027-01-05", 3, 125000, 3, "2027-01-01", "2027-12-31"),
                   line(ClerkAct::EditLine, "2027-03-10", 0, 125000, nullptr, "2027-05-31"),
                   plain(ClerkAct::Run, "2027-06-10")};
    // Five rents, January to May 2027, even though a run comes in September.
    cases.append({"an end typed on the rent bill stops the rent",
                  rentEnded + QList<ClerkAct>{plain(ClerkAct::Run, "2027-09-10")},
                  0, monthly(3, d("2027-01-01"), 5, 125000), {false}});
    cases.append({"a rent ended is not asked about and the next lease runs its rent to its end",
                  rentEnded + QList<ClerkAct>{plain(ClerkAct::DeleteLease, "2027-12-20"),
                                              lease("2027-12-20", 3, 130000, 3, "2028-01-01", "2028-12-31", true),
                                              plain(ClerkAct::Run, "2028-03-10")},
                  0, monthly(3, d("2027-01-01"), 5, 125000) + monthly(3, d("2028-01-01"), 3, 130000), {false, false}});
    // The kept edit after the turnover leaves the charges as they were: four months to tenant 1,
    // then ten months to tenant 2 from 2027-05-01.
    cases.append({"an OK with nothing changed after a turnover changes nothing",
                  {lease("2027-01-05", 1, 115000, 3, "2027-01-01", "2027-12-31"),
                   line(ClerkAct::AddLine, "2027-01-05", 1, 4500, "2027-01-01", "2027-12-31"),
                   plain(ClerkAct::DeleteLease, "2027-04-10"),
                   lease("2027-04-10", 2, 120000, 3, "2027-05-01", "2028-04-30"), plain(ClerkAct::Run, "2027-06-10"),
                   kept("2027-06-10", 1, 4500, "2027-01-01"), plain(ClerkAct::Run, "2028-02-10")},
                  1, monthly(1, d("2027-01-01"), 4, 4500) + monthly(2, d("2027-05-01"), 10, 4500), {false, false}});
    // Juniper's quarter of 2027 agreed to, the apartment then let to Leontine from 1 February: the same
    // charges whichever day her lease was typed.
    for (const auto &[typed, name] : {std::pair{"2026-12-08", "a quarter agreed to is charged whole, her lease typed first"},
                                      std::pair{"2027-01-10", "a quarter agreed to is charged whole, her lease typed after"}})
        cases.append({name, {lease("2026-12-01", 1, 300000, 4, "2027-01-01", "2027-12-31"), plain(ClerkAct::DeleteLease, "2026-12-01"),
                             lease("2026-12-01", 1, 300000, 4, "2028-01-01", "2028-12-31", true),
                             plain(ClerkAct::DeleteLease, "2026-12-01"), lease(typed, 3, 110000, 3, "2027-02-01", "2028-01-31"),
                             plain(ClerkAct::Run, "2027-02-04")},
                      0, QStringList{"1 2027-01-01 300000", "3 2027-02-01 110000"}, {false, true, false}});
    // Juniper's April to December agreed to, then a lease of his own from 15 April typed before April
    // fell due: April is charged whole and his new rent runs from May, with or without a run between, and
    // whether or not the clerk charged a month ahead first.
    const QList<ClerkAct> aprilAgreed{lease("2027-01-05", 1, 100000, 3, "2027-01-01", "2027-12-31"),
                   plain(ClerkAct::DeleteLease, "2027-03-05"), lease("2027-03-05", 1, 100000, 3, "2028-01-01", "2028-12-31", true),
                   plain(ClerkAct::DeleteLease, "2027-03-05"), lease("2027-03-05", 1, 110000, 3, "2027-04-15", "2028-04-14")};
    // Each variant is inserted between aprilAgreed and a final run on 2027-05-02. The binding
    // named `between` holds acts here, and the three flags match aprilAgreed's three saves.
    for (const auto &[between, name] : {std::pair{QList<ClerkAct>{}, "a month agreed to due before his new lease is charged whole, posted at once"},
                                        std::pair{QList<ClerkAct>{plain(ClerkAct::Run, "2027-04-05")}, "a month agreed to due before his new lease is charged whole, a run between"},
                                        std::pair{QList<ClerkAct>{ahead("2027-03-05", 1)}, "a month agreed to due before his new lease is charged whole, charged ahead"}})
        cases.append({name, aprilAgreed + between + QList<ClerkAct>{plain(ClerkAct::Run, "2027-05-02")},
                      0, monthly(1, d("2027-01-01"), 4, 100000) + QStringList{"1 2027-05-01 110000"}, {false, true, false}});
    return cases;
}

void officeCaseRows()
{
    // The columns are in the order each row streams its values. As Qt Test requires, this must be
    // called from a test's data function.
    QTest::addColumn<QList<ClerkAct>>("acts");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("charges");
    QTest::addColumn<QList<bool>>("asked");
    // One row per office case, named after the case.
    for (const ClerkCase &c : officeCases())
        QTest::newRow(c.name) << c.acts << c.line << c.charges << c.asked;
}

void warnHistory(quint32 seed, const QList<ClerkAct> &acts, const QStringList &found)
{
    // Prints the seed, then the same seed again within two NAME= settings in parentheses, all on
    // one warning line without quotes.
    qWarning().noquote() << "seed" << seed << "(VELLORAN_BILLING_SEED=" << seed << "VELLORAN_BILLING_HISTORIES=1)";
    // Each act goes on its own indented line, followed by each finding marked with "!".
    for (const ClerkAct &act : acts)
        qWarning().noquote() << "  " << act.toString();
    for (const QString &breach : found)
        qWarning().noquote() << "  !" << breach;
}
