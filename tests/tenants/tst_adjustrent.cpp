// The mass rent adjustment on the demonstration office: which rents each scope and mode changes, by how
// much, and that a failure changes nothing.

#include "leasedriver.h"
#include "localeamounts.h"
#include "testhub.h"

#include "base/today.h"
#include "money/chargerun.h"
#include "money/rentadjustment.h"
#include "properties/apartmentsform.h"
#include "tenants/adjustrentdialog.h"

#include <QLineEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>

#include <cmath>

namespace {
// Keyed by apartment or bill id, so two readings of a table compare row by row with QCOMPARE.
typedef QMap<int, double> Values;

// Runs `sql` on the hub's default connection and maps the first column to the second; a query that
// fails yields an empty map.
Values values(const QString &sql)
{
    Values result;
    QSqlQuery q(QSqlDatabase::database());
    q.exec(sql);
    while (q.next())
        result.insert(q.value(0).toInt(), q.value(1).toDouble());
    return result;
}

// The first column of every row, used to tell which apartments or bills a scope takes in.
QSet<int> keys(const QString &sql)
{
    QSet<int> result;
    QSqlQuery q(QSqlDatabase::database());
    q.exec(sql);
    while (q.next())
        result.insert(q.value(0).toInt());
    return result;
}

// A number written in C form ("-12.5") as the clerk types it on his desktop.
QString typed(QString number)
{
    // Default-constructed, so it follows whatever default the dialog reads too: under a comma
    // locale "-12.5" becomes "-12,5".
    const QLocale desktop;
    return number.replace(QLatin1Char('.'), desktop.decimalPoint()).replace(QLatin1Char('-'), desktop.negativeSign());
}

// The day literal of the engine.
QString sqlDay(const QDate &date)
{
    // The quotes are part of the format, so the result stands in a statement as it is.
    return date.toString(QStringLiteral("''yyyy-MM-dd''"));
}

bool pressOk(QDialog *dialog)
{
    // The dialog's result starts as Rejected, so a refused OK reads as false here.
    dialogButton(dialog, QDialogButtonBox::Ok)->click();
    return dialog->result() == QDialog::Accepted;
}

// What a progress dialog said, and the cursor, when it came on screen.
struct ShownWatch : QObject
{
    QStringList shown;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the application, the filter sees every object's events and keeps only a
        // progress dialog's Show.
        if (auto *dialog = qobject_cast<QProgressDialog *>(watched); dialog && event->type() == QEvent::Show)
            shown << dialog->labelText() + (QApplication::overrideCursor() ? " (waiting)" : "");
        // False lets the event go on to the dialog, so showing it is not disturbed.
        return false;
    }
};
// Indexed by the scope number the tests pass: 0 all apartments, 1 a tenant, 2 a building, 3 one
// apartment.
const char *const scopeRadios[] = {"adjustApartments", "adjustTenant", "adjustBuilding", "adjustSelApartment"};
} // namespace

// Every test runs on a TestHub made in init and deleted in cleanup, so each data row starts from
// the demonstration office as delivered.
class TestAdjustRent : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void changesExactlyTheRowsInScope_data();
    void changesExactlyTheRowsInScope();
    void bothValuesZeroWritesNothing();
    void aChoiceIsNeededAndGoesWithItsScope();
    void aValueIsNeeded();
    void failingStatementLeavesEveryRent();
    void resultsAreRoundedToTheCentAndAsked_data();
    void resultsAreRoundedToTheCentAndAsked();
    void belowZeroIsRefused();
    void decimalCommaOfTheDesktopIsRead();
    void unreadableValueIsRefused();
    void countsTheRunningRentOfCurrentLeasesAlone();
    void chargesAndLeaseFollowTheNewRent_data();
    void chargesAndLeaseFollowTheNewRent();
    void percentIsAppliedAsTyped_data();
    void percentIsAppliedAsTyped();

private:
    // Checks the scope's radio and, for all but all apartments, picks the row with that key.
    void chooseScope(AdjustRentDialog &dialog, int scope, int key);

    // Owned by the test: made in init, deleted and nulled in cleanup.
    TestHub *t = nullptr;
};

void TestAdjustRent::init()
{
    t = new TestHub;
    QVERIFY(t->opened);
    // A rent bill typed in capitals is a rent bill too.
    QVERIFY(t->exec("update recur set type = 'RENT' where recid = 3"));
}

void TestAdjustRent::cleanup()
{
    delete t;
    t = nullptr;
}

