/*
 * Drives the tenants window end to end: searching the list, adding and editing tenants through the
 * tenant editor and the vehicle, pet and occupant editors it opens, refusing or carrying out
 * deletions, and recording deposits in the deposits panel. init fixes today at 9 December 2026 and
 * adds tenants 9100 to 9102, whose fields hold an apostrophe, a percent sign and mixed letter
 * case. It then clears the tenant model's filter and shows the form. Handlers queued on a
 * ModalDriver before a click fill, in order, the modal dialogs that click opens, and replies to
 * questions are queued with MsgBox::setNextAnswer. Results are read back with SQL through count
 * and copy.scalar, and cleanup restores today and the default locale.
 */
#include "testhub.h"
#include "localeamounts.h"

#include "datahub/shortdate.h"
#include "base/today.h"
#include "tenants/tenantdialog.h"
#include "tenants/tenantsform.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QTableView>
#include <QTextEdit>

class TestTenants : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void search_data();
    void search();
    void newTenantWithVehiclePetAndOccupant_data();
    void newTenantWithVehiclePetAndOccupant();
    void failingTenantWriteKeepsWhatWasTypedAndLeavesNoSubRows();
    void pastedNameReachesTheFileByteForByte();
    void editorRefusals_data();
    void editorRefusals();
    void cardExpiryThroughTheEditor_data();
    void cardExpiryThroughTheEditor();
    void editorsStoreWhatTheClerkLeft_data();
    void editorsStoreWhatTheClerkLeft();
    void subRowEditorCancelledAddsNothing_data();
    void subRowEditorCancelledAddsNothing();
    void deleteRefusedWhileTheTenantHoldsAnAgreement();
    void deleteRefusedWhileRowsNameTheTenant_data();
    void deleteRefusedWhileRowsNameTheTenant();
    void deleteRemovesExactlyThatTenantsRows();
    void depositRecordedAndShownInThePanel();
    void depositRefusedWithoutATenant();
    void depositAmountReadAsTyped_data();
    void depositAmountReadAsTyped();

private:
    // Makes current the view row whose column 0 holds tid.
    void selectTenant(int tid);
    // The tenant editor on the current tenant, filled by `fill`, then OK with the question answered.
    ModalDriver *editTenant(std::function<void(QDialog *)> fill);

    TestHub *t = nullptr;
    TenantsForm *form = nullptr;
    QTableView *view = nullptr;
    // model is the hub's tenant model that the form lists, and view is the form's tableView;
    // neither is deleted here.
    QSqlTableModel *model = nullptr;
};

void TestTenants::init()
{
    Today::set(QDate(2026, 12, 9));
    t = new TestHub;
    QVERIFY(t->opened);
    // Seeds tenants with IDs ZT1 to ZT3 for the search rows. The first has an apostrophe in its
    // last name, doubled in the SQL, and a percent sign in its company.
    QVERIFY(t->exec("insert into tenants (tid, id, firstname, lastname, company, tel) values "
                    "(9100, 'ZT1', 'Siobhan', 'O''Neil', '100% Lettings', '555-0101')"));
    QVERIFY(t->exec("insert into tenants (tid, id, firstname, lastname, tel) values (9101, 'ZT2', 'Ada', 'Smith', '555-0102')"));
    QVERIFY(t->exec("insert into tenants (tid, id, firstname, lastname, tel) values (9102, 'ZT3', 'Bram', 'GOLDSMITH', '555-0103')"));
    form = new TenantsForm(t->hub);
    view = child<QTableView>(form, "tableView");
    model = t->hub->tenantsModel();
    // The filter is cleared and the model reselected, so every tenant, seeded or added, is listed.
    model->setFilter(QString());
    model->select();
    form->show();
    // The tests drive a shown window, so init waits until it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(form));
}

void TestTenants::cleanup()
{
    delete form;
    delete t;
    Today::reset();
    // depositAmountReadAsTyped changes the default locale, and this puts the system locale back
    // for the next test.
    QLocale::setDefault(QLocale::system());
}

void TestTenants::selectTenant(int tid)
{
    selectRow(view, 0, tid, 1);
}

ModalDriver *TestTenants::editTenant(std::function<void(QDialog *)> fill)
{
    // The driver is created with new and handed to the caller, who must delete it. The handler and
    // the Yes are queued before the click because the editor is modal, and the click returns only
    // once it has closed.
    auto *driver = new ModalDriver;
    driver->ok(std::move(fill));
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_2");
    return driver;
}

