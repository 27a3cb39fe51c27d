/*
 * Tests the vehicle, pet, occupant and deposit editors on single rows of the hub's models, and
 * tests the tenant editor's card-expiry reading and writing on their own. Each editor test opens
 * its own TestHub and appends a row to the model. It then opens the editor on that row, presses OK
 * through pressOk and reads the row's cells back from the model, and revertAll discards the
 * pending row at the end. init fixes today at 9 December 2026 and puts MsgBox in test mode, so the
 * editors' default dates and messages can be compared; cleanup undoes both.
 */
#include "testhub.h"
#include "localeamounts.h"

#include "datahub/qsupersqltablemodel.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "money/depositsdialog.h"
#include "tenants/occupantdialog.h"
#include "tenants/petdialog.h"
#include "tenants/tenantdialog.h"
#include "tenants/vehicledialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>

#include <memory>

// The small editors and the deposit editor, each on a row of its list as the window that lists it opens it.
class TestTenantEditors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parseCardExpiry_data();
    void parseCardExpiry();
    void vehicleNeedsAMakeAndReadsBackTrimmed();
    void petNeedsANameAndReadsBackTrimmed();
    void occupantChecks_data();
    void occupantChecks();
    void depositChecks_data();
    void depositChecks();
    void existingDepositOpensWithItsValues();
    void memoLongerThanItsColumnIsRefusedAndKept();

private:
    // Presses OK; true when the dialog closed accepted.
    static bool pressOk(QDialog *dialog)
    {
        dialogButton(dialog, QDialogButtonBox::Ok)->click();
        // Both conditions must hold. A dialog that stays open after a refusal, or one that closes
        // rejected, counts as not accepted.
        return !dialog->isVisible() && dialog->result() == QDialog::Accepted;
    }
    // A new row of `model`, as the tenant editor adds a vehicle, a pet or an occupant.
    static int newRow(QSqlTableModel *model)
    {
        // The new row goes at the end, so its index is the old row count; -1 reports that the
        // insert was refused.
        const int row = model->rowCount();
        return model->insertRows(row, 1) ? row : -1;
    }
};

void TestTenantEditors::init()
{
    Today::set(QDate(2026, 12, 9));
    MsgBox::setTestMode(true);
}

void TestTenantEditors::cleanup()
{
    MsgBox::setTestMode(false);
    Today::reset();
}

void TestTenantEditors::parseCardExpiry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // Expiry text is month/two-digit year with one or two month digits, and the day is always the
    // 1st, so "1/27" and "01/27" both give 1 January 2027.
    QTest::newRow("one-digit month") << "1/27" << QDate(2027, 1, 1);
    QTest::newRow("two-digit month") << "01/27" << QDate(2027, 1, 1);
    QTest::newRow("blanks around") << "  12/30 " << QDate(2030, 12, 1);
    // "00" reads as the year 2000, so "6/00" gives 1 June 2000.
    QTest::newRow("year 2000") << "6/00" << QDate(2000, 6, 1);
    QTest::newRow("month 13") << "13/27" << QDate();
    QTest::newRow("month 0") << "0/27" << QDate();
    // Four-digit years, three-digit months, months outside 1 to 12, other separators and empty
    // text are all refused.
    QTest::newRow("four-digit year") << "1/2027" << QDate();
    QTest::newRow("other separator") << "1-27" << QDate();
    QTest::newRow("three-digit month") << "123/27" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestTenantEditors::parseCardExpiry()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // The output starts at a date no row produces, so a refusal can be seen to leave it untouched.
    const QDate untouched(1999, 9, 9);
    QDate parsed = untouched;
    QString typed = text;
    QCOMPARE(TenantDialog::parseCardExpiry(parsed, typed), date.isValid());
    // The text is trimmed in place whether or not it parses, so "  12/30 " comes back as "12/30".
    QCOMPARE(typed, text.trimmed());
    QCOMPARE(parsed, date.isValid() ? date : untouched);
    // What the editor shows for a stored month is what it reads back.
    if (date.isValid()) {
        QString shown = TenantDialog::cardExpiryText(date);
        QDate again;
        // The round trip may fail only for 1 January 2000, the date stored for an emptied expiry,
        // whose text does not have to read back.
        QVERIFY(TenantDialog::parseCardExpiry(again, shown) || date == QDate(2000, 1, 1));
    }
}