void TestAdjustRent::chooseScope(AdjustRentDialog &dialog, int scope, int key)
{
    // Checking the radio first is what enables the picker that the button opens for that scope.
    child<QRadioButton>(&dialog, scopeRadios[scope])->setChecked(true);
    if (scope == 0)
        return;
    // The key column of the tenant, building and apartment pickers.
    const int keyColumn = scope == 1 ? 0 : scope == 2 ? 10 : 1;
    // The picker is modal, so the click below waits inside it while the driver chooses the row by
    // key, in column 2, and presses OK.
    ModalDriver driver;
    driver.ok([&](QDialog *picker) { selectRow(child<QTableView>(picker, "tableView"), keyColumn, key, 2); });
    clickButton(&dialog, "pushButton");
    // Exactly one picker came and OK closed it; the code field then shows the choice.
    QCOMPARE(driver.handled, 1);
    QCOMPARE(driver.stayedOpen, 0);
    QVERIFY(!child<QLineEdit>(&dialog, "code")->text().isEmpty());
}

// Each scope gets three rows: apartment rents alone by percent, current rent bills alone by an
// amount with cents, and both lowered by a percent, so each scope meets each target and each kind
// of increase.
void TestAdjustRent::changesExactlyTheRowsInScope_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("apartments");
    QTest::addColumn<QString>("bills");
    QTest::addColumn<QString>("apply");
    QTest::addColumn<bool>("byAmount");
    QTest::addColumn<QString>("value");

    const struct {
        const char *name;
        int scope;
        int key;
        const char *where;
        const char *billWhere;
    } scopes[] = {
        {"all", 0, -1, "", ""},
        {"tenant", 1, 1, " where tid = 1", " and r.tid = 1"},
        {"building", 2, 1, " where bid = 1", " and r.apid in (select apid from apartments where bid = 1)"},
        {"apartment", 3, 2, " where apid = 2", " and r.apid = 2"},
    };
    for (const auto &s : scopes) {
        // An empty string in a row means the adjustment leaves apartment rents alone.
        const QString apartments = QStringLiteral("select apid from apartments") + s.where;
        // The rent that still runs under each apartment's lease: a lease that has run to its end charges
        // no more, whatever its rent.
        const QString bills = QStringLiteral("select r.recid from recur r join apartments a on a.apid = r.apid join "
                                             "agreements g on g.rid = a.agreeid where lower(r.type) = 'rent' and "
                                             "r.tid = g.tid and r.completed = 0")
                              + s.billWhere;
        // The name reads "scope, target, value"; its columns give the apply radio, by amount or
        // not, and the value in C form.
        QTest::newRow(qPrintable(QStringLiteral("%1, future rates, 3 percent").arg(s.name)))
            << s.scope << s.key << apartments << QString() << "applyFuture" << false << "3";
        QTest::newRow(qPrintable(QStringLiteral("%1, rent bills, amount with cents").arg(s.name)))
            << s.scope << s.key << QString() << bills << "applyCurrent" << true << "12345.67";
        QTest::newRow(qPrintable(QStringLiteral("%1, both, lowered by 10 percent").arg(s.name)))
            << s.scope << s.key << apartments << bills << "applyBoth" << false << "-10";
    }
}