void TestTenants::search_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("found");
    // field is the index chosen in the search combo, and found lists the expected tids in
    // ascending order.
    QTest::newRow("apostrophe") << 2 << "o'neil" << QList<int>{9100};
    QTest::newRow("percent sign") << 4 << "100%" << QList<int>{9100};
    // "SMI" must find both 9101 and 9102, matching part of a name in either letter case.
    QTest::newRow("anywhere, any case") << 2 << "SMI" << QList<int>{9101, 9102};
    QTest::newRow("by ID") << 0 << "zt2" << QList<int>{9101};
    QTest::newRow("by telephone") << 3 << "0103" << QList<int>{9102};
}

void TestTenants::search()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QList<int>, found);
    // A deposit for the first expected tenant lets the panel be checked against whichever row ends
    // up current.
    QVERIFY(t->exec(QStringLiteral("insert into deposits (tid, tdate, amount, paymenttype) values (%1, date "
                                   "'2026-01-05', 750, 'Check')")
                        .arg(found.first())));
    child<QComboBox>(form, "comboBox")->setCurrentIndex(field);
    auto *criteria = child<QLineEdit>(form, "lineEdit");
    QTest::keyClicks(criteria, typed);
    waitForSearch(form);
    // An empty error text shows that the search query itself did not fail on the apostrophe or the
    // percent sign.
    QVERIFY(model->lastError().text().trimmed().isEmpty());
    QList<int> keys;
    for (int row = 0; row < model->rowCount(); ++row)
        keys << model->index(row, 0).data().toInt();
    // The keys are sorted before comparing, because the form's row order is not what this test
    // checks.
    std::sort(keys.begin(), keys.end());
    QCOMPARE(keys, found);

    // The first row found is current, and the panel shows its deposits.
    QCOMPARE(view->currentIndex().row(), 0);
    QSqlTableModel *deposits = t->hub->depositsModel();
    const int first = model->index(0, 0).data().toInt();
    // The panel shows one deposit only when the first listed row is the tenant that was given it.
    // For "SMI" the deposit is on 9101, so the panel shows 1 if 9101 is listed first and 0
    // otherwise.
    QCOMPARE(deposits->rowCount(), first == found.first() ? 1 : 0);

    // Blanks only show every tenant again; Clear does too and keeps the text.
    criteria->setText("   ");
    waitForSearch(form);
    QCOMPARE(model->rowCount(), t->count("tenants"));
    criteria->setText(typed);
    // pushButton_7 lists every tenant again while the criteria text stays in the box.
    clickButton(form, "pushButton_7");
    QCOMPARE(model->rowCount(), t->count("tenants"));
    QCOMPARE(criteria->text(), typed);
}

void TestTenants::newTenantWithVehiclePetAndOccupant_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK keeps it all") << true;
    QTest::newRow("Cancel keeps nothing") << false;
}

