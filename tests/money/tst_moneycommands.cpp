// The money rules on their own, without a window: what each writes, checked with a query of its own,
// and that a write the engine refuses half-way leaves the books exactly as they were.

#include "fulldisk.h"
#include "ledgercheck.h"
#include "testhub.h"

#include "datahub/scopedtransaction.h"
#include "base/today.h"
#include "money/chargeedit.h"
#include "money/chargerun.h"
#include "money/latefees.h"
#include "money/leasewrite.h"
#include "money/paymentstore.h"
#include "money/paymentvoid.h"
#include "money/rentadjustment.h"

namespace {

// Tenant 9800 holds apartment 9801 of Maple Court and owes rent (2.00 a day and 25.00 flat when late)
// and water; tenant 9805 owes parking.
const char *const fixture[] = {
    "insert into tenants (tid, id, firstname, lastname) values (9800, 'T9800', 'Ada', 'Ledger')",
    "insert into tenants (tid, id, firstname, lastname) values (9805, 'T9805', 'Ben', 'Other')",
    "insert into apartments (apid, tid, bid, suite, rent, agreeid) values (9801, 9800, 1, 'L-1', 800, -1)",
    "insert into charges (chid, tid, apid, type, amt, applied, fordate, paid, origamount, latefeeflat, perday, memo, lfd) "
    "values (9811, 9800, 9801, 'Rent', 800, 0, '2021-06-01', 0, 800, 25, 2, '', 0)",
    "insert into charges (chid, tid, apid, type, amt, applied, fordate, paid, origamount, latefeeflat, perday, memo, lfd) "
    "values (9812, 9800, 9801, 'Water', 40.10, 0, '2021-05-20', 0, 40.10, 0, 0, '', 0)",
    "insert into charges (chid, tid, apid, type, amt, applied, fordate, paid, origamount, latefeeflat, perday, memo, lfd) "
    "values (9815, 9805, 9801, 'Parking', 30, 0, '2021-05-01', 0, 30, 0, 0, '', 0)",
};


// Chooses which money command failedWriteLeavesTheBooksAsTheyWere runs once its refusing trigger
// is in place. Void and LeaseRemove first need a stored payment or a saved lease to act on.
enum class Command { Store, Void, SetPaying, Remove, LateFees, LeaseSave, LeaseRemove };

// The commands a full disk can stop: each tells it in the same words.
enum class Stopped { Payment, LateFees, LeaseSave, ChargeRun, RentAdjustment };

// Builds a payment by tenant 9800 for apartment 9801 on the fixed test day. The check number
// carries spaces, and the stored row is expected to read 77. dueTotal 840.10 is the 800 of rent
// plus the 40.10 of water. Callers choose only the cash and which charges it pays.
PaymentStore::Payment payment(double cash, const QList<PaymentStore::Line> &lines)
{
    PaymentStore::Payment p;
    p.tenantId = 9800;
    p.apartmentId = 9801;
    p.paidOn = QDate(2021, 6, 11);
    p.cash = cash;
    p.checkNumber = QStringLiteral(" 77 ");
    p.dueTotal = 840.10;
    p.lines = lines;
    return p;
}

} // namespace

// QTest::addColumn and QFETCH accept only types registered with the meta-type system, so these
// three declarations let Command, Stopped and Outcome be test columns.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Stopped)
Q_DECLARE_METATYPE(MoneyCommand::Outcome)

class TestMoneyCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void paymentIsStoredAndVoidedExactly();
    void paymentRefusals_data();
    void paymentRefusals();
    void paidChargeIsNotDeleted();
    void lateFeesGrowOnLaterDays();
    void leaseSavedKeepsRentToTheCent();
    void failedWriteLeavesTheBooksAsTheyWere_data();
    void failedWriteLeavesTheBooksAsTheyWere();
    void noCommandBeginsInsideAnotherTransaction();
    void fullDiskIsToldInOneText_data();
    void fullDiskIsToldInOneText();
    void realFullDiskIsToldInTheDesktopsLanguage_data();
    void realFullDiskIsToldInTheDesktopsLanguage();