void TestAdjustRent::changesExactlyTheRowsInScope()
{
    QFETCH(int, scope);
    QFETCH(int, key);
    QFETCH(QString, apartments);
    QFETCH(QString, bills);
    QFETCH(QString, apply);
    QFETCH(bool, byAmount);
    QFETCH(QString, value);

    // Every rent and bill is read before the change, so rows outside the scope can be shown
    // unchanged afterwards.
    const Values rentsBefore = values("select apid, rent from apartments");
    const Values billsBefore = values("select recid, amount from recur");
    const QSet<int> changedApartments = apartments.isEmpty() ? QSet<int>() : keys(apartments);
    const QSet<int> changedBills = bills.isEmpty() ? QSet<int>() : keys(bills);
    // Any scope but all must leave some apartment out, or a scope taken as all would pass
    // unnoticed.
    QVERIFY(changedApartments.size() < rentsBefore.size() || scope == 0);

    AdjustRentDialog dialog(t->hub);
    QCOMPARE(dialog.windowTitle(), QString("Adjust Rental Rate"));
    // Watched before OK, so the one refresh the adjustment sends is counted.
    QSignalSpy refreshed(t->hub, &XDataSource::apartmentsRefresh);
    chooseScope(dialog, scope, key);
    child<QRadioButton>(&dialog, qPrintable(apply))->setChecked(true);
    if (byAmount) {
        child<QRadioButton>(&dialog, "increaseAmount")->setChecked(true);
        // The other field gets a value too, so taking the wrong field would change the results.
        QTest::keyClicks(child<QLineEdit>(&dialog, "amount"), typed(value));
        // Ignored: only the checked kind of increase counts.
        QTest::keyClicks(child<QLineEdit>(&dialog, "percent"), "50");
    } else {
        QTest::keyClicks(child<QLineEdit>(&dialog, "percent"), typed(value));
        QTest::keyClicks(child<QLineEdit>(&dialog, "amount"), "1000");
    }
    // Yes to the question the dialog asks before writing anything.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(pressOk(&dialog));
    QCOMPARE(refreshed.count(), 1);

    const double number = value.toDouble();
    // Every new value is kept to the cent.
    const auto adjusted = [&](double before) {
        // For example 1000 raised 3 percent gives 1030.00, 1325 lowered 10 percent gives 1192.50,
        // and 900.10 plus 12345.67 gives 13245.77.
        return std::round((byAmount ? before + number : before * (number / 100 + 1)) * 100) / 100;
    };
    int apartmentsChanged = 0;
    // Only rows whose value really moves are counted: a rent of 0 stays 0 under any percent and is
    // left out of the question's numbers.
    for (int apid : changedApartments)
        apartmentsChanged += adjusted(rentsBefore.value(apid)) != rentsBefore.value(apid);
    int billsChanged = 0;
    for (int recid : changedBills)
        billsChanged += adjusted(billsBefore.value(recid)) != billsBefore.value(recid);
    // Nothing to change, nothing to ask.
    QCOMPARE(MsgBox::shownTexts().size(), apartmentsChanged + billsChanged == 0 ? 0 : 1);
    // The question names the rows that change, not the rows in scope.
    QVERIFY(MsgBox::shownTexts().join("").startsWith(
        apartmentsChanged + billsChanged == 0 ? QString()
                                              : QStringLiteral("This will change the rent of %1 apartment(s) and the "
                                                               "amount of %2 rent bill(s) by ")
                                                    .arg(apartmentsChanged)
                                                    .arg(billsChanged)));
    const Values rentsAfter = values("select apid, rent from apartments");
    for (auto it = rentsBefore.constBegin(); it != rentsBefore.constEnd(); ++it) {
        const double expected = changedApartments.contains(it.key()) ? adjusted(it.value()) : it.value();
        // The key of a row that differs is printed, so a failure names the apartment.
        QVERIFY2(qFuzzyCompare(rentsAfter.value(it.key()), expected), qPrintable(QString::number(it.key())));
    }
    const Values billsAfter = values("select recid, amount from recur");
    for (auto it = billsBefore.constBegin(); it != billsBefore.constEnd(); ++it) {
        const double expected = changedBills.contains(it.key()) ? adjusted(it.value()) : it.value();
        QVERIFY2(qFuzzyCompare(billsAfter.value(it.key()), expected), qPrintable(QString::number(it.key())));
    }
    // What another connection sees: the change was committed.
    if (!changedBills.isEmpty()) {
        // Any changed bill will do: the set's order does not matter.
        const int recid = *changedBills.constBegin();
        QVERIFY(qFuzzyCompare(t->copy.scalar(QStringLiteral("select amount from recur where recid = %1").arg(recid)).toDouble(),
                              adjusted(billsBefore.value(recid))));
    }
}

// With 0 as the amount and nothing in the percent field, OK is accepted, yet no question is asked,
// no refresh is sent and no rent moves.
void TestAdjustRent::bothValuesZeroWritesNothing()
{
    const Values rents = values("select apid, rent from apartments");
    AdjustRentDialog dialog(t->hub);
    QSignalSpy refreshed(t->hub, &XDataSource::apartmentsRefresh);
    QTest::keyClicks(child<QLineEdit>(&dialog, "amount"), "0");
    QVERIFY(pressOk(&dialog));
    QCOMPARE(MsgBox::shownTexts(), QStringList());
    QCOMPARE(refreshed.count(), 0);
    QCOMPARE(values("select apid, rent from apartments"), rents);
}