void TestTenantEditors::vehicleNeedsAMakeAndReadsBackTrimmed()
{
    TestHub t;
    QVERIFY(t.opened);
    QSuperSqlTableModel *vehicles = t.hub->vehiclesModel();
    const int row = newRow(vehicles);
    VehicleDialog editor(vehicles, row, 1);
    editor.show();
    QCOMPARE(editor.windowTitle(), QString("Vehicle Form"));
    // A make of blanks only counts as missing, even though a model is typed.
    QTest::keyClicks(child<QLineEdit>(&editor, "make"), "   ");
    QTest::keyClicks(child<QLineEdit>(&editor, "model"), "Golf");
    QVERIFY(!pressOk(&editor));
    QCOMPARE(MsgBox::shownTexts(), QStringList("You have to enter at least the make of the vehicle!"));

    child<QLineEdit>(&editor, "make")->setText("  Volkswagen ");
    child<QLineEdit>(&editor, "model")->setText(" Golf ");
    child<QLineEdit>(&editor, "number")->setText("");
    QVERIFY(pressOk(&editor));
    // Columns 2, 3 and 4 of the row hold make, model and number, each trimmed by the editor when
    // OK is accepted.
    const QString make = vehicles->index(row, 2).data().toString();
    const QString model = vehicles->index(row, 3).data().toString();
    const QString number = vehicles->index(row, 4).data().toString();
    QCOMPARE(make, QString("Volkswagen"));
    QCOMPARE(model, QString("Golf"));
    QCOMPARE(number, QString());
    // Discards the appended row so that nothing is left pending in the hub's model.
    vehicles->revertAll();
}

void TestTenantEditors::petNeedsANameAndReadsBackTrimmed()
{
    TestHub t;
    QVERIFY(t.opened);
    QSuperSqlTableModel *pets = t.hub->petsModel();
    const int row = newRow(pets);
    PetDialog editor(pets, row, 1);
    editor.show();
    // An empty pet name is refused even though a comment is filled in.
    child<QLineEdit>(&editor, "pet")->setText("");
    child<QTextEdit>(&editor, "comment")->setPlainText("  Indoor cat ");
    QVERIFY(!pressOk(&editor));
    QCOMPARE(MsgBox::shownTexts(), QStringList("You have to  enter a pet name!"));
    QTest::keyClicks(child<QLineEdit>(&editor, "pet"), " Mochi ");
    QVERIFY(pressOk(&editor));
    // Column 2 holds the name and column 3 the comment, and the comment's blanks are trimmed like
    // the name's.
    const QString name = pets->index(row, 2).data().toString();
    const QString comment = pets->index(row, 3).data().toString();
    QCOMPARE(name, QString("Mochi"));
    QCOMPARE(comment, QString("Indoor cat"));
    pets->revertAll();
}

void TestTenantEditors::occupantChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dob");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QDate>("read");
    const QString today = ShortDate::toText(QDate(2026, 12, 9));
    // "<default>" keeps the editor's own date, which is today; "<null>" reopens the editor on a
    // stored occupant with no date; any other value is typed over the default.
    QTest::newRow("today by default") << "Noah" << "<default>" << "" << QDate(2026, 12, 9);
    QTest::newRow("typed date") << "Noah" << ShortDate::toText(QDate(2014, 7, 15)) << "" << QDate(2014, 7, 15);
    // A blank name with a nonsense date gets only the name message, so the name is checked before
    // the date.
    QTest::newRow("name before date") << "  " << "nonsense" << "You have to  enter a name!" << QDate();
    // Messages are written with <today> in place of the date example and compared through
    // shownWithToday.
    QTest::newRow("other date format") << "Noah" << "2014/07/15" << "Enter a valid date of birth! Type the date as <today>." << QDate();
    QTest::newRow("no stored date") << "Noah" << "<null>" << "Enter a valid date of birth! Type the date as <today>." << QDate();
}

