/*
 * Tests the rent-collection dialog and the editors it opens, against a database that each test
 * fills from the fixture below, checking what the dialog shows and what it writes. init fixes
 * today at 10 June 2021, opens a TestHub, runs every fixture insert and reloads the hub's charges
 * model. cleanup deletes the dialog before the hub it was built on, resets today and puts back the
 * system locale, so no test sees another's state. Helpers open the dialog for one tenant, pick a
 * grid row by charge id, drive the modal applied-amount editor through a ModalDriver, type payment
 * amounts and read stored rows back as one slash-joined string. Each test clicks through the
 * dialog the way a clerk would, then compares message texts, labels and table rows.
 */
#include "testhub.h"
#include "localeamounts.h"

#include "datahub/shortdate.h"
#include "base/today.h"
#include "money/addchargedialog.h"
#include "money/editpaymentdialog.h"
#include "money/paymentdialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QListView>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableView>

// Tenant 9600 holds apartment 9601 in Elm Court and owes rent and water; tenant 9605 holds no
// apartment any more but still owes one charge.
static const char *const fixture[] = {
    "insert into owners (oid, code, name) values (9690, 'EOWN', 'Eve Owner')",
    "insert into buildings (buildid, description, oid) values (9620, 'Elm Court', 9690)",
    "insert into tenants (tid, id, firstname, lastname, address, city, state, postalcode, tel) values "
    "(9600, 'T-PP', 'Pat', 'Payer', '1 Elm St', 'Oakton', 'ON', 'K1A 0B1', '555-0100')",
    "insert into tenants (tid, id, firstname, lastname, city) values (9605, 'T-GONE', 'Gus', 'Gone', 'Leftville')",
    "insert into apartments (apid, tid, bid, suite, rent, agreeid) values (9601, 9600, 9620, 'E-1', 800, -1)",
    "insert into charges (chid, tid, apid, type, amt, applied, fordate, paid, origamount, latefeeflat, perday, memo, lfd) "
    "values (9611, 9600, 9601, 'Rent', 800, 0, '2021-06-01', 0, 800, 0, 0, '', 0)",
    "insert into charges (chid, tid, apid, type, amt, applied, fordate, paid, origamount, latefeeflat, perday, memo, lfd) "
    "values (9612, 9600, 9601, 'Water', 40, 0, '2021-05-20', 0, 40, 0, 0, '', 0)",
    "insert into charges (chid, tid, apid, type, amt, applied, fordate, paid, origamount, latefeeflat, perday, memo, lfd) "
    "values (9613, 9600, 9601, 'Rent', 0, 0, '2021-05-01', 800, 800, 0, 0, '', 0)",
    "insert into charges (chid, tid, apid, type, amt, applied, fordate, paid, origamount, latefeeflat, perday, memo, lfd) "
    "values (9615, 9605, null, 'Parking', 30, 30, '2021-05-01', 0, 30, 0, 0, '', 0)",
};

// Qt Test calls init before and cleanup after every test function and every data row, so each case
// starts with a fresh hub and fixture and no dialog.
class TestPayment : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadShowsTenantAndOpenCharges();
    void paymentIsStoredOnce();
    void cashbookEntriesFollowTheTypes_data();
    void cashbookEntriesFollowTheTypes();
    void newTypeCategoryIsFoundAgainWhateverTheCase();
    void paymentRefusals_data();
    void paymentRefusals();
    void paymentNumbersHoldAtMostTheirColumns();
    void tenantWithoutApartmentPaysWithoutOne();
    void failedCommitThenSecondOkBooksNothingTwice();
    void failedWriteStoresNothing();
    void amountFieldsTakeOnlyWhatTheyRead();
    void appliedAmountLimits_data();
    void appliedAmountLimits();
    void leavingWithoutStoringPutsAppliedAmountsAndMemosBack_data();
    void leavingWithoutStoringPutsAppliedAmountsAndMemosBack();
    void deletingAPaidChargeIsRefused();
    void oneTimeChargeIsAdded();
    void oneTimeChargeForAnApartmentLetSinceStart();
    void oneTimeChargeRefusals_data();
    void oneTimeChargeRefusals();
    void deleteAsksFirst();
    void chargeAhead_data();
    void chargeAhead();
    void oneTimeChargeOnADueDayLeavesTheBillItsPeriod();
    void commaDesktopPaysWithOnlyCashTyped();

private:
    // Deletes any dialog left by an earlier call in the same test, so `dialog` always points at
    // the one that is shown.
    PaymentDialog *openFor(int tid);
    // The grid of open charges, with the charge id in column 0.
    QTableView *grid() { return child<QTableView>(dialog, "tableView"); }
    void selectCharge(int chid);
    // A null memo leaves the editor's memo as it is, while an empty string clears it.
    void setApplied(int chid, const QString &paying, const QString &memo = QString());
    // Replaces the text of the named amount field, then signals that editing finished.
    void pay(const char *field, const QString &amount);
    void pressOk() { dialogButton(dialog, QDialogButtonBox::Ok)->click(); }
    QString label(const char *name) { return child<QLabel>(dialog, name)->text(); }
    QVariant scalar(const QString &sql) { return t->copy.scalar(sql); }
    // Tenant 9600's lease of 9601 from 1 May 2021 to `end`, at the rent his two rent charges were for.
    void lease(const QString &end);
    QString fields(const QString &columns, const QString &from);

    // Created in init and deleted in cleanup; every helper reaches the database through it.
    TestHub *t = nullptr;
    // Null between tests; openFor replaces it and cleanup deletes it.
    PaymentDialog *dialog = nullptr;
};

void TestPayment::init()
{
    // Set before the hub opens, so every default date the dialog fills in, such as Date Paid,
    // comes out as 10 June 2021 on every run.
    Today::set(QDate(2021, 6, 10));
    t = new TestHub;
    QVERIFY(t->opened);
    // Any insert that fails stops init, and Qt Test then fails the test that follows.
    for (const char *sql : fixture)
        QVERIFY(t->exec(sql));
    // The fixture goes in through plain SQL, so reloading makes the charges model hold rows 9611
    // to 9615 before any dialog reads it.
    t->hub->chargesModel()->select();
}