private:
    // Every check reads through t->copy. This connection is separate from the code under test, so
    // each result is confirmed by a query of the test's own.
    QVariant scalar(const QString &sql) { return t->copy.scalar(sql); }
    // An amount with four decimals as the engine writes it: any fraction of a cent shows.
    QString money(const QString &sql)
    {
        // Casting to numeric(14,4) and then to varchar yields a fixed text such as 100.1000. Tests
        // compare strings, so no double rounding hides a stray fraction of a cent.
        return scalar(QStringLiteral("select cast(cast((%1) as numeric(14,4)) as varchar(30)) from rdb$database").arg(sql))
            .toString();
    }
    // Saves a lease for tenant 9800 on apartment 9801 at the given rent. The lease runs from
    // 2021-05-01 to 2022-04-30, and its first payment is due 2021-05-01.
    MoneyCommand::Result saveLease(double rent);

    // Created anew in init and deleted in cleanup, so each test function starts with a fresh hub
    // and the fixture rows.
    TestHub *t = nullptr;
};

void TestMoneyCommands::init()
{
    // The day is fixed before the hub opens, so late fees, due rent and payment dates all see
    // 2021-06-11. That is the day the expected values are worked from.
    Today::set(QDate(2021, 6, 11));
    t = new TestHub;
    QVERIFY(t->opened);
    // Each fixture insert must succeed. Otherwise QVERIFY2 stops the test and reports the failing
    // SQL as its message.
    for (const char *sql : fixture)
        QVERIFY2(t->exec(sql), sql);
}

void TestMoneyCommands::cleanup()
{
    delete t;
    t = nullptr;
    // Puts the day back so that a date set here, including the later date set by the lease tests,
    // does not reach other tests.
    Today::reset();
}

MoneyCommand::Result TestMoneyCommands::saveLease(double rent)
{
    LeaseWrite::Lease lease;
    // Draws the next value from the agreements generator, so each call gets an agreement id not
    // used before.
    lease.agreementId = scalar("select gen_id(GEN_AGREEMENTS_ID, 1) from rdb$database").toInt();
    lease.tenantId = 9800;
    lease.apartmentId = 9801;
    lease.terms.rent = rent;
    // With frequency 3, the expected charges below fall on the first of each month: 2021-05-01,
    // 2021-06-01 and 2021-07-01.
    lease.terms.frequency = 3;
    lease.terms.leaseStart = QDate(2021, 5, 1);
    lease.terms.leaseEnd = QDate(2022, 4, 30);
    lease.terms.firstPayment = QDate(2021, 5, 1);
    // The returned key is the agreement id, which the callers compare with apartments.agreeid.
    return LeaseWrite::save(lease, t->hub);
}

void TestMoneyCommands::paymentIsStoredAndVoidedExactly()
{
    // The ledger is captured before the payment so that, after the void, it can be compared to
    // show the payment left no trace.
    const QStringList before = LedgerCheck::snapshot();
    // 100.10 is split as 60.00 to rent 9811 and 40.10 to water 9812. Cash equals the applied
    // total, which paymentRefusals shows the store requires.
    const MoneyCommand::Result stored = PaymentStore::store(payment(100.10, {{9811, 60.0}, {9812, 40.10}}));
    QVERIFY2(stored.ok(), qPrintable(stored.message));
    // stored.key is the new trans row's id, used to find every row the payment wrote.
    const QString trans = QString::number(stored.key);

    QCOMPARE(scalar("select tid||'/'||apid||'/'||tdate||'/'||checkn from trans where transid = " + trans).toString(),
             QString("9800/9801/2021-06-11/77"));
    QCOMPARE(money("select paytotal from trans where transid = " + trans), QString("100.1000"));
    QCOMPARE(money("select applied from trans where transid = " + trans), QString("100.1000"));
    QCOMPARE(money("select cash + mycheck + ccard from trans where transid = " + trans), QString("100.1000"));
    // Rent 9811 drops from 800 to 740, and the 60 moves to paid, so amt plus paid still equals
    // origamount.
    QCOMPARE(money("select amt from charges where chid = 9811"), QString("740.0000"));
    QCOMPARE(money("select paid from charges where chid = 9811"), QString("60.0000"));
    QCOMPARE(money("select amt + paid - origamount from charges where chid = 9812"), QString("0.0000"));
    QCOMPARE(money("select sum(amount) from payments where transid = " + trans), QString("100.1000"));
    // One payments row is written per charge paid: two lines in, two rows out.
    QCOMPARE(scalar("select count(*) from payments where transid = " + trans).toInt(), 2);
    // One income entry per type, in the type's own category.
    QCOMPARE(money("select sum(income) from cashbook where transid = " + trans), QString("100.1000"));
    // The water income entry is expected in category 11.
    QCOMPARE(scalar("select catid from cashbook where description = 'Payment Collected: Water' and transid = " + trans)
                 .toInt(),
             11);

    const MoneyCommand::Result voided = PaymentVoid::voidPayment(stored.key);
    QVERIFY2(voided.ok(), qPrintable(voided.message));
    // Voiding must restore every table the snapshot covers, including both charges' amt and paid.
    QCOMPARE(LedgerCheck::snapshot(), before);
    // A payment voided already has nothing left to undo.
    QVERIFY(PaymentVoid::voidPayment(stored.key).ok());
    QCOMPARE(LedgerCheck::snapshot(), before);
}

