/*
 * Carries out a history's clerk acts through the program's own lease, bill, charge and rent
 * commands on a fresh apartment and three fresh tenants, then reads what they left back in the
 * acts' numbering. The constructor draws the keys from generators and inserts the rows. apply()
 * sets the program's day before each act and records saved leases, added line bills and whether
 * the lease save asked a question. outcome() turns database keys back into tenant, line and lease
 * ordinals using those records. The destructor clears the apartment's agreements and periods and
 * marks its lease history deleted.
 */
#include "billingcommands.h"

#include "base/today.h"
#include "money/billingstore.h"
#include "money/chargeedit.h"
#include "money/leasewrite.h"
#include "money/moneycommand.h"
#include "money/rentadjustment.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Values bind positionally in list order; a failed exec is only warned about and the inactive
// query is still returned, so callers reading it find no row.
QSqlQuery run(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        qWarning() << sql << query.lastError().text();
    return query;
}

// Advances the named generator by one and returns the new value, or -1 when no row came back.
int nextKey(const char *generator)
{
    QSqlQuery query = run(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(generator)));
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

BillingCommands::BillingCommands()
{
    m_apid = nextKey("GEN_APARTMENTS_ID");
    // In a building, so that the apartments page lists it.
    run(QStringLiteral("insert into apartments (apid, suite, rent, agreeid, bid) values (?, ?, 0, -1, (select min(buildid) "
                       "from buildings))"),
        {m_apid, QStringLiteral("H-%1").arg(m_apid)});
    // act.tenant counts from 1, so tenant 1 is m_tenants[0].
    for (int i = 1; i <= 3; ++i) {
        const int tid = nextKey("GEN_TENANTS_ID");
        run(QStringLiteral("insert into tenants (tid, firstname, lastname) values (?, ?, ?)"),
            {tid, QStringLiteral("Tenant"), QString::number(i)});
        m_tenants << tid;
    }
}

BillingCommands::~BillingCommands()
{
    // The apartment charges nothing more once its history is told, whatever runs after it.
    run(QStringLiteral("delete from agreements where apid = ?"), {m_apid});
    run(QStringLiteral("update leasehistory set deleted = 1 where apid = ?"), {m_apid});
    run(QStringLiteral("delete from agreedperiods where apid = ?"), {m_apid});
}

int BillingCommands::chargeOf(const ClerkAct &act) const
{
    // r.line is compared with the key m_lineBills holds for the act's line, or 0 for the rent, the
    // same mapping outcome() reverses; the first matching charge wins.
    QSqlQuery query = run(QStringLiteral("select c.chid from charges c join recur r on r.recid = c.recid where c.apid = ? "
                                         "and c.tid = ? and r.line = ? and c.fordate = ?"),
                          {m_apid, m_tenants.value(act.tenant - 1), act.line == 0 ? 0 : m_lineBills.value(act.line),
                           act.due});
    return query.next() ? query.value(0).toInt() : -1;
}

int BillingCommands::billOf(int line) const
{
    // For a line, bills not deleted are ordered with those of the in-force agreement's tenant
    // first, then newest first, and only the first row is taken.
    QSqlQuery query = line == 0
        ? run(QStringLiteral("select r.recid from recur r join apartments a on a.agreeid = r.rid where a.apid = ? and "
                             "r.leaserent = 1"),
              {m_apid})
        : run(QStringLiteral("select r.recid from recur r join apartments a on a.apid = r.apid left join agreements g "
                             "on g.rid = a.agreeid where r.apid = ? and r.line = ? and r.deletedon is null order by "
                             "iif(r.tid = g.tid, 0, 1), r.recid desc"),
              {m_apid, m_lineBills.value(line)});
    return query.next() ? query.value(0).toInt() : -1;
}