void TestPayment::lease(const QString &end)
{
    // Agreement 9640 begins 1 May 2021 at 800 and ends on the day passed in.
    QVERIFY(t->exec(QStringLiteral("insert into agreements (rid, tid, apid, rent, freq, leasestart, nextdate, leaseend) "
                                   "values (9640, 9600, 9601, 800, 3, '2021-05-01', '2021-05-01', '%1')")
                        .arg(end)));
    // The fixture leaves the apartment with agreeid -1; pointing it at 9640 makes the lease the
    // apartment's current one.
    QVERIFY(t->exec("update apartments set agreeid = 9640 where apid = 9601"));
    // Recurring rent 9649 for the same lease, next due 1 July 2021 and marked as the lease's rent.
    QVERIFY(t->exec(QStringLiteral("insert into recur (recid, type, amount, latefee, freq, nextdate, startdate, enddate, "
                                   "perday, tid, completed, apid, leaserent) values (9649, 'Rent', 800, 0, 3, "
                                   "'2021-07-01', '2021-05-01', '%1', 0, 9600, 0, 9601, 1)")
                        .arg(end)));
    // Ties the two rent charges to the recurrence and the agreement, each running one month less a
    // day from its own date: 2021-06-01 gives a last day of 2021-06-30.
    QVERIFY(t->exec("update charges set recid = 9649, rid = 9640, lastday = dateadd(-1 day to dateadd(1 month to "
                    "fordate)) where chid in (9611, 9613)"));
}

void TestPayment::cleanup()
{
    // The dialog is deleted before the hub whose models it uses.
    delete dialog;
    dialog = nullptr;
    delete t;
    Today::reset();
    // Some tests switch the default locale to German or American; restoring it keeps later tests
    // reading amounts the same way.
    QLocale::setDefault(QLocale::system());
}

PaymentDialog *TestPayment::openFor(int tid)
{
    delete dialog;
    dialog = new PaymentDialog(t->hub);
    dialog->loadTenant(tid);
    // Shown so that a later isVisible check tells whether OK closed it.
    dialog->show();
    return dialog;
}

void TestPayment::selectCharge(int chid)
{
    // Makes the row holding this charge id the grid's current row.
    selectRow(grid(), 0, chid, 3);
    // Confirms column 0 of the current row is the wanted charge, so a charge missing from the grid
    // fails here and its amount is never applied to another row.
    QCOMPARE(grid()->currentIndex().sibling(grid()->currentIndex().row(), 0).data().toInt(), chid);
}

// Sets how much of a charge the payment pays, through the applied-amount editor.
void TestPayment::setApplied(int chid, const QString &paying, const QString &memo)
{
    selectCharge(chid);
    // The driver's callback has to be queued before the click that opens the modal editor, because
    // that click blocks until the editor closes.
    ModalDriver driver;
    driver.ok([&](QDialog *editor) {
        auto *field = child<QLineEdit>(editor, "paying");
        // The editor opens with the amount already applied, so it is cleared before the new amount
        // is typed.
        field->clear();
        typeText(field, paying);
        if (!memo.isNull())
            child<QPlainTextEdit>(editor, "memo")->setPlainText(memo);
    });
    // pushButton_4 opens the applied-amount editor for the current row.
    clickButton(dialog, "pushButton_4");
    // Exactly one editor was handled, and OK closed it, meaning the amount was accepted.
    QCOMPARE(driver.handled, 1);
    QCOMPARE(driver.stayedOpen, 0);
}

// The named columns of the one row selected, joined by '/', money with two decimals, null as nothing.
QString TestPayment::fields(const QString &columns, const QString &from)
{
    // These columns are cast to numeric(12,2), so 60 reads as "60.00" whatever the column stores.
    static const QStringList money = {"paytotal", "applied", "duetotal", "cash", "mycheck", "ccard", "amt",
                                      "paid", "amount", "income", "expense", "origamount"};
    QStringList parts;
    // Column names are separated by single spaces.
    for (const QString &column : columns.split(' '))
        parts << QString("coalesce(cast(%1 as varchar(200)), '')")
                     .arg(money.contains(column) ? QString("cast(%1 as numeric(12,2))").arg(column) : column);
    // The parts are joined by SQL concatenation with '/' between them; `from` may carry a where
    // clause, and the value comes from the first row returned.
    return scalar(QString("select %1 from %2").arg(parts.join("||'/'||"), from)).toString();
}

void TestPayment::pay(const char *field, const QString &amount)
{
    // Fields are found by object name: "cash", "check" or "creditcard".
    auto *edit = child<QLineEdit>(dialog, field);
    edit->clear();
    typeText(edit, amount);
    // As when the clerk leaves the field (Return would also press the dialog's default button, OK).
    emit edit->editingFinished();
}

void TestPayment::loadShowsTenantAndOpenCharges()
{
    openFor(9600);
    // The dialog is titled "Collect Rent".
    QCOMPARE(dialog->windowTitle(), QString("Collect Rent"));
    QCOMPARE(child<QLineEdit>(dialog, "name")->text(), QString("Pat Payer"));
    // City and postal code are joined by a comma.
    QCOMPARE(child<QLineEdit>(dialog, "city")->text(), QString("Oakton, K1A 0B1"));
    QCOMPARE(child<QLineEdit>(dialog, "datePaid")->text(), ShortDate::toText(QDate(2021, 6, 10)));
    QCOMPARE(child<QListView>(dialog, "suites")->model()->index(0, 0).data().toString(), QString("Elm Court - E-1"));
    // Only what is still owed, earliest first.
    QCOMPARE(grid()->model()->rowCount(), 2);
    // Water 9612 (due 20 May) comes before rent 9611 (due 1 June), and rent 9613, whose amount
    // owed is 0, is not listed.
    QCOMPARE(grid()->model()->index(0, 0).data().toInt(), 9612);
    QCOMPARE(grid()->model()->index(1, 0).data().toInt(), 9611);
    // 800 rent plus 40 water gives 840 due, with nothing applied yet.
    QCOMPARE(label("totalDue"), LocaleAmounts::shown(840));
    QCOMPARE(label("paymentsApplied"), LocaleAmounts::shown(0));

    // Column 2 of a row shows the charge's suite.
    QCOMPARE(grid()->model()->index(0, 2).data().toString(), QString("E-1"));

    openFor(9605);
    // Tenant 9605 has no postal code, so the city stands alone, and with no apartment the suites
    // list is empty.
    QCOMPARE(child<QLineEdit>(dialog, "city")->text(), QString("Leftville"));
    QCOMPARE(child<QListView>(dialog, "suites")->model()->rowCount(), 0);
}