void TestTenants::newTenantWithVehiclePetAndOccupant()
{
    QFETCH(bool, accept);
    // The new tenant's tid is expected to be the generator's current value plus one, read with
    // gen_id and an increment of 0, which does not move it.
    const int next = t->copy.scalar("select gen_id(GEN_TENANTS_ID, 0) from RDB$DATABASE").toInt() + 1;
    const int tenants = t->count("tenants");
    const QDate dob(1990, 4, 17);

    ModalDriver driver;
    auto fillTenant = [&](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("Tenant Form"));
        // A new tenant opens with card expiry "12/26" for today's month, a date of birth of today
        // and income period Month.
        QCOMPARE(child<QLineEdit>(d, "lineEdit_23")->text(), QString("12/26"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit_16")->text(), ShortDate::toText(Today::date()));
        QCOMPARE(child<QComboBox>(d, "comboBox_2")->currentText(), QString("Month"));
        // The ID is typed with blanks around it and is later looked up as NEWT1, so it is stored
        // trimmed.
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit"), "  NEWT1 ");
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit_4"), "Quill");
        child<QCheckBox>(d, "checkBox_2")->setChecked(true);
        // These three clicks open the vehicle, pet and occupant editors in turn, each filled by
        // the next handler queued below. Two of the lists then show one row each before the tenant
        // is saved.
        clickButton(d, "pushButton");
        clickButton(d, "pushButton_4");
        clickButton(d, "pushButton_7");
        QCOMPARE(child<QTableView>(d, "tableView")->model()->rowCount(), 1);
        QCOMPARE(child<QTableView>(d, "tableView_3")->model()->rowCount(), 1);
    };
    // Both rows use the same filling, and only the tenant editor's OK or Cancel differs; the three
    // sub-editors are OK'd either way.
    if (accept)
        driver.ok(fillTenant);
    else
        driver.cancel(fillTenant);
    driver.ok([](QDialog *v) {
        QTest::keyClicks(child<QLineEdit>(v, "make"), " Zastava ");
        QTest::keyClicks(child<QLineEdit>(v, "number"), "QX 001");
    });
    driver.ok([](QDialog *p) { QTest::keyClicks(child<QLineEdit>(p, "pet"), "Biscotti"); });
    driver.ok([&](QDialog *o) {
        QTest::keyClicks(child<QLineEdit>(o, "name"), "Orla Quill");
        auto *date = child<QLineEdit>(o, "dob");
        date->clear();
        // The occupant's date of birth replaces the default, written in the short date format.
        typeText(date, ShortDate::toText(dob));
        child<QTextEdit>(o, "comment")->setPlainText("  lodger  ");
    });
    // Yes is queued for the save question only on the OK row.
    if (accept)
        MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton");
    // All four handlers ran, and stayedOpen and unexpected both stay at 0.
    QCOMPARE(driver.handled, 4);
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(driver.unexpected, 0);

    // Cancelling the tenant also leaves no vehicle, pet, occupant or waitlist row, even though
    // each sub-editor was OK'd.
    if (!accept) {
        QCOMPARE(t->count("tenants"), tenants);
        QCOMPARE(t->count("vehicles where make = 'Zastava'"), 0);
        QCOMPARE(t->count("pets where name = 'Biscotti'"), 0);
        QCOMPARE(t->count("occupants where name = 'Orla Quill'"), 0);
        QCOMPARE(t->count(QStringLiteral("waitlist where tid = %1").arg(next)), 0);
        QCOMPARE(model->rowCount(), tenants);
        return;
    }
    QCOMPARE(t->copy.scalar("select tid from tenants where id = 'NEWT1'").toInt(), next);
    QCOMPARE(t->copy.scalar("select lastname from tenants where id = 'NEWT1'").toString(), QString("Quill"));
    // The default "12/26" is stored as 1 December 2026, and the untouched date of birth is stored
    // as today.
    QCOMPARE(t->copy.scalar("select ccardexpire from tenants where id = 'NEWT1'").toDate(), QDate(2026, 12, 1));
    QCOMPARE(t->copy.scalar("select dob from tenants where id = 'NEWT1'").toDate(), Today::date());
    // Income period Month is stored as 1, and acctype is stored as 1.
    QCOMPARE(t->copy.scalar("select incomeperiod from tenants where id = 'NEWT1'").toInt(), 1);
    QCOMPARE(t->copy.scalar("select acctype from tenants where id = 'NEWT1'").toInt(), 1);
    const QString ofTenant = QStringLiteral(" where tid = %1").arg(next);
    // The vehicle make typed with blanks around it, and the occupant comment typed with blanks,
    // are both stored trimmed.
    QCOMPARE(t->copy.scalar("select make from vehicles" + ofTenant).toString(), QString("Zastava"));
    QCOMPARE(t->copy.scalar("select plate from vehicles" + ofTenant).toString(), QString("QX 001"));
    QCOMPARE(t->copy.scalar("select name from pets" + ofTenant).toString(), QString("Biscotti"));
    QCOMPARE(t->copy.scalar("select dob from occupants" + ofTenant).toDate(), dob);
    QCOMPARE(t->copy.scalar("select comments from occupants" + ofTenant).toString(), QString("lodger"));
    // Exactly one waitlist row is expected for the new tid.
    QCOMPARE(t->count("waitlist" + ofTenant), 1);
}

void TestTenants::failingTenantWriteKeepsWhatWasTypedAndLeavesNoSubRows()
{
    const int tenants = t->count("tenants");
    // The database refuses the tenant row, in words of its own.
    QVERIFY(t->exec("create exception tenant_refused 'no new tenants today'"));
    QVERIFY(t->exec("create trigger tenants_refused for tenants before insert as begin exception tenant_refused; end"));
    // A company name pasted far beyond the hundred characters its column holds, and a long note.
    const QString pasted(2000, QLatin1Char('W'));
    const QString note(10000, QLatin1Char('n'));
    QString companyOnRetry;
    QString noteOnRetry;
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit"), "NEWT9");
        // The company name is pasted rather than typed; the field keeps its first 100 characters,
        // as the retry shows.
        QApplication::clipboard()->setText(pasted);
        auto *company = child<QLineEdit>(d, "lineEdit_2");
        company->setFocus();
        QTest::keySequence(company, QKeySequence::Paste);
        child<QTextEdit>(d, "textEdit")->setPlainText(note);
        child<QCheckBox>(d, "checkBox_2")->setChecked(true);
        // pushButton opens the vehicle editor handled next, so a vehicle row is pending when the
        // save fails.
        clickButton(d, "pushButton");
    });
    driver.ok([](QDialog *v) { QTest::keyClicks(child<QLineEdit>(v, "make"), "Trabant"); });
    // The editor comes back with everything typed, and is cancelled.
    driver.cancel([&](QDialog *d) {
        companyOnRetry = child<QLineEdit>(d, "lineEdit_2")->text();
        noteOnRetry = child<QTextEdit>(d, "textEdit")->toPlainText();
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(driver.unexpected, 0);
    // Three dialogs were handled: the tenant editor, the vehicle editor, and the tenant editor
    // again after the failure.
    QCOMPARE(driver.handled, 3);
    const QStringList told = MsgBox::shownTexts().filter("Unable to submit data");
    QCOMPARE(told.size(), 1);
    // Exactly one refusal is shown; it starts with "Unable to submit data: " and carries the
    // database's own text.
    QVERIFY2(told.constFirst().startsWith("Unable to submit data: ") && told.constFirst().contains("no new tenants today"),
             qPrintable(told.constFirst()));
    // The reopened editor holds what was entered: the first 100 characters of the paste and the
    // whole 10,000-character note.
    QCOMPARE(companyOnRetry, pasted.left(100));
    QCOMPARE(noteOnRetry, note);
    QCOMPARE(t->count("tenants"), tenants);
    QCOMPARE(t->count("vehicles where make = 'Trabant'"), 0);
    // No vehicle or waitlist row is left for a tenant that was never stored, and the tenant model
    // holds no pending change.
    QCOMPARE(t->count("waitlist where tid not in (select tid from tenants)"), 0);
    QVERIFY(!model->isDirty());
    QCOMPARE(model->rowCount(), tenants);
}

void TestTenants::pastedNameReachesTheFileByteForByte()
{
    // A house beyond the basic plane (four bytes in UTF-8), Hebrew, and an e with two combining accents.
    const QString pasted = QString::fromUtf8("Zo\xC3\xAB \xF0\x9F\x8F\xA0 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D e\xCC\x81\xCC\x82");
    // A tenant of the demonstration office, pasted over her first name.
    selectTenant(26);
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        QApplication::clipboard()->setText(pasted);
        auto *firstName = child<QLineEdit>(d, "lineEdit_3");
        // The whole first name is selected so that the paste replaces it.
        firstName->selectAll();
        QTest::keySequence(firstName, QKeySequence::Paste);
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_2");
    QCOMPARE(MsgBox::shownTexts(), QStringList("Are you sure you want to submit data"));
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(driver.unexpected, 0);

    // The file holds the bytes as pasted, compared inside the engine, whatever any connection converts.
    const auto storedAs = [this](int tid, const char *column, const QString &text) {
        // Casting the column to octets compares its raw bytes with the hex of the text's UTF-8, so
        // the count is 1 only when the file holds exactly those bytes.
        return t->copy.scalar(QStringLiteral("select count(*) from tenants where tid = %1 and "
                                             "cast(%2 as varchar(400) character set octets) = x'%3'")
                                  .arg(tid)
                                  .arg(QLatin1String(column), QString::fromLatin1(text.toUtf8().toHex())))
                   .toInt()
               == 1;
    };
    QVERIFY(storedAs(26, "firstname", pasted));
    // After reselecting, column 3 of the current row must show the pasted text unchanged, and
    // tenant 16's last name in column 4 is checked the same way.
    model->select();
    selectTenant(26);
    QCOMPARE(view->currentIndex().siblingAtColumn(3).data().toString(), pasted);
    // What the demonstration office has held all along reads as it always did.
    const QString stored = QString::fromUtf8("Dvo\xC5\x99\xC3\xA1k");
    QVERIFY(storedAs(16, "lastname", stored));
    selectTenant(16);
    QCOMPARE(view->currentIndex().siblingAtColumn(4).data().toString(), stored);
}

void TestTenants::editorRefusals_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Each row empties one field of tenant 9100's editor and types into it. The editor must stay
    // open with that single message.
    QTest::newRow("blank ID") << "lineEdit" << "   " << "The ID/CODE field cannot be blank";
    // ZT2 is the ID of tenant 9101.
    QTest::newRow("ID of another tenant") << "lineEdit" << "ZT2" << "The ID/CODE that you have entered already exists. Enter a new ID/CODE";
    QTest::newRow("e-mail without at sign") << "lineEdit_13" << "siobhan.example.com" << "Enter a valid email address";
    QTest::newRow("date of birth in another format") << "lineEdit_16" << "1980/02/03" << "Enter a valid date of birth! Type the date as <today>.";
}

