/*
 * BillingRule keeps its own copy of the Facts and answers every question by recomputing from that
 * copy; the original facts are never changed. Most answers rest on walk, which steps one line's
 * schedule from its anchor, skips the days the tenant's own charges cover (gathered and sorted by
 * covered), and returns the uncovered periods plus the stretches too short to charge. The due and
 * ahead methods feed their own results back as charges into a scratch BillingRule, so each later
 * period is judged as if the earlier ones were already posted. The question, overlaps,
 * keptInOtherTerms, told and rows methods combine these pieces for the lease being saved or the
 * lease in force.
 */
#include "money/billingrule.h"

#include "datahub/frequencystep.h"

#include <QVector>

#include <algorithm>

namespace {
// An invalid date means no bound, so the other date is returned. When both are invalid the result
// is invalid.
QDate earlier(const QDate &a, const QDate &b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return qMin(a, b);
}
} // namespace

BillingRule::BillingRule(const Facts &facts)
    : m_facts(facts)
{
}

// Each due date is computed from the anchor in a single step rather than chained from the previous
// one, so month lengths never drift. For example, with a one-month step from Jan 31, times 1 gives
// the end of February and times 2 gives Mar 31.
QDate BillingRule::step(const QDate &anchor, int freq, int times) const
{
    if (!anchor.isValid())
        return QDate();
    const FrequencyStep builtIn = FrequencyStep::builtIn(freq);
    if (builtIn.months > 0)
        return anchor.addMonths(builtIn.months * times);
    // For a frequency that is not built in, the length comes from frequencyDays. An unknown key
    // gives 0 there, so step returns an invalid date, and walk stops on that.
    const int days = builtIn.isBuiltIn() ? builtIn.days : m_facts.frequencyDays.value(freq);
    if (days <= 0)
        return QDate();
    // The widening to qint64 keeps days * times from overflowing int for large k.
    return anchor.addDays(qint64(days) * times);
}

QDate BillingRule::clerksEnd(const QDate &typed, const QDate &leaseEnd)
{
    // A typed end equal to the lease's end is dropped, so the bill keeps following the lease if
    // that end later moves. An invalid typed date stays invalid.
    return typed.isValid() && typed == leaseEnd ? QDate() : typed;
}

QDate BillingRule::endOf(const Lease &lease, int lineId) const
{
    if (lineId == RentLine)
        return lease.rentEnd.isValid() ? lease.rentEnd : lease.end;
    const Line *l = line(lineId);
    // An unknown line falls back to the lease's end.
    return l && l->clerkEnd.isValid() ? l->clerkEnd : lease.end;
}

const BillingRule::Lease *BillingRule::leaseInForce() const
{
    // The lease in force is the first lease, in saved order, that is not deleted. With no such
    // lease, the result is null.
    for (const Lease &lease : m_facts.leases) {
        if (!lease.deleted)
            return &lease;
    }
    return nullptr;
}

const BillingRule::Lease *BillingRule::lease(int id) const
{
    for (const Lease &lease : m_facts.leases) {
        if (lease.id == id)
            return &lease;
    }
    return nullptr;
}

const BillingRule::Line *BillingRule::line(int id) const
{
    for (const Line &line : m_facts.lines) {
        if (line.id == id)
            return &line;
    }
    return nullptr;
}

QList<int> BillingRule::linesOf(const Lease &lease) const
{
    // The rent always comes first. A line is added when its adder is this lease's tenant or this
    // lease took it over; deletion is not checked here.
    QList<int> lines{RentLine};
    for (const Line &line : m_facts.lines) {
        if (line.tenant == lease.tenant || lease.takenLines.contains(line.id))
            lines.append(line.id);
    }
    return lines;
}

QList<int> BillingRule::takenOver(const Lease &lease) const
{
    QList<int> taken;
    for (const Line &line : m_facts.lines) {
        if (line.tenant == lease.tenant)
            continue;
        // Only a deletion or clerk's end strictly before firstPay blocks a takeover. A line ending
        // on firstPay itself is still taken.
        if (line.deletedOn.isValid() && line.deletedOn < lease.firstPay)
            continue;
        if (line.clerkEnd.isValid() && line.clerkEnd < lease.firstPay)
            continue;
        taken.append(line.id);
    }
    return taken;
}

