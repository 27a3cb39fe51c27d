#include "tablesnapshot.h"
#include "testhub.h"

#include "datahub/today.h"
#include "datahub/workersform.h"
#include "money/cashbookform.h"
#include "money/catform.h"
#include "money/paymentdialog.h"
#include "properties/apartmentsform.h"
#include "properties/buildingsform.h"
#include "properties/ownersform.h"
#include "tenants/freqform.h"
#include "tenants/tenantsform.h"
#include "upkeep/equipmentform.h"
#include "upkeep/maintenancedialog.h"
#include "upkeep/remindersform.h"
#include "upkeep/todolistform.h"
#include "upkeep/vendorsform.h"

// Every record editor opened on a stored record and left with OK, nothing touched: not one row of the
// office changes, whatever the record holds.
class TestEditorsUnchanged : public QObject
{
    Q_OBJECT

private slots:
    void okWithNothingChangedWritesNothing_data();
    void okWithNothingChangedWritesNothing();
};

// What the records hold beside the demonstration office's: a card type and a bill's frequency since
// deleted, comments that look like HTML, two vendors of one name, an entry whose vendor is gone, an
// expense category turned to income.
static const QStringList office{
    "delete from ccards where name = 'American Express'",
    "update pets set comments = '<b>Bites</b>  strangers;  feed 2x' || ascii_char(10) || 'second line' where petid = 1",
    "update occupants set comments = '<i>Night</i>  shifts' || ascii_char(10) || 'ring twice' where occid = 1",
    "update recur set freq = 9701 where recid = (select min(recid) from recur where apid = 1)",
    "insert into frequency (freqid, name, description, days) values (9700, 'Every 10 Days', 'Cleaning', 10)",
    "insert into vendors (vid, name) values (9901, 'Quickfix Plumbing')",
    "insert into cashbook (accid, tdate, catid, description, expense, vid, apid, comments) values "
    "(9990, '2026-03-01', 1, 'Leak', 120, 9901, 1, '<b>x</b>')",
    "insert into cashbook (accid, tdate, catid, description, expense, vid, apid) values "
    "(9991, '2026-03-02', 1, 'Tap', 12, 424242, 1)",
    "update categories set type = 1 where catid = 9",
};

void TestEditorsUnchanged::okWithNothingChangedWritesNothing_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    // The list of the editor that opens the record inside it, and the record there.
    QTest::addColumn<QString>("inner");
    QTest::addColumn<int>("innerKey");
    QTest::newRow("owner, notes as stored") << "owners" << 1 << "" << 0;
    QTest::newRow("building") << "buildings" << 1 << "" << 0;
    QTest::newRow("apartment without notes, a bill's frequency missing") << "apartments" << 1 << "" << 0;
    QTest::newRow("tenant whose card type was deleted") << "tenants" << 2 << "" << 0;
    QTest::newRow("vehicle") << "tenants" << 1 << "tableView" << 1;
    QTest::newRow("pet, comment looking like HTML") << "tenants" << 2 << "tableView_2" << 1;
    QTest::newRow("occupant, comment looking like HTML") << "tenants" << 3 << "tableView_3" << 1;
    QTest::newRow("cashbook entry, second of two namesake vendors") << "cashbook" << 9990 << "" << 0;
    QTest::newRow("cashbook entry whose vendor is gone") << "cashbook" << 9991 << "" << 0;
    QTest::newRow("cashbook entry whose category changed type") << "cashbook" << 217 << "" << 0;
    QTest::newRow("category with entries") << "categories" << 9 << "" << 0;
    QTest::newRow("frequency") << "frequencies" << 9700 << "" << 0;
    QTest::newRow("vendor") << "vendors" << 1 << "" << 0;
    QTest::newRow("equipment") << "equipment" << 1 << "" << 0;
    QTest::newRow("maintenance item") << "maintenance" << 1 << "" << 0;
    QTest::newRow("reminder") << "reminders" << 1 << "" << 0;
    QTest::newRow("to-do item") << "todo" << 1 << "" << 0;
    QTest::newRow("user") << "users" << 2 << "" << 0;
    QTest::newRow("applied amount, then Collect Rent left") << "payment" << 21 << "" << 0;
    QTest::newRow("one-time charge, which only adds") << "onetime" << 3 << "" << 0;
}