void TestPayment::paymentIsStoredOnce()
{
    openFor(9600);
    // The memo keeps its line break through the editor and the database.
    setApplied(9611, "60", "first part\nrest next week");
    setApplied(9612, "40");
    // The amounts are kept with the charges at once, before any payment is stored.
    QCOMPARE(scalar("select applied from charges where chid = 9611").toDouble(), 60.0);
    QCOMPARE(scalar("select memo from charges where chid = 9611").toString(), QString("first part\nrest next week"));
    // 60 on rent plus 40 on water makes 100 applied.
    QCOMPARE(label("paymentsApplied"), LocaleAmounts::shown(100));

    // Cash of 100 matches the 100 applied, which is what OK requires.
    pay("cash", "100");
    // The total field adds up the cash, check and card amounts.
    QCOMPARE(child<QLineEdit>(dialog, "total")->text(), LocaleAmounts::shown(100));
    QCOMPARE(label("paying"), LocaleAmounts::shown(100));
    // A check number of blanks only ends up stored as nothing: the last part of the trans row
    // below is empty.
    child<QLineEdit>(dialog, "checknum")->setText("  ");
    pressOk();
    // On failure QVERIFY2 prints every message that was shown, joined by '|'.
    QVERIFY2(MsgBox::shownTexts().isEmpty(), qPrintable(MsgBox::shownTexts().join('|')));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));

    // One OK makes exactly one trans row.
    QCOMPARE(t->count("trans where tid = 9600"), 1);
    const int transid = scalar("select transid from trans where tid = 9600").toInt();
    // duetotal is what was owed before the payment (840), apid is the tenant's apartment, and the
    // date is today's.
    QCOMPARE(fields("paytotal applied duetotal cash mycheck ccard apid tdate checkn", "trans where tid = 9600"),
             QString("100.00/100.00/840.00/100.00/0.00/0.00/9601/2021-06-10/"));

    // Rent: 800 − 60 leaves 740 owed, 60 paid, and the applied amount goes back to 0 once it is
    // paid.
    QCOMPARE(fields("amt paid applied", "charges where chid = 9611"), QString("740.00/60.00/0.00"));
    // Water: 40 − 40 leaves 0 owed.
    QCOMPARE(fields("amt paid applied", "charges where chid = 9612"), QString("0.00/40.00/0.00"));

    // One payment line for each charge that had an amount applied.
    QCOMPARE(t->count(QString("payments where transid = %1").arg(transid)), 2);
    QCOMPARE(fields("amount type fordate datepaid accid", QString("payments where transid = %1 and chid = 9611").arg(transid)),
             QString("60.00/Rent/2021-06-01/2021-06-10/0"));
    QCOMPARE(fields("amount type fordate", QString("payments where transid = %1 and chid = 9612").arg(transid)),
             QString("40.00/Water/2021-05-20"));

    // One cashbook entry per charge type, the rent and water entries going to different
    // categories.
    QCOMPARE(t->count(QString("cashbook where transid = %1").arg(transid)), 2);
    // The rent entry carries the type in its description, the income, vendor -1, the apartment and
    // today's date.
    QCOMPARE(fields("catid description income expense vid apid tdate",
                    QString("cashbook where transid = %1 and catid = 5").arg(transid)),
             QString("5/Payment Collected: Rent/60.00/0.00/-1/9601/2021-06-10"));
    QCOMPARE(fields("description income", QString("cashbook where transid = %1 and catid = 11").arg(transid)),
             QString("Payment Collected: Water/40.00"));

    // The shared models show what was stored, with nothing left pending.
    QVERIFY(!t->hub->chargesModel()->isDirty());
    QVERIFY(!t->hub->transModel()->isDirty());
    QVERIFY(!t->hub->cashbookModel()->isDirty());
}

void TestPayment::cashbookEntriesFollowTheTypes_data()
{
    // The type given to water charge 9612 before the dialog opens.
    QTest::addColumn<QString>("secondType");
    // The number of cashbook entries the payment should make.
    QTest::addColumn<int>("entries");
    // The income expected on the entry described as Rent.
    QTest::addColumn<double>("rentIncome");
    // Both charges are Rent, so one entry holds all 100.
    QTest::newRow("two charges of one type") << "Rent" << 1 << 100.0;
    // Rent and Water are summed apart: 60 and 40.
    QTest::newRow("two types") << "Water" << 2 << 60.0;
    // Types that differ only in case are summed apart but land in the one category.
    QTest::newRow("same type in other case") << "RENT" << 2 << 60.0;
    // Qt lowers a dotted capital I to two characters, the engine to one: Parking's category is found.
    QTest::newRow("another type, with a dotted capital I") << "PARKİNG" << 2 << 60.0;
}

void TestPayment::cashbookEntriesFollowTheTypes()
{
    QFETCH(QString, secondType);
    QFETCH(int, entries);
    QFETCH(double, rentIncome);

    // Applied amounts are set in SQL before the dialog opens, so it loads them as already applied.
    QVERIFY(t->exec(QString("update charges set type = '%1', applied = 40 where chid = 9612").arg(secondType)));
    QVERIFY(t->exec("update charges set applied = 60 where chid = 9611"));
    // Counted before paying; the payment must reuse categories and not add any.
    const int categories = t->count("categories");
    openFor(9600);
    // A check of 100 matches 60 + 40 applied.
    pay("check", "100");
    pressOk();
    QVERIFY2(MsgBox::shownTexts().isEmpty(), qPrintable(MsgBox::shownTexts().join('|')));

    QCOMPARE(t->count("cashbook where transid is not null and apid = 9601"), entries);
    // However the entries are split, the income adds up to the 100 paid.
    QCOMPARE(scalar("select sum(income) from cashbook where apid = 9601").toDouble(), 100.0);
    QCOMPARE(scalar("select income from cashbook where apid = 9601 and description = 'Payment Collected: Rent'").toDouble(),
             rentIncome);
    QCOMPARE(t->count("categories"), categories);
    // Rent in either case shares one category; any other type uses a second.
    QCOMPARE(scalar("select count(distinct catid) from cashbook where apid = 9601").toInt(),
             QStringList({"Rent", "RENT"}).contains(secondType) ? 1 : 2);
}