int BillingRule::freqOf(const Lease &lease, int lineId) const
{
    if (lineId == RentLine)
        return lease.freq;
    const Line *l = line(lineId);
    return l ? l->freq : 0;
}

qint64 BillingRule::centsOf(const Lease &lease, int lineId) const
{
    if (lineId == RentLine)
        return lease.cents;
    const Line *l = line(lineId);
    return l ? l->cents : 0;
}

QDate BillingRule::anchor(const Lease &lease, int lineId) const
{
    if (lineId == RentLine)
        return lease.firstPay;
    const Line *l = line(lineId);
    if (!l)
        return QDate();
    // Example: a line starting Mar 10 with the lease's firstPay on Jun 1 is anchored on Mar 10 for
    // its own tenant and on Jun 1 when taken over.
    if (l->tenant == lease.tenant)
        return l->start.isValid() ? l->start : lease.firstPay;
    return l->start.isValid() ? qMax(l->start, lease.firstPay) : lease.firstPay;
}

QDate BillingRule::lineStop(int lineId) const
{
    const Line *l = line(lineId);
    if (!l)
        return QDate();
    // The day after the deletion is used, so a due date on the deletion day itself still falls
    // before the stop.
    return earlier(l->clerkEnd, l->deletedOn.isValid() ? l->deletedOn.addDays(1) : QDate());
}

QList<BillingRule::Span> BillingRule::covered(int tenant, int lineId, bool withAgreed) const
{
    QList<Span> spans;
    for (const Charge &charge : m_facts.charges) {
        // Forgiven charges are not filtered out, so they still cover their days.
        if (charge.tenant == tenant && charge.line == lineId && charge.due.isValid() && charge.lastDay.isValid())
            spans.append({charge.due, charge.lastDay});
    }
    for (const Dealt &dealt : m_facts.dealt) {
        if (dealt.tenant == tenant && dealt.line == lineId && dealt.lastDay.isValid())
            spans.append({dealt.from.isValid() ? dealt.from : QDate(1900, 1, 1), dealt.lastDay});
    }
    if (withAgreed) {
        // Agreed periods are judged only against posted spans, so this inner call, with withAgreed
        // false, cannot recurse again.
        const QList<Span> posted = covered(tenant, lineId, false);
        for (const Agreed &agreed : m_facts.agreed) {
            if (agreed.tenant == tenant && agreed.line == lineId && agreedStands(agreed, posted))
                spans.append({agreed.due, agreed.lastDay});
        }
    }
    // Spans are sorted by start and then by end. The binary search and the prefix maxima in walk
    // rely on this order.
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) {
        return a.from < b.from || (a.from == b.from && a.lastDay < b.lastDay);
    });
    return spans;
}

bool BillingRule::agreedStands(const Agreed &agreed, const QList<Span> &coveredDays) const
{
    const Line *l = agreed.line == RentLine ? nullptr : line(agreed.line);
    if (l && l->deletedOn.isValid() && l->deletedOn < agreed.due)
        return false;
    if (l && l->clerkEnd.isValid() && agreed.due >= l->clerkEnd)
        return false;
    // A newcomer's lease takes the periods due from its first payment date; one due before it stays whole.
    for (const Lease &later : m_facts.leases) {
        // A newer lease (greater id than the one that asked) of another tenant whose firstPay is
        // on or before this period's due date takes the apartment, so the agreed period no longer
        // stands.
        if (later.id > agreed.askedBy && later.tenant != agreed.tenant && later.firstPay <= agreed.due)
            return false;
    }
    for (const Span &span : coveredDays) {
        // The overlap test is inclusive at both ends, so sharing a single day with a covered span
        // is enough to drop the agreed period.
        if (span.from <= agreed.lastDay && span.lastDay >= agreed.due)
            return false;
    }
    return true;
}