void TestTenants::editorRefusals()
{
    QFETCH(QString, widget);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // A stored date of birth keeps the date field valid, so only the field under test can be
    // refused.
    QVERIFY(t->exec("update tenants set dob = date '1980-02-03' where tid = 9100"));
    model->select();
    selectTenant(9100);
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        auto *edit = d->findChild<QLineEdit *>(widget);
        edit->clear();
        typeText(edit, typed);
    });
    clickButton(form, "pushButton_2");
    QCOMPARE(driver.stayedOpen, 1);
    QCOMPARE(shownWithToday(), QStringList(message));
    QCOMPARE(t->count("tenants where id = 'ZT1'"), 1);
    // Nothing is written, and the tenant model holds no pending change.
    QVERIFY(!model->isDirty());
}

void TestTenants::cardExpiryThroughTheEditor_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("kept");
    // stored is the SQL value placed in ccardexpire, shown is what the expiry field opens with,
    // and typed is what replaces it, or <unchanged>. kept is the date stored afterwards; an
    // invalid kept means the entry is refused.
    QTest::newRow("typed M/YY") << "null" << "" << "3/27" << QDate(2027, 3, 1);
    QTest::newRow("leading zero") << "null" << "" << "03/27" << QDate(2027, 3, 1);
    // An emptied field stores 1 January 2000, and a stored 1 January 2000 opens as an empty field.
    QTest::newRow("empty is 1 January 2000") << "date '2027-05-01'" << "5/27" << "" << QDate(2000, 1, 1);
    QTest::newRow("kept as shown") << "date '2027-11-01'" << "11/27" << "<unchanged>" << QDate(2027, 11, 1);
    // A 2008 expiry opens as "7/08", a two-digit year with its leading zero, and is saved back
    // unchanged.
    QTest::newRow("a year before 2010 reads back") << "date '2008-07-01'" << "7/08" << "<unchanged>" << QDate(2008, 7, 1);
    QTest::newRow("none stored shows empty") << "date '2000-01-01'" << "" << "<unchanged>" << QDate(2000, 1, 1);
    QTest::newRow("month 13 refused") << "date '2027-05-01'" << "5/27" << "13/27" << QDate();
    QTest::newRow("month 0 refused") << "date '2027-05-01'" << "5/27" << "0/27" << QDate();
}