// Refused rows are stopped by the store's own checks. Failed rows reach the engine and are
// rejected there, with the generic storing message.
void TestMoneyCommands::paymentRefusals_data()
{
    QTest::addColumn<double>("cash");
    QTest::addColumn<int>("charge");
    QTest::addColumn<double>("amount");
    QTest::addColumn<MoneyCommand::Outcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing paid") << 0.0 << 9811 << 0.0 << MoneyCommand::Outcome::Refused
                                  << "You aren't paying any amount!";
    QTest::newRow("paid differs from applied")
        << 50.0 << 9811 << 40.0 << MoneyCommand::Outcome::Refused
        << "The amount you are paying must be equal to total payments applied!";
    // 40.11 is one cent more than water 9812's 40.10, so the store refuses the payment rather than
    // take the charge below zero.
    QTest::newRow("more than the charge owes") << 40.11 << 9812 << 40.11 << MoneyCommand::Outcome::Failed
                                               << "Error storing payment information. Error occured";
    // Charge 9815 belongs to tenant 9805, while the payment is made by 9800.
    QTest::newRow("another tenant's charge") << 30.0 << 9815 << 30.0 << MoneyCommand::Outcome::Failed
                                             << "Error storing payment information. Error occured";
    // No charge has id 424242, so the payment line names a charge that does not exist.
    QTest::newRow("a charge that is gone") << 30.0 << 424242 << 30.0 << MoneyCommand::Outcome::Failed
                                           << "Error storing payment information. Error occured";
}

void TestMoneyCommands::paymentRefusals()
{
    QFETCH(double, cash);
    QFETCH(int, charge);
    QFETCH(double, amount);
    QFETCH(MoneyCommand::Outcome, outcome);
    QFETCH(QString, message);
    const QStringList before = LedgerCheck::snapshot();
    const MoneyCommand::Result stored = PaymentStore::store(payment(cash, {{charge, amount}}));
    QCOMPARE(stored.outcome, outcome);
    QCOMPARE(stored.message, message);
    // A refusal of either kind must leave the ledger untouched.
    QCOMPARE(LedgerCheck::snapshot(), before);
}

void TestMoneyCommands::paidChargeIsNotDeleted()
{
    // A payment of 10 on rent 9811 leaves it with a payments row, which is what blocks its
    // deletion below.
    QVERIFY(PaymentStore::store(payment(10.0, {{9811, 10.0}})).ok());
    const QStringList before = LedgerCheck::snapshot();
    const QString refusal = "Payments have been made on this charge, so it cannot be deleted. Void the payment in "
                            "the payment history first.";
    // mayRemove gives the same refusal text that remove then returns, so a caller can test before
    // it tries.
    QCOMPARE(ChargeEdit::mayRemove(9811).message, refusal);
    const MoneyCommand::Result removed = ChargeEdit::remove(9811);
    QCOMPARE(removed.outcome, MoneyCommand::Outcome::Refused);
    QCOMPARE(removed.message, refusal);
    QCOMPARE(LedgerCheck::snapshot(), before);
    // The join confirms that both the payment row and the charge it points to remain.
    QCOMPARE(scalar("select count(*) from payments p join charges c on c.chid = p.chid where p.chid = 9811").toInt(), 1);

    // Water 9812 has no payment, so it may be removed, and its row is then gone.
    QVERIFY(ChargeEdit::mayRemove(9812).ok());
    QVERIFY(ChargeEdit::remove(9812).ok());
    QCOMPARE(scalar("select count(*) from charges where chid = 9812").toInt(), 0);
}