bool BillingCommands::apply(const ClerkAct &act)
{
    // Set before anything else so every command of this act, including the charge run, works on
    // act.today.
    Today::set(act.today);
    MoneyCommand::Result result;
    QSqlQuery apartment = run(QStringLiteral("select agreeid from apartments where apid = ?"), {m_apid});
    const int inForce = apartment.next() ? apartment.value(0).toInt() : -1;
    // Releases the read before the commands below write.
    apartment.finish();
    switch (act.kind) {
    case ClerkAct::SaveLease: {
        LeaseWrite::Lease lease;
        lease.agreementId = nextKey("GEN_AGREEMENTS_ID");
        lease.tenantId = m_tenants.value(act.tenant - 1);
        lease.apartmentId = m_apid;
        // Cents become currency: 123456 cents is a rent of 1234.56.
        lease.terms.rent = double(act.cents) / 100.0;
        lease.terms.frequency = act.freq;
        lease.terms.firstPayment = act.firstPay;
        lease.terms.leaseStart = act.firstPay;
        lease.terms.leaseEnd = act.end;
        bool asked = false;
        // Any question the save asks is answered with act.yes; m_leases and m_asked grow on every
        // SaveLease, even a failed one, so lease ordinals follow save order.
        result = LeaseWrite::save(lease, nullptr, [&](const QString &) {
            asked = true;
            return act.yes;
        });
        m_leases << lease.agreementId;
        m_asked << asked;
        break;
    }
    case ClerkAct::DeleteLease:
        // Only when the apartment has an agreement in force.
        if (inForce > 0)
            result = LeaseWrite::remove(m_apid, inForce, nullptr);
        break;
    case ClerkAct::AddLine: {
        // Due charges are posted before the line exists; if that fails the row is still inserted
        // and numbered, but billSaved is skipped and the act fails below.
        result = LeaseWrite::postDue(m_apid);
        const int recid = nextKey("GEN_RECUR_ID");
        run(QStringLiteral("insert into recur (recid, type, amount, latefee, freq, nextdate, startdate, enddate, perday, tid, "
                           "completed, apid) values (?, ?, ?, 0, ?, ?, ?, ?, 0, ?, 0, ?)"),
            {recid, QStringLiteral("Line %1").arg(m_lineBills.size() + 1), double(act.cents) / 100.0, act.freq, act.start,
             act.start, act.end, m_tenants.value(act.tenant - 1), m_apid});
        m_lineBills.insert(m_lineBills.size() + 1, recid);
        if (result.ok())
            result = LeaseWrite::billSaved(recid, true);
        break;
    }
    case ClerkAct::EditLine: {
        result = LeaseWrite::postDue(m_apid);
        const int recid = billOf(act.line);
        // The editor writes back what it shows: a start or an end left alone stays as the row shows it.
        QString fields = QStringLiteral("amount = ?, freq = ?");
        // Example: a start given and the end kept gives "amount = ?, freq = ?, startdate = ?" with
        // values amount, freq, start, then recid for the where clause.
        QVariantList values{double(act.cents) / 100.0, act.freq};
        if (act.start.isValid()) {
            fields += QStringLiteral(", startdate = ?");
            values << act.start;
        }
        if (!act.endKept) {
            fields += QStringLiteral(", enddate = ?");
            values << act.end;
        }
        run(QStringLiteral("update recur set %1 where recid = ?").arg(fields), values << recid);
        if (result.ok())
            result = LeaseWrite::billSaved(recid, false);
        break;
    }
    case ClerkAct::DeleteLine:
        result = LeaseWrite::billDeleted(m_lineBills.value(act.line));
        break;
    case ClerkAct::Forgive: {
        // Collect Rent opens with the charge run.
        result = MoneyCommand::run({QString(), QString(), QString()},
                                   [&]() { return BillingStore::postOffice(act.today); });
        // Looked up only after the run; when none matches, the act fails without touching the
        // result.
        const int chid = chargeOf(act);
        if (chid < 0) {
            m_failure = QStringLiteral("no charge to forgive: ") + act.toString();
            return false;
        }
        result = ChargeEdit::remove(chid);
        break;
    }
    case ClerkAct::ChargeAhead: {
        QSqlQuery holder = run(QStringLiteral("select tid from agreements where apid = ?"), {m_apid});
        // -1 when the apartment has no agreement.
        const int tid = holder.next() ? holder.value(0).toInt() : -1;
        result = MoneyCommand::run({QString(), QString(), QString()},
                                   [&]() { return BillingStore::chargeAhead(tid, act.periods, act.today); });
        break;
    }
    case ClerkAct::AdjustRent: {
        // The rent of the lease in force; with none, the null variant reads as 0, so the
        // adjustment is the whole new amount.
        const QVariant rent = [&]() {
            QSqlQuery query = run(QStringLiteral("select amount from recur r join agreements g on g.rid = r.rid and g.tid "
                                                 "= r.tid where r.apid = ? and r.leaserent = 1"),
                                  {m_apid});
            return query.next() ? query.value(0) : QVariant();
        }();
        // Adjusts by the difference to the act's amount: 105000 cents against a rent of 1000.00
        // adjusts by 50.
        RentAdjustment adjustment(RentAdjustment::Apartment, m_apid, RentAdjustment::CurrentAgreements,
                                  RentAdjustment::ByAmount, double(act.cents) / 100.0 - rent.toDouble());
        // apply runs only after prepare succeeds; either failing reports the adjustment's own
        // message.
        if (!adjustment.prepare() || !adjustment.apply()) {
            m_failure = QStringLiteral("%1: %2").arg(act.toString(), adjustment.message());
            return false;
        }
        break;
    }
    case ClerkAct::Run:
        result = MoneyCommand::run({QString(), QString(), QString()},
                                   [&]() { return BillingStore::postOffice(act.today); });
        break;
    }
    // Every other act fails here with its description and the command's message.
    if (!result.ok()) {
        m_failure = QStringLiteral("%1: %2").arg(act.toString(), result.message);
        return false;
    }
    return true;
}

ClerkOutcome BillingCommands::outcome() const
{
    ClerkOutcome outcome;
    outcome.asked = m_asked;
    // Keys map back to 1-based ordinals; an unknown tenant or lease gives 0, and an unknown line
    // key also gives 0.
    const auto tenant = [this](const QVariant &tid) { return m_tenants.indexOf(tid.toInt()) + 1; };
    const auto line = [this](const QVariant &line) { return line.toInt() == 0 ? 0 : m_lineBills.key(line.toInt()); };
    const auto lease = [this](const QVariant &rid) { return m_leases.indexOf(rid.toInt()) + 1; };
    // Only charges with a last day set are read.
    QSqlQuery query = run(QStringLiteral("select c.tid, r.line, c.fordate, c.lastday, c.amt, c.rid from charges c join recur "
                                         "r on r.recid = c.recid where c.apid = ? and c.lastday is not null"),
                          {m_apid});
    while (query.next())
        outcome.charges.append({tenant(query.value(0)), line(query.value(1)), query.value(2).toDate(),
                                query.value(3).toDate(), qRound64(query.value(4).toDouble() * 100.0),
                                lease(query.value(5)), false});
    // Forgiven days of kind 1 join the list as charges marked forgiven, with amount 0.
    query = run(QStringLiteral("select d.tid, r.line, d.fromdate, d.lastday, d.rid from dealtdays d join recur r on r.recid "
                               "= d.recid where d.apid = ? and d.kind = 1"),
                {m_apid});
    while (query.next()) {
        ClerkCharge forgiven{tenant(query.value(0)), line(query.value(1)), query.value(2).toDate(),
                             query.value(3).toDate(), 0, lease(query.value(4)), true};
        outcome.charges.append(forgiven);
    }
    return outcome;
}