void TestTenants::cardExpiryThroughTheEditor()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QDate, kept);
    QVERIFY(t->exec(QStringLiteral("update tenants set ccardexpire = %1, dob = date '1980-02-03' where tid = 9100")
                        .arg(stored)));
    model->select();
    selectTenant(9100);
    QString opened;
    std::unique_ptr<ModalDriver> driver(editTenant([&](QDialog *d) {
        auto *expiry = child<QLineEdit>(d, "lineEdit_23");
        // The field's text is taken before anything is typed, to compare with shown.
        opened = expiry->text();
        if (typed != "<unchanged>") {
            expiry->clear();
            typeText(expiry, typed);
        }
    }));
    QCOMPARE(opened, shown);
    if (!kept.isValid()) {
        QCOMPARE(driver->stayedOpen, 1);
        QVERIFY(MsgBox::shownTexts().contains("Enter a valid credit card expiry date!"));
        // After a refusal the dialog stays open with the expiry message, and the 2027-05-01 stored
        // by both refused rows is kept.
        QCOMPARE(t->copy.scalar("select ccardexpire from tenants where tid = 9100").toDate(), QDate(2027, 5, 1));
        return;
    }
    QCOMPARE(driver->stayedOpen, 0);
    QCOMPARE(t->copy.scalar("select ccardexpire from tenants where tid = 9100").toDate(), kept);
}

void TestTenants::editorsStoreWhatTheClerkLeft_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("kept");
    // Text typed past what its column holds is never taken, so the save cannot fail on it.
    const QString typed = QString("Kowalczyk-").repeated(11);
    QTest::newRow("number plate") << "" << "pushButton" << typed << "plate from vehicles" << typed.left(20);
    QTest::newRow("pet name") << "" << "pushButton_4" << typed << "name from pets" << typed.left(60);
    QTest::newRow("social security #") << "" << "pushButton_7" << typed << "ssn from occupants" << typed.left(30);
    // An OK with nothing changed keeps what is stored.
    QTest::newRow("card type taken off the list") << "delete from ccards where name = 'American Express'" << ""
                                                  << "" << "cctype from tenants" << "American Express";
    // A pet comment with tags, double blanks and a newline must come back exactly as stored after
    // its editor is OK'd with every field left as it showed.
    QTest::newRow("pet comment that looks like markup")
        << "insert into pets (tid, name, comments) values (9100, 'Rex', '<b>Bites</b>  strangers;  feed 2x\nsecond line')"
        << "pushButton_5" << "" << "comments from pets" << "<b>Bites</b>  strangers;  feed 2x\nsecond line";
}

