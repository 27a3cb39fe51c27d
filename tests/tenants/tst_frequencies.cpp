// The rent frequencies list and its editor, driven through their forms.

#include "testhub.h"

#include "tenants/freqform.h"

#include <QLineEdit>

namespace {
// Empties the named line edit before typing, so the new text replaces what the editor already
// holds rather than joining it, such as the 10 days of an added row when they are changed to 12.
void retype(QDialog *d, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(d, name);
    edit->clear();
    typeText(edit, text);
}

// Wraps text as an SQL string literal for the count queries and doubles each single quote inside
// it, so Landlord's Week becomes 'Landlord''s Week'.
QString literal(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}
} // namespace

// init and cleanup give every test its own hub, its own form and an extra frequency row 9500, and
// remove the hub and form afterwards.
class TestFrequencies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listShowsNameDescriptionAndDays();
    void systemFrequenciesAreProtected_data();
    void systemFrequenciesAreProtected();
    void addedFrequencyCanBeEditedAndDeleted();
    void cancelAfterNewLeavesNoRow();
    void frequencyNamedByABillOrLeaseIsKept_data();
    void frequencyNamedByABillOrLeaseIsKept();
    void names_data();
    void names();
    void days_data();
    void days();

private:
    // Makes current the view row whose column 0 holds freqid, which is the row the edit and delete
    // buttons act on.
    void selectFrequency(int freqid) { selectRow(view, 0, freqid, 1); }

    TestHub *t = nullptr;
    FreqForm *form = nullptr;
    // view is the form's tableView and model is the hub's frequency model. Neither is deleted
    // here, because the form and the hub own them.
    QTableView *view = nullptr;
    QSqlTableModel *model = nullptr;
};

void TestFrequencies::init()
{
    t = new TestHub;
    // Adds a frequency whose name holds an apostrophe, doubled in the SQL. The duplicate-name
    // tests and the in-use tests work on this row.
    QVERIFY(t->exec("insert into frequency (freqid, name, description, days) values (9500, 'Landlord''s Week', '', 6)"));
    model = t->hub->frequencyModel();
    // The filter is set before the form opens so that listShowsNameDescriptionAndDays can check
    // that the form still lists every frequency row.
    model->setFilter("freqid = 1");
    form = new FreqForm(t->hub);
    view = child<QTableView>(form, "tableView");
}

void TestFrequencies::cleanup()
{
    // The form is deleted first because it was built on the hub, which is deleted next.
    delete form;
    delete t;
}

void TestFrequencies::listShowsNameDescriptionAndDays()
{
    QCOMPARE(form->windowTitle(), QString("Rent Frequencies"));
    // Comparing with the count of the whole table shows that init's freqid = 1 filter does not
    // survive the form opening.
    QCOMPARE(model->rowCount(), t->count("frequency"));
    QList<int> shown;
    for (int column = 0; column < model->columnCount(); ++column)
        if (!view->isColumnHidden(column))
            shown << column;
    // Only name, description and days are visible; column 0 and any later columns are hidden.
    QCOMPARE(shown, QList<int>({1, 2, 3}));
    QVERIFY(child<QPushButton>(form, "pushButton_4")->isHidden());
}

void TestFrequencies::systemFrequenciesAreProtected_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // The edit refusal and the delete refusal word their messages differently, so each row pins
    // its own text.
    QTest::newRow("edit") << "pushButton_2" << "This is a system defined rent frequency. You cannot modify it!";
    QTest::newRow("delete") << "pushButton_3" << "This is a system defined frequency. You cannot modify it!";
}

void TestFrequencies::systemFrequenciesAreProtected()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    // No handler is queued, and handled staying at 0 confirms that the button refused before any
    // dialog opened.
    ModalDriver driver;
    selectFrequency(3);
    clickButton(form, button.toLatin1().constData());
    QCOMPARE(driver.handled, 0);
    QCOMPARE(MsgBox::shownTexts(), QStringList(message));
    // Frequency 3 keeps its stored name and its 30 days.
    QCOMPARE(t->count("frequency where freqid = 3 and name = 'Monthly' and days = 30"), 1);
}

