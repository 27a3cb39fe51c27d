/*
 * Replays clerk acts against a set of billing facts (leases, lines, charges and agreed periods)
 * that BillingRule reads afresh for every question. Each act first posts what fell due up to its
 * day, then changes the facts, then posts again, so a change never reaches back to postings made
 * before it. Posted charges and the day each was posted are kept in parallel lists. The outcome
 * collects the charges and whether each lease save asked the question.
 */
#include "billingreplay.h"

void BillingReplay::add(const QList<BillingRule::Charge> &charges, const QDate &today)
{
    m_facts.charges += charges;
    // One posting day per charge keeps m_postedOn the same length and order as m_facts.charges.
    for (int i = 0; i < charges.size(); ++i)
        m_postedOn.append(today);
}

void BillingReplay::post(const QDate &today)
{
    add(BillingRule(m_facts).due(today), today);
}

void BillingReplay::apply(const ClerkAct &act)
{
    post(act.today);
    BillingRule::Lease *inForce = nullptr;
    // The last lease not deleted ends up in force; with none, leaseEnd stays invalid.
    for (BillingRule::Lease &lease : m_facts.leases) {
        if (!lease.deleted)
            inForce = &lease;
    }
    const QDate leaseEnd = inForce ? inForce->end : QDate();
    BillingRule::Line *line = nullptr;
    for (BillingRule::Line &l : m_facts.lines) {
        if (l.id == act.line)
            line = &l;
    }

    switch (act.kind) {
    case ClerkAct::SaveLease: {
        BillingRule::Lease lease;
        lease.id = ++m_leases;
        lease.tenant = act.tenant;
        lease.firstPay = act.firstPay;
        lease.end = act.end;
        lease.cents = act.cents;
        lease.freq = act.freq;
        lease.takenLines = BillingRule(m_facts).takenOver(lease);
        m_facts.leases.append(lease);
        // The new lease is appended before the question, so the question can find it by its id.
        const QList<BillingRule::Agreed> asked = BillingRule(m_facts).question(lease.id);
        m_asked.append(!asked.isEmpty());
        if (act.yes)
            m_facts.agreed += asked;
        break;
    }
    case ClerkAct::DeleteLease:
        if (inForce)
            inForce->deleted = true;
        break;
    case ClerkAct::AddLine: {
        BillingRule::Line added;
        added.id = ++m_lines;
        added.tenant = act.tenant;
        added.cents = act.cents;
        added.freq = act.freq;
        added.start = act.start;
        added.clerkEnd = BillingRule::clerksEnd(act.end, leaseEnd);
        m_facts.lines.append(added);
        break;
    }
    case ClerkAct::EditLine:
        // An end saved as the bill showed it was not typed: the line keeps the end it had.
        if (act.line == BillingRule::RentLine && inForce) {
            inForce->cents = act.cents;
            inForce->freq = act.freq;
            // The rent's shown end is its own end if set, else the lease's end; retyping exactly
            // that shown end changes nothing.
            if (!act.endKept && act.end != (inForce->rentEnd.isValid() ? inForce->rentEnd : leaseEnd))
                inForce->rentEnd = BillingRule::clerksEnd(act.end, leaseEnd);
        } else if (line) {
            line->cents = act.cents;
            line->freq = act.freq;
            line->start = act.start;
            if (!act.endKept && act.end != (line->clerkEnd.isValid() || !inForce ? line->clerkEnd : leaseEnd))
                line->clerkEnd = BillingRule::clerksEnd(act.end, leaseEnd);
        }
        break;
    case ClerkAct::DeleteLine:
        if (line && !line->deletedOn.isValid())
            line->deletedOn = act.today;
        break;
    case ClerkAct::Forgive:
        for (BillingRule::Charge &charge : m_facts.charges) {
            // Only the first unforgiven match is forgiven, so forgiving the same due date twice
            // marks a second duplicate charge.
            if (charge.tenant == act.tenant && charge.line == act.line && charge.due == act.due && !charge.forgiven) {
                charge.forgiven = true;
                break;
            }
        }
        break;
    case ClerkAct::ChargeAhead:
        // Charges taken ahead are recorded as posted today, before the closing post.
        add(BillingRule(m_facts).ahead(act.periods), act.today);
        break;
    case ClerkAct::AdjustRent:
        if (inForce)
            inForce->cents = act.cents;
        break;
    case ClerkAct::Run:
        break;
    }
    post(act.today);
}

ClerkOutcome BillingReplay::outcome() const
{
    ClerkOutcome outcome;
    outcome.asked = m_asked;
    for (const BillingRule::Charge &c : m_facts.charges)
        outcome.charges.append({c.tenant, c.line, c.due, c.lastDay, c.cents, c.lease, c.forgiven});
    return outcome;
}

ClerkOutcome BillingReplay::replay(const QList<ClerkAct> &acts)
{
    BillingReplay replay;
    for (const ClerkAct &act : acts)
        replay.apply(act);
    return replay.outcome();
}