BillingRule::Walk BillingRule::walk(const Lease &lease, int lineId, const QList<Span> &coveredDays,
                                    const QDate &today, int ahead) const
{
    Walk result;
    const int freq = freqOf(lease, lineId);
    QDate from = anchor(lease, lineId);
    const QDate stop = earlier(lease.end, lineId == RentLine ? lease.rentEnd : lineStop(lineId));
    // Both the anchor and the stop must be valid; otherwise nothing is walked and nothing is told.
    if (!from.isValid() || !stop.isValid())
        return result;
    // lastHeld is the last day the line is held, inclusive. It uses deletedOn itself, not the day
    // after, because it clips told stretches rather than due dates.
    QDate lastHeld = lease.end;
    if (lineId == RentLine)
        lastHeld = earlier(lastHeld, lease.rentEnd);
    else if (const Line *l = line(lineId)) {
        lastHeld = earlier(lastHeld, l->clerkEnd);
        lastHeld = earlier(lastHeld, l->deletedOn);
    }
    auto tell = [&](const QDate &first, const QDate &last) {
        // Told stretches are clipped to lastHeld. A stretch that ends up empty is dropped.
        const QDate told = qMin(last, lastHeld);
        if (first <= told)
            result.told.append({lease.id, lineId, first, told});
    };

    // The charges are met one at a time, never a run of them at once: a lease's own charges, posted on
    // its schedule, then never move it, however many postings made them.
    QVector<QDate> latestEnd(coveredDays.size());
    for (int i = 0; i < coveredDays.size(); ++i)
        latestEnd[i] = i == 0 ? coveredDays.at(i).lastDay : qMax(latestEnd.at(i - 1), coveredDays.at(i).lastDay);
    const auto firstAfter = [&](const QDate &day) {
        // Returns the index of the first span starting after `day`. Every span before that index
        // starts on or before `day`.
        return int(std::upper_bound(coveredDays.begin(), coveredDays.end(), day,
                                    [](const QDate &d, const Span &s) { return d < s.from; })
                   - coveredDays.begin());
    };
    // The last day of the charge that covers `day` and ends latest; invalid where none does.
    const auto coverEnd = [&](const QDate &day) {
        QDate end;
        // Example: spans Jan 1–Jan 31 and Jan 10–Mar 15 with day Feb 1. The scan starts at i = 1,
        // where Mar 15 covers the day, then stops at i = 0 because latestEnd there is Jan 31. The
        // result is Mar 15.
        for (int i = firstAfter(day) - 1; i >= 0 && latestEnd.at(i) >= day; --i) {
            if (coveredDays.at(i).lastDay >= day)
                end = end.isValid() ? qMax(end, coveredDays.at(i).lastDay) : coveredDays.at(i).lastDay;
        }
        return end;
    };

    int k = 0;
    // The guard caps the loop at 100000 steps, in case a schedule never reaches its stop.
    for (int guard = 0; guard < 100000; ++guard) {
        const QDate due = step(from, freq, k);
        if (!due.isValid())
            break;
        if (due >= stop) {
            // A due date on the last day held charges nothing: that day is told.
            if (due >= lease.firstPay && !coverEnd(due).isValid())
                tell(due, lastHeld);
            break;
        }
        const QDate next = step(from, freq, k + 1);
        // A step that does not move forward would repeat the same period forever, so the walk ends
        // there.
        if (!next.isValid() || next <= due)
            break;
        const QDate last = next.addDays(-1);
        QDate resume = coverEnd(due);
        if (!resume.isValid()) {
            const int runsInto = firstAfter(due);
            // The days before a span that begins inside this period are told, and the walk resumes
            // after that span. Example: due Mar 1, last Mar 31, span Mar 20–Apr 30: Mar 1–19 is
            // told and the walk resumes on May 1.
            if (runsInto < coveredDays.size() && coveredDays.at(runsInto).from <= last) {
                tell(qMax(due, lease.firstPay), coveredDays.at(runsInto).from.addDays(-1));
                resume = coverEnd(coveredDays.at(runsInto).from);
            }
        }
        if (resume.isValid()) {
            resume = resume.addDays(1);
            // Example: anchor Jan 1, monthly, covered through Apr 30. May 1 is the step at k = 4,
            // so the schedule keeps its anchor. Covered through Apr 14 instead, resume is Apr 15,
            // no step lands on it, so the anchor restarts there and due dates become Apr 15, May
            // 15 and so on.
            while (step(from, freq, k).isValid() && step(from, freq, k) < resume)
                ++k;
            if (step(from, freq, k) != resume) {
                from = resume;
                k = 0;
            }
            continue;
        }
        if (due >= lease.firstPay) {
            // The today limit applies only when counting is off (ahead < 0). Charge Ahead passes a
            // count and ignores dates.
            if (ahead < 0 && today.isValid() && due > today)
                break;
            result.periods.append({lease.tenant, lineId, due, last, centsOf(lease, lineId), lease.id, false});
            if (ahead >= 0 && result.periods.size() >= ahead)
                break;
        } else if (last >= lease.firstPay) {
            tell(lease.firstPay, last);
        }
        ++k;
    }
    return result;
}