void TestFrequencies::addedFrequencyCanBeEditedAndDeleted()
{
    // gen_id with an increment of 0 reads the generator without moving it. The added row is
    // therefore expected to get this value plus one.
    const int next = t->copy.scalar("select gen_id(GEN_FREQUENCY_ID, 0) from RDB$DATABASE").toInt() + 1;
    ModalDriver driver;
    driver.ok([](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("Rent Frequeny Dialog"));
        QTest::keyClicks(child<QLineEdit>(d, "name"), "Ten Days");
        QTest::keyClicks(child<QLineEdit>(d, "description"), "Every ten days");
        QTest::keyClicks(child<QLineEdit>(d, "days"), "10");
    });
    // Yes is queued for the confirmation question the form asks before it writes.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton");
    QCOMPARE(driver.stayedOpen, 0);
    // The trailing space lets further conditions be appended as "and ...", and it also leaves
    // count(row) valid on its own.
    const QString row = QStringLiteral("frequency where freqid = %1 ").arg(next);
    // "is distinct from 1" holds for both null and 0, so the added row passes whether sysflag is
    // left empty or set to 0.
    QCOMPARE(t->count(row + "and name = 'Ten Days' and days = 10 and sysflag is distinct from 1"), 1);

    selectFrequency(next);
    // Only the days change here; the name and description stay as they were added.
    driver.ok([](QDialog *d) { retype(d, "days", "12"); });
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_2");
    QCOMPARE(t->count(row + "and days = 12"), 1);

    selectFrequency(next);
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton_3");
    // After a Yes to the delete question, no row with the new id is left.
    QCOMPARE(t->count(row), 0);
}

void TestFrequencies::frequencyNamedByABillOrLeaseIsKept_data()
{
    // namedBy holds the SQL that makes rows refer to frequency 9500. counted is the text the
    // refusal message must contain.
    QTest::addColumn<QStringList>("namedBy");
    QTest::addColumn<QString>("counted");
    QTest::newRow("bill") << QStringList{"insert into recur (recid, freq, apid) values (9990, 9500, 1)"}
                          << "1 recurring bill(s) and 0 lease(s)";
    // The same rid is on both agreements and leasehistory, yet the expected text says 1 lease, so
    // a lease recorded in both places is counted once.
    QTest::newRow("lease, also on record") << QStringList{"insert into agreements (rid, freq) values (9990, 9500)",
                                                          "insert into leasehistory (rid, freq) values (9990, 9500)"}
                                           << "0 recurring bill(s) and 1 lease(s)";
    // A leasehistory row marked deleted still counts, so a past lease also keeps the frequency.
    QTest::newRow("past lease") << QStringList{"insert into leasehistory (rid, freq, deleted) values (9991, 9500, 1)"}
                                << "0 recurring bill(s) and 1 lease(s)";
}

void TestFrequencies::frequencyNamedByABillOrLeaseIsKept()
{
    QFETCH(QStringList, namedBy);
    QFETCH(QString, counted);
    for (const QString &sql : namedBy)
        QVERIFY(t->exec(sql));
    model->select();
    selectFrequency(9500);
    clickButton(form, "pushButton_3");
    QCOMPARE(t->count("frequency where freqid = 9500"), 1);
    // The refusal is looked for in all shown texts joined by newlines, and on failure the joined
    // texts are printed.
    QVERIFY2(MsgBox::shownTexts().join('\n').contains(counted), qPrintable(MsgBox::shownTexts().join('\n')));
}

void TestFrequencies::cancelAfterNewLeavesNoRow()
{
    const int rows = model->rowCount();
    ModalDriver driver;
    // The dialog is cancelled after a name has been typed, and neither the model nor the table may
    // gain a row.
    driver.cancel([](QDialog *d) { QTest::keyClicks(child<QLineEdit>(d, "name"), "Ghost"); });
    clickButton(form, "pushButton");
    QCOMPARE(model->rowCount(), rows);
    // Comparing the table count with the model's earlier row count also depends on the form
    // listing every frequency.
    QCOMPARE(t->count("frequency"), rows);
}