void TestPayment::newTypeCategoryIsFoundAgainWhateverTheCase()
{
    const int categories = t->count("categories");
    // The doubled quote is SQL escaping, so the stored type is Owner's Pool, a type that has no
    // category yet.
    QVERIFY(t->exec("update charges set type = 'Owner''s Pool', applied = 40 where chid = 9612"));
    openFor(9600);
    pay("creditcard", "40");
    pressOk();
    QVERIFY2(MsgBox::shownTexts().isEmpty(), qPrintable(MsgBox::shownTexts().join('|')));
    // Paying the charge adds exactly one category for the new type.
    QCOMPARE(t->count("categories"), categories + 1);
    // The new category has the type as both its name and its description.
    QCOMPARE(fields("name description type", "categories where name = 'Owner''s Pool'"),
             QString("Owner's Pool/Owner's Pool/1"));
    const int category = scalar("select catid from categories where name = 'Owner''s Pool'").toInt();
    // The cashbook entry lands in that new category.
    QCOMPARE(scalar("select catid from cashbook where description = 'Payment Collected: Owner''s Pool'").toInt(), category);

    // A second charge of the same type in capitals, already fully applied.
    QVERIFY(t->exec("insert into charges (chid, tid, apid, type, amt, applied, fordate, paid, origamount) "
                    "values (9619, 9600, 9601, 'OWNER''S POOL', 25, 25, '2021-06-05', 0, 25)"));
    openFor(9600);
    pay("cash", "25");
    pressOk();
    QVERIFY2(MsgBox::shownTexts().isEmpty(), qPrintable(MsgBox::shownTexts().join('|')));
    // No second category is made: the capitals find the one created before.
    QCOMPARE(t->count("categories"), categories + 1);
    QCOMPARE(scalar("select catid from cashbook where description = 'Payment Collected: OWNER''S POOL'").toInt(), category);
}

void TestPayment::paymentRefusals_data()
{
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("datePaid");
    QTest::addColumn<QString>("message");
    const QString today = ShortDate::toText(QDate(2021, 6, 10));
    // Zero is refused before anything else is checked.
    QTest::newRow("nothing paid") << "0" << today << "You aren't paying any amount!";
    // With 90 applied, 100 is too much.
    QTest::newRow("more than applied") << "100" << today
                                       << "The amount you are paying must be equal to total payments applied!";
    // One cent short of 90 is refused as well.
    QTest::newRow("less than applied") << LocaleAmounts::typed(89.99) << today
                                       << "The amount you are paying must be equal to total payments applied!";
    // A trailing letter makes the date invalid.
    QTest::newRow("not a date") << "90" << "2021-06-10x" << "Enter a valid date into the 'Date Paid' field! Type the date as <today>.";
    QTest::newRow("empty date") << "90" << "" << "Enter a valid date into the 'Date Paid' field! Type the date as <today>.";
    // An empty message means success: the blanks around today's date are ignored.
    QTest::newRow("blanks round a good date") << "90" << "  " + today + " " << "";
}

void TestPayment::paymentRefusals()
{
    QFETCH(QString, cash);
    QFETCH(QString, datePaid);
    QFETCH(QString, message);

    // 90 is applied to rent, so only a payment of exactly 90 matches.
    QVERIFY(t->exec("update charges set applied = 90 where chid = 9611"));
    openFor(9600);
    child<QLineEdit>(dialog, "datePaid")->setText(datePaid);
    // The Date Paid text is set before the cash is typed and OK pressed.
    pay("cash", cash);
    pressOk();
    if (message.isEmpty()) {
        // The accepted case stores exactly one trans row and shows nothing.
        QCOMPARE(MsgBox::shownTexts(), QStringList());
        QCOMPARE(t->count("trans where tid = 9600"), 1);
        return;
    }
    QCOMPARE(shownWithToday(), QStringList{message});
    QVERIFY(dialog->isVisible());
    // After a refusal the dialog stays open with the clerk's text still in the field.
    QCOMPARE(child<QLineEdit>(dialog, "cash")->text(), cash);
    QCOMPARE(t->count("trans where tid = 9600"), 0);
    // Rent still owes all 800: a refused payment touches no charge.
    QCOMPARE(scalar("select amt from charges where chid = 9611").toDouble(), 800.0);
}

void TestPayment::paymentNumbersHoldAtMostTheirColumns()
{
    QVERIFY(t->exec("update charges set applied = 90 where chid = 9611"));
    openFor(9600);
    // 50 by check plus 40 by card makes the 90 applied.
    pay("check", "50");
    pay("creditcard", "40");
    // Each column holds thirty characters: what goes past them is never taken, so OK cannot fail on it.
    const QString typed = "4556-7375-8689-9855 ref 2021-06 #A";
    // keyClicks types key by key, the way a clerk fills the check and card numbers.
    for (const char *number : {"checknum", "creditcardnum"})
        QTest::keyClicks(child<QLineEdit>(dialog, number), typed);
    pressOk();
    // Both numbers are stored cut to their first 30 characters.
    QCOMPARE(fields("checkn ccardn", "trans where tid = 9600"), typed.left(30) + '/' + typed.left(30));
}

void TestPayment::tenantWithoutApartmentPaysWithoutOne()
{
    openFor(9605);
    // 30 cash pays the 30 already applied to charge 9615.
    pay("cash", "30");
    pressOk();
    QVERIFY2(MsgBox::shownTexts().isEmpty(), qPrintable(MsgBox::shownTexts().join('|')));
    // With no apartment the trans row and the cashbook entry both carry apid -1.
    QCOMPARE(scalar("select apid from trans where tid = 9605").toInt(), -1);
    QCOMPARE(scalar("select c.apid from cashbook c inner join trans t on t.transid = c.transid where t.tid = 9605").toInt(), -1);
    // The charge is paid off all the same.
    QCOMPARE(scalar("select amt from charges where chid = 9615").toDouble(), 0.0);
}