void TestMoneyCommands::lateFeesGrowOnLaterDays()
{
    // A daily fee with a fraction of a cent: each fee is charged to the cent.
    QVERIFY(t->exec("update charges set perday = 0.333, latefeeflat = 0 where chid = 9812"));
    // Lists every late-fee charge of tenant 9800 in chid order. Each entry shows type, amount,
    // original amount, date and apartment, so one comparison checks them all.
    const auto fees = [this] {
        return scalar("select list(r, ' | ') from (select type || ' ' || cast(amt as numeric(12,4)) || ' ' || "
                      "cast(origamount as numeric(12,4)) || ' ' || fordate || ' ' || apid as r from charges "
                      "where tid = 9800 and type like '% Late Fee' order by chid)")
            .toString();
    };
    QVERIFY(LateFees::anyOverdue(9800, Today::date()));
    // The rent is 10 days late on 2021-06-11, so its fee is 25 flat plus 2.00 × 10 = 45.00. The
    // water is 22 days late from 2021-05-20, and 0.333 × 22 = 7.326 is charged as 7.33.
    QVERIFY(LateFees::charge(9800, Today::date()).ok());
    QCOMPARE(fees(), QString("Rent Late Fee 45.0000 45.0000 2021-06-11 9801 | "
                             "Water Late Fee 7.3300 7.3300 2021-06-11 9801"));
    // lfd records the days already charged: 10 for rent and 22 for water. The next run starts from
    // these counts.
    QCOMPARE(scalar("select lfd from charges where chid = 9811").toInt(), 10);
    QCOMPARE(scalar("select lfd from charges where chid = 9812").toInt(), 22);

    // The same day again: nothing more is owed.
    QVERIFY(LateFees::charge(9800, Today::date()).ok());
    // A second run on the same day adds no charge, since lfd already covers every late day.
    QCOMPARE(scalar("select count(*) from charges where tid = 9800 and type like '% Late Fee'").toInt(), 2);

    // Five days later rent reaches 15 days. Only the 5 new days are charged, 2.00 × 5 = 10.00, and
    // the 25 flat is not charged again.
    QVERIFY(LateFees::charge(9800, QDate(2021, 6, 16)).ok());
    QCOMPARE(money("select amt from charges where tid = 9800 and type = 'Rent Late Fee' and fordate = '2021-06-16'"),
             QString("10.0000"));
    QCOMPARE(scalar("select lfd from charges where chid = 9811").toInt(), 15);
    // No fee is charged on a fee.
    QVERIFY(LateFees::charge(9800, QDate(2021, 7, 1)).ok());
    // By 2021-07-01 the fees themselves have gone unpaid, yet no charge typed as a fee on a fee
    // appears.
    QCOMPARE(scalar("select count(*) from charges where type like '%Late Fee Late Fee'").toInt(), 0);
    // Tenant 9805's parking charge has no flat or daily fee, so nothing counts as overdue for that
    // tenant.
    QVERIFY(!LateFees::anyOverdue(9805, Today::date()));
}

void TestMoneyCommands::leaseSavedKeepsRentToTheCent()
{
    // The lease is saved on 2021-07-15, so rent for May, June and July has fallen due and is
    // posted.
    Today::set(QDate(2021, 7, 15));
    // The rent of 1200.004 has a fraction of a cent, and the agreement holds it as 1200.0000.
    const MoneyCommand::Result saved = saveLease(1200.004);
    QVERIFY2(saved.ok(), qPrintable(saved.message));
    QCOMPARE(scalar("select agreeid from apartments where apid = 9801").toInt(), saved.key);
    QCOMPARE(money("select rent from agreements where rid = " + QString::number(saved.key)), QString("1200.0000"));
    // Saving creates exactly one rent bill in recur for the apartment.
    QCOMPARE(scalar("select count(*) from recur where apid = 9801 and lower(type) = 'rent'").toInt(), 1);
    // The June rent charge 9811 was posted by no bill: the lease's rent bill charges every period from
    // its first payment date, each naming the bill.
    QCOMPARE(scalar("select list(r, ' ') from (select fordate || '=' || cast(amt as numeric(12,4)) as r from charges "
                    "c join recur b on b.recid = c.recid where c.apid = 9801 and b.leaserent = 1 order by fordate)")
                 .toString(),
             QString("2021-05-01=1200.0000 2021-06-01=1200.0000 2021-07-01=1200.0000"));

    // After removal the apartment's agreeid returns to -1, as in the fixture.
    QVERIFY(LeaseWrite::remove(9801, saved.key, t->hub).ok());
    QCOMPARE(scalar("select agreeid from apartments where apid = 9801").toInt(), -1);
    // The rent bill is stopped where it stood, not deleted.
    QCOMPARE(scalar("select list(completed || ' ' || nextdate) from recur where apid = 9801").toString(),
             QString("1 2021-08-01"));
    // The agreement row itself is gone, even though its bill stays.
    QCOMPARE(scalar("select count(*) from agreements where apid = 9801").toInt(), 0);
}

