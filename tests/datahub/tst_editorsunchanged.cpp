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

#include <QTableView>

#include <memory>

// Every record editor opened on a stored record and left with OK, nothing touched: not one row of the
// office changes, whatever the record holds.
class TestEditorsUnchanged : public QObject
{
    Q_OBJECT

private slots:
    void okWithNothingChangedWritesNothing_data();
    void okWithNothingChangedWritesNothing();
};

namespace {

// The row of `view` whose `column` holds `key` made current, then double-clicked.
void doubleClickRow(QTableView *view, int column, int key)
{
    selectRow(view, column, key, 1);
    QVERIFY(view->currentIndex().isValid());
    emit view->doubleClicked(view->currentIndex());
}

} // namespace

void TestEditorsUnchanged::okWithNothingChangedWritesNothing_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    // A list of the editor opened inside it, and the row opened there.
    QTest::addColumn<QString>("inner");
    QTest::addColumn<int>("innerKey");
    QTest::addColumn<QStringList>("office");

    const QString html = QStringLiteral("'<b>Bites</b>  strangers;  feed 2x' || ascii_char(10) || 'second line'");
    QTest::newRow("owner") << "owners" << 1 << "" << 0 << QStringList();
    QTest::newRow("building") << "buildings" << 1 << "" << 0 << QStringList();
    QTest::newRow("apartment whose bill names a missing frequency")
        << "apartments" << 1 << "" << 0
        << QStringList{"update recur set freq = 9700 where recid = (select min(recid) from recur where apid = 1)"};
    QTest::newRow("tenant whose card type was deleted")
        << "tenants" << 2 << "" << 0 << QStringList{"delete from ccards where name = 'American Express'"};
    QTest::newRow("vehicle") << "tenants" << 1 << "tableView" << 1 << QStringList();
    QTest::newRow("pet with a comment that looks like HTML")
        << "tenants" << 2 << "tableView_2" << 1 << QStringList{"update pets set comments = " + html + " where petid = 1"};
    QTest::newRow("occupant with a comment that looks like HTML")
        << "tenants" << 3 << "tableView_3" << 1
        << QStringList{"update occupants set comments = " + html + " where occid = 1"};
    const QString entry = QStringLiteral("insert into cashbook (accid, tdate, catid, description, expense, income, vid, "
                                         "apid, comments) values (9990, '2026-03-01', 1, 'Leak', 120, 0, %1, 1, %2)");
    QTest::newRow("cashbook entry of the second of two namesake vendors")
        << "cashbook" << 9990 << "" << 0
        << QStringList{"insert into vendors (vid, name) values (9901, 'Quickfix Plumbing')", entry.arg(9901).arg(html)};
    QTest::newRow("cashbook entry whose vendor is gone") << "cashbook" << 9990 << "" << 0
                                                         << QStringList{entry.arg(424242).arg("''")};
    QTest::newRow("cashbook entry whose category changed type")
        << "cashbook" << 217 << "" << 0 << QStringList{"update categories set type = 1 where catid = 9"};
    QTest::newRow("category with entries") << "categories" << 9 << "" << 0 << QStringList();
    QTest::newRow("frequency") << "frequencies" << 9700 << "" << 0
                               << QStringList{"insert into frequency (freqid, name, description, days) values "
                                              "(9700, 'Every 10 Days', 'Cleaning', 10)"};
    QTest::newRow("vendor") << "vendors" << 1 << "" << 0 << QStringList();
    QTest::newRow("equipment") << "equipment" << 1 << "" << 0 << QStringList();
    QTest::newRow("maintenance item") << "maintenance" << 1 << "" << 0 << QStringList();
    QTest::newRow("reminder") << "reminders" << 1 << "" << 0 << QStringList();
    QTest::newRow("to-do item") << "todo" << 1 << "" << 0 << QStringList();
    QTest::newRow("user") << "users" << 2 << "" << 0 << QStringList();
    QTest::newRow("applied amount") << "payment" << 21 << "" << 0 << QStringList();
    QTest::newRow("one-time charge") << "onetime" << 3 << "" << 0 << QStringList();
}