void TestTenants::editorsStoreWhatTheClerkLeft()
{
    QFETCH(QString, change);
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, kept);
    // Each row starts from tenant 9100 with a card type and a valid date of birth. On the row that
    // deletes that card type from the list, an OK with nothing touched must still store the card
    // type unchanged.
    QVERIFY(t->exec("update tenants set cctype = 'American Express', dob = date '1980-02-03' where tid = 9100"));
    QVERIFY(change.isEmpty() || t->exec(change));
    // The card list is reselected so that a deletion made by change is seen by the editor.
    t->hub->ccardsModel()->select();
    model->select();
    selectTenant(9100);
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        // Makes the first pet current before any button is clicked, so an edit button has a row to
        // open. With no button, the tenant editor is OK'd untouched and the second handler goes
        // unused.
        child<QTableView>(d, "tableView_2")->selectRow(0);
        if (!button.isEmpty())
            clickButton(d, qPrintable(button));
    });
    driver.ok([&](QDialog *sub) {
        // Every line edit except the date of birth gets the long text; with typed empty, each one
        // keeps what it showed.
        for (QLineEdit *edit : sub->findChildren<QLineEdit *>())
            edit->setText(typed.isEmpty() || edit->objectName() == "dob" ? edit->text() : typed);
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_2");
    // stored is "column from table" placed into a select with tid = 9100, so "plate from vehicles"
    // reads the stored plate, expected to be the first 20 characters.
    QCOMPARE(t->copy.scalar(QStringLiteral("select %1 where tid = 9100").arg(stored)).toString(), kept);
}

void TestTenants::subRowEditorCancelledAddsNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("view");
    QTest::newRow("vehicle") << "pushButton" << "vehicles" << "tableView";
    QTest::newRow("pet") << "pushButton_4" << "pets" << "tableView_2";
    QTest::newRow("occupant") << "pushButton_7" << "occupants" << "tableView_3";
}

void TestTenants::subRowEditorCancelledAddsNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, table);
    QFETCH(QString, view);
    // The 'Kept' row goes in make for vehicles and in name for pets and occupants, so each list
    // starts with one row.
    QVERIFY(t->exec(QStringLiteral("insert into %1 (tid, %2) values (9100, 'Kept')")
                        .arg(table, table == "vehicles" ? "make" : "name")));
    const QString ofTenant = table + " where tid = 9100";
    selectTenant(9100);
    int listed = -1;
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        clickButton(d, qPrintable(button));
        // listed is read after the sub-editor has closed; a value of 1 shows the cancelled editor
        // added nothing to the list.
        listed = child<QTableView>(d, qPrintable(view))->model()->rowCount();
    });
    driver.cancel([](QDialog *sub) { QTest::keyClicks(sub->findChildren<QLineEdit *>().first(), "Typed"); });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_2");
    QCOMPARE(driver.handled, 2);
    QCOMPARE(listed, 1);
    QCOMPARE(t->count(ofTenant), 1);
}

void TestTenants::deleteRefusedWhileTheTenantHoldsAnAgreement()
{
    QVERIFY(t->exec("insert into pets (tid, name) values (9100, 'Rex')"));
    // The apartment names tenant 9100 and points to agreement 42, which ended before the fixed
    // today.
    QVERIFY(t->exec("insert into apartments (apid, tid, bid, suite, agreeid) values (9300, 9100, 1, 'Z-1', 42)"));
    // The lease has run out, and is still on record.
    QVERIFY(t->exec("insert into agreements (rid, tid, apid, leasestart, leaseend) values (42, 9100, 9300, "
                    "'2025-06-01', '2026-05-31')"));
    selectTenant(9100);
    clickButton(form, "pushButton_3");
    // The refusal comes without a question, names the apartment and gives the lease dates in the
    // short date format.
    QCOMPARE(MsgBox::shownTexts(),
             QStringList(QStringLiteral("You cannot delete this tenant: apartment Maple Court Z-1 holds a lease of this "
                                        "tenant on record (%1 to %2). Delete the rental agreement from the apartment "
                                        "first.")
                             .arg(ShortDate::toText(QDate(2025, 6, 1)), ShortDate::toText(QDate(2026, 5, 31)))));
    QCOMPARE(t->count("tenants where tid = 9100"), 1);
    // The pet row is still there, so the refusal removed nothing.
    QCOMPARE(t->count("pets where tid = 9100"), 1);
}

