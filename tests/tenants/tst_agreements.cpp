// The lease editor on a row of the agreements model, as the apartments window opens it: a new agreement
// is checked and given its key, an existing one is only shown.

#include "testhub.h"
#include "localeamounts.h"

#include "datahub/shortdate.h"
#include "base/today.h"
#include "tenants/agreementsdialog.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// Parses ISO text such as "2024-04-15" into a QDate, and gives an invalid QDate if the text does
// not parse.
QDate d(const char *iso)
{
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

// Clears the field first, so the typed text replaces whatever the dialog filled in rather than
// being added to it.
void retype(QWidget *dialog, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(dialog, name);
    edit->clear();
    typeText(edit, text);
}

// Parallel to dateColumns: the line edit at index i is stored in the model column at the same
// index, so "moveOut" lands in column 13; the dates lists in dateRules_data follow the same order.
const char *const dateFields[] = {"firstDueOn", "leaseStartDate", "LeaseEndDate", "moveIn", "moveOut",
                                  "firstPaymentDate"};
const int dateColumns[] = {8, 10, 11, 12, 13, 16};
} // namespace

class TestAgreements : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newAgreementOpensOnTodayAndTakesAKey();
    void dateRules_data();
    void dateRules();
    void viewShowsTheStoredAgreement();

private:
    // What the apartments window does before it opens the editor on a new agreement.
    int appendRow();
    bool pressOk(QDialog *dialog);
    int nextKey();

    // Created in init and deleted in cleanup, so each test slot starts with its own hub and
    // database.
    TestHub *t = nullptr;
    // Taken from the hub and never deleted here; it is only valid while t is alive.
    QSqlDoubleRelationalTableModel *model = nullptr;
};

void TestAgreements::init()
{
    t = new TestHub;
    QVERIFY(t->opened);
    // Fixed before any dialog opens, so the defaults of a new agreement and the "<today>" shown in
    // messages are always 2024-04-15.
    Today::set(d("2024-04-15"));
    // Agreement 9300 is the stored row that viewShowsTheStoredAgreement opens; its rent has three
    // decimals on purpose, to check rounding.
    QVERIFY(t->exec("insert into agreements (rid, tid, apid, damage, rent, latefee, perday, freq, firstdue, "
                    "leaseterm, leasestart, leaseend, movein, moveout, notes, nextdate) values (9300, 36, 5, 500, "
                    "1221.225, 25, 2, 5, '2024-02-01', '6 Months', '2024-01-15', '2024-07-14', '2024-01-10', "
                    "'2024-07-20', 'Keys returned', '2024-02-03')"));
    model = t->hub->agreementsModel();
    // Selected after the insert, so row 9300 is already in the model.
    model->select();
}

void TestAgreements::cleanup()
{
    // Undone before the hub goes, so no fixed date carries into the next test.
    Today::reset();
    delete t;
    t = nullptr;
}

int TestAgreements::appendRow()
{
    const int row = model->rowCount();
    // A failed insert gives -1, which the callers check or pass on.
    if (!model->insertRows(row, 1))
        return -1;
    XDataSource::setCellValue(model, 2, row, 5);
    XDataSource::setCellValue(model, 1, row, 36);
    // Column 4 is the rent the dialog shows on opening: 1175.0 here appears as the shown amount
    // for 1175.
    XDataSource::setCellValue(model, 4, row, 1175.0);
    return row;
}

bool TestAgreements::pressOk(QDialog *dialog)
{
    dialogButton(dialog, QDialogButtonBox::Ok)->click();
    // Reads the result right after the click, so a dialog that refuses and stays open does not
    // report Accepted.
    return dialog->result() == QDialog::Accepted;
}

int TestAgreements::nextKey()
{
    // Firebird's gen_id with step 0 reads the generator without moving it, so calling this never
    // uses up a key; plus one is the key the next save should take.
    return t->copy.scalar("select gen_id(GEN_AGREEMENTS_ID, 0) from RDB$DATABASE").toInt() + 1;
}