// A tenant scope with nothing chosen is refused. Choosing a tenant and then checking the building
// radio empties the code field, so OK is refused again with the same message and no rent moves.
void TestAdjustRent::aChoiceIsNeededAndGoesWithItsScope()
{
    const QString message = "You haven't selected a valid tenant, apartment, or building.";
    const Values rents = values("select apid, rent from apartments");
    AdjustRentDialog dialog(t->hub);
    QTest::keyClicks(child<QLineEdit>(&dialog, "percent"), "5");
    child<QRadioButton>(&dialog, "adjustTenant")->setChecked(true);
    QVERIFY(!pressOk(&dialog));
    QCOMPARE(MsgBox::shownTexts(), QStringList(message));

    chooseScope(dialog, 1, 1);
    child<QRadioButton>(&dialog, "adjustBuilding")->setChecked(true);
    QVERIFY(child<QLineEdit>(&dialog, "code")->text().isEmpty());
    // The first refusal is cleared, so the comparison below sees only the second.
    MsgBox::clearShown();
    QVERIFY(!pressOk(&dialog));
    QCOMPARE(MsgBox::shownTexts(), QStringList(message));
    QCOMPARE(values("select apid, rent from apartments"), rents);
}

void TestAdjustRent::aValueIsNeeded()
{
    AdjustRentDialog dialog(t->hub);
    // Spaces alone count as no value.
    QTest::keyClicks(child<QLineEdit>(&dialog, "percent"), "  ");
    QVERIFY(!pressOk(&dialog));
    QCOMPARE(MsgBox::shownTexts(),
             QStringList("Enter a valid value into the 'Percentage Increase' or the 'Increase by Amount' fields."));
}

// A million percent multiplies by 10001; the bill at 1e300 goes past the amounts' limit. The whole
// adjustment is refused with a message naming that bill, no refresh is sent, and neither the hub's
// connection nor a fresh one sees any change.
void TestAdjustRent::failingStatementLeavesEveryRent()
{
    // The apartments' new rents are within the books; a rent bill's is not.
    QVERIFY(t->exec("update recur set amount = 1e300 where recid = 1"));
    const Values rents = values("select apid, rent from apartments");
    const Values bills = values("select recid, amount from recur");
    AdjustRentDialog dialog(t->hub);
    QSignalSpy refreshed(t->hub, &XDataSource::apartmentsRefresh);
    child<QRadioButton>(&dialog, "applyBoth")->setChecked(true);
    // setText puts the whole number in at once.
    child<QLineEdit>(&dialog, "percent")->setText("1000000");
    QVERIFY(!pressOk(&dialog));
    QCOMPARE(MsgBox::shownTexts(), QStringList(QStringLiteral("Error Adjusting rent: the rent bill of Maple Court - 101 "
                                                              "would be larger than the books can hold: amounts go up to "
                                                              "%1. Nothing was changed.")
                                                   .arg(LocaleAmounts::grouped(99999999999.99))));
    QCOMPARE(refreshed.count(), 0);
    QCOMPARE(values("select apid, rent from apartments"), rents);
    QCOMPARE(values("select recid, amount from recur"), bills);
    // Read again on a connection of its own, so nothing was committed behind the hub's view.
    QCOMPARE(t->copy.scalar("select rent from apartments where apid = 1").toDouble(), rents.value(1));
}

void TestAdjustRent::resultsAreRoundedToTheCentAndAsked_data()
{
    // Answers go to the one question the dialog asks before writing.
    QTest::addColumn<int>("answer"); // NoButton: Return, the question's default
    QTest::addColumn<QString>("percent");
    QTest::addColumn<double>("would");
    QTest::addColumn<bool>("taken");
    // 1325 * 1.033 is 1368.725: the clerk must be able to pay it exactly.
    QTest::newRow("confirmed") << int(QMessageBox::Yes) << "3.3" << 1368.73 << true;
    QTest::newRow("declined") << int(QMessageBox::No) << "3.3" << 1368.73 << false;
    // Return takes the question's default. It accepts a change that stays between half and double
    // of 1325 and declines one beyond, as the rows below show.
    QTest::newRow("Return, 3.3 percent more") << int(QMessageBox::NoButton) << "3.3" << 1368.73 << true;
    // 1325 * 2 is 2650: exactly double, still within the bound, so taken.
    QTest::newRow("Return, doubled") << int(QMessageBox::NoButton) << "100" << 2650.0 << true;
    // 1325 * 2.005 is 2656.625, kept as 2656.63: above double, so the default declines it.
    QTest::newRow("Return, more than doubled") << int(QMessageBox::NoButton) << "100.5" << 2656.63 << false;
    QTest::newRow("Return, half") << int(QMessageBox::NoButton) << "-50" << 662.5 << true;
    // 1325 * 0.495 is 655.875, kept as 655.88: below half, so the default declines it.
    QTest::newRow("Return, below half") << int(QMessageBox::NoButton) << "-50.5" << 655.88 << false;
}