void TestTenantEditors::occupantChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, dob);
    QFETCH(QString, message);
    QFETCH(QDate, read);
    TestHub t;
    QVERIFY(t.opened);
    QSuperSqlTableModel *occupants = t.hub->occupantsModel();
    const int row = newRow(occupants);
    std::unique_ptr<OccupantDialog> opened(new OccupantDialog(occupants, row, 1));
    OccupantDialog *editor = opened.get();
    editor->show();
    // A new occupant's date of birth opens as today.
    QCOMPARE(child<QLineEdit>(editor, "dob")->text(), ShortDate::toText(QDate(2026, 12, 9)));
    if (dob == "<null>") {
        // The same editor on a stored occupant who has no date of birth.
        opened.reset();
        // The first editor was closed just above, before its row is discarded. Occupant 9800 is
        // then stored with a null date and the model is narrowed to it, so the new editor works on
        // row 0.
        occupants->revertAll();
        QVERIFY(t.exec(QStringLiteral("insert into occupants (occid, tid, name, relationship, ssn, dob, comments) "
                                      "values (9800, 1, '%1', 'Son', '', null, '')")
                           .arg(name)));
        occupants->setFilter("OCCID = 9800");
        QVERIFY(occupants->select());
        opened.reset(new OccupantDialog(occupants, 0, 1));
        editor = opened.get();
        editor->show();
        // With no stored date the field opens empty, which OK refuses.
        QCOMPARE(child<QLineEdit>(editor, "dob")->text(), QString());
    } else {
        QTest::keyClicks(child<QLineEdit>(editor, "name"), name);
        if (dob != "<default>")
            child<QLineEdit>(editor, "dob")->setText(dob);
    }
    const bool accepted = pressOk(editor);
    QCOMPARE(accepted, message.isEmpty());
    // A refused entry shows exactly its one message, and an accepted entry shows none.
    QCOMPARE(shownWithToday(), message.isEmpty() ? QStringList() : QStringList(message));
    if (!accepted)
        return;
    const QString readName = occupants->index(row, 2).data().toString();
    // Column 2 holds the trimmed name and column 5 the date of birth.
    const QDate readDob = occupants->index(row, 5).data().toDate();
    QCOMPARE(readName, name.trimmed());
    QCOMPARE(readDob, read);
    occupants->revertAll();
}

void TestTenantEditors::depositChecks_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    const QString paid = ShortDate::toText(QDate(2026, 12, 1));
    // answer is the reply queued for the confirmation question. -1 queues nothing, because those
    // rows are refused before the question is asked.
    QTest::newRow("accepted") << paid << "500" << int(QMessageBox::Yes) << "";
    QTest::newRow("zero amount passes") << paid << "0" << int(QMessageBox::Yes) << "";
    QTest::newRow("date in another format") << "2026/12/01" << "500" << -1 << "Enter a valid payment date! Type the date as <today>.";
    QTest::newRow("empty amount") << paid << "" << -1 << "Enter a valid payment amount!";
    // Answering No leaves the editor open, with the question as the last text shown.
    QTest::newRow("answered No") << paid << "500" << int(QMessageBox::No) << "Are you sure you want to submit data";
    // A negative amount is refused with an example showing 1234.5 grouped the way the current
    // locale groups it.
    QTest::newRow("below zero") << paid << "-500" << -1
                                << QStringLiteral("\"-500\" is not an amount. Type amounts as in %1.")
                                       .arg(LocaleAmounts::grouped(1234.5));
}