void TestPayment::failedCommitThenSecondOkBooksNothingTwice()
{
    // The engine refuses to commit any transaction that holds a payment of this tenant, until the
    // trigger goes.
    QVERIFY(t->exec("create exception e_hold_payment 'payments are held'"));
    // The commit trigger raises whenever a trans row for tenant 9600 exists, which is only while
    // the payment's own transaction has written one.
    QVERIFY(t->exec("create trigger hold_payment on transaction commit as begin "
                    "if (exists(select 1 from trans where tid = 9600)) then exception e_hold_payment; end"));
    QVERIFY(t->exec("update charges set applied = 60 where chid = 9611"));
    QVERIFY(t->exec("update charges set applied = 40 where chid = 9612"));
    openFor(9600);
    pay("cash", "100");
    pressOk();
    // A failed commit shows this one message and keeps the dialog open for another try.
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Error storing payment information. Unable to commit transaction."});
    QVERIFY(dialog->isVisible());
    // Nothing of the payment is committed.
    QCOMPARE(t->count("trans where tid = 9600"), 0);
    // The labels still show 100 applied and 840 due, as before OK.
    QCOMPARE(label("paymentsApplied"), LocaleAmounts::shown(100));
    QCOMPARE(label("totalDue"), LocaleAmounts::shown(840));

    // The charges model is left with no unsaved changes after the failure.
    QVERIFY(!t->hub->chargesModel()->isDirty());

    // The driver lets go of a transaction whose commit failed, and the engine keeps it (with its
    // locks on the charges) until the connection ends, so the second OK may be refused as well.
    // Whatever it does, the cashbook never holds money that was not taken off the charges.
    QVERIFY(t->exec("drop trigger hold_payment"));
    // Empties the list of shown messages, so any message from the second OK can be told apart from
    // the first.
    MsgBox::clearShown();
    pressOk();
    // The second OK may store the payment or be refused, but never stores it twice.
    QVERIFY(t->count("trans where tid = 9600") <= 1);
    const double booked = scalar("select coalesce(sum(income), 0) from cashbook where apid = 9601").toDouble();
    // Cashbook income, money taken off the charges and payment lines always agree.
    QCOMPARE(booked, scalar("select sum(paid) from charges where chid in (9611, 9612)").toDouble());
    QCOMPARE(booked, scalar("select coalesce(sum(amount), 0) from payments where chid in (9611, 9612)").toDouble());
    // Either nothing or the whole 100 was booked, never a part.
    QVERIFY2(booked == 0.0 || booked == 100.0, qPrintable(QString::number(booked)));
}

void TestPayment::failedWriteStoresNothing()
{
    // The cashbook refuses the Water entry after the TRANS row, both charges and both payment lines
    // were written.
    QVERIFY(t->exec("alter table cashbook add constraint no_water_income check (description <> 'Payment Collected: Water')"));
    // 60 and 40 are applied in SQL so that the 100 cash matches.
    QVERIFY(t->exec("update charges set applied = 60 where chid = 9611"));
    QVERIFY(t->exec("update charges set applied = 40 where chid = 9612"));
    openFor(9600);
    pay("cash", "100");
    pressOk();
    // The message text is compared exactly as the dialog writes it.
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Error storing payment information. Error occured"});
    // Unlike a failed commit, this failure closes the dialog.
    QVERIFY(!dialog->isVisible());
    QCOMPARE(t->count("trans where tid = 9600"), 0);
    QCOMPARE(t->count("payments where chid in (9611, 9612)"), 0);
    // Every row written before the refused entry is gone: no trans, payment line or cashbook entry
    // remains.
    QCOMPARE(t->count("cashbook where apid = 9601"), 0);
    // Rent keeps its 800 owed and still has 60 applied, so the clerk's amounts are not lost.
    QCOMPARE(fields("amt paid applied", "charges where chid = 9611"), QString("800.00/0.00/60.00"));
    // Neither shared model is left with pending changes.
    QVERIFY(!t->hub->chargesModel()->isDirty());
    QVERIFY(!t->hub->transModel()->isDirty());
}

void TestPayment::amountFieldsTakeOnlyWhatTheyRead()
{
    // Amounts are read in the default locale, so this case reads them the American way.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    openFor(9600);
    // A comma is no decimal sign on an American desktop: the text stays for the clerk to correct, OK says
    // why and stores nothing, so nothing is read as 0 or as a hundred times itself.
    pay("cash", "12,5");
    // "3" and "0.5" are valid here; only the cash field is refused.
    pay("check", "3");
    pay("creditcard", "0.5");
    QCOMPARE(child<QLineEdit>(dialog, "cash")->text(), QString("12,5"));
    pressOk();
    QVERIFY(dialog->isVisible());
    // One message names the text it could not read and shows the format expected.
    QCOMPARE(MsgBox::shownTexts(), QStringList("\"12,5\" is not an amount. Type amounts as in 1,234.50."));
    // Nothing is stored while an amount cannot be read.
    QCOMPARE(t->count("trans where tid = 9600"), 0);

    // On a German desktop the comma is the decimal sign and a point groups the thousands.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Read the German way: 1.312,5 is 1312.5, 12,50 is 12.5 and 0,5 is 0.5.
    pay("cash", "1.312,5");
    pay("check", "12,50");
    pay("creditcard", "0,5");
    // 1312.5 + 12.5 + 0.5 = 1325.5, shown with a comma and without thousands grouping.
    QCOMPARE(child<QLineEdit>(dialog, "total")->text(), QString("1325,50"));
}

void TestPayment::appliedAmountLimits_data()
{
    // The text typed into the editor.
    QTest::addColumn<QString>("paying");
    // Whether OK closes the editor.
    QTest::addColumn<bool>("accepted");
    // The amount the editor hands back once accepted.
    QTest::addColumn<double>("stored");
    // The amount due passed to the editor.
    QTest::addColumn<double>("due");
    // Paying exactly the 40 due is allowed.
    QTest::newRow("the whole amount due") << LocaleAmounts::typed(40) << true << 40.0 << 40.0;
    // 40.01 is one cent over the 40 due and is refused.
    QTest::newRow("a cent more") << LocaleAmounts::typed(40.01) << false << 0.0 << 40.0;
    // An empty field is read as 0 and accepted.
    QTest::newRow("empty is nothing") << "" << true << 0.0 << 40.0;
    // The due 1221.225 shows as 1221.23, and paying that shown amount is accepted.
    QTest::newRow("a third decimal due, as printed") << LocaleAmounts::typed(1221.23) << true << 1221.23 << 1221.225;
}