void TestAdjustRent::resultsAreRoundedToTheCentAndAsked()
{
    QFETCH(int, answer);
    QFETCH(QString, percent);
    QFETCH(double, would);
    QFETCH(bool, taken);
    // Maple Court 103, whose lease runs into next year: its rent bill has periods left to charge.
    QVERIFY(t->exec("update apartments set rent = 1325 where apid = 3"));
    QVERIFY(t->exec("update recur set amount = 1325 where recid = 4"));
    AdjustRentDialog dialog(t->hub);
    chooseScope(dialog, 3, 3);
    child<QRadioButton>(&dialog, "applyBoth")->setChecked(true);
    QTest::keyClicks(child<QLineEdit>(&dialog, "percent"), typed(percent));
    // The question's totals cover the apartment's rent plus each of these bills, all at 1325: with
    // one bill, 2650 in all becomes 2737.46 at 3.3 percent.
    const int bills = t->count("recur where apid = 3 and lower(type) = 'rent'");
    MsgBox::setNextAnswer(QMessageBox::StandardButton(answer));
    QCOMPARE(pressOk(&dialog), taken);
    // The warning sentence is added when the new value passes 2650 or falls under 662.5, double
    // and half of 1325.
    QCOMPARE(MsgBox::shownTexts(), QStringList(QStringLiteral("This will change the rent of 1 apartment(s) and the "
                                                              "amount of %1 rent bill(s) by %2 %: from %3 in all to %4.%5 "
                                                              "Do you want to continue?")
                                                   .arg(bills)
                                                   .arg(typed(percent), LocaleAmounts::grouped(1325.0 * (bills + 1)),
                                                        LocaleAmounts::grouped(would * (bills + 1)),
                                                        would > 2650 || would < 662.5
                                                            ? " Some of them would more than double or fall below half."
                                                            : "")));
    // A declined question leaves both the rent and bill 4 at 1325.
    const double expected = taken ? would : 1325.0;
    QCOMPARE(t->copy.scalar("select rent from apartments where apid = 3").toDouble(), expected);
    QCOMPARE(t->copy.scalar("select amount from recur where recid = 4").toDouble(), expected);
}

// 5000 less on every rent and bill would bring some of them below zero, so OK is refused and
// nothing changes.
void TestAdjustRent::belowZeroIsRefused()
{
    const Values rents = values("select apid, rent from apartments");
    const Values bills = values("select recid, amount from recur");
    AdjustRentDialog dialog(t->hub);
    QSignalSpy refreshed(t->hub, &XDataSource::apartmentsRefresh);
    child<QRadioButton>(&dialog, "applyBoth")->setChecked(true);
    child<QRadioButton>(&dialog, "increaseAmount")->setChecked(true);
    QTest::keyClicks(child<QLineEdit>(&dialog, "amount"), typed("-5000"));
    QVERIFY(!pressOk(&dialog));
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    // Only the end of the refusal is compared; its opening is printed when it fails.
    QVERIFY2(MsgBox::shownTexts().constFirst().endsWith("of the rents and bills below zero. Nothing was changed."),
             qPrintable(MsgBox::shownTexts().constFirst()));
    QCOMPARE(refreshed.count(), 0);
    QCOMPARE(values("select apid, rent from apartments"), rents);
    QCOMPARE(values("select recid, amount from recur"), bills);
    QCOMPARE(t->count("apartments where rent < 0"), 0);
}

void TestAdjustRent::decimalCommaOfTheDesktopIsRead()
{
    QVERIFY(t->exec("update apartments set rent = 1000 where apid = 2"));
    // The default as it was, put back once the dialog is gone.
    const QLocale kept;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        AdjustRentDialog dialog(t->hub);
        chooseScope(dialog, 3, 2);
        // Typed as the German desktop writes it; 1000 raised 2.5 percent gives 1025.
        QTest::keyClicks(child<QLineEdit>(&dialog, "percent"), "2,5");
        MsgBox::setNextAnswer(QMessageBox::Yes);
        QVERIFY(pressOk(&dialog));
    }
    QLocale::setDefault(kept);
    QCOMPARE(t->copy.scalar("select rent from apartments where apid = 2").toDouble(), 1025.0);
}

void TestAdjustRent::unreadableValueIsRefused()
{
    const Values rents = values("select apid, rent from apartments");
    AdjustRentDialog dialog(t->hub);
    // What the validator lets stand while a number is still being typed.
    child<QLineEdit>(&dialog, "percent")->setText("1e");
    // "1e" passes the field's validator but is no number, so OK is refused with the message below.
    QVERIFY(!pressOk(&dialog));
    QCOMPARE(MsgBox::shownTexts(), QStringList("The value in the 'Percentage Increase' field is not a number."));
    QCOMPARE(values("select apid, rent from apartments"), rents);
}