void TestEditorsUnchanged::okWithNothingChangedWritesNothing()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(QString, inner);
    QFETCH(int, innerKey);
    QFETCH(QStringList, office);
    Today::set(QDate(2026, 12, 12));
    TestHub t(office);
    QVERIFY(t.opened);
    for (auto grant : {&XDataSource::setCanUseCashbook, &XDataSource::setCanManageApartments,
                       &XDataSource::setCanReceivePayments, &XDataSource::setCanModifyUsers})
        (t.hub->*grant)(true);
    // The equipment page opens on the first apartment listed.
    if (window == "equipment")
        QVERIFY(t.exec(QStringLiteral("update equipments set apid = %1 where id = %2")
                           .arg(t.hub->apartmentsQueryModel()->record(0).value("apid").toInt())
                           .arg(key)));
    const TableSnapshot before(t.copy);

    std::unique_ptr<QWidget> list;
    int keyColumn = 0;
    if (window == "owners")
        list.reset(new OwnersForm(t.hub));
    else if (window == "buildings")
        list.reset(new BuildingsForm(t.hub));
    else if (window == "apartments")
        list.reset(new ApartmentsForm(t.hub, nullptr));
    else if (window == "tenants")
        list.reset(new TenantsForm(t.hub));
    else if (window == "cashbook") {
        list.reset(new CashbookForm(t.hub));
        keyColumn = 8;
    }
    else if (window == "categories")
        list.reset(new CatForm(t.hub));
    else if (window == "frequencies")
        list.reset(new FreqForm(t.hub));
    else if (window == "vendors")
        list.reset(new VendorsForm(t.hub));
    else if (window == "equipment")
        list.reset(new EquipmentForm(t.hub));
    else if (window == "maintenance")
        list.reset(new MaintenanceDialog(t.hub, t.copy.scalar(QStringLiteral("select apid from maintenance where id = %1")
                                                                  .arg(key)).toInt()));
    else if (window == "reminders")
        list.reset(new RemindersForm(t.hub));
    else if (window == "todo")
        list.reset(new ToDoListForm(t.hub));
    else if (window == "users")
        list.reset(new WorkersForm(t.hub));
    else {
        auto *payment = new PaymentDialog(t.hub);
        list.reset(payment);
        payment->loadTenant(window == "payment"
                                ? t.copy.scalar(QStringLiteral("select tid from charges where chid = %1").arg(key)).toInt()
                                : key);
        payment->show();
    }

    ModalDriver driver;
    if (!inner.isEmpty())
        driver.ok([&](QDialog *editor) { doubleClickRow(child<QTableView>(editor, qPrintable(inner)), 0, innerKey); });
    driver.ok();
    for (int i = 0; i < 3; ++i)
        MsgBox::setNextAnswer(QMessageBox::Yes);
    if (window == "onetime")
        clickButton(list.get(), "pushButton");
    else
        doubleClickRow(child<QTableView>(list.get(), "tableView"), keyColumn, key);
    QTRY_COMPARE(driver.handled, inner.isEmpty() ? 1 : 2);
    // Collect Rent is left without paying: the amounts applied in the visit are taken back.
    if (auto *payment = qobject_cast<QDialog *>(list.get()))
        payment->reject();

    QCOMPARE(driver.unexpected, 0);
    QVERIFY2(driver.stayedOpen == 0, qPrintable(MsgBox::shownTexts().join('\n')));
    QStringList changed = TableSnapshot(t.copy).differencesFrom(before);
    // The one-time charge editor only adds: the charge is the one row it may write.
    if (window == "onetime" && changed.size() == 1 && changed.first().startsWith("CHARGES +"))
        changed.clear();
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    Today::reset();
}

VELLORAN_TEST_MAIN(TestEditorsUnchanged)
#include "tst_editorsunchanged.moc"