void TestTenants::deleteRefusedWhileRowsNameTheTenant_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("refusal");
    // An agreeid of -1 means no agreement, yet an apartment that still names the tenant blocks the
    // delete.
    QTest::newRow("still an apartment's tenant")
        << QStringList("insert into apartments (apid, tid, bid, suite, agreeid) values (9300, 9100, 1, 'Z-1', -1)")
        << "You cannot delete this tenant: an apartment still has this tenant as its tenant.";
    // With both an open charge and a deposit present, the open-charge refusal is the one given.
    QTest::newRow("owes open charges")
        << QStringList{"insert into charges (chid, tid, apid, type, amt, origamount, paid, fordate) values "
                       "(99001, 9100, 1, 'Rent', 1352.50, 1352.50, 0, '2026-11-01')",
                       "insert into deposits (tid, amount) values (9100, 600)"}
        << "You cannot delete this tenant: the tenant still owes open charges. Collect the rent or delete the "
           "charges first.";
    QTest::newRow("deposit held")
        << QStringList("insert into deposits (tid, amount) values (9100, 600)")
        << "You cannot delete this tenant: a security deposit is still held for this tenant. Return the deposit "
           "first.";
    // A charge with nothing left of its 900 still blocks the delete. In the next row, renaming
    // deposits.tid makes the look-up's query fail, which must give the try-again message.
    QTest::newRow("paid charges in the books")
        << QStringList("insert into charges (chid, tid, apid, type, amt, origamount, paid, fordate) values "
                       "(99001, 9100, 1, 'Rent', 0, 900, 900, '2026-11-01')")
        << "You cannot delete this tenant: charges, payments or recurring bills of this tenant are kept in the "
           "books.";
    // A look-up that fails must not read as "nothing in the way".
    QTest::newRow("check fails")
        << QStringList("alter table deposits alter column tid to tid_gone")
        << "The database could not be checked, so nothing was changed. Please try again.";
}

void TestTenants::deleteRefusedWhileRowsNameTheTenant()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, refusal);
    QVERIFY(t->exec("insert into pets (tid, name) values (9100, 'Rex')"));
    for (const QString &sql : setup)
        QVERIFY2(t->exec(sql), qPrintable(sql));
    const int charges = t->count("charges");
    const int apartments = t->count("apartments where tid = 9100");
    selectTenant(9100);
    clickButton(form, "pushButton_3");
    // A broken deposits table also fails the deposits panel's read, which says so on its own.
    QCOMPARE(MsgBox::shownTexts().filter(QRegularExpression("^(?!Unable to read data: )")), QStringList(refusal));
    QCOMPARE(t->count("tenants where tid = 9100"), 1);
    QCOMPARE(t->count("pets where tid = 9100"), 1);
    // The charge and apartment counts are unchanged, along with the tenant and the pet.
    QCOMPARE(t->count("charges"), charges);
    QCOMPARE(t->count("apartments where tid = 9100"), apartments);
}

void TestTenants::deleteRemovesExactlyThatTenantsRows()
{
    // Both tenants get one row in each table, so the delete can be seen to touch only 9100's rows.
    for (int tid : {9100, 9101}) {
        QVERIFY(t->exec(QStringLiteral("insert into pets (tid, name) values (%1, 'Rex')").arg(tid)));
        QVERIFY(t->exec(QStringLiteral("insert into vehicles (tid, make) values (%1, 'Lada')").arg(tid)));
        QVERIFY(t->exec(QStringLiteral("insert into occupants (tid, name) values (%1, 'Kid')").arg(tid)));
        QVERIFY(t->exec(QStringLiteral("insert into waitlist (tid) values (%1)").arg(tid)));
        // A deposit record with nothing held any more goes with its tenant.
        QVERIFY(t->exec(QStringLiteral("insert into deposits (tid, amount) values (%1, %2)").arg(tid).arg(tid == 9100 ? 0 : 500)));
    }
    const int tenants = t->count("tenants");
    selectTenant(9100);
    const int row = view->currentIndex().row();

    // Answering No leaves tenant 9100 in place.
    MsgBox::setNextAnswer(QMessageBox::No);
    clickButton(form, "pushButton_3");
    QCOMPARE(t->count("tenants where tid = 9100"), 1);

    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_3");
    QCOMPARE(t->count("tenants"), tenants - 1);
    for (const char *table : {"pets", "vehicles", "occupants", "waitlist", "deposits"}) {
        QCOMPARE(t->count(QStringLiteral("%1 where tid = 9100").arg(table)), 0);
        // Each table loses 9100's row and keeps 9101's row.
        QCOMPARE(t->count(QStringLiteral("%1 where tid = 9101").arg(table)), 1);
    }
    QCOMPARE(model->rowCount(), tenants - 1);
    // The current row index is the same as before the delete.
    QCOMPARE(view->currentIndex().row(), row);
}