// After a turnover at Maple Court 101 (Amelia's lease deleted, Juniper's made) and the lease of Maple
// Court 103 deleted, current leases get 25.00 more: the count is one rent for each current lease that
// still runs, and Amelia's stopped bill and the deleted lease's keep their amounts.
void TestAdjustRent::countsTheRunningRentOfCurrentLeasesAlone()
{
    // The tenth of the month the office was made in.
    const QDate made = t->copy.madeOn();
    // The 1st of the month after the office's; the next line makes today the 10th of the office's
    // own month.
    const QDate nextMonth = QDate(made.year(), made.month(), 1).addMonths(1);
    Today::set(nextMonth.addMonths(-1).addDays(9));
    // A lease ending this month has charged its last rent on the 1st: nothing of it is left to adjust.
    const int running = t->count("apartments a join agreements g on g.rid = a.agreeid where g.leaseend >= " + sqlDay(nextMonth));
    // LeaseDriver writes whatever went wrong into `broken`, which is checked once the form is
    // gone.
    LeaseDays days;
    days.load();
    QStringList broken;
    LeaseDriver lease(t->hub, days, broken);
    {
        // The form lives only as long as the lease steps need it.
        ApartmentsForm form(t->hub, nullptr);
        // Apartment 1's lease terms, kept before the lease is deleted and reused, with new dates
        // and rent, for tenant 36's lease.
        QSqlRecord terms = LeaseDriver::leaseOf(1);
        QVERIFY(lease.deleteLease(form, 1, terms.value(QStringLiteral("rid")).toInt()));
        QVERIFY(lease.giveApartment(form, 1, 36));
        for (const char *date : {"firstdue", "leasestart", "movein", "nextdate"})
            terms.setValue(QLatin1String(date), nextMonth);
        // The new lease runs one year from the 1st of next month, ending the day before.
        terms.setValue(QStringLiteral("leaseend"), nextMonth.addYears(1).addDays(-1));
        terms.setValue(QStringLiteral("rent"), 1200.0);
        QVERIFY(lease.makeLease(form, 1, terms));
        // Apartment 3's lease goes as well, so its bill 4 must keep its amount.
        QVERIFY(lease.deleteLease(form, 3, LeaseDriver::leaseOf(3).value(QStringLiteral("rid")).toInt()));
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
    const Values before = values("select recid, amount from recur");
    AdjustRentDialog dialog(t->hub);
    child<QRadioButton>(&dialog, "applyCurrent")->setChecked(true);
    child<QRadioButton>(&dialog, "increaseAmount")->setChecked(true);
    QTest::keyClicks(child<QLineEdit>(&dialog, "amount"), "25");
    // Messages from the lease steps are cleared, so only the adjustment's question is counted.
    MsgBox::clearShown();
    MsgBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(pressOk(&dialog));
    // Reset before the checks, since a failed QCOMPARE returns at once and would leave the set day
    // behind.
    Today::reset();
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    // Only bills are applied, so 0 apartments. The new lease at 101 takes the place of the deleted
    // one in the running count, while the deleted lease of 103 leaves it: running less one.
    QVERIFY(MsgBox::shownTexts().constFirst().startsWith(
        QStringLiteral("This will change the rent of 0 apartment(s) and the amount of %1 rent bill(s) by ").arg(running - 1)));
    const Values after = values("select recid, amount from recur");
    int changed = 0;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        changed += after.value(it.key()) != it.value();
    QCOMPARE(changed, running - 1);
    // The stopped bill 1 keeps 1150 and the deleted lease's bill 4 keeps 1325, while the new
    // lease's 1200 rent becomes 1225.
    QCOMPARE(after.value(1), 1150.0);
    QCOMPARE(after.value(4), 1325.0);
    QCOMPARE(t->copy.scalar("select amount from recur where tid = 36 and apid = 1 and leaserent = 1").toDouble(), 1225.0);
}

void TestAdjustRent::chargesAndLeaseFollowTheNewRent_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<bool>("byAmount");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("leasesAdded");
    QTest::newRow("Maple Court, 25.50 more") << 2 << true << "25.50" << 0;
    QTest::newRow("Maple Court 101, 10 percent less") << 3 << false << "-10" << 0;
    // Seventy more leases make the adjustment large enough to show a progress dialog under the
    // wait cursor; the smaller rows show none.
    QTest::newRow("every apartment and seventy more leases, 3 percent") << 0 << false << "3" << 70;
}

