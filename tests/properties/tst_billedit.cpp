// A recurring bill edited on the apartments page of the demonstration office: the bill and what it does to
// its lease are stored together or not at all, and an end the lease would never charge is refused while
// the editor is open. What reached the file is read back with a query of its own.

#include "leasecase.h"

#include "datahub/scopedtransaction.h"
#include "money/leasewrite.h"

class TestBillEdit : public QObject, private LeaseCase
{
    Q_OBJECT

    enum Outcome { Stored, Unsaved, Refused };
    static constexpr int Kept = 9999;

private slots:
    void cleanup() { closeOffice(); }
    void billEditIsWholeOrRefusedInWords_data();
    void billEditIsWholeOrRefusedInWords();
    void endMovedBeforeChargedPeriodsTellsThem_data();
    void endMovedBeforeChargedPeriodsTellsThem();
};

void TestBillEdit::billEditIsWholeOrRefusedInWords_data()
{
    QTest::addColumn<int>("bill"); // 0: a new one
    QTest::addColumn<int>("days"); // the end typed, in days from the lease's end
    QTest::addColumn<QString>("refusing"); // a write the file refuses
    QTest::addColumn<int>("outcome");
    const QString changed = "recur before update as begin if (new.%1 is distinct from old.%1)";
    QTest::newRow("rent: the lease's rent refused") << RentBill << Kept << "leasehistory before update" << int(Unsaved);
    QTest::newRow("rent: the agreement's rent refused") << RentBill << Kept << "agreements before update" << int(Unsaved);
    QTest::newRow("rent's end: its record refused") << RentBill << -60 << "dealtdays before insert" << int(Unsaved);
    QTest::newRow("parking's end: its line's end refused") << ParkingBill << -90 << changed.arg("clerkend") << int(Unsaved);
    QTest::newRow("a new bill: its line refused") << 0 << Kept << changed.arg("addedby") << int(Unsaved);
    QTest::newRow("parking: the bill itself refused") << ParkingBill << Kept << changed.arg("amount") << int(Unsaved);
    QTest::newRow("rent ended two months after the lease") << RentBill << 59 << "" << int(Refused);
    QTest::newRow("parking ended a day after the lease") << ParkingBill << 1 << "" << int(Refused);
    QTest::newRow("a new bill ending after the lease") << 0 << 30 << "" << int(Refused);
    QTest::newRow("parking ended with the lease") << ParkingBill << 0 << "" << int(Stored);
    QTest::newRow("rent ended a month before the lease") << RentBill << -31 << "" << int(Stored);
}

void TestBillEdit::billEditIsWholeOrRefusedInWords()
{
    QFETCH(int, bill);
    QFETCH(int, days);
    QFETCH(QString, refusing);
    QFETCH(int, outcome);
    openOffice();
    QVERIFY(t->opened);
    // Maple Court 101's bills, its lease as the rule and the agreement keep it, what was dealt with, charges.
    const auto state = [this] {
        return scalar("select (select list(recid || ' ' || amount || ' ' || coalesce(enddate, '-') || ' ' || "
                      "coalesce(clerkend, '-') || ' ' || coalesce(addedby, '-')) from recur where apid = 1) || '|' || "
                      "(select list(rid || ' ' || rent || ' ' || freq) from leasehistory where apid = 1) || '|' || "
                      "(select list(rid || ' ' || rent) from agreements where apid = 1) || '|' || (select count(*) "
                      "from dealtdays where apid = 1) || '|' || (select count(*) from charges where apid = 1) from "
                      "rdb$database")
            .toString();
    };
    const QDate leaseEnd = scalar("select leaseend from agreements g join apartments a on a.agreeid = g.rid where a.apid = 1")
                              .toDate();
    // What has fallen due is posted before the editor opens, and stays: the state is read after it.
    QVERIFY(LeaseWrite::postDue(Maple101).ok());
    const QString before = state();
    if (!refusing.isEmpty()) {
        QVERIFY(t->exec("create exception write_refused 'refused'"));
        const QString body = refusing.contains(" as begin ") ? " then exception write_refused; end"
                                                             : " as begin exception write_refused; end";
        QVERIFY(t->exec("create trigger refuse_write for " + refusing + body));
    }
    MsgBox::clearShown();
    selectApartment(Maple101);
    if (bill > 0)
        selectRow(child<QTableView>(form.get(), "tableView_2"), 0, bill, 1);
    ModalDriver driver;
    driver.ok([&](QDialog *editor) {
        if (bill == 0)
            child<QComboBox>(editor, "type")->setCurrentText("Parking");
        retype(editor, "amount", QLocale().toString(1999.0, 'f', 2));
        if (days != Kept)
            retype(editor, "endDate", ShortDate::toText(leaseEnd.addDays(days)));
    });
    if (outcome != Refused)
        MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form.get(), bill > 0 ? "pushButton_6" : "pushButton_5");

    QCOMPARE(driver.stayedOpen, outcome == Refused ? 1 : 0);
    QVERIFY(!ScopedTransaction::anyOpen());
    if (outcome == Stored) {
        QCOMPARE(scalar(QStringLiteral("select enddate from recur where recid = %1").arg(bill)).toDate(),
                 leaseEnd.addDays(days));
        return;
    }
    QCOMPARE(state(), before);
    if (outcome == Refused)
        QCOMPARE(MsgBox::shownTexts(), QStringList(QStringLiteral("The bill's lease ends on %1, and the bill charges "
                                                                  "nothing after that day. Give it an end on or before "
                                                                  "%1, or a later one once a lease that runs longer is "
                                                                  "saved.")
                                                       .arg(ShortDate::toText(leaseEnd))));
    else
        QVERIFY2(MsgBox::shownTexts().join(' ').endsWith("so neither the bill nor its lease was changed."),
                 qPrintable(MsgBox::shownTexts().join(' ')));
}