void TestTenants::depositRecordedAndShownInThePanel()
{
    selectTenant(9101);
    auto *deposits = child<QTableView>(form, "tableView_2");
    // Tenant 9101 starts with no deposits in the panel.
    QCOMPARE(deposits->model()->rowCount(), 0);

    {
        // Scoped so that the cancelling driver is gone before the next driver queues its handler.
        ModalDriver cancelled;
        cancelled.cancel([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "lineEdit_2"), "1"); });
        clickButton(form, "pushButton_5");
    }
    QCOMPARE(t->count("deposits where tid = 9101"), 0);
    QCOMPARE(deposits->model()->rowCount(), 0);

    ModalDriver driver;
    driver.ok([](QDialog *d) {
        // A new deposit opens with today's date, no amount and Cash.
        QCOMPARE(child<QLineEdit>(d, "lineEdit")->text(), ShortDate::toText(QDate(2026, 12, 9)));
        QCOMPARE(child<QLineEdit>(d, "lineEdit_2")->text(), QString());
        QCOMPARE(child<QComboBox>(d, "comboBox")->currentText(), QString("Cash"));
        auto *date = child<QLineEdit>(d, "lineEdit");
        date->clear();
        typeText(date, ShortDate::toText(QDate(2026, 11, 30)));
        QTest::keyClicks(child<QLineEdit>(d, "lineEdit_2"), LocaleAmounts::typed(812.5, 1));
        // Payment type index 1 is stored as Check.
        child<QComboBox>(d, "comboBox")->setCurrentIndex(1);
        child<QTextEdit>(d, "textEdit")->setPlainText("First month's security");
    });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_5");
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->count("deposits where tid = 9101"), 1);
    QCOMPARE(t->copy.scalar("select amount from deposits where tid = 9101").toDouble(), 812.5);
    QCOMPARE(t->copy.scalar("select tdate from deposits where tid = 9101").toDate(), QDate(2026, 11, 30));
    QCOMPARE(t->copy.scalar("select paymenttype from deposits where tid = 9101").toString(), QString("Check"));
    QCOMPARE(t->copy.scalar("select memo from deposits where tid = 9101").toString(), QString("First month's security"));
    QCOMPARE(deposits->model()->rowCount(), 1);
    QCOMPARE(deposits->currentIndex().row(), 0);
    // The panel lists the new deposit as its current row, with the amount shown to two decimals.
    QCOMPARE(deposits->model()->index(0, 3).data().toString(), QString("812.50"));

    // Another tenant's panel does not show it.
    selectTenant(9100);
    // Selecting tenant 9100 shows an empty panel, because the deposit belongs to 9101.
    QCOMPARE(deposits->model()->rowCount(), 0);
}

void TestTenants::depositRefusedWithoutATenant()
{
    // A search that matches nobody leaves no current tenant for the deposit button.
    child<QLineEdit>(form, "lineEdit")->setText("no such tenant");
    waitForSearch(form);
    clickButton(form, "pushButton_5");
    QCOMPARE(MsgBox::shownTexts(), QStringList("You haven't selected a valid tenant record"));
    // No deposit is written under tid 0.
    QCOMPARE(t->count("deposits where tid = 0"), 0);
}

void TestTenants::depositAmountReadAsTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("US grouping") << "en_US" << "1,175.55" << 1175.55 << QString();
    QTest::newRow("German grouping") << "de_DE" << "1.175,55" << 1175.55 << QString();
    QTest::newRow("decimal sign alone") << "en_US" << "." << 0.0 << "Enter a valid payment amount!";
    // US-style text under the German locale is refused, with the example written in German
    // grouping.
    QTest::newRow("US text on a German desktop")
        << "de_DE" << "1,175.55" << 0.0 << "\"1,175.55\" is not an amount. Type amounts as in 1.234,50.";
}

void TestTenants::depositAmountReadAsTyped()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(double, amount);
    QFETCH(QString, refusal);
    // The default locale is set before the editor opens; cleanup restores the system locale.
    QLocale::setDefault(QLocale(locale));
    selectTenant(9101);
    ModalDriver driver;
    driver.ok([&](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "lineEdit_2"), typed); });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_5");
    // A refusal keeps the editor open with its single message and writes no deposit.
    if (!refusal.isEmpty()) {
        QCOMPARE(driver.stayedOpen, 1);
        QCOMPARE(MsgBox::shownTexts(), QStringList(refusal));
        QCOMPARE(t->count("deposits where tid = 9101"), 0);
        return;
    }
    QCOMPARE(driver.stayedOpen, 0);
    QCOMPARE(t->copy.scalar("select amount from deposits where tid = 9101").toDouble(), amount);
}

VELLORAN_TEST_MAIN(TestTenants)
#include "tst_tenants.moc"