// Each row names a table and event where a trigger raises an exception, and the message the
// command must then report. A refusal part way through must roll back every earlier write.
void TestMoneyCommands::failedWriteLeavesTheBooksAsTheyWere_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("refusing");
    QTest::addColumn<QString>("message");
    const QString storing = "Error storing payment information. Error occured";
    const QString voiding = "Error voiding payment. Error occured";
    const QString submit = "Unable to submit data";
    QTest::newRow("payment: its cashbook income") << Command::Store << "cashbook before insert" << storing;
    QTest::newRow("payment: a charge") << Command::Store << "charges before update" << storing;
    QTest::newRow("payment: a new category") << Command::Store << "categories before insert" << storing;
    QTest::newRow("void: its transaction") << Command::Void << "trans before delete" << voiding;
    QTest::newRow("void: a charge") << Command::Void << "charges before update" << voiding;
    QTest::newRow("paying amount") << Command::SetPaying << "charges before update" << submit;
    QTest::newRow("charge deleted") << Command::Remove << "charges before delete" << submit;
    QTest::newRow("late fee: the days charged") << Command::LateFees << "charges before update"
                                                << "Error processing charges. Exception occured";
    QTest::newRow("lease: the apartment's link") << Command::LeaseSave << "apartments before update"
                                                 << "Error creating new rental agreement";
    QTest::newRow("lease: a charge posted") << Command::LeaseSave << "charges before insert"
                                            << "Error creating/viewing rental agreement";
    QTest::newRow("lease deleted: its rent bill") << Command::LeaseRemove << "recur before update"
                                                  << "Error deleting rental agreement";
}

void TestMoneyCommands::failedWriteLeavesTheBooksAsTheyWere()
{
    QFETCH(Command, command);
    QFETCH(QString, refusing);
    QFETCH(QString, message);

    // A type no category has yet, so that storing makes one.
    QVERIFY(t->exec("update charges set type = 'Bike Shed' where chid = 9812"));
    int transid = -1;
    int agreement = -1;
    if (command == Command::Void) {
        const MoneyCommand::Result stored = PaymentStore::store(payment(100.10, {{9811, 60.0}, {9812, 40.10}}));
        QVERIFY(stored.ok());
        transid = stored.key;
    }
    if (command == Command::LeaseRemove) {
        const MoneyCommand::Result saved = saveLease(1200.0);
        QVERIFY(saved.ok());
        agreement = saved.key;
    }
    // The snapshot is taken after any setup payment or lease, so only the command under test is
    // judged.
    const QStringList before = LedgerCheck::snapshot();
    QVERIFY(t->exec("create exception write_refused 'refused'"));
    // The trigger raises write_refused on the named table and event. In the void case this happens
    // after the payment already stored, so only the command's own write is refused.
    QVERIFY(t->exec(QStringLiteral("create trigger refuse_write for %1 position 9 as begin exception write_refused; end")
                        .arg(refusing)));

    MoneyCommand::Result result;
    switch (command) {
    case Command::Store:
        result = PaymentStore::store(payment(100.10, {{9811, 60.0}, {9812, 40.10}}));
        break;
    case Command::Void:
        result = PaymentVoid::voidPayment(transid);
        break;
    case Command::SetPaying:
        result = ChargeEdit::setPaying(9811, 12.5, QStringLiteral("part"));
        break;
    case Command::Remove:
        result = ChargeEdit::remove(9812);
        break;
    case Command::LateFees:
        result = LateFees::charge(9800, Today::date());
        break;
    case Command::LeaseSave:
        // The lease posts the rent that has fallen due.
        Today::set(QDate(2021, 7, 15));
        result = saveLease(1200.0);
        break;
    case Command::LeaseRemove:
        result = LeaseWrite::remove(9801, agreement, t->hub);
        break;
    }
    QCOMPARE(result.outcome, MoneyCommand::Outcome::Failed);
    QCOMPARE(result.message, message);
    QCOMPARE(LedgerCheck::snapshot(), before);
    // No transaction may stay open after a failure. An open one would hold its partial writes and
    // block the next command.
    QVERIFY(!ScopedTransaction::anyOpen());
}