// The month after the office was made (January of an office made in December) has fallen due when the
// rents change on its 10th: it is charged under the old rent, and the month after it, charged by the run
// of its 10th, under the new one, which is the rent the lease window shows and the lease's record keeps.
// A large adjustment is counted under the wait cursor.
void TestAdjustRent::chargesAndLeaseFollowTheNewRent()
{
    QFETCH(int, scope);
    QFETCH(bool, byAmount);
    QFETCH(QString, value);
    QFETCH(int, leasesAdded);
    const QDate made = t->copy.madeOn();
    const QDate first = QDate(made.year(), made.month(), 1).addMonths(1);
    const QDate second = first.addMonths(1);
    const QString leaseEnd = sqlDay(first.addYears(1).addDays(-1));
    // Adds ids from 1000 up to 999 + leasesAdded for tenant 1: each gets an apartment, an
    // agreement at 900, a history row and a running rent bill first due on `first`. With
    // leasesAdded 0 the loop never runs.
    QVERIFY(t->exec(QStringLiteral("execute block as declare i integer = 1000; begin while (i < %1) do begin insert into apartments "
                                   "(apid, agreeid, tid) values (:i, :i, 1); insert into agreements (rid, tid, apid, rent, leaseend) "
                                   "values (:i, 1, :i, 900, %2); insert into leasehistory (rid, apid, tid, firstpay, leaseend, "
                                   "rent, freq) values (:i, :i, 1, %3, %2, 900, 3); insert into recur (recid, type, "
                                   "amount, freq, nextdate, tid, completed, apid, rid, leaserent) values (:i, 'Rent', 900, 3, "
                                   "%3, 1, 0, :i, :i, 1); i = i + 1; end end")
                        .arg(1000 + leasesAdded)
                        .arg(leaseEnd, sqlDay(first))));
    // The 10th of `first`: that month has fallen due and is charged at the old rent.
    Today::set(first.addDays(9));
    const QString inScope = scope == 0 ? QString() : scope == 2 ? " and a.bid = 1" : " and a.apid = 1";
    // Running rent bills' leases in scope that last to the end of `second`'s month, mapped from
    // agreement id to the rent before the change.
    const Values rents = values("select g.rid, g.rent from agreements g join apartments a on a.agreeid = g.rid join recur r on "
                                "r.rid = g.rid and r.tid = g.tid and r.leaserent = 1 and r.completed = 0 where g.leaseend >= "
                                + sqlDay(second.addMonths(1).addDays(-1)) + inScope);
    // Charges with a higher id are the ones made from here on.
    const int lastCharge = t->copy.scalar("select max(chid) from charges").toInt();
    AdjustRentDialog dialog(t->hub);
    chooseScope(dialog, scope, 1);
    child<QRadioButton>(&dialog, "applyBoth")->setChecked(true);
    child<QRadioButton>(&dialog, byAmount ? "increaseAmount" : "increasePercentRadio")->setChecked(true);
    // typeText, since the desktop's minus sign may lie beyond ASCII, which keyClicks cannot type.
    typeText(child<QLineEdit>(&dialog, byAmount ? "amount" : "percent"), typed(value));
    MsgBox::setNextAnswer(QMessageBox::Yes);
    ShownWatch watch;
    qApp->installEventFilter(&watch);
    QVERIFY(pressOk(&dialog));
    // A progress dialog shows only for the large row, and only while the wait cursor is on.
    QCOMPARE(watch.shown.join('|'), QString(leasesAdded ? "Adjusting the rents... (waiting)" : ""));
    // Posts what is due by the 10th of `second`; the charges since lastCharge must then be `first`
    // at the old rent and `second` at the new.
    Today::set(second.addDays(9));
    ChargeRun::postDue(nullptr, t->hub);
    for (auto it = rents.constBegin(); it != rents.constEnd(); ++it) {
        // For example 900 raised 3 percent gives 927.00, and 900 plus 25.50 gives 925.50.
        const double rent = std::round((byAmount ? it.value() + value.toDouble() : it.value() * (1 + value.toDouble() / 100)) * 100) / 100;
        const QString lease = QString::number(it.key());
        QCOMPARE(t->copy.scalar("select list(fordate || '=' || cast(origamount as numeric(12, 2)), ' ') from (select fordate, "
                                "origamount from charges where rid = " + lease + " and recid in (select recid from recur where "
                                "leaserent = 1) and chid > " + QString::number(lastCharge) + " order by fordate)").toString(),
                 QStringLiteral("%1=%2 %3=%4")
                     .arg(first.toString(Qt::ISODate))
                     .arg(it.value(), 0, 'f', 2)
                     .arg(second.toString(Qt::ISODate))
                     .arg(rent, 0, 'f', 2));
        // The agreement's rent must be the new one, and a history row of that lease must hold the
        // same rent.
        QCOMPARE(values("select g.rid, g.rent from agreements g join leasehistory h on h.rid = g.rid and h.rent = g.rent "
                        "where g.rid = " + lease).value(it.key()), rent);
    }
    ApartmentsForm form(t->hub, nullptr);
    selectRow(child<QTableView>(&form, "tableView"), 0, 1, 4);
    QString shown;
    ModalDriver driver;
    // The lease window is only read, then cancelled, so nothing is saved from it.
    driver.cancel([&shown](QDialog *lease) { shown = child<QLineEdit>(lease, "rent")->text(); });
    clickButton(&form, "pushButton_11");
    Today::reset();
    // The window writes the rent in the desktop's form, so it is read back with QLocale before it
    // is compared.
    QCOMPARE(QLocale().toDouble(shown), values("select rid, rent from agreements where rid = 1").value(1));
}