void TestPayment::appliedAmountLimits()
{
    QFETCH(QString, paying);
    QFETCH(bool, accepted);
    QFETCH(double, stored);
    QFETCH(double, due);

    QVERIFY(t->exec("update charges set applied = 5 where chid = 9612"));
    // The editor is made directly, without the payment dialog, and gets its values through
    // setValues.
    EditPaymentDialog editor;
    // 5 is the amount already applied, then the memo, then the amount due.
    editor.setValues(5, "memo", due);
    auto *field = child<QLineEdit>(&editor, "paying");
    // The editor opens showing the current applied amount in the locale's format.
    QCOMPARE(field->text(), LocaleAmounts::shown(5));
    // setText replaces the prefilled 5 with the typed case.
    field->setText(paying);
    editor.show();
    dialogButton(&editor, QDialogButtonBox::Ok)->click();
    // An accepted amount closes the editor; a refused one keeps it open with a message.
    QCOMPARE(editor.isVisible(), !accepted);
    QCOMPARE(MsgBox::shownTexts().isEmpty(), accepted);
    if (!accepted) {
        QCOMPARE(MsgBox::shownTexts(), QStringList{"The amount you are paying cannot be greater than the amount due!"});
        return;
    }
    // Starts at -1, so a value that values() never filled in fails the comparison.
    double value = -1;
    QString memo;
    editor.values(value, memo);
    QCOMPARE(value, stored);
    QCOMPARE(memo, QString("memo"));
}

void TestPayment::leavingWithoutStoringPutsAppliedAmountsAndMemosBack_data()
{
    QTest::addColumn<QString>("leave");
    // Each way of leaving is tried once: the Cancel button, the Escape key and the window's close
    // button.
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("window's close button") << "close";
}

void TestPayment::leavingWithoutStoringPutsAppliedAmountsAndMemosBack()
{
    QFETCH(QString, leave);
    // An amount applied before this visit is what it leaves; a memo written in it stays, written at once.
    QVERIFY(t->exec("update charges set applied = 5, memo = 'from May' where chid = 9611"));
    openFor(9600);
    // Water gets 15.5 and a two-line memo during the visit.
    setApplied(9612, LocaleAmounts::typed(15.5, 1), "water\nto check");
    // Rent is applied twice; the memo is set only the second time.
    setApplied(9611, "20");
    setApplied(9611, "30", "kept note");
    // The latest amount and memo are in the table at once, before anything is paid.
    QCOMPARE(fields("applied memo", "charges where chid = 9611"), QString("30.00/kept note"));
    if (leave == "cancel")
        dialogButton(dialog, QDialogButtonBox::Cancel)->click();
    else if (leave == "escape")
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->close();
    QVERIFY(!dialog->isVisible());
    // Leaving without storing asks nothing.
    QCOMPARE(MsgBox::shownTexts(), QStringList());
    // Water goes back to the 0 it had before the visit, while its new memo stays.
    QCOMPARE(fields("applied amt paid memo", "charges where chid = 9612"), QString("0.00/40.00/0.00/water\nto check"));
    // Rent goes back to 5, its amount from before the visit, and keeps the memo written during it.
    QCOMPARE(fields("applied amt paid memo", "charges where chid = 9611"), QString("5.00/800.00/0.00/kept note"));
    QCOMPARE(t->count("trans where tid = 9600"), 0);

    // Reopening loads the 5 that was put back.
    openFor(9600);
    QCOMPARE(label("paymentsApplied"), LocaleAmounts::shown(5));
}

void TestPayment::deletingAPaidChargeIsRefused()
{
    // Charge 9611 was paid 100.00 of its 800.00 by an earlier payment.
    QVERIFY(t->exec("update charges set amt = 700, paid = 100 where chid = 9611"));
    // An earlier payment, trans 9680, of 100 in cash.
    QVERIFY(t->exec("insert into trans (transid, tdate, tid, apid, cash, paytotal, duetotal, applied) values "
                    "(9680, '2021-06-02', 9600, 9601, 100, 100, 840, 100)"));
    // Its payment line points at charge 9611.
    QVERIFY(t->exec("insert into payments (transid, chid, amount, type, fordate, datepaid, accid) values "
                    "(9680, 9611, 100, 'Rent', '2021-06-01', '2021-06-02', 0)"));
    openFor(9600);
    selectCharge(9611);
    // Refused before any question: a question nobody queued an answer for would stop the test.
    clickButton(dialog, "pushButton_2");
    // The message says why the charge cannot be deleted and what to do first.
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Payments have been made on this charge, so it cannot be deleted. "
                                               "Void the payment in the payment history first."});
    QCOMPARE(t->count("charges where chid = 9611"), 1);
    // The charge and its payment line are both still there.
    QCOMPARE(t->count("payments p inner join charges c on c.chid = p.chid where p.transid = 9680"), 1);
    QCOMPARE(grid()->model()->rowCount(), 2);
    // 700 still owed on rent plus 40 water makes 740.
    QCOMPARE(label("totalDue"), LocaleAmounts::shown(740));
}

void TestPayment::oneTimeChargeIsAdded()
{
    openFor(9600);
    // The categories window behind "New..." is the cashbook's.
    t->hub->setCanUseCashbook(true);
    // Queued answer to the "Are you sure" question the editor asks on OK.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    ModalDriver driver;
    QString listTitle;
    // The first queued callback takes the charge editor and presses OK on it.
    driver.ok([](QDialog *editor) {
        QCOMPARE(editor->windowTitle(), QString("Add One Time Charge"));
        // pushButton in the editor is "New...", whose categories list is taken by the callback
        // queued next.
        clickButton(editor, "pushButton");
        child<QComboBox>(editor, "type")->setCurrentText("Laundry");
        auto *amount = child<QLineEdit>(editor, "amount");
        amount->clear();
        QTest::keyClicks(amount, "75");
        // The suite box starts on the tenant's only apartment.
        QCOMPARE(child<QComboBox>(editor, "suite")->currentText(), QString("Elm Court - E-1"));
    });
    // "New..." beside the type opens the categories list.
    driver.cancel([&](QDialog *categories) { listTitle = categories->windowTitle(); });
    // pushButton on the payment dialog opens the one-time charge editor.
    clickButton(dialog, "pushButton");
    QCOMPARE(listTitle, QString("Cashbook Categories"));
    QCOMPARE(driver.stayedOpen, 0);
    // The confirmation is the only message shown.
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Are you sure you want to submit data"});

    QCOMPARE(t->count("charges where tid = 9600 and type = 'Laundry'"), 1);
    QCOMPARE(fields("apid amt origamount applied paid fordate lfd", "charges where tid = 9600 and type = 'Laundry'"),
             QString("9601/75.00/75.00/0.00/0.00/2021-06-10/0"));
    QVERIFY(scalar("select chid from charges where tid = 9600 and type = 'Laundry'").toInt() > 0);
    // The new charge joins the grid as a third row.
    QCOMPARE(grid()->model()->rowCount(), 3);
    QCOMPARE(grid()->model()->index(2, 3).data().toString(), QString("Laundry"));
    // 840 + 75 gives 915 due.
    QCOMPARE(label("totalDue"), LocaleAmounts::shown(915));
}

