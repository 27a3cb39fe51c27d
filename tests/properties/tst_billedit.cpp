// A recurring bill edited on the apartments page of the demonstration office: the bill and what it does to
// its lease are stored together or not at all, and an end the lease would never charge is refused while
// the bill's editor is open. What reached the file is read back with a query of its own.

#include "leasecase.h"

#include "datahub/scopedtransaction.h"
#include "money/leasewrite.h"

#include <QLocale>

class TestBillEdit : public QObject, private LeaseCase
{
    Q_OBJECT

private slots:
    void init()
    {
        openOffice();
        QVERIFY(t->opened);
        MsgBox::clearShown();
    }
    void cleanup() { closeOffice(); }

    void billAndLeaseAreStoredTogetherOrNotAtAll_data();
    void billAndLeaseAreStoredTogetherOrNotAtAll();
    void endAfterTheLeasesEndIsRefused_data();
    void endAfterTheLeasesEndIsRefused();

private:
    // Maple Court 101's bills, its lease as the rule and the agreement keep it, and what was dealt with.
    QString billsAndLease()
    {
        return scalar("select (select list(recid || ' ' || cast(amount as numeric(12, 2)) || ' ' || freq || ' ' || "
                      "coalesce(enddate, '-') || ' ' || coalesce(clerkend, '-') || ' ' || coalesce(line, '-'), ', ') "
                      "from recur where apid = 1) || ' | ' || (select list(rid || ' ' || cast(rent as numeric(12, 2)) || "
                      "' ' || freq, ', ') from leasehistory where apid = 1) || ' | ' || (select list(rid || ' ' || "
                      "cast(rent as numeric(12, 2)) || ' ' || freq, ', ') from agreements where apid = 1) || ' | ' || "
                      "(select count(*) from dealtdays where apid = 1) || ' | ' || (select count(*) from charges where "
                      "apid = 1) from rdb$database")
            .toString();
    }
    QDate leaseEnd()
    {
        return scalar("select g.leaseend from agreements g join apartments a on a.agreeid = g.rid where a.apid = 1")
            .toDate();
    }
};

void TestBillEdit::billAndLeaseAreStoredTogetherOrNotAtAll_data()
{
    QTest::addColumn<int>("bill");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("refusing");
    // The amount typed, or the end `months` months before the lease's end.
    QTest::newRow("rent's amount: the lease's rent refused") << RentBill << "amount" << 0 << "leasehistory before update";
    QTest::newRow("rent's amount: the agreement's rent refused") << RentBill << "amount" << 0 << "agreements before update";
    QTest::newRow("rent's end: its record refused") << RentBill << "endDate" << 2 << "dealtdays before insert";
    QTest::newRow("parking's end: its line's end refused")
        << ParkingBill << "endDate" << 3 << "recur before update as begin if (new.clerkend is distinct from old.clerkend)";
    QTest::newRow("a new bill: its line refused")
        << 0 << "amount" << 0 << "recur before update as begin if (new.addedby is distinct from old.addedby)";
    QTest::newRow("parking's amount: the bill itself refused")
        << ParkingBill << "amount" << 0 << "recur before update as begin if (new.amount is distinct from old.amount)";
}