void TestAdjustRent::percentIsAppliedAsTyped_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("rent");
    QTest::addColumn<QString>("before");
    // The multiplier is percent / 100 + 1 with six significant digits; the result is rounded to the cent,
    // half a cent away from zero.
    QTest::newRow("2.125 percent: 1.02125") << 2.125 << "1531.8800" << "1500";
    // 1500 * 1.03333 is 1549.995, which rounds away from zero to 1550.00.
    QTest::newRow("3.3333 percent: 1.03333") << 3.3333 << "1550.0000" << "1500";
    // 1500 * 0.97875 is 1468.125, which becomes 1468.13.
    QTest::newRow("2.125 percent less: 0.97875") << -2.125 << "1468.1300" << "1500";
    // 0.0049 percent gives 1.000049, kept as 1.00005; 1500 * 1.00005 is 1500.075, which becomes
    // 1500.08.
    QTest::newRow("0.0049 percent: 1.00005") << 0.0049 << "1500.0800" << "1500";
    // 1.000004 keeps six significant digits as 1.00000, so the rent does not move.
    QTest::newRow("0.0004 percent: 1.00000") << 0.0004 << "1500.0000" << "1500";
    QTest::newRow("12.5 percent: 1.125") << 12.5 << "1687.5000" << "1500";
    // An older file's unrounded amount is adjusted from the decimal it holds, not from its binary cents.
    QTest::newRow("10 percent of 1,221.225") << 10.0 << "1343.3500" << "1221.225";
}

void TestAdjustRent::percentIsAppliedAsTyped()
{
    QFETCH(double, percent);
    QFETCH(QString, rent);
    QFETCH(QString, before);
    // Maple Court 103, whose running rent bill is bill 4, at 1,500 on its lease too, on the office's day:
    // on a later day the bill would otherwise be brought back to its lease's rent before the adjustment.
    Today::set(t->copy.madeOn());
    QVERIFY(t->exec("update apartments set rent = " + before + " where apid = 3"));
    QVERIFY(t->exec("update recur set amount = " + before + " where recid = 4"));
    // The lease's own rent is set to `before` in both tables, so the bill agrees with its lease.
    for (const char *table : {"leasehistory", "agreements"})
        QVERIFY(t->exec(QStringLiteral("update %1 set rent = %2 where rid = (select agreeid from apartments where "
                                       "apid = 3)").arg(QLatin1String(table), before)));
    // RentAdjustment is driven directly, without the dialog: prepare, then apply, each printing
    // its message on failure.
    RentAdjustment adjustment(RentAdjustment::Apartment, 3, RentAdjustment::Both, RentAdjustment::ByPercent, percent);
    QVERIFY2(adjustment.prepare(), qPrintable(adjustment.message()));
    QVERIFY2(adjustment.apply(), qPrintable(adjustment.message()));
    // Cast to a four-place numeric and read as text, so the stored decimal is compared exactly and
    // not as a double.
    const auto stored = [this](const char *sql) {
        return t->copy.scalar(QStringLiteral("select cast(cast((%1) as numeric(14, 4)) as varchar(30)) from rdb$database")
                                  .arg(QLatin1String(sql)))
            .toString();
    };
    QCOMPARE(stored("select rent from apartments where apid = 3"), rent);
    QCOMPARE(stored("select amount from recur where recid = 4"), rent);
}

// Isolates the environment, with the quick copies unless the build defines durable ones, before
// the application object exists.
VELLORAN_TEST_MAIN(TestAdjustRent)
#include "tst_adjustrent.moc"