void TestPayment::oneTimeChargeForAnApartmentLetSinceStart()
{
    // The start-up charge run has put an apartment into a charge row, so the charges model knows
    // the apartments of that moment only.
    QSqlDoubleRelationalTableModel *charges = t->hub->chargesModel();
    // Puts apartment 9601 into column 2 of a new row and reverts it, so nothing is stored.
    QVERIFY(charges->insertRows(charges->rowCount(), 1));
    QVERIFY(XDataSource::setCellValue(charges, 2, charges->rowCount() - 1, 9601));
    charges->revertAll();
    // Apartment 9602 is added after the charges model last saw its apartments.
    QVERIFY(t->exec("insert into apartments (apid, tid, bid, suite, rent, agreeid) values (9602, 9600, 9620, 'E-2', 600, -1)"));

    openFor(9600);
    MsgBox::setNextAnswer(QMessageBox::Yes);
    ModalDriver driver;
    QString type;
    driver.ok([&type](QDialog *editor) {
        child<QLineEdit>(editor, "amount")->setText("20");
        // Picks the apartment the model learned of only after that row was reverted.
        child<QComboBox>(editor, "suite")->setCurrentText("Elm Court - E-2");
        // The type left as the editor opened: on the first category.
        QCOMPARE(child<QComboBox>(editor, "type")->currentIndex(), 0);
        type = child<QComboBox>(editor, "type")->currentText();
    });
    clickButton(dialog, "pushButton");
    QCOMPARE(driver.stayedOpen, 0);
    // The charge is billed to 9602, the apartment picked.
    QCOMPARE(scalar("select apid from charges where tid = 9600 and amt = 20").toInt(), 9602);
    QVERIFY(!type.isEmpty());
    // The charge keeps the type the editor opened on.
    QCOMPARE(scalar("select type from charges where tid = 9600 and amt = 20").toString(), type);
}

void TestPayment::oneTimeChargeRefusals_data()
{
    // The tenant whose dialog is opened.
    QTest::addColumn<int>("tenant");
    // The text put into the editor's amount field.
    QTest::addColumn<QString>("amount");
    // The date the charge is billed for.
    QTest::addColumn<QString>("billed");
    // 0 queues no answer to the confirmation question.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("type"); // the entry of the type box; -1: none, as with no categories at all
    const QString today = ShortDate::toText(QDate(2021, 6, 10));
    // An amount of blanks only counts as blank.
    QTest::newRow("blank amount") << 9600 << "  " << today << 0 << "The amount field cannot be blank" << 0;
    // A date with slashes is refused.
    QTest::newRow("date in another format") << 9600 << "10" << "2021/06/10" << 0
                                            << "The date you have enetered is not valid! Type the date as <today>." << 0;
    // Tenant 9605 has no apartment to bill the charge to.
    QTest::newRow("no apartment to bill") << 9605 << "10" << today << 0 << "Select the suite/apartment the charge is for" << 0;
    // Answering No to the confirmation stores nothing.
    QTest::newRow("not sure") << 9600 << "10" << today << int(QMessageBox::No) << "Are you sure you want to submit data" << 0;
    // An empty message means the driver cancels the editor and nothing is asked.
    QTest::newRow("cancelled") << 9600 << "12" << today << 0 << "" << 0;
    QTest::newRow("no type") << 9600 << "10" << today << 0
                             << "Choose the type of the charge. Add a category with New... if none fits." << -1;
}

void TestPayment::oneTimeChargeRefusals()
{
    QFETCH(int, tenant);
    QFETCH(QString, amount);
    QFETCH(QString, billed);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(int, type);

    const int before = t->count("charges");
    openFor(tenant);
    // A queued answer is needed only for the case that reaches the confirmation.
    if (answer)
        MsgBox::setNextAnswer(QMessageBox::StandardButton(answer));
    const auto fill = [&](QDialog *editor) {
        child<QLineEdit>(editor, "amount")->setText(amount);
        child<QLineEdit>(editor, "fordate")->setText(billed);
        // An index of -1 leaves the type box with nothing chosen.
        child<QComboBox>(editor, "type")->setCurrentIndex(type);
    };
    ModalDriver driver;
    // The cancelled case closes the editor with Cancel, every other case presses OK.
    if (message.isEmpty())
        driver.cancel(fill);
    else
        driver.ok(fill);
    clickButton(dialog, "pushButton");
    // A refused editor stays open until the driver cancels it; either way nothing is left behind.
    QCOMPARE(driver.stayedOpen, message.isEmpty() ? 0 : 1);
    QCOMPARE(shownWithToday(), message.isEmpty() ? QStringList() : QStringList{message});
    // The table holds as many charges as before.
    QCOMPARE(t->count("charges"), before);
    QVERIFY(!t->hub->chargesModel()->isDirty());
    // Tenant 9600 still lists two open charges; tenant 9605 lists its one.
    QCOMPARE(grid()->model()->rowCount(), tenant == 9600 ? 2 : 1);
    // 840 for tenant 9600, or the 30 parking charge for tenant 9605.
    QCOMPARE(label("totalDue"), tenant == 9600 ? LocaleAmounts::shown(840) : LocaleAmounts::shown(30));
}

void TestPayment::deleteAsksFirst()
{
    openFor(9600);
    // With no current row, delete has nothing to act on.
    grid()->setCurrentIndex(QModelIndex());
    clickButton(dialog, "pushButton_2");
    QCOMPARE(MsgBox::shownTexts(), QStringList{"You haven't selected a valid record"});

    MsgBox::clearShown();
    selectCharge(9612);
    // Answering No keeps the charge.
    MsgBox::setNextAnswer(QMessageBox::No);
    clickButton(dialog, "pushButton_2");
    QCOMPARE(t->count("charges where chid = 9612"), 1);

    selectCharge(9612);
    // Water 9612 has no payments, so answering Yes deletes it.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(dialog, "pushButton_2");
    QCOMPARE(t->count("charges where chid = 9612"), 0);
    QCOMPARE(grid()->model()->rowCount(), 1);
    // Only the 800 rent is left due.
    QCOMPARE(label("totalDue"), LocaleAmounts::shown(800));
}