void TestEditorsUnchanged::okWithNothingChangedWritesNothing()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(QString, inner);
    QFETCH(int, innerKey);
    TestHub t(office);
    QVERIFY(t.opened);
    // The to-do list shows the items of the day the office was made.
    Today::set(t.copy.madeOn());
    // The equipment page opens on the first apartment listed.
    QVERIFY(t.exec(QStringLiteral("update equipments set apid = %1 where id = 1")
                       .arg(t.hub->apartmentsQueryModel()->record(0).value("apid").toInt())));
    const QStringList before = tableSnapshot(t.copy);

    const QMap<QString, std::function<QWidget *()>> windows{
        {"owners", [&] { return new OwnersForm(t.hub); }},
        {"buildings", [&] { return new BuildingsForm(t.hub); }},
        {"apartments", [&] { return new ApartmentsForm(t.hub, nullptr); }},
        {"tenants", [&] { return new TenantsForm(t.hub); }},
        {"cashbook", [&] { return new CashbookForm(t.hub); }},
        {"categories", [&] { return new CatForm(t.hub); }},
        {"frequencies", [&] { return new FreqForm(t.hub); }},
        {"vendors", [&] { return new VendorsForm(t.hub); }},
        {"equipment", [&] { return new EquipmentForm(t.hub); }},
        {"maintenance",
         [&] { return new MaintenanceDialog(t.hub, t.copy.scalar("select apid from maintenance where id = 1").toInt()); }},
        {"reminders", [&] { return new RemindersForm(t.hub); }},
        {"todo", [&] { return new ToDoListForm(t.hub); }},
        {"users", [&] { return new WorkersForm(t.hub); }},
    };
    std::unique_ptr<QWidget> list(windows.contains(window) ? windows[window]() : new PaymentDialog(t.hub));
    if (auto *payment = qobject_cast<PaymentDialog *>(list.get())) {
        const QVariant tenant = window == "payment" ? t.copy.scalar("select tid from charges where chid = 21") : key;
        payment->loadTenant(tenant.toInt());
        payment->show();
    }

    // The record made current in a list by its key in `column`, and opened as a double-click opens it.
    const auto open = [](QTableView *view, int column, int key) {
        selectRow(view, column, key, 1);
        emit view->doubleClicked(view->currentIndex());
    };
    ModalDriver driver;
    if (!inner.isEmpty())
        driver.ok([&](QDialog *editor) { open(child<QTableView>(editor, qPrintable(inner)), 0, innerKey); });
    driver.ok();
    for (int i = 0; i < 2; ++i)
        MsgBox::setNextAnswer(QMessageBox::Yes);
    if (window == "onetime")
        clickButton(list.get(), "pushButton");
    else
        open(child<QTableView>(list.get(), "tableView"), window == "cashbook" ? 8 : 0, key);
    // Collect Rent is left without paying.
    if (auto *dialog = qobject_cast<QDialog *>(list.get()))
        dialog->reject();
    // The apartment's bill whose frequency is gone is still listed, for the clerk to mend.
    if (window == "apartments")
        QCOMPARE(child<QTableView>(list.get(), "tableView_2")->model()->index(0, 4).data().toString(),
                 QString("(missing)"));
    QCOMPARE(driver.handled, inner.isEmpty() ? 1 : 2);
    QVERIFY2(driver.stayedOpen == 0, qPrintable(MsgBox::shownTexts().join('\n')));

    QStringList after = tableSnapshot(t.copy);
    QStringList added = after;
    for (const QString &row : before)
        added.removeOne(row);
    // The one-time charge editor only adds: its charge is the one row it may write.
    if (window == "onetime" && added.size() == 1 && added.first().startsWith("CHARGES|"))
        after.removeOne(added.first());
    QCOMPARE(after, before);
    Today::reset();
}

VELLORAN_TEST_MAIN(TestEditorsUnchanged)
#include "tst_editorsunchanged.moc"