QList<BillingRule::Charge> BillingRule::due(const QDate &today) const
{
    // Days agreed to, once charged, are the tenant's own: past them the lease's schedule goes on, and may
    // fall due in the same posting. What is due is so what remains when posting finds nothing more.
    QList<Charge> posting = dueOnce(today);
    // Without agreed periods, a single pass already finds everything, because dueOnce cuts the
    // lease's periods only at an agreed due date.
    if (m_facts.agreed.isEmpty() || posting.isEmpty())
        return posting;
    BillingRule after(m_facts);
    after.m_facts.charges += posting;
    // Each round adds the last round's charges as posted, so the lease's periods past the agreed
    // one just charged can fall due. Rounds are capped at 1000.
    for (int round = 0; round < 1000; ++round) {
        const QList<Charge> more = after.dueOnce(today);
        if (more.isEmpty())
            break;
        after.m_facts.charges += more;
        posting += more;
    }
    return posting;
}

QList<BillingRule::Charge> BillingRule::dueOnce(const QDate &today) const
{
    QList<Charge> posting;
    const Lease *inForce = leaseInForce();
    QList<int> lines;
    if (inForce)
        lines = linesOf(*inForce);
    // Lines that only agreed periods reference are walked too, even when no lease in force charges
    // them.
    for (const Agreed &agreed : m_facts.agreed) {
        if (!lines.contains(agreed.line))
            lines.append(agreed.line);
    }
    for (int lineId : lines) {
        QList<Charge> lineCharges;
        const bool leases = inForce && linesOf(*inForce).contains(lineId);
        const int tenant = leases ? inForce->tenant : 0;
        // His own periods are charged in the order they fall due, however many postings there were: the
        // lease's due up to the first of his agreed ones still standing (the lease's first on the same day),
        // then that agreed one where they leave it standing; the next pass goes on past it.
        QDate ownAgreed;
        if (leases) {
            const QList<Span> posted = covered(tenant, lineId, false);
            for (const Agreed &a : m_facts.agreed) {
                if (a.tenant == tenant && a.line == lineId && agreedStands(a, posted)
                    && (!ownAgreed.isValid() || a.due < ownAgreed))
                    ownAgreed = a.due;
            }
            for (const Charge &period : walk(*inForce, lineId, posted, today, -1).periods) {
                // Using <= lets the lease's period due on the same day as the agreed one go in
                // first. The agreed one is then judged against it in addAgreed.
                if (!ownAgreed.isValid() || period.due <= ownAgreed)
                    lineCharges.append(period);
            }
        }
        addAgreed(lineCharges, lineId, [&](const Agreed &a) {
            // On a line the lease in force charges, only the tenant's earliest standing agreed
            // period is taken in this pass; other tenants' agreed periods are all considered. With
            // no lease on the line, tenant is 0 and every agreed period due by today is
            // considered.
            return a.due <= today && (!leases || a.tenant != tenant || a.due == ownAgreed);
        });
        posting += lineCharges;
    }
    return posting;
}

void BillingRule::addAgreed(QList<Charge> &lineCharges, int lineId,
                            const std::function<bool(const Agreed &)> &wanted) const
{
    QList<Agreed> agreed;
    for (const Agreed &a : m_facts.agreed) {
        if (a.line == lineId && wanted(a))
            agreed.append(a);
    }
    std::sort(agreed.begin(), agreed.end(), [](const Agreed &a, const Agreed &b) { return a.due < b.due; });
    for (const Agreed &a : agreed) {
        // Each candidate is judged against posted charges plus the tenant's charges already queued
        // on this line, including agreed periods added earlier in this loop. Of two overlapping
        // agreed periods, only the earlier one stands.
        QList<Span> coveredDays = covered(a.tenant, lineId, false);
        for (const Charge &c : lineCharges) {
            if (c.tenant == a.tenant)
                coveredDays.append({c.due, c.lastDay});
        }
        if (agreedStands(a, coveredDays))
            lineCharges.append({a.tenant, lineId, a.due, a.lastDay, a.cents, a.lease, false});
    }
}