void TestTenantEditors::depositChecks()
{
    QFETCH(QString, date);
    QFETCH(QString, amount);
    QFETCH(int, answer);
    QFETCH(QString, message);
    TestHub t;
    QVERIFY(t.opened);
    SqlDoubleTableModel *deposits = t.hub->depositsModel();
    // The model is narrowed to TID=9100, and column 1 of the new row is set to 9100.
    deposits->setFilter("TID=9100");
    const int row = deposits->rowCount();
    QVERIFY(deposits->insertRows(row, 1));
    XDataSource::setCellValue(deposits, 1, row, 9100);

    DepositsDialog editor(t.hub, row);
    editor.show();
    // A new deposit opens with today's date, Cash and no amount.
    QCOMPARE(child<QLineEdit>(&editor, "lineEdit")->text(), ShortDate::toText(QDate(2026, 12, 9)));
    QCOMPARE(child<QComboBox>(&editor, "comboBox")->currentText(), QString("Cash"));
    QCOMPARE(child<QLineEdit>(&editor, "lineEdit_2")->text(), QString());
    child<QLineEdit>(&editor, "lineEdit")->setText(date);
    QTest::keyClicks(child<QLineEdit>(&editor, "lineEdit_2"), amount);
    if (answer >= 0)
        MsgBox::setNextAnswer(QMessageBox::StandardButton(answer));
    const bool accepted = pressOk(&editor);
    if (message.isEmpty()) {
        QVERIFY(accepted);
        // The stored amount is compared as text with two decimals, so "500" gives "500.00" and "0"
        // gives "0.00"; the date is column 2 and the payment type column 5.
        QCOMPARE(deposits->index(row, 3).data().toString(), QString::number(amount.toDouble(), 'f', 2));
        QCOMPARE(deposits->index(row, 2).data().toDate(), QDate(2026, 12, 1));
        QCOMPARE(deposits->index(row, 5).data().toString(), QString("Cash"));
        return;
    }
    QVERIFY(!accepted);
    // Only the last message is compared; it is either the refusal or, after a No, the question.
    QCOMPARE(shownWithToday().last(), message);
    // Nothing reached the row; the typed amount is still there to correct.
    QVERIFY(deposits->index(row, 2).data().isNull());
    QCOMPARE(child<QLineEdit>(&editor, "lineEdit_2")->text(), amount);
    deposits->revertAll();
}

void TestTenantEditors::existingDepositOpensWithItsValues()
{
    TestHub t;
    QVERIFY(t.opened);
    QVERIFY(t.exec("insert into deposits (depid, tid, tdate, amount, memo, paymenttype) values "
                   "(9400, 1, date '2025-03-04', 1250.5, 'Key deposit', 'Credit Card')"));
    SqlDoubleTableModel *deposits = t.hub->depositsModel();
    deposits->setFilter("TID=1");
    int row = -1;
    // Finds the inserted deposit by its depid in column 0, because tenant 1 may have other
    // deposits listed.
    for (int r = 0; r < deposits->rowCount(); ++r)
        if (deposits->index(r, 0).data().toInt() == 9400)
            row = r;
    QVERIFY(row >= 0);
    // The editor is never shown; its fields are compared as they are filled on opening, with the
    // amount in LocaleAmounts::shown's form.
    DepositsDialog editor(t.hub, row);
    QCOMPARE(child<QLineEdit>(&editor, "lineEdit")->text(), ShortDate::toText(QDate(2025, 3, 4)));
    QCOMPARE(child<QLineEdit>(&editor, "lineEdit_2")->text(), LocaleAmounts::shown(1250.5));
    QCOMPARE(child<QComboBox>(&editor, "comboBox")->currentText(), QString("Credit Card"));
    QCOMPARE(child<QTextEdit>(&editor, "textEdit")->toPlainText(), QString("Key deposit"));
}

void TestTenantEditors::memoLongerThanItsColumnIsRefusedAndKept()
{
    TestHub t;
    QVERIFY(t.opened);
    SqlDoubleTableModel *deposits = t.hub->depositsModel();
    const int row = deposits->rowCount();
    QVERIFY(deposits->insertRows(row, 1));
    XDataSource::setCellValue(deposits, 1, row, 9100);
    // An amount of 500 is set so that the memo is the only thing that can be refused.
    XDataSource::setCellValue(deposits, 3, row, 500);
    DepositsDialog editor(t.hub, row);
    editor.show();
    // The memo column holds a thousand characters; a plain-text field takes any number.
    const QString memo(1001, QLatin1Char('m'));
    child<QTextEdit>(&editor, "textEdit")->setPlainText(memo);
    // Yes is queued for the confirmation question, and OK must still fail.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(!pressOk(&editor));
    QCOMPARE(MsgBox::shownTexts().last(), QString("The text of \"Memo\" is too long: this field holds at most 1000 characters."));
    // The long memo stays in the field to be shortened, and memo column 4 is still null.
    QCOMPARE(child<QTextEdit>(&editor, "textEdit")->toPlainText(), memo);
    QVERIFY(deposits->index(row, 4).data().isNull());
    deposits->revertAll();
}

VELLORAN_TEST_MAIN(TestTenantEditors)
#include "tst_tenanteditors.moc"
