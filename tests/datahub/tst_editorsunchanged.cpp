/*
 * Checks that each record editor, opened on a stored record and confirmed with nothing touched,
 * leaves every table row as it was, and that a change the clerk does make is stored. The data slot
 * builds one row per case: a window, a record key, SQL that plants odd values, and optionally an
 * inner editor, a category rename, a typed change, an expected stored value and an earlier list
 * search. The test builds a hub from the office statements plus the planted ones and snapshots
 * every table. It then opens the window and answers its modal dialogs through ModalDriver handlers
 * registered in order. Finally it either reads back the one stored value or compares a fresh
 * snapshot with the first.
 */
#include "tablesnapshot.h"
#include "testhub.h"

#include "correspondence/emailconfiguredialog.h"
#include "correspondence/lettersdialog.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/workersform.h"
#include "money/moneyfield.h"
#include "money/cashbookform.h"
#include "money/catform.h"
#include "money/paymentdialog.h"
#include "properties/apartmentsform.h"
#include "properties/buildingsform.h"
#include "properties/ownersform.h"
#include "shell/optionsdialog.h"
#include "tenants/freqform.h"
#include "tenants/tenantsform.h"
#include "upkeep/equipmentform.h"
#include "upkeep/maintenancedialog.h"
#include "upkeep/remindersform.h"
#include "upkeep/todolistform.h"
#include "upkeep/vendorsform.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

// Every record editor opened on a stored record and left with OK, nothing touched: not one row of the
// office changes, whatever the record holds (a value off the editor's list, one of two rows of one name,
// a NULL, outer blanks, a third decimal, a date the field does not take). What the clerk does change is
// stored.
class TestEditorsUnchanged : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the one below by name: each row added here runs the test once,
    // with its columns read back by QFETCH.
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