QList<BillingRule::Charge> BillingRule::ahead(int periods) const
{
    QList<Charge> posting;
    const Lease *inForce = leaseInForce();
    if (!inForce || periods <= 0)
        return posting;
    const int tenant = inForce->tenant;
    const QList<int> leaseLines = linesOf(*inForce);
    QList<int> lines = leaseLines;
    for (const Agreed &a : m_facts.agreed) {
        if (a.tenant == tenant && !lines.contains(a.line))
            lines.append(a.line);
    }
    // Each period taken counts as charged for the next, as in a posting: a month he agreed to, taken
    // before the lease's next, moves the lease past it instead of being dropped under it.
    BillingRule after(m_facts);
    for (int lineId : lines) {
        for (int n = 0; n < periods; ++n) {
            const QList<Span> posted = after.covered(tenant, lineId, false);
            QList<Charge> next;
            if (leaseLines.contains(lineId))
                next = after.walk(*inForce, lineId, posted, QDate(), 1).periods;
            const Agreed *agreed = nullptr;
            for (const Agreed &a : m_facts.agreed) {
                if (a.tenant == tenant && a.line == lineId && (!agreed || a.due < agreed->due)
                    && after.agreedStands(a, posted))
                    agreed = &a;
            }
            // An agreed period replaces the lease's next one only when it is strictly earlier, so
            // a tie goes to the lease.
            if (agreed && (next.isEmpty() || agreed->due < next.first().due))
                next = {{tenant, lineId, agreed->due, agreed->lastDay, agreed->cents, agreed->lease, false}};
            if (next.isEmpty())
                break;
            after.m_facts.charges.append(next.first());
            posting.append(next.first());
        }
    }
    return posting;
}

QList<BillingRule::Agreed> BillingRule::question(int leaseId) const
{
    QList<Agreed> offered;
    const Lease *saving = lease(leaseId);
    if (!saving)
        return offered;
    const Lease *previous = nullptr;
    for (const Lease &l : m_facts.leases) {
        // The previous lease is the last one in saved order with a smaller id and the same tenant.
        if (l.id < saving->id && l.tenant == saving->tenant)
            previous = &l;
    }
    if (!previous)
        return offered;
    QDate lastDay = saving->firstPay.addDays(-1);
    for (const Lease &l : m_facts.leases) {
        // Example: previous firstPay Jan 1, monthly, charged through Mar 31, saving lease's
        // firstPay Jun 1. Apr 1–May 31 is open and April and May are offered. If another tenant's
        // lease saved after the previous one starts May 15, the limit becomes May 14 and only
        // April is offered.
        if (l.id > previous->id && l.tenant != saving->tenant)
            lastDay = qMin(lastDay, l.firstPay.addDays(-1));
    }
    for (int lineId : linesOf(*previous)) {
        const Line *l = lineId == RentLine ? nullptr : line(lineId);
        if (l && l->deletedOn.isValid())
            continue;
        // Spans include the agreed periods that still stand, so periods already agreed to are not
        // offered again.
        const QList<Span> coveredDays = covered(saving->tenant, lineId, true);
        QDate from = previous->firstPay;
        for (const Span &span : coveredDays)
            from = qMax(from, span.lastDay.addDays(1));
        if (from > lastDay)
            continue;
        for (const Charge &period : walk(*previous, lineId, coveredDays, QDate(), -1).periods) {
            if (period.due >= from && period.lastDay <= lastDay)
                offered.append({saving->id, saving->tenant, lineId, period.due, period.lastDay, period.cents, previous->id});
        }
    }
    return offered;
}

QList<BillingRule::Charge> BillingRule::overlaps(int leaseId) const
{
    QList<Charge> others;
    const Lease *saving = lease(leaseId);
    if (!saving)
        return others;
    for (const Charge &charge : m_facts.charges) {
        // Any non-forgiven charge of another tenant sharing at least one day with firstPay..end
        // counts.
        if (charge.tenant != saving->tenant && !charge.forgiven && charge.lastDay >= saving->firstPay
            && charge.due <= saving->end)
            others.append(charge);
    }
    return others;
}

QList<BillingRule::Charge> BillingRule::agreedOverlaps(int leaseId) const
{
    QList<Charge> others;
    const Lease *saving = lease(leaseId);
    if (!saving)
        return others;
    for (const Agreed &agreed : m_facts.agreed) {
        if (agreed.tenant != saving->tenant && agreed.lastDay >= saving->firstPay && agreed.due <= saving->end
            && agreedStands(agreed, covered(agreed.tenant, agreed.line, false)))
            others.append({agreed.tenant, agreed.line, agreed.due, agreed.lastDay, agreed.cents, agreed.lease, false});
    }
    return others;
}