void TestAgreements::newAgreementOpensOnTodayAndTakesAKey()
{
    const int row = appendRow();
    QVERIFY(row >= 0);
    // Read before the dialog opens, so it only matches if the dialog draws exactly one key when it
    // is accepted.
    const int key = nextKey();
    AgreementsDialog dialog(t->hub, row, true);
    // Stays -1 until the dialog is accepted.
    QCOMPARE(dialog.agreementId(), -1);
    QCOMPARE(child<QLineEdit>(&dialog, "rent")->text(), LocaleAmounts::shown(1175));
    for (const char *field : dateFields)
        QCOMPARE(child<QLineEdit>(&dialog, field)->text(), ShortDate::toText(d("2024-04-15")));

    // Deposit and late fees may stay empty; an amount below zero is refused, not stored.
    retype(&dialog, "damage", "-300");
    QVERIFY(!pressOk(&dialog));
    // The message quotes the text as typed and gives a sample amount grouped in the current
    // locale.
    QCOMPARE(MsgBox::shownTexts(), QStringList(QStringLiteral("\"-300\" is not an amount. Type amounts as in %1.")
                                                .arg(LocaleAmounts::grouped(1234.5))));
    // The refused text is kept in the field, so the user can correct it.
    QCOMPARE(child<QLineEdit>(&dialog, "damage")->text(), QString("-300"));
    MsgBox::clearShown();
    retype(&dialog, "damage", "300");
    auto *freq = child<QComboBox>(&dialog, "rentRecurs");
    freq->setCurrentIndex(freq->findText("Weekly"));
    auto *term = child<QComboBox>(&dialog, "leaseterm_2");
    term->setCurrentIndex(term->findText("2 Years"));
    // Queued before Ok, so the confirmation question is answered Yes and the save goes ahead.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(pressOk(&dialog));
    QCOMPARE(MsgBox::shownTexts(), QStringList("Are you sure you want to submit data"));

    QCOMPARE(dialog.agreementId(), key);
    const auto cell = [this, row](int column) { return model->data(model->index(row, column), Qt::EditRole); };
    QCOMPARE(cell(0).toInt(), key);
    QCOMPARE(cell(3).toDouble(), 300.0);
    // Choosing "Weekly" is stored as 5, the same value the view test reads back as "Weekly".
    QCOMPARE(cell(7).toInt(), 5);
    QCOMPARE(cell(9).toString(), QString("2 Years"));
}

void TestAgreements::dateRules_data()
{
    QTest::addColumn<QString>("rent");
    // A lone "#" types an empty field.
    QTest::addColumn<QStringList>("dates"); // as dateFields, ISO; anything else is typed as it stands
    QTest::addColumn<QString>("message");   // empty: accepted

    const QString blank = "The rent field cannot be blank";
    const QString invalid = "The dates you have enetered are not valid! Type the date as <today>.";
    const QString order = "The lease start date cannot come after the lease end date <br/> and the move in date "
                          "cannot be later than the move out date!";
    const QString firstPayment = "The first payment date cannot be later than the lease end date";
    const QString s = "2024-05-01";
    const QString e = "2025-04-30";
    // Rent made only of spaces counts as blank.
    QTest::newRow("blank rent") << "   " << QStringList{s, s, e, s, e, s} << blank;
    QTest::newRow("only the move out date in another form")
        << "900" << QStringList{s, s, e, s, "#2025/04/30", s} << invalid;
    QTest::newRow("three-digit year") << "900" << QStringList{s, s, e, "#5/1/202", e, s} << invalid;
    QTest::newRow("empty first payment date") << "900" << QStringList{s, s, e, s, e, "#"} << invalid;
    // The second and third entries are the lease start and end, swapped here, so the start falls
    // after the end.
    QTest::newRow("lease ends before it starts") << "900" << QStringList{s, e, s, s, e, s} << order;
    QTest::newRow("move out before move in") << "900" << QStringList{s, s, e, e, s, s} << order;
    QTest::newRow("first payment after the lease") << "900" << QStringList{s, s, e, s, e, "2025-05-01"}
                                                   << firstPayment;
    // A first due date after the lease end gives the same message as a late first payment.
    QTest::newRow("first due after the lease") << "900" << QStringList{"2025-05-01", s, e, s, e, s}
                                               << firstPayment;
    // Start equals end (2025-04-30) and the first payment falls on that day: equal dates pass each
    // check.
    QTest::newRow("start equals end, first payment on the last day")
        << "900" << QStringList{s, e, e, s, e, e} << QString();
    // Move-in 2024-04-20 is before the lease start 2024-05-01, and first due 2024-06-01 is after
    // the first payment 2024-05-01; neither pair is checked against the other.
    QTest::newRow("move in before the lease, first due after first payment")
        << "900" << QStringList{"2024-06-01", s, e, "2024-04-20", e, s} << QString();
}