void TestFrequencies::names_data()
{
    // A freqid of 0 means the name is typed into a new frequency; any other id edits that stored
    // row.
    QTest::addColumn<int>("freqid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank") << 0 << "  " << "The name field cannot be blank";
    // " Monthly " trimmed equals the stored Monthly, so blanks around a name do not get past the
    // duplicate check.
    QTest::newRow("same name exactly") << 0 << " Monthly " << "The new name you have entered already exists!";
    QTest::newRow("same name with a quote") << 0 << "Landlord's Week" << "The new name you have entered already exists!";
    // "monthly" is accepted, which shows that the duplicate check tells letter case apart.
    QTest::newRow("other letter case") << 0 << "monthly" << "";
    // Saving 9500 under its own unchanged name is accepted, because a row does not clash with
    // itself.
    QTest::newRow("own name unchanged") << 9500 << "Landlord's Week" << "";
}

void TestFrequencies::names()
{
    QFETCH(int, freqid);
    QFETCH(QString, name);
    QFETCH(QString, message);
    // The count uses the trimmed name, which is what a stored row would hold. " Monthly " is
    // looked up as 'Monthly', which exists once, and a refusal must leave that count at 1.
    const int before = t->count("frequency where name = " + literal(name.trimmed()));
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        retype(d, "name", name);
        // Days are set to 9 so that a successful save can be found by days = 9 together with the
        // name.
        retype(d, "days", "9");
    });
    // Yes is queued only when the save should succeed, because the confirmation question is then
    // the only message shown.
    if (message.isEmpty())
        MsgBox::setNextAnswer(QMessageBox::Yes);
    if (freqid == 0) {
        clickButton(form, "pushButton");
    } else {
        selectFrequency(freqid);
        clickButton(form, "pushButton_2");
    }
    if (message.isEmpty()) {
        QCOMPARE(driver.stayedOpen, 0);
        QCOMPARE(MsgBox::shownTexts(), QStringList("Are you sure you want to submit data"));
        // None of the accepted names have blanks around them, so the name as typed is the one
        // stored.
        QCOMPARE(t->count("frequency where days = 9 and name = " + literal(name)), 1);
    } else {
        // A refused name leaves the dialog open with only the refusal message, and the count under
        // the trimmed name does not change.
        QCOMPARE(driver.stayedOpen, 1);
        QCOMPARE(MsgBox::shownTexts(), QStringList(message));
        QCOMPARE(t->count("frequency where name = " + literal(name.trimmed())), before);
    }
}

void TestFrequencies::days_data()
{
    // typed is what is keyed in, shown is what the days field holds afterwards, and stored says
    // whether OK saves it.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("stored");
    QTest::newRow("empty") << "" << "" << false;
    // An empty field, 0 and 400 all reach the field but are refused at OK; 365 is the largest
    // value accepted.
    QTest::newRow("zero") << "0" << "0" << false;
    QTest::newRow("over a year") << "400" << "400" << false;
    // The field drops the minus sign and the letter as they are typed, so "-3x0" ends up as 30,
    // which is then saved.
    QTest::newRow("letters and minus are not taken") << "-3x0" << "30" << true;
    QTest::newRow("a year") << "365" << "365" << true;
}

void TestFrequencies::days()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, stored);
    QString text;
    ModalDriver driver;
    driver.ok([&](QDialog *d) {
        QTest::keyClicks(child<QLineEdit>(d, "name"), "Custom");
        QTest::keyClicks(child<QLineEdit>(d, "days"), typed);
        // The field's text is read inside the handler, before OK, so it shows what the field kept
        // of the keystrokes.
        text = child<QLineEdit>(d, "days")->text();
    });
    if (stored)
        MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(form, "pushButton");
    QCOMPARE(text, shown);
    if (stored) {
        QCOMPARE(driver.stayedOpen, 0);
        // The stored days are compared as text with what the field showed, for example 30 for the
        // row that typed "-3x0".
        QCOMPARE(t->copy.scalar("select days from frequency where name = 'Custom'").toString(), shown);
    } else {
        QCOMPARE(driver.stayedOpen, 1);
        // Every refused value gets the same range message, the dialog stays open, and no Custom
        // row is written.
        QCOMPARE(MsgBox::shownTexts(), QStringList("The number of days must be a whole number from 1 to 365"));
        QCOMPARE(t->count("frequency where name = 'Custom'"), 0);
    }
}

VELLORAN_TEST_MAIN(TestFrequencies)
#include "tst_frequencies.moc"