bool BillingRule::inTermsOf(const Charge &charge, const Lease &lease) const
{
    // The amount is compared with this lease's amount for the charge's line.
    if (charge.cents != centsOf(lease, charge.line))
        return false;
    // Another line's frequency is its own, whichever lease charges it.
    if (charge.line != RentLine)
        return true;
    if (const Lease *earlier = this->lease(charge.lease))
        return earlier->freq == lease.freq;
    // With the charging lease unknown, the charge's own length is tested. Example: due Jan 1, last
    // day Jan 31, one-month frequency: the step gives Feb 1, which equals Jan 31 + 1, so it
    // matches.
    return step(charge.due, lease.freq, 1) == charge.lastDay.addDays(1);
}

QList<BillingRule::Kept> BillingRule::keptInOtherTerms(int leaseId) const
{
    QList<Kept> kept;
    const Lease *saving = lease(leaseId);
    if (!saving)
        return kept;
    for (int lineId : linesOf(*saving)) {
        Kept line{lineId, {}, QDate()};
        for (const Charge &charge : m_facts.charges) {
            // Charges this lease made itself are excluded, as are forgiven ones. An open lease end
            // admits any due date.
            if (charge.tenant == saving->tenant && charge.line == lineId && charge.lease != leaseId && !charge.forgiven
                && charge.lastDay.isValid() && charge.lastDay >= saving->firstPay
                && (!saving->end.isValid() || charge.due <= saving->end) && !inTermsOf(charge, *saving))
                line.charges.append(charge);
        }
        if (line.charges.isEmpty())
            continue;
        std::sort(line.charges.begin(), line.charges.end(),
                  [](const Charge &a, const Charge &b) { return a.due < b.due; });
        // next accounts for every posted charge of the tenant on the line, including the kept
        // ones, so it is the first period past them.
        const QList<Charge> next = walk(*saving, lineId, covered(saving->tenant, lineId, false), QDate(), 1).periods;
        if (!next.isEmpty())
            line.next = next.first().due;
        kept.append(line);
    }
    return kept;
}

QList<BillingRule::Told> BillingRule::told(int leaseId) const
{
    QList<Told> told;
    const Lease *l = lease(leaseId);
    if (!l)
        return told;
    for (int lineId : linesOf(*l))
        told += walk(*l, lineId, covered(l->tenant, lineId, false), QDate(), -1).told;
    return told;
}

QList<BillingRule::Row> BillingRule::rows() const
{
    QList<Row> rows;
    const Lease *inForce = leaseInForce();
    if (inForce) {
        // Only the single next period per line matters. A line with none keeps an invalid nextDate
        // and is marked completed.
        const QList<Charge> next = ahead(1);
        for (int lineId : linesOf(*inForce)) {
            Row row{lineId, inForce->tenant, QDate(), true, true, endOf(*inForce, lineId), centsOf(*inForce, lineId),
                    freqOf(*inForce, lineId)};
            for (const Charge &charge : next) {
                if (charge.line == lineId) {
                    row.nextDate = charge.due;
                    row.completed = false;
                }
            }
            rows.append(row);
        }
    }
    if (m_facts.agreed.isEmpty())
        return rows;
    // A line no lease in force shows, with days agreed to still to charge, shows the first of them.
    for (const Charge &charge : due(QDate(9999, 12, 31))) {
        const bool agreed = std::any_of(m_facts.agreed.cbegin(), m_facts.agreed.cend(), [&charge](const Agreed &a) {
            return a.tenant == charge.tenant && a.line == charge.line && a.due == charge.due;
        });
        const bool shown = std::any_of(rows.cbegin(), rows.cend(), [&charge](const Row &row) {
            // An open lease row hides the line for every tenant, and a row of the same tenant
            // hides it too. So each tenant and line gets at most one added row, holding the first
            // agreed date.
            return row.line == charge.line && (row.tenant == charge.tenant || !row.completed);
        });
        if (agreed && !shown)
            rows.append({charge.line, charge.tenant, charge.due, false, false, QDate(), 0, 0});
    }
    return rows;
}