void TestAgreements::dateRules()
{
    QFETCH(QString, rent);
    QFETCH(QStringList, dates);
    QFETCH(QString, message);

    const int row = appendRow();
    AgreementsDialog dialog(t->hub, row, true);
    retype(&dialog, "rent", rent);
    for (int i = 0; i < dates.size(); ++i) {
        const QString &date = dates.at(i);
        retype(&dialog, dateFields[i],
               date.startsWith('#') ? date.mid(1) : ShortDate::toText(QDate::fromString(date, Qt::ISODate)));
    }
    // No answer is queued when a refusal is expected, because the refusal must come before the
    // question.
    if (message.isEmpty())
        MsgBox::setNextAnswer(QMessageBox::Yes);
    const bool accepted = pressOk(&dialog);

    QCOMPARE(accepted, message.isEmpty());
    if (accepted) {
        QCOMPARE(MsgBox::shownTexts(), QStringList("Are you sure you want to submit data"));
        // Each accepted date is stored in its column as the same day that was typed.
        for (int i = 0; i < dates.size(); ++i)
            QCOMPARE(model->data(model->index(row, dateColumns[i]), Qt::EditRole).toDate(),
                     QDate::fromString(dates.at(i), Qt::ISODate));
        return;
    }
    // A refusal comes before the question and leaves the row as it was.
    QCOMPARE(shownWithToday(), QStringList(message));
    QCOMPARE(dialog.agreementId(), -1);
    // A refused save leaves all six date columns of the new row null.
    for (int column : dateColumns)
        QVERIFY(model->data(model->index(row, column), Qt::EditRole).isNull());
}

void TestAgreements::viewShowsTheStoredAgreement()
{
    // The filter leaves only agreement 9300, which is why the dialog opens on row 0.
    model->setFilter("rid = 9300");
    QCOMPARE(model->rowCount(), 1);
    const int key = nextKey();
    // false opens the stored row for viewing only.
    AgreementsDialog dialog(t->hub, 0, false);

    // The dates inserted in init, in dateFields order.
    const QStringList stored = {"2024-02-01", "2024-01-15", "2024-07-14", "2024-01-10", "2024-07-20", "2024-02-03"};
    for (int i = 0; i < stored.size(); ++i) {
        auto *field = child<QLineEdit>(&dialog, dateFields[i]);
        QCOMPARE(field->text(), ShortDate::toText(QDate::fromString(stored.at(i), Qt::ISODate)));
        QVERIFY(field->isReadOnly());
    }
    QVERIFY(child<QLineEdit>(&dialog, "rent")->isReadOnly());
    // The stored rent to the cent as the reports print it: 1,221.225 is 1,221.23.
    QCOMPARE(child<QLineEdit>(&dialog, "rent")->text(), LocaleAmounts::shown(1221.23));
    auto *freq = child<QComboBox>(&dialog, "rentRecurs");
    auto *term = child<QComboBox>(&dialog, "leaseterm_2");
    QCOMPARE(freq->currentText(), QString("Weekly"));
    QCOMPARE(term->currentText(), QString("6 Months"));
    QVERIFY(!freq->isEnabled() && !term->isEnabled());

    auto *buttons = child<QDialogButtonBox>(&dialog, "buttonBox");
    // Viewing offers a single Close button and no Ok.
    QCOMPARE(buttons->buttons().size(), 1);
    QVERIFY(buttons->button(QDialogButtonBox::Close));
    dialog.show();
    buttons->button(QDialogButtonBox::Close)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(MsgBox::shownTexts().isEmpty());
    // The generator has not moved, so viewing draws no key.
    QCOMPARE(nextKey(), key);
    // Closing the view leaves no unsaved change in the model.
    QVERIFY(!model->isDirty());
    // The filter is cleared so the model shows all rows again.
    model->setFilter(QString());
}

VELLORAN_TEST_MAIN(TestAgreements)
#include "tst_agreements.moc"