void TestMoneyCommands::noCommandBeginsInsideAnotherTransaction()
{
    const QStringList before = LedgerCheck::snapshot();
    {
        // A transaction already open here must make each command give up before writing, with
        // Outcome NotStarted.
        ScopedTransaction other;
        QVERIFY(other.isActive());
        const MoneyCommand::Result stored = PaymentStore::store(payment(60.0, {{9811, 60.0}}));
        QCOMPARE(stored.outcome, MoneyCommand::Outcome::NotStarted);
        QCOMPARE(stored.message, QString("Error storing payment information. Unable to start transaction."));
        // ChargeEdit::remove follows the same rule as PaymentStore::store.
        QCOMPARE(ChargeEdit::remove(9812).outcome, MoneyCommand::Outcome::NotStarted);
    }
    // The outer transaction ends with its scope, and the ledger is compared only after that.
    QCOMPARE(LedgerCheck::snapshot(), before);
}

void TestMoneyCommands::fullDiskIsToldInOneText_data()
{
    QTest::addColumn<Stopped>("command");
    QTest::addColumn<QString>("trigger");
    // A database trigger that fails the commit only when the command's own rows are present. Other
    // transactions, such as the snapshot queries, commit normally.
    const QString commitOnce = "on transaction commit as begin if (exists(select 1 from %1)) then exception e_disk_full; end";
    QTest::newRow("payment: a write") << Stopped::Payment << "cashbook before insert as begin exception e_disk_full; end";
    QTest::newRow("payment: the commit")
        << Stopped::Payment << commitOnce.arg("payments p join charges c on c.chid = p.chid where c.tid = 9800");
    QTest::newRow("late fees: a write") << Stopped::LateFees << "charges before update as begin exception e_disk_full; end";
    QTest::newRow("lease: a write") << Stopped::LeaseSave << "leasehistory before insert as begin exception e_disk_full; end";
    QTest::newRow("charge run: a write") << Stopped::ChargeRun << "charges before insert as begin exception e_disk_full; end";
    QTest::newRow("rent adjustment: a write")
        << Stopped::RentAdjustment << "apartments before update as begin exception e_disk_full; end";
    QTest::newRow("rent adjustment: the commit")
        << Stopped::RentAdjustment << commitOnce.arg("apartments where apid = 9801 and rent <> 800");
}

void TestMoneyCommands::fullDiskIsToldInOneText()
{
    QFETCH(Stopped, command);
    QFETCH(QString, trigger);
    // Only the charge run needs a lease and a rent bill that has fallen due. Without them postDue
    // has nothing to post.
    if (command == Stopped::ChargeRun) {
        // A lease of 9800 whose rent has fallen due since May.
        QVERIFY(t->exec("insert into agreements (rid, tid, apid, rent, freq, leasestart, nextdate, leaseend) values (9840, "
                        "9800, 9801, 800, 3, '2021-05-01', '2021-05-01', '2022-04-30')"));
        QVERIFY(t->exec("insert into recur (recid, type, amount, latefee, freq, nextdate, startdate, enddate, perday, tid, "
                        "completed, apid, leaserent) values (9850, 'Rent', 800, 0, 3, '2021-05-01', '2021-05-01', "
                        "'2022-04-30', 0, 9800, 0, 9801, 1)"));
    }
    const QStringList before = LedgerCheck::snapshot();
    // Apartment rents are kept separately, since the rent adjustment's changes are checked against
    // this list.
    const QString rents = scalar("select list(apid || '=' || rent) from apartments").toString();
    QVERIFY(t->exec("create exception e_disk_full 'I/O error during \"write\" operation for file \"/srv/office/DEMO.FDB\" - "
                    "Error while trying to write to file - No space left on device'"));
    // Table triggers need "for" before the table name. The commit rows start with "on" and are
    // written as database triggers without it.
    QVERIFY2(t->exec("create trigger disk_full " + QString(trigger.startsWith("on ") ? "" : "for ") + trigger),
             qPrintable(trigger));
    // Clearing the shown messages ensures that the first one read below comes from this charge
    // run.
    MsgBox::clearShown();

    QString told;
    switch (command) {
    case Stopped::Payment:
        told = PaymentStore::store(payment(100.10, {{9811, 60.0}, {9812, 40.10}})).message;
        break;
    case Stopped::LateFees:
        told = LateFees::charge(9800, Today::date()).message;
        break;
    case Stopped::LeaseSave:
        told = saveLease(1200.0).message;
        break;
    case Stopped::ChargeRun:
        ChargeRun::postDue(nullptr, t->hub);
        // The charge run reports through a message box and not through a returned result, so its
        // text is read from what was shown.
        told = MsgBox::shownTexts().value(0);
        break;
    case Stopped::RentAdjustment: {
        RentAdjustment adjustment(RentAdjustment::AllApartments, -1, RentAdjustment::FutureRates,
                                  RentAdjustment::ByPercent, 3.0);
        // prepare must succeed, so that the failure comes from the disk-full trigger during apply.
        QVERIFY(adjustment.prepare());
        // apply must return false once the trigger stops it, and its message is then read.
        QVERIFY(!adjustment.apply());
        told = adjustment.message();
        break;
    }
    }
    // Every command gives this same text, whether a write or the commit was stopped.
    QCOMPARE(told, QString("The disk that holds the office's database is full, so nothing was saved. Make room on "
                           "that disk, then try again."));
    QVERIFY(!ScopedTransaction::anyOpen());
    // The trigger is dropped first, so the checks below run with no trigger in place.
    QVERIFY(t->exec("drop trigger disk_full"));
    QCOMPARE(LedgerCheck::snapshot(), before);
    QCOMPARE(scalar("select list(apid || '=' || rent) from apartments").toString(), rents);
}