void TestBillEdit::billAndLeaseAreStoredTogetherOrNotAtAll()
{
    QFETCH(int, bill);
    QFETCH(QString, field);
    QFETCH(int, months);
    QFETCH(QString, refusing);
    // What has fallen due is posted before the editor opens, and stays: the state before is read after it.
    QVERIFY(LeaseWrite::postDue(Maple101).ok());
    const QString before = billsAndLease();
    QVERIFY(t->exec("create exception write_refused 'refused'"));
    const QString body = refusing.contains(" as begin ") ? refusing + " then exception write_refused; end"
                                                         : refusing + " as begin exception write_refused; end";
    QVERIFY2(t->exec("create trigger refuse_write for " + body), qPrintable(body));

    selectApartment(Maple101);
    auto *bills = child<QTableView>(form.get(), "tableView_2");
    if (bill > 0)
        selectRow(bills, 0, bill, 1);
    ModalDriver driver;
    driver.ok([&](QDialog *editor) {
        if (bill == 0)
            child<QComboBox>(editor, "type")->setCurrentText("Parking");
        if (field == "amount")
            retype(editor, "amount", QLocale().toString(1999.0, 'f', 2));
        else
            retype(editor, "endDate", ShortDate::toText(leaseEnd().addMonths(-months)));
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form.get(), bill > 0 ? "pushButton_6" : "pushButton_5");
    QCOMPARE(driver.stayedOpen, 0);

    QCOMPARE(billsAndLease(), before);
    QVERIFY(!ScopedTransaction::anyOpen());
    const QStringList told = MsgBox::shownTexts().filter("Unable to submit data");
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.constFirst().endsWith("so neither the bill nor its lease was changed."), qPrintable(told.constFirst()));
    // The list shows what is stored, not what was refused.
    for (int row = 0; row < bills->model()->rowCount(); ++row)
        QVERIFY(bills->model()->index(row, 2).data(Qt::EditRole).toDouble() != 1999.0);
}

void TestBillEdit::endAfterTheLeasesEndIsRefused_data()
{
    QTest::addColumn<int>("bill");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("planted");
    QTest::addColumn<bool>("refused");
    // The end typed `days` after the lease's end; `planted`: the bill holds that end already (typed before
    // ends were checked), and the clerk changes its amount alone.
    QTest::newRow("rent ended two months after the lease") << RentBill << 59 << false << true;
    QTest::newRow("parking ended a day after the lease") << ParkingBill << 1 << false << true;
    QTest::newRow("a new bill ending after the lease") << 0 << 30 << false << true;
    QTest::newRow("parking ended with the lease") << ParkingBill << 0 << false << false;
    QTest::newRow("rent ended a month before the lease") << RentBill << -31 << false << false;
    QTest::newRow("an end after the lease kept as stored") << ParkingBill << 45 << true << false;
}

void TestBillEdit::endAfterTheLeasesEndIsRefused()
{
    QFETCH(int, bill);
    QFETCH(int, days);
    QFETCH(bool, planted);
    QFETCH(bool, refused);
    const QDate end = leaseEnd().addDays(days);
    QVERIFY(end.isValid());
    if (planted)
        QVERIFY(t->exec(QStringLiteral("update recur set enddate = '%1', clerkend = '%1' where recid = %2")
                            .arg(end.toString(Qt::ISODate))
                            .arg(bill)));
    const QString before = billsAndLease();

    selectApartment(Maple101);
    if (bill > 0)
        selectRow(child<QTableView>(form.get(), "tableView_2"), 0, bill, 1);
    const QString refusal = QStringLiteral("The bill's lease ends on %1, and the bill charges nothing after that day. "
                                           "Give it an end on or before %1, or a later one once a lease that runs "
                                           "longer is saved.")
                                .arg(ShortDate::toText(leaseEnd()));
    ModalDriver driver;
    driver.ok([&](QDialog *editor) {
        if (bill == 0)
            child<QComboBox>(editor, "type")->setCurrentText("Parking");
        retype(editor, "amount", QLocale().toString(50.0, 'f', 2));
        if (!planted)
            retype(editor, "endDate", ShortDate::toText(end));
    });
    if (!refused)
        MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form.get(), bill > 0 ? "pushButton_6" : "pushButton_5");

    QCOMPARE(driver.stayedOpen, refused ? 1 : 0);
    if (refused) {
        QCOMPARE(MsgBox::shownTexts(), QStringList(refusal));
        QCOMPARE(billsAndLease(), before);
        return;
    }
    QCOMPARE(MsgBox::shownTexts().filter(QStringLiteral("lease ends")), QStringList());
    QCOMPARE(scalar(QStringLiteral("select enddate from recur where recid = %1").arg(bill)).toDate(), end);
}

QTEST_MAIN(TestBillEdit)
#include "tst_billedit.moc"