// Column order here must match the order in which the row lambda streams its values.
void TestEditorsUnchanged::okWithNothingChangedWritesNothing_data()
{
    // The window's key in the lambda below picks the factory that builds the list or editor under
    // test.
    QTest::addColumn<QString>("window");
    // The record opened in that window; for "bill", "deposit", "payment" and "onetime" it is read
    // differently further down.
    QTest::addColumn<int>("key");
    // The list of the editor that opens the record inside it, and the record there.
    QTest::addColumn<QString>("inner");
    QTest::addColumn<int>("innerKey");
    // What the record holds beside the office's; a category renamed on its window first ("old|new").
    QTest::addColumn<QStringList>("plant");
    QTest::addColumn<QString>("rename");
    // A change the clerk makes in the (innermost) editor, "field=value" ("#key" picks the entry holding
    // the key), and what the row then holds: "select ...|value". "?field=text": what the field shows.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // A list window searched first ("window|text"), then closed, or left open beside the editor ("|open").
    QTest::addColumn<QString>("searched");
    // The lambda's parameters follow typing convenience, with rename and searched last, but it
    // streams them in column order: plant comes before rename, and rename before typed. So short
    // rows can stop after the key and take empty defaults.
    const auto row = [](const char *name, const char *window, int key, const QStringList &plant = {},
                        const char *inner = "", int innerKey = 0, const char *typed = "", const char *stored = "",
                        const char *rename = "", const char *searched = "") {
        QTest::newRow(name) << window << key << inner << innerKey << plant << rename << typed << stored << searched;
    };
    row("owner, notes as stored", "owners", 1);
    row("building", "buildings", 1);
    // With no plant, this row's apartment keeps the office's bill set to frequency 9701, while the
    // office inserts only 9700. The test later checks that this bill is still listed as
    // "(missing)".
    row("apartment without notes, a bill's frequency missing", "apartments", 1);
    row("tenant whose card type was deleted", "tenants", 2);
    row("vehicle", "tenants", 1, {}, "tableView", 1);
    row("pet, comment looking like HTML", "tenants", 2, {}, "tableView_2", 1);
    row("occupant, comment looking like HTML", "tenants", 3, {}, "tableView_3", 1);
    // Entry 9990 points at vendor 9901, a second vendor named like an existing one. The cashbook
    // list finds it by its key in column 8.
    row("cashbook entry, second of two namesake vendors", "cashbook", 9990);
    row("cashbook entry whose vendor is gone", "cashbook", 9991);
    row("cashbook entry whose category changed type", "cashbook", 217);
    row("category with entries", "categories", 9);
    row("frequency", "frequencies", 9700);
    row("vendor", "vendors", 1);
    row("equipment", "equipment", 1);
    row("maintenance item", "maintenance", 1);
    row("reminder", "reminders", 1);
    row("to-do item", "todo", 1);
    row("user", "users", 2);
    // Key 21 is a charge: the tenant is looked up from charge 21, and Collect Rent is opened on
    // that tenant and then left.
    row("applied amount, then Collect Rent left", "payment", 21);
    // Key 3 is taken as the tenant id for Collect Rent, whose button adds one charge; that one new
    // CHARGES row is tolerated at the end.
    row("one-time charge, which only adds", "onetime", 3);

    const QString namesakeCategory = "insert into categories (catid, name, description, type) values "
                                     "(9801, 'Cleaning', 'Second of one name', 0)";
    const QString namesakeFrequency = "insert into frequency (freqid, name, description, days, sysflag) values "
                                      "(9702, 'Monthly', 'Second of one name', 30, 1)";
    const QString entries = "insert into cashbook (accid, tdate, catid, description, expense, vid, apid) values ";
    // Money columns hold more decimals than the editor shows, for example 12.34567. Opening and
    // saving must not round them to 12.35 in the table.
    row("owner with NULL texts, outer blanks, a fifth decimal", "owners", 1,
        {"update owners set name = null, address = '  22 Bayberry Road  ', manvalue = 12.34567, resvalue = null "
         "where oid = 1"});
    row("building of the second of two owners of one code, NULL and blank-edged texts, a third decimal",
        "buildings", 1,
        {"insert into owners (oid, code, name) values (9601, 'HOLL01', 'Namesake')",
         "update buildings set oid = 9601, manager = null, dat1 = '  wing  ', marketvalue = 12.345 where buildid = 1"});
    // The typed text here only looks: the status combo must show "Boarded Up (as stored)" and the
    // rent field 12.345.
    row("apartment off the status and category lists, rent 12.345, NULL bedrooms and dining", "apartments", 1,
        {"update apartments set status = 'Boarded Up', aptcategory = 'Penthouse', rent = 12.345, bedrooms = null, "
         "dining = null, heating = null, dat1 = '  north wing  ' where apid = 1"},
        "", 0, "?comboBox=Boarded Up (as stored)&?lineEdit_2=12.345");
    // A real change: "Renting" is found by text in comboBox and must be what the row then holds.
    row("apartment status picked from the list", "apartments", 1,
        {"update apartments set status = 'Gone' where apid = 1"},
        "", 0, "comboBox=Renting", "select status from apartments where apid = 1|Renting");
    // Saving a bill brings the lease's rent bill to the lease's terms: that one runs monthly here.
    const QString leaseBill = "update recur set freq = 3 where recid = 1";
    // Key 2 is a recur id. The bill is reached through its apartment and opened with pushButton_6;
    // leaseBill is planted first so the lease bill's own save does not differ from the snapshot.
    row("bill of a type no current category, its frequency gone", "bill", 2,
        {leaseBill, "update recur set type = 'Boat Slip', freq = 9701 where recid = 2"});
    row("bill of the second of two frequencies of one name", "bill", 2,
        {leaseBill, namesakeFrequency, "update recur set freq = 9702 where recid = 2"});
    // "#9702" makes the combo pick the entry whose data is 9702, not the first one showing
    // "Monthly".
    row("bill picked the second of two frequencies of one name", "bill", 2, {leaseBill, namesakeFrequency}, "", 0,
        "freq=#9702", "select freq from recur where recid = 2|9702");
    // The rename "Parking|Parking Fee" happens on the categories window before the snapshot. The
    // bill opened afterwards must still show its old type as stored.
    row("bill of a category renamed on its window", "bill", 2, {leaseBill}, "", 0, "?type=Parking (as stored)", "",
        "Parking|Parking Fee");
    row("cashbook entries of a deleted category, of a namesake, of a third decimal", "cashbook", 9992,
        {entries + "(9992, '2026-03-03', 4343, '  Sweep  ', 30.125, -1, 1)"});
    row("cashbook entry of the second of two categories of one name", "cashbook", 9993,
        {namesakeCategory, entries + "(9993, '2026-03-04', 9801, 'Second', 40, -1, 1)"});
    row("cashbook entry moved to the second of two categories of one name", "cashbook", 9994,
        {namesakeCategory, entries + "(9994, '2026-03-05', 12, 'First', 40, -1, 1)"}, "", 0, "category=#9801",
        "select catid from cashbook where accid = 9994|9801");
    // Checking the income box moves the amount into income. 1221.225 must be stored as the printed
    // cent value, 1221.23.
    row("cashbook entry of a third decimal turned to income, to the cent as printed", "cashbook", 9995,
        {entries + "(9995, '2026-03-06', 1, 'Sink', 1221.225, -1, 1)"}, "", 0, "income=1",
        "select income from cashbook where accid = 9995|1221.23");
    // The deposit is found through its tenant (depid 9950 belongs to tid 1) and opened by
    // double-click in tableView_2.
    row("deposit paid by a method off the list, 12.345, no memo", "deposit", 9950,
        {"insert into deposits (depid, tid, tdate, amount, memo, paymenttype) values "
         "(9950, 1, '2026-03-01', 12.345, null, 'Wire')"},
        "", 0, "?comboBox=Wire (as stored)&?lineEdit_2=12.345");
    // The expiry 1999-12-01 must show as "12/1999" in lineEdit_23.
    row("tenant with a card expiring in 1999, NULL flags and texts, income 12.345", "tenants", 2,
        {"update tenants set ccardexpire = '1999-12-01', active = null, incomeperiod = null, acctype = null, "
         "company = null, dat3 = '  spare  ', income = 12.345 where tid = 2"},
        "", 0, "?lineEdit_23=12/1999");
    row("vehicle with NULL and blank-edged texts", "tenants", 1,
        {"update vehicles set make = ' Honda ', model = null, plate = 'AB 123  ' where vehid = 1"}, "tableView", 1);
    row("pet with blank-edged name, comment ending in a new line", "tenants", 2,
        {"update pets set name = ' Rex ', comments = '  Bites' || ascii_char(10) || 'twice' || ascii_char(10) "
         "where petid = 1"},
        "tableView_2", 1);
    row("occupant with a NULL relationship, blank-edged number, comment ending in a new line", "tenants", 3,
        {"update occupants set relationship = null, ssn = ' 123-45 ', comments = 'ring' || ascii_char(10) "
         "where occid = 1"},
        "tableView_3", 1);
    row("occupant given a relationship, typed with blanks", "tenants", 3, {}, "tableView_3", 1,
        "relationship=  Cousin ", "select relationship from occupants where occid = 1|Cousin");
    row("vendor of a trade off the list, NULL and blank-edged texts", "vendors", 1,
        {"update vendors set contact = null, type = 'BOAT REPAIR', othertype = '  misc  ' where vid = 1"});
    row("equipment with a NULL serial, a blank-edged brand, price 12.345", "equipment", 1,
        {"update equipments set serial = null, brand = '  Acme  ', price = 12.345 where id = 1"});
    row("to-do item of priority 5, no notes", "todo", 1, {"update todo set priority = 5, notes = null where id = 1"});
    // The value after "=" is ignored for buttons: "high=1" just checks the button, and priority 5
    // must then be stored as 3.
    row("to-do item of priority 5 made high", "todo", 1, {"update todo set priority = 5 where id = 1"}, "", 0, "high=1",
        "select priority from todo where id = 1|3");
    // Key 0 is unused here, since the options dialog is always built with -1.
    row("options with a NULL fax and TLS flag, a blank-edged company, a scrambled password", "options", 0,
        {"update setup set textvalue = null where setid = 9", "update setup set flagvalue = null where setid = 18",
         "update setup set textvalue = '  Holloway Trust   ' where setid = 1"});
    row("custom e-mail with a NULL sign-off, saved and closed", "email", 2,
        {"update mail set signoff = null where mailid = 3"});
    // The letter kind itself is passed as the key to LettersDialog.
    row("late rent letter saved and left", "letter", LettersDialog::LateRentLetter);
    row("owner name rid of its blanks", "owners", 1, {"update owners set name = '  Smith' where oid = 1"}, "", 0,
        "lineEdit_2=Smith", "select name from owners where oid = 1|Smith");
    row("user id rid of its blanks", "users", 2, {"update users set id = '  DANA' where wid = 2"}, "", 0, "id=DANA",
        "select id from users where wid = 2|DANA");
    // "^" routes the rename through the button beside the bill's type field instead of the
    // categories window. So the rename block in the test is skipped, and the new name must be both
    // selected and stored.
    row("bill whose category is renamed from its own button", "bill", 2, {leaseBill}, "", 0, "^type=Parking Fee",
        "select type from recur where recid = 2|Parking Fee", "Parking|Parking Fee");
    // "@" marks a date: 2001-02-03 is turned into the text ShortDate shows before it is typed.
    row("maintenance item without an entry date given one", "maintenance", 1,
        {"update maintenance set ldate = null where id = 1"}, "", 0, "date=@2001-02-03",
        "select list(id) from maintenance where ldate = '2001-02-03'|1");
    // The categories window is searched for "Park" and closed before Collect Rent opens. The type
    // Laundry must still be offered, and the newest charge must carry it.
    row("one-time charge of a type the categories' last search left out", "onetime", 3, {}, "", 0, "type=Laundry",
        "select type from charges where chid = (select max(chid) from charges)|Laundry", "", "categories|Park");
    // Here the categories window searched for "Laun" stays open while the bill opens; the bill's
    // type must still read "Parking".
    row("bill of a type left out by the search of the categories open beside it", "bill", 2, {leaseBill}, "", 0,
        "?type=Parking", "", "", "categories|Laun|open");
}