void TestBillEdit::endMovedBeforeChargedPeriodsTellsThem_data()
{
    QTest::addColumn<int>("bill");
    QTest::addColumn<int>("ahead"); // periods charged ahead first
    QTest::addColumn<int>("endMonth"); // the end typed: the day before the first of this month from the build month
    QTest::addColumn<int>("paid"); // of the periods told, how many were paid
    QTest::addColumn<int>("told"); // months told, from endMonth on
    QTest::addColumn<double>("amount");
    QTest::newRow("parking ended before the month charged and paid") << ParkingBill << 0 << 0 << 1 << 1 << 45.0;
    QTest::newRow("parking ended inside the months charged ahead") << ParkingBill << 2 << 2 << 0 << 1 << 45.0;
    QTest::newRow("rent ended before months charged ahead, one paid") << RentBill << 2 << 1 << 1 << 2 << 1150.0;
    QTest::newRow("parking ended after all it charged") << ParkingBill << 1 << 3 << 0 << 0 << 45.0;
}

// The charges stand (the tenant's debt is his record); the clerk is told each that the new end leaves
// out, paid or owed, in the words a deleted bill's are told in.
void TestBillEdit::endMovedBeforeChargedPeriodsTellsThem()
{
    QFETCH(int, bill);
    QFETCH(int, ahead);
    QFETCH(int, endMonth);
    QFETCH(int, paid);
    QFETCH(int, told);
    QFETCH(double, amount);
    openOffice();
    QVERIFY(t->opened);
    if (ahead > 0)
        chargeAhead(Amelia, ahead);
    QVERIFY(t->exec(QStringLiteral("update charges set paid = origamount, amt = 0 where recid = %1 and fordate >= '%2' "
                                   "and fordate < '%3'")
                        .arg(bill)
                        .arg(month(endMonth).toString(Qt::ISODate), month(endMonth + paid).toString(Qt::ISODate))));
    const QString charged = chargesOf(bill, month(0));
    MsgBox::clearShown();
    const QDate end = month(endMonth).addDays(-1);
    editBill(Maple101, bill, [&](QDialog *editor) { retype(editor, "endDate", ShortDate::toText(end)); });
    QCOMPARE(chargesOf(bill, month(0)), charged);
    const QString money = LocaleAmounts::grouped(amount * told);
    QCOMPARE(MsgBox::shownTexts().filter("has been charged"),
             told == 0 ? QStringList()
                       : QStringList(QStringLiteral("Amelia Carraway has been charged %1 %2 - %3: %4, of which %5 is still "
                                                    "owed. The bill now ends on %6 and charges none of these days.")
                                         .arg(bill == RentBill ? "Rent" : "Parking", ShortDate::toText(month(endMonth)),
                                              ShortDate::toText(month(endMonth + told).addDays(-1)), money,
                                              LocaleAmounts::grouped(amount * (told - paid)), ShortDate::toText(end))));
}

QTEST_MAIN(TestBillEdit)
#include "tst_billedit.moc"