void TestMoneyCommands::realFullDiskIsToldInTheDesktopsLanguage_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("C") << QByteArray("C");
    QTest::newRow("German") << QByteArray("de_DE.UTF-8");
}

// The office's file on a full disk: the engine's reason comes in the desktop's language, the clerk's text does not.
void TestMoneyCommands::realFullDiskIsToldInTheDesktopsLanguage()
{
    QFETCH(QByteArray, language);
    // Builds the disk in the test root, passing the language row's locale. The test is skipped if
    // the disk cannot be made on this machine.
    FullDisk disk(TestEnvironment::root() + QStringLiteral("/disk"), 16 * 1024, language);
    if (disk.failed)
        QSKIP(disk.failed);
    // The hub and its connection are closed before copying, and the copy becomes the database the
    // new hub opens on the full disk.
    delete t->hub; // the office's file moves to the full disk
    releaseConnection();
    QVERIFY(QFile::copy(t->copy.path(), disk.folder + QStringLiteral("/DEMO.FDB")));
    t->hub = new XDataSource;
    // Whatever the outcome, the scope guard closes the hub and releases its connection before
    // FullDisk goes out of scope.
    const auto closed = qScopeGuard([this] { delete t->hub, t->hub = nullptr, releaseConnection(); });
    t->hub->setDataDirectory(disk.folder);
    t->hub->setDatabaseFile(QStringLiteral("DEMO.FDB"));
    QVERIFY(t->hub->openDatabase());
    // A payment of thousands of charges, which needs more pages than the file holds free.
    QVERIFY(t->exec("execute block as declare i integer = 0; begin while (i < 5000) do begin insert into charges (chid, "
                    "tid, apid, type, amt, applied, fordate, paid, origamount, latefeeflat, perday, memo, lfd) values "
                    "(20000 + :i, 9800, 9801, 'Rent', 1, 0, '2021-06-01', 0, 1, 0, 0, '', 0); i = i + 1; end end"));
    QList<PaymentStore::Line> lines;
    // Pays 1.00 on each of the 5000 new charges, matching the cash of 5000.0, so the payment
    // passes the store's own checks.
    for (int charge = 20000; charge < 25000; ++charge)
        lines.append({charge, 1.0});
    const QStringList before = LedgerCheck::snapshot();
    // The disk is filled only after the charges exist and the snapshot is taken, so the payment's
    // own writes are what run out of room.
    QVERIFY(disk.fill());
    // Whatever language the engine's message comes in, the clerk gets
    // MoneyCommand::diskFullMessage().
    QCOMPARE(PaymentStore::store(payment(5000.0, lines)).message, MoneyCommand::diskFullMessage());
    QCOMPARE(LedgerCheck::snapshot(), before);
}

VELLORAN_TEST_MAIN(TestMoneyCommands)
#include "tst_moneycommands.moc"