// Each step below depends on the row's strings, so the order matters: plant, rename, snapshot,
// search, open, type, compare.
void TestEditorsUnchanged::okWithNothingChangedWritesNothing()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(QString, inner);
    QFETCH(int, innerKey);
    QFETCH(QStringList, plant);
    QFETCH(QString, rename);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, searched);
    // The hub is built from the office statements followed by the row's plant, so a plant can
    // override office changes.
    TestHub t(office + plant);
    QVERIFY(t.opened);
    // The to-do list shows the items of the day the office was made.
    Today::set(t.copy.madeOn());
    // The equipment page opens on the first apartment listed.
    QVERIFY(t.exec(QStringLiteral("update equipments set apid = %1 where id = 1")
                       .arg(t.hub->apartmentsQueryModel()->record(0).value("apid").toInt())));
    // The record made current in a list by its key in `column`, and opened as a double-click opens it.
    const auto open = [](QTableView *view, int column, int key) {
        // The row whose column holds the key becomes current first; the double-click signal is
        // then sent on that current index.
        selectRow(view, column, key, 1);
        emit view->doubleClicked(view->currentIndex());
    };
    // Rows whose typed change starts with "^" rename from the editor's own button later, so the
    // categories-window rename is skipped for them.
    if (!rename.isEmpty() && !typed.startsWith('^')) {
        CatForm categories(t.hub);
        ModalDriver renaming;
        renaming.ok([&](QDialog *editor) { child<QLineEdit>(editor, "name")->setText(rename.section('|', 1)); });
        // Answers with Yes the question that confirming the rename may raise.
        MsgBox::setNextAnswer(QMessageBox::Yes);
        open(child<QTableView>(&categories, "tableView"), 0,
             t.copy.scalar(QString("select catid from categories where name = '%1'").arg(rename.section('|', 0, 0)))
                 .toInt());
        QCOMPARE(renaming.handled, 1);
        // Either rename path used in the data ends with exactly one category named 'Parking Fee'.
        QCOMPARE(t.copy.scalar("select count(*) from categories where name = 'Parking Fee'").toInt(), 1);
    }
    // Taken after the planting, the equipment move and any rename, so only what the editor under
    // test writes can make the later snapshot differ.
    const QStringList before = tableSnapshot(t.copy);

    // The windows are lists opened on a record. "bill" and "apartments" share ApartmentsForm, and
    // "deposit" and "tenants" share TenantsForm, told apart by the opening steps below. The
    // maintenance dialog is built for the apartment of item 1.
    const QMap<QString, std::function<QWidget *()>> windows{
        {"owners", [&] { return new OwnersForm(t.hub); }},
        {"buildings", [&] { return new BuildingsForm(t.hub); }},
        {"apartments", [&] { return new ApartmentsForm(t.hub, nullptr); }},
        {"bill", [&] { return new ApartmentsForm(t.hub, nullptr); }},
        {"tenants", [&] { return new TenantsForm(t.hub); }},
        {"deposit", [&] { return new TenantsForm(t.hub); }},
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
    // These editors open on their key directly and are run with exec; they do not come from a
    // list.
    const QMap<QString, std::function<QWidget *()>> editors{
        {"options", [&] { return new OptionsDialog(t.hub, -1); }},
        {"email", [&] { return new EmailConfigureDialog(t.hub, key); }},
        {"letter", [&] { return new LettersDialog(t.hub, key); }},
    };
    // For "categories|Laun|open", section 0 picks the categories window and section 1, "Laun", is
    // typed into its lineEdit followed by Enter.
    std::unique_ptr<QWidget> searchedList(searched.isEmpty() ? nullptr : windows[searched.section('|', 0, 0)]());
    if (searchedList)
        QTest::keyClicks(child<QLineEdit>(searchedList.get(), "lineEdit"), searched.section('|', 1, 1) + '\r');
    // Unless the row ends in "|open", the searched window is destroyed here, before the window
    // under test is built.
    if (!searched.endsWith("|open"))
        searchedList.reset();
    // A name found in neither map ("payment", "onetime") builds PaymentDialog.
    std::unique_ptr<QWidget> list(windows.contains(window)   ? windows[window]()
                                  : editors.contains(window) ? editors[window]()
                                                             : new PaymentDialog(t.hub));
    if (auto *payment = qobject_cast<PaymentDialog *>(list.get())) {
        // For "onetime" the key itself, 3, is the tenant; for "payment" the tenant comes from
        // charge 21.
        const QVariant tenant = window == "payment" ? t.copy.scalar("select tid from charges where chid = 21") : key;
        payment->loadTenant(tenant.toInt());
        payment->show();
    }

    // The clerk's change, where the row makes one.
    const auto type = [&](QDialog *editor) {
        // With typed empty, field stays null and every branch below is skipped, so the editor is
        // confirmed untouched.
        const bool look = typed.startsWith('?');
        // For "?comboBox=Wire (as stored)" the name is "comboBox"; for "^type=Parking Fee" it is
        // "type".
        const QString name = typed.section('=', 0, 0).remove('?').remove('^');
        QWidget *field = typed.isEmpty() ? nullptr : child<QWidget>(editor, qPrintable(name));
        // "@" a date, typed as the field shows one; "^" the list renamed from the button beside the field.
        const QString value = typed.contains("=@") ? ShortDate::toText(QDate::fromString(typed.section('@', 1), Qt::ISODate))
                                                   : typed.section('=', 1);
        // Two dialogs come from the button: first the categories list, where 'Parking' is opened,
        // then the category editor, where the new name is typed. Both must be handled, and the
        // field must then show the new name.
        if (typed.startsWith('^')) {
            ModalDriver renaming;
            renaming.ok([&](QDialog *categories) {
                open(child<QTableView>(categories, "tableView"), 0,
                     t.copy.scalar("select catid from categories where name = 'Parking'").toInt());
            });
            renaming.ok([&](QDialog *category) { child<QLineEdit>(category, "name")->setText(value); });
            t.hub->setCanUseCashbook(true);
            clickButton(editor, "pushButton");
            QCOMPARE(renaming.handled, 2);
            QCOMPARE(qobject_cast<QComboBox *>(field)->currentText(), value);
        } else if (look) {
            // Several looks are joined by "&"; an amount is written with a point, read in the desktop's form.
            for (const QString &each : typed.split('&')) {
                // Each part keeps its own "?", for example "?lineEdit_2=12.345", so it is stripped
                // before the lookup.
                auto *seen = child<QWidget>(editor, qPrintable(each.section('=', 0, 0).remove('?')));
                QString text = qobject_cast<QComboBox *>(seen) ? qobject_cast<QComboBox *>(seen)->currentText()
                                                               : qobject_cast<QLineEdit *>(seen)->text();
                // On a desktop whose decimal point is a comma, "12,345" is read back as "12.345"
                // before the comparison.
                if (qobject_cast<MoneyField *>(seen))
                    text.replace(QLocale().decimalPoint(), '.');
                QCOMPARE(text, each.section('=', 1));
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(field))
            combo->setCurrentIndex(value.startsWith('#') ? combo->findData(value.mid(1).toInt())
                                                         : combo->findText(value));
        else if (auto *button = qobject_cast<QAbstractButton *>(field))
            button->setChecked(true);
        else if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->setText(value);
    };
    // Handlers run for the modal dialogs in the order they are registered. With an inner list, the
    // first one opens the inner record from the outer editor, so the second one lands in the
    // innermost editor.
    ModalDriver driver;
    if (!inner.isEmpty())
        driver.ok([&](QDialog *editor) { open(child<QTableView>(editor, qPrintable(inner)), 0, innerKey); });
    driver.ok([&](QDialog *editor) {
        type(editor);
        // The notice's and the letter's own save buttons, where the other editors have OK.
        if (window == "email" || window == "letter")
            clickButton(editor, "pushButton_2");
    });
    // Yes answers are queued for the confirmations that saving or leaving may raise.
    for (int i = 0; i < 5; ++i)
        MsgBox::setNextAnswer(QMessageBox::Yes);
    if (editors.contains(window)) {
        qobject_cast<QDialog *>(list.get())->exec();
    } else if (window == "onetime") {
        // The one-time charge editor is reached from Collect Rent's pushButton rather than from a
        // list.
        clickButton(list.get(), "pushButton");
    } else if (window == "bill" || window == "deposit") {
        // The bill of its apartment, the deposit of its tenant.
        const QString owner = window == "bill" ? "select apid from recur where recid = %1"
                                               : "select tid from deposits where depid = %1";
        // The apartment or tenant owning the record is made current first, so that tableView_2
        // lists its bills or deposits.
        selectRow(child<QTableView>(list.get(), "tableView"), 0, t.copy.scalar(owner.arg(key)).toInt(), 1);
        if (window == "bill") {
            selectRow(child<QTableView>(list.get(), "tableView_2"), 0, key, 1);
            clickButton(list.get(), "pushButton_6");
        } else {
            open(child<QTableView>(list.get(), "tableView_2"), 0, key);
        }
    } else {
        // The cashbook list carries its accid in column 8; the other lists carry the key in column
        // 0.
        open(child<QTableView>(list.get(), "tableView"), window == "cashbook" ? 8 : 0, key);
    }
    // Collect Rent is left without paying.
    if (auto *dialog = qobject_cast<QDialog *>(list.get()))
        dialog->reject();
    // The apartment's bill whose frequency is gone is still listed, for the clerk to mend.
    if (window == "apartments" && plant.isEmpty())
        QCOMPARE(child<QTableView>(list.get(), "tableView_2")->model()->index(0, 4).data().toString(),
                 QString("(missing)"));
    // One handler for the editor, plus one when an inner list opened it from the outer editor.
    QCOMPARE(driver.handled, inner.isEmpty() ? 1 : 2);
    // An editor left open means the save was refused. The texts the message boxes showed are
    // printed as the reason.
    QVERIFY2(driver.stayedOpen == 0, qPrintable(MsgBox::shownTexts().join('\n')));

    if (!stored.isEmpty()) {
        QCOMPARE(t.copy.scalar(stored.section('|', 0, 0)).toString(), stored.section('|', 1));
        // Reset here as well, because the return skips the reset at the end.
        Today::reset();
        return;
    }
    QStringList after = tableSnapshot(t.copy);
    // Rows new after the editor: each before-row removes one equal row, so duplicates are matched
    // one for one.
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