void TestPayment::chargeAhead_data()
{
    // Whether the lease helper runs before the pool bill is set up.
    QTest::addColumn<bool>("leased");
    // An SQL check added to charges, or empty for none.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("message");
    // Rows the grid should show afterwards.
    QTest::addColumn<int>("rows");
    // Two open charges plus two pool charges.
    QTest::newRow("weekly bill up to its end") << true << "" << "" << 4;
    QTest::newRow("no lease, no open bill") << false << "" << "" << 2;
    // The check refuses every Pool row, so nothing is posted and the message is shown.
    QTest::newRow("posting refused") << true << "type <> 'Pool'" << "Error charging ahead. Exception occured" << 2;
}

void TestPayment::chargeAhead()
{
    QFETCH(bool, leased);
    QFETCH(QString, refusal);
    QFETCH(QString, message);
    QFETCH(int, rows);

    // The pool's end is the clerk's, before the lease's.
    if (leased)
        lease("2021-06-30");
    // Pool bill 9650: 15 a time, next due 1 June, ending 10 June, the same day as its clerkend.
    QVERIFY(t->exec("insert into recur (recid, type, amount, latefee, freq, nextdate, startdate, enddate, perday, tid, "
                    "completed, apid, clerkend) values (9650, 'Pool', 15, 0, 5, '2021-06-01', '2021-06-01', '2021-06-10', "
                    "0, 9600, 0, 9601, '2021-06-10')"));
    if (!refusal.isEmpty())
        QVERIFY(t->exec("alter table charges add constraint refuse_ahead check (" + refusal + ")"));
    openFor(9600);
    ModalDriver driver;
    // The asking dialog's spin box is set to 3 before OK.
    driver.ok([](QDialog *ask) { child<QSpinBox>(ask, "spinBox")->setValue(3); });
    // pushButton_3 charges ahead.
    clickButton(dialog, "pushButton_3");
    QCOMPARE(driver.handled, 1);
    QCOMPARE(shownWithToday(), message.isEmpty() ? QStringList() : QStringList{message});

    QCOMPARE(grid()->model()->rowCount(), rows);
    // More than the two open charges means the pool bills were posted.
    const bool posted = rows > 2;
    // Two pool charges of 15 each when posted.
    QCOMPARE(t->count("charges where tid = 9600 and type = 'Pool'"), posted ? 2 : 0);
    // The pool bill then moves on to 15 June and is marked completed; a refused run leaves it at 1
    // June.
    QCOMPARE(scalar("select nextdate from recur where recid = 9650").toDate(), posted ? QDate(2021, 6, 15) : QDate(2021, 6, 1));
    QCOMPARE(scalar("select completed from recur where recid = 9650").toInt(), posted ? 1 : 0);
    // 840 + 2 × 15 gives 870 due.
    QCOMPARE(label("totalDue"), posted ? LocaleAmounts::shown(870) : LocaleAmounts::shown(840));
}

// A visitor's parking permit charged on the day the parking bill falls due is a charge of its own:
// charging ahead still bills that day's parking.
void TestPayment::oneTimeChargeOnADueDayLeavesTheBillItsPeriod()
{
    // Lease to 30 June 2022, so the parking bill has a lease to run within.
    lease("2022-06-30");
    // Parking of 45 a time, next due 1 July 2021.
    QVERIFY(t->exec("insert into recur (recid, type, amount, latefee, freq, nextdate, startdate, enddate, perday, tid, "
                    "completed, apid) values (9650, 'Parking', 45, 0, 3, '2021-07-01', '2021-07-01', '2022-06-30', 0, "
                    "9600, 0, 9601)"));
    openFor(9600);
    MsgBox::setNextAnswer(QMessageBox::Yes);
    ModalDriver driver;
    // The one-time parking charge of 20 is billed for 1 July, the day the parking bill falls due.
    driver.ok([](QDialog *editor) {
        child<QComboBox>(editor, "type")->setCurrentText("Parking");
        for (const auto &field : {qMakePair(QByteArray("amount"), QString("20")),
                                  qMakePair(QByteArray("fordate"), ShortDate::toText(QDate(2021, 7, 1)))}) {
            auto *edit = child<QLineEdit>(editor, field.first.constData());
            edit->clear();
            typeText(edit, field.second);
        }
    });
    // The second queued callback answers the charge-ahead question with 1.
    driver.ok([](QDialog *ask) { child<QSpinBox>(ask, "spinBox")->setValue(1); });
    // The one-time charge goes in first, then charging ahead runs.
    clickButton(dialog, "pushButton");
    clickButton(dialog, "pushButton_3");
    QCOMPARE(driver.stayedOpen, 0);
    // Both charges exist for 1 July: the one-time 20 and the billed 45.
    QCOMPARE(scalar("select list(cast(origamount as numeric(12, 2)), ' ') from (select origamount from charges "
                    "where tid = 9600 and type = 'Parking' and fordate = '2021-07-01' order by origamount)")
                 .toString(),
             QString("20.00 45.00"));
    // The parking bill moves on to 1 August, past the day it billed.
    QCOMPARE(scalar("select nextdate from recur where recid = 9650").toDate(), QDate(2021, 8, 1));
}

// On a German desktop the clerk types only what is paid and the cash; the fields left alone are no
// payment, not a refusal.
void TestPayment::commaDesktopPaysWithOnlyCashTyped()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    openFor(9600);
    // Untouched amount fields start at zero, written the German way.
    QCOMPARE(child<QLineEdit>(dialog, "check")->text(), QString("0,00"));
    QCOMPARE(label("paying"), QString("0,00"));
    // "40,00" is read as 40 on a German desktop.
    setApplied(9612, "40,00");
    pay("cash", "40,00");
    pressOk();
    QCOMPARE(MsgBox::shownTexts(), QStringList());
    QVERIFY(!dialog->isVisible());
    // The check and card fields left at zero are stored as 0.00, with 40 paid in cash.
    QCOMPARE(fields("paytotal cash mycheck ccard", "trans where tid = 9600"), QString("40.00/40.00/0.00/0.00"));
    // Water 9612 is paid off: 0 owed and 40 paid.
    QCOMPARE(fields("amt paid", "charges where chid = 9612"), QString("0.00/40.00"));
}

VELLORAN_TEST_MAIN(TestPayment)
#include "tst_payment.moc"
