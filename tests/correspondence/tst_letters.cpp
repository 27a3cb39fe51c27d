// Letters: the merge of every field for a tenant whose values are known, as it was before for the
// demonstration tenants, a long print shown with its count and Cancel, the letter saved, reopened
// and printed to PDF for ticked tenants, the editor's tools, the custom letters list, and what the
// user sees when the database refuses a write.
#include "testhub.h"

#include "correspondence/customlettersdialog.h"
#include "correspondence/lettersdialog.h"
#include "correspondence/printlistdialog.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "reports/tibernereport.h"
#include "tests/reports/pdftext.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// Tenant key that init() fills with an owner, a building, a lease, an apartment, a rent bill, two
// payments and five charges. The merge rows in mergeFillsEachField_data() expect exactly these
// inserted values.
const int kTenant = 9200;   // every field known, names full of markup characters
// In init() this tenant has one 'Rent' charge of 777.25 and no apartment. Its other charges
// therefore merge as 0.00 and its rent due as 777.25.
const int kNeighbour = 9201; // a second tenant with amounts of its own
// Its last name is inserted as null. The data rows expect the full name to merge empty and the
// lease, owner and rent-bill fields to stay as typed.
const int kHomeless = 9202;  // a tenant without apartment, lease, owner, charges or payments
// init() passes this to Today::set() before the hub opens. The clock fields and "this month" for
// charges are worked out from it, and cleanup() calls Today::reset().
const QDate kToday(2026, 3, 15);

// %L1 with 'f' and precision 2 uses the current locale's group and decimal signs and always gives
// two decimals. Width 0 adds no padding. For example, 1234.5 gives "1,234.50" in an English
// locale.
QString money(double amount)
{
    return QStringLiteral("%L1").arg(amount, 0, 'f', 2);
}

// `text` as a laid-out letter is read back, by pdfText() or as plain text: in compatibility form, the
// desktop's digit-group sign (a narrow no-break space in France) read as a plain space.
QString asReadBack(const QString &text)
{
    // NFKC turns a no-break space and a narrow no-break space into U+0020. Both sides of a
    // comparison go through this, so a figure whose group sign is a space-like character compares
    // equal however it was written.
    return text.normalized(QString::NormalizationForm_KC);
}

// What a merged letter reads as once laid out.
QString printedText(const QString &html)
{
    // Parsing the HTML turns entities such as &amp; and &lt; back into characters. The result can
    // then be compared with the values as inserted, e.g. "Tom & Jerry <Smith>".
    QTextDocument document;
    document.setHtml(html);
    // toPlainText() also writes no-break spaces as plain spaces. That is why mergeFillsEachField()
    // counts spaces with toRawText() instead.
    return document.toPlainText();
}

// A letter of every merge field but the time of day, one a paragraph.
QString everyField()
{
    QString html;
    for (const QString &name : LettersDialog::fieldNames()) {
        // The name is escaped so that it reads as text in the HTML, and it comes before its
        // bracketed merge key. A failing line in the comparison therefore names its own field, and
        // an empty value still leaves "[]".
        if (name != QLatin1String("HH:MM am/pm"))
            html += QStringLiteral("<p>%1 [%2]</p>\n").arg(name.toHtmlEscaped(), LettersDialog::mergeKey(name));
    }
    return html;
}

// The day the demonstration letters are merged on: the 20th of the month before the office was made,
// whose charges are all posted.
QDate lettersDay(const QDate &madeOn)
{
    // Worked example: an office made on day 7 of a month steps back 6 days to the 1st, then to the
    // 1st of the month before, then forward 19 days to that month's 20th.
    return madeOn.addDays(1 - madeOn.day()).addMonths(-1).addDays(19);
}

// The letters as the program merged them before it read each kind of value once for all the tenants of
// a print, by "tenant/letter" (letter 0: every field), for an office made on `madeOn` and merged on
// `today`. The file keeps them as templates: an office date stands as "{{date M D}}", D days after the
// first of the month M months from the month the office was made (as the office's rows count them),
// an amount as "{{money X}}", and a date of the clock by its field's name ("{{Full Date}}"); each is
// written here in the desktop's locale. A slot not known stays as it is, and fails the comparison.
QString mergedBefore(const QString &key, const QDate &madeOn, const QDate &today)
{
    // LETTERS_TEST_DIR is pasted onto the file name as adjacent string literals. A missing file
    // returns an empty string, which demonstrationTenantsGetTheLettersTheyGotBefore() rejects
    // before it compares anything.
    QFile file(QStringLiteral(LETTERS_TEST_DIR "/mergedletters.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A key that is absent from the JSON object gives an undefined value, whose toString() is
    // empty. It is caught the same way as a missing file.
    const QString letter = QJsonDocument::fromJson(file.readAll()).object().value(key).toString();
    // This is the first day of the month the office was made; every "{{date M D}}" slot counts
    // from it.
    const QDate monthMade = madeOn.addDays(1 - madeOn.day());
    // These are the values a clock field should merge to on `today`. They are built the same way
    // as the clock rows of mergeFillsEachField_data(): the default locale for "Full Date" and the
    // system locale for "Full Date With Weekday".
    const QHash<QString, QString> clock = {
        {QStringLiteral("Full Date"), QLocale().toString(today, QLocale::LongFormat)},
        {QStringLiteral("Full Date With Weekday"), QLocale::system().toString(today, QLocale::LongFormat)},
        {QStringLiteral("Month"), today.toString(QStringLiteral("MMMM"))},
        {QStringLiteral("Year"), QString::number(today.year())},
        {QStringLiteral("short date"), ShortDate::toText(today)},
    };
    // Months, then days, each a signed integer, so a slot can reach back before the month the
    // office was made.
    const QRegularExpression date(QStringLiteral("^date (-?\\d+) (-?\\d+)$"));
    // Only unsigned amounts, with an optional decimal part, are accepted. Any other slot text
    // falls through and is kept unchanged.
    const QRegularExpression amount(QStringLiteral("^money (\\d+(\\.\\d+)?)$"));
    QString filled;
    int done = 0;
    // A slot is "{{", then any text without a closing brace, then "}}". captured(1) is the text
    // inside the braces.
    QRegularExpressionMatchIterator found = QRegularExpression(QStringLiteral("\\{\\{([^}]*)\\}\\}")).globalMatch(letter);
    while (found.hasNext()) {
        const QRegularExpressionMatch slot = found.next();
        const QString name = slot.captured(1);
        // By default the value is the whole slot, braces included. An unknown slot stays in the
        // output and makes the line comparison fail.
        QString value = slot.captured();
        // Clock names are checked first, so they can never be read as a date or amount slot.
        if (clock.contains(name)) {
            value = clock.value(name).toHtmlEscaped();
        } else if (const QRegularExpressionMatch d = date.match(name); d.hasMatch()) {
            // Worked example: "{{date 2 9}}" for an office made in month M is the 1st of month M+2
            // plus 9 days, i.e. its 10th, written as a short date.
            value = ShortDate::toText(monthMade.addMonths(d.captured(1).toInt()).addDays(d.captured(2).toInt())).toHtmlEscaped();
        } else if (const QRegularExpressionMatch a = amount.match(name); a.hasMatch()) {
            // Written whole: a desktop's space-like group sign as a no-break space.
            value = money(a.captured(1).toDouble());
            // QChar::isSpace() is true for a plain space, a no-break space and a narrow no-break
            // space. All three group signs come out as U+00A0, so a grouped figure such as "1
            // 234,50" has no breakable space.
            std::replace_if(value.begin(), value.end(), [](QChar sign) { return sign.isSpace(); }, QChar(QChar::Nbsp));
            // Escaping comes after the replacement. toHtmlEscaped() touches only <, >, & and ", so
            // the U+00A0 passes through unchanged.
            value = value.toHtmlEscaped();
        }
        // The literal text between the previous slot's end and this slot's start is copied, then
        // the value. Worked example: "a{{Year}}b" appends "a" plus the year here and moves done to
        // 9, past the closing braces.
        filled += letter.mid(done, slot.capturedStart() - done) + value;
        done = slot.capturedEnd();
    }
    // The text after the last slot is appended. A letter with no slots comes back unchanged.
    return filled + letter.mid(done);
}

QString fieldText(const QString &name)
{
    // This is the form a field takes in the editor's plain text, e.g. "<<<Next Rent>>>". A merge
    // that cannot find a value is expected to leave it like this.
    return QStringLiteral("<<<") + name + QStringLiteral(">>>");
}

// Watches the progress dialogs of a print: what they said, whether the wait cursor was up, and, once the
// dialog's text starts with `phase` and has counted a letter, presses its Cancel. The program's timers
// wait while the letters are merged and laid out, so the watcher follows the dialog's own events.
class ProgressWatcher : public QObject
{
public:
    // Installed on the application, the filter sees events of every object. The destructor removes
    // it, so a watcher on the stack watches only the print started while it lives.
    explicit ProgressWatcher(const QString &phase) : phase(phase) { qApp->installEventFilter(this); }
    ~ProgressWatcher() override { qApp->removeEventFilter(this); }

    QStringList labels;
    // The flag starts true and is ANDed each time a new label is recorded. A single label seen
    // without a wait override cursor turns it false for good.
    bool waitCursor = true;
    bool cancelled = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The watched object may be any widget inside the dialog (label, bar or button); window()
        // climbs to its top level, and qobject_cast gives null for any other window. The QPointer
        // lets the queued click see null if the dialog is deleted first.
        QPointer<QProgressDialog> progress = watched->isWidgetType()
            ? qobject_cast<QProgressDialog *>(static_cast<QWidget *>(watched)->window()) : nullptr;
        // Only Show and Paint events count, and only when the label differs from the last one
        // recorded, so repeated paints of one text add nothing. labels.value(-1) on an empty list
        // is an empty string.
        if (!progress || (event->type() != QEvent::Show && event->type() != QEvent::Paint)
            || progress->labelText() == labels.value(labels.size() - 1))
            return false;
        labels << progress->labelText();
        const QCursor *cursor = QApplication::overrideCursor();
        waitCursor = waitCursor && cursor && cursor->shape() == Qt::WaitCursor;
        // Cancel is pressed only once a letter has been counted, so the label is expected to read
        // like "<phase> 1 of N". The cancelled flag keeps the press to a single one.
        if (!cancelled && progress->labelText().startsWith(phase) && progress->value() > 0) {
            cancelled = true;
            // The queued call runs the click after this event has been handled, from the event
            // processing the progress dialog keeps going. The click is not sent from inside a Show
            // or Paint event.
            QMetaObject::invokeMethod(this, [progress] {
                if (progress)
                    QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
            }, Qt::QueuedConnection);
        }
        // Returning false passes every event on unchanged; the watcher only observes.
        return false;
    }

private:
    QString phase;
};

} // namespace

// Qt Test runs each private slot in order, calling init() before and cleanup() after every test
// function. A test with a _data partner runs once per row added there. t->copy is used to read
// rows back with scalar() and for the office's madeOn(); t->hub is handed to the dialogs.
class TestLetters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mergeFillsEachField_data();
    void mergeFillsEachField();
    void valueLookingLikeAFieldIsNotMergedAgain();
    void lateRentLetterNamesTheLastPayment_data();
    void lateRentLetterNamesTheLastPayment();
    void lateRentLetterGivesThisMonthsChargesForWhatTheyAre();
    void savedLetterReopensAndPrintsForTwoTickedTenants();
    void tickListHoldsEveryTenantBeyondTheFirstBatch();
    void previewShowsOneLetterPerTickedTenant();
    void toolsFollowTheCursorWithoutReformatting();
    void customLettersCreateRenameDelete();
    void escapeAsksBeforeTypedTextIsLost_data();
    void escapeAsksBeforeTypedTextIsLost();
    void customLetterRefusals_data();
    void customLetterRefusals();
    void refusedWritesKeepWindowTextAndList();
    void demonstrationTenantsGetTheLettersTheyGotBefore_data();
    void demonstrationTenantsGetTheLettersTheyGotBefore();
    void everyTenantTickedGetsTheLettersTheyGotBefore();
    void longPrintShowsProgressAndCancelPrintsNothing_data();
    void longPrintShowsProgressAndCancelPrintsNothing();

private:
    // The caller owns the returned dialog. The tests wrap it in QScopedPointer so that it is
    // deleted at the end of the scope.
    LettersDialog *openEditor(int key);
    QStringList customTitles(CustomLettersDialog *dialog);
    void selectTitle(CustomLettersDialog *dialog, const QString &title);

    TestHub *t = nullptr;
    // One printer is shared by every editor the fixture opens. The saved-letter test reads its
    // page layout to find where a letter should begin.
    QPrinter printer;
    QString pdf;
};

void TestLetters::initTestCase()
{
    // This fails the whole run at the start when the pdftotext program cannot be found on the
    // path.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "pdftotext is needed");
    pdf = TestEnvironment::root() + QStringLiteral("/letters.pdf");
}

void TestLetters::init()
{
    Today::set(kToday);
    t = new TestHub;
    // If the hub did not open, init() stops here. Qt Test then skips the test function that
    // follows.
    QVERIFY(t->opened);
    // In this month of kToday, the charges 'Rent' 1000 and 'RENT' 234.5 give rent due 1234.5;
    // 'Parking' 45 and 'Rent Late Fee' 20 give other charges 65, for 1299.5 in all. The 999 rent
    // dated in the previous month is left out. The later of the two trans rows is the expected
    // last payment.
    const QStringList rows = {
        "insert into owners (oid, code, name, address, city, state, zip, tel, email) values (9200, 'O&1', "
        "'Hale & <b>Sons</b>', '1 Dock Rd', 'Portsmouth', 'NH', '03801', '555-0100', 'hale@sons.example')",
        "insert into buildings (buildid, oid, description, address) values (9200, 9200, 'Quay <House>', "
        "'9 Harbour St')",
        "insert into agreements (rid, tid, apid, damage, rent, latefee, perday, leasestart, leaseend, movein) "
        "values (9200, 9200, 9200, 500, 1234.5, 25, null, '2025-04-01', '2027-03-31', '2025-03-28')",
        "insert into apartments (apid, tid, bid, suite, agreeid) values (9200, 9200, 9200, '4B', 9200)",
        "insert into tenants (tid, id, company, firstname, lastname, address, city, state, postalcode, tel, dat1, "
        "driverslicense, insurenum) values (9200, 'T&9', 'A&B <Co>', 'Tom & Jerry', '<Smith>', '5 Elm \"Row\"', "
        "'Dover', 'DE', '19901', '555-0199', 'tom@smith.example', 'D-77', '123-45-6789')",
        "insert into recur (recid, tid, apid, type, amount, nextdate) values (9200, 9200, 9200, 'Rent', 1234.5, "
        "'2026-04-01')",
        "insert into trans (transid, tdate, tid, apid) values (9200, '2026-02-03', 9200, 9200)",
        "insert into trans (transid, tdate, tid, apid) values (9201, '2026-03-02', 9200, 9200)",
        // This month: a parking charge comes first, then two rent charges and a late fee; last month's
        // rent stays out.
        "insert into charges (chid, tid, apid, type, amt, fordate) values (9200, 9200, 9200, 'Parking', 45, "
        "'2026-03-01')",
        "insert into charges (chid, tid, apid, type, amt, fordate) values (9201, 9200, 9200, 'Rent', 1000, "
        "'2026-03-01')",
        "insert into charges (chid, tid, apid, type, amt, fordate) values (9202, 9200, 9200, 'RENT', 234.5, "
        "'2026-03-10')",
        "insert into charges (chid, tid, apid, type, amt, fordate) values (9203, 9200, 9200, 'Rent Late Fee', 20, "
        "'2026-03-06')",
        "insert into charges (chid, tid, apid, type, amt, fordate) values (9204, 9200, 9200, 'Rent', 999, "
        "'2026-02-01')",
        "insert into tenants (tid, id, firstname, lastname) values (9201, 'T9201', 'Nora', 'Quill')",
        "insert into charges (chid, tid, type, amt, fordate) values (9205, 9201, 'Rent', 777.25, '2026-03-01')",
        "insert into tenants (tid, id, firstname, lastname) values (9202, 'T9202', 'Ivo', null)",
    };
    // qPrintable(row) makes a failing insert show the statement that failed.
    for (const QString &row : rows)
        QVERIFY2(t->exec(row), qPrintable(row));
    // Prints go to the pdf file instead of a dialog. Tests that want the preview set this back to
    // an empty path.
    TiberneReport::setPdfOutputForTests(pdf);
    // The old file is removed so that QFile::exists() sees only what the current test printed.
    QFile::remove(pdf);
    // This empties the recorded messages, so that shownTexts() lists only this test's messages.
    MsgBox::clearShown();
}

void TestLetters::cleanup()
{
    TiberneReport::setPdfOutputForTests(QString());
    delete t;
    t = nullptr;
    Today::reset();
}

LettersDialog *TestLetters::openEditor(int key)
{
    // The key is a letter id: 1 opens the letter titled "Late Rent/Bills Letter", and 2 is the
    // other fixed letter that the refusal test locks.
    auto *editor = new LettersDialog(t->hub, key);
    editor->setPrinter(&printer);
    // Showing the editor lets it take key and mouse clicks, and gives the isVisible() checks a
    // meaning.
    editor->show();
    return editor;
}

void TestLetters::mergeFillsEachField_data()
{
    QTest::addColumn<int>("tenant");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("printed");

    // The values as inserted in init(), in the order of the first 16 names from fieldNames(). The
    // full name is the first and last names joined by one space.
    const QStringList typed = {"Tom & Jerry", "<Smith>", "Tom & Jerry <Smith>", "5 Elm \"Row\"", "Dover", "DE",
                               "19901", "T&9", "A&B <Co>", "555-0199", "tom@smith.example", "D-77", "123-45-6789",
                               "Quay <House>", "9 Harbour St", "4B"};
    const QStringList names = LettersDialog::fieldNames();
    for (int field = 0; field < typed.size(); ++field)
        QTest::newRow(qPrintable(names.at(field))) << kTenant << names.at(field) << typed.at(field);

    // Dates are written through ShortDate::toText() in the same way the merge is expected to write
    // them.
    QTest::newRow("Move In Date") << kTenant << "Move In Date" << ShortDate::toText(QDate(2025, 3, 28));
    QTest::newRow("Move Out Date, null") << kTenant << "Move Out Date" << QString();
    QTest::newRow("Lease Start") << kTenant << "Lease Start" << ShortDate::toText(QDate(2025, 4, 1));
    QTest::newRow("Lease End") << kTenant << "Lease End" << ShortDate::toText(QDate(2027, 3, 31));
    QTest::newRow("Rent") << kTenant << "Rent" << money(1234.5);
    QTest::newRow("Deposit") << kTenant << "Lease/Damage Deposit" << money(500);
    QTest::newRow("Late Fee Base Rate") << kTenant << "Late Fee Base Rate" << money(25);
    // A null per-day late fee merges as "-", whereas the null move-out date merges empty.
    QTest::newRow("Late Fee Per Day, null") << kTenant << "Late Fee Per Day" << "-";
    QTest::newRow("Next Rent") << kTenant << "Next Rent" << ShortDate::toText(QDate(2026, 4, 1));
    QTest::newRow("Last Payment Date, the latest") << kTenant << "Last Payment Date" << ShortDate::toText(QDate(2026, 3, 2));
    // The 'RENT' charge counts as rent, so the type is compared regardless of case. 1000 + 234.5 =
    // 1234.5.
    QTest::newRow("Rent due, both rent charges of the month") << kTenant << "This Month Rent Due" << money(1234.5);
    // 'Parking' 45 + 'Rent Late Fee' 20 = 65. A type that merely contains "Rent" counts as another
    // charge.
    QTest::newRow("Other charges") << kTenant << "This Month Other Charges Due" << money(65);
    // 1234.5 + 65 = 1299.5. The 999 rent charge of the previous month is not included.
    QTest::newRow("All charges") << kTenant << "This Month All Charges Due" << money(1299.5);
    QTest::newRow("Full Date") << kTenant << "Full Date" << QLocale().toString(kToday, QLocale::LongFormat);
    QTest::newRow("Full Date With Weekday") << kTenant << "Full Date With Weekday"
                                            << QLocale::system().toString(kToday, QLocale::LongFormat);
    QTest::newRow("Month") << kTenant << "Month" << kToday.toString(QStringLiteral("MMMM"));
    QTest::newRow("Year") << kTenant << "Year" << "2026";
    QTest::newRow("short date") << kTenant << "short date" << ShortDate::toText(kToday);
    QTest::newRow("Owner fullname") << kTenant << "Owner fullname" << "Hale & <b>Sons</b>";
    QTest::newRow("Owner Address") << kTenant << "Owner Address" << "1 Dock Rd";
    QTest::newRow("Owner city") << kTenant << "Owner city" << "Portsmouth";
    QTest::newRow("Owner State") << kTenant << "Owner State" << "NH";
    QTest::newRow("Owner zip") << kTenant << "Owner zip/postal code" << "03801";
    QTest::newRow("Owner Code") << kTenant << "Owner Code" << "O&1";
    QTest::newRow("Owner Tel") << kTenant << "Owner Tel" << "555-0100";
    QTest::newRow("Owner Email") << kTenant << "Owner Email" << "hale@sons.example";
    QTest::newRow("typed in lower case") << kTenant << "tenant fullname" << "Tom & Jerry <Smith>";
    // No tenant row exists for 4711, and even a clock field such as Year is left as typed.
    QTest::newRow("no tenant row: a tenant field") << 4711 << "Tenant fullname" << fieldText("Tenant fullname");
    QTest::newRow("no tenant row: a clock field") << 4711 << "Year" << fieldText("Year");
    QTest::newRow("no apartment: lease field") << kHomeless << "Rent" << fieldText("Rent");
    QTest::newRow("no apartment: owner field") << kHomeless << "Owner Tel" << fieldText("Owner Tel");
    QTest::newRow("no rent bill: next rent") << kHomeless << "Next Rent" << fieldText("Next Rent");
    // The last name is null, and the whole full name merges empty, not just its second half.
    QTest::newRow("null last name: full name") << kHomeless << "Tenant fullname" << QString();
    QTest::newRow("no payment: empty") << kHomeless << "Last Payment Date" << QString();
    QTest::newRow("no charge: rent due empty") << kHomeless << "This Month Rent Due" << QString();
    // With no charges at all, rent due merges empty while other and all charges merge as 0.00.
    QTest::newRow("no charge: other charges") << kHomeless << "This Month Other Charges Due" << money(0);
    QTest::newRow("no charge: all charges") << kHomeless << "This Month All Charges Due" << money(0);
    QTest::newRow("only a rent charge: other charges") << kNeighbour << "This Month Other Charges Due" << money(0);
    QTest::newRow("only a rent charge: rent due") << kNeighbour << "This Month Rent Due" << money(777.25);
}

void TestLetters::mergeFillsEachField()
{
    QFETCH(int, tenant);
    QFETCH(QString, field);
    QFETCH(QString, printed);

    QScopedPointer<LettersDialog> editor(openEditor(1));
    // mergeKey() gives the field's stored form in the letter's HTML. The brackets around it make
    // an empty value visible as "[]".
    QString html = QStringLiteral("<p>[") + LettersDialog::mergeKey(field) + QStringLiteral("]</p>");
    // mergeLetter() rewrites `html` in place for the given tenant. The editor's own text is not
    // involved.
    editor->mergeLetter(tenant, html);
    QCOMPARE(asReadBack(printedText(html)), asReadBack(QStringLiteral("[%1]").arg(printed)));
    // A line breaks only where the value itself has a plain space, never inside a figure.
    QTextDocument laidOut;
    laidOut.setHtml(html);
    // toRawText() keeps no-break spaces, so only plain spaces are counted. Worked example: "Tom &
    // Jerry <Smith>" must leave exactly 3, and a grouped figure must leave 0.
    QCOMPARE(laidOut.toRawText().count(QLatin1Char(' ')), printed.count(QLatin1Char(' ')));
}

void TestLetters::lateRentLetterNamesTheLastPayment_data()
{
    QTest::addColumn<int>("tenant");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("paid") << kTenant
                          << "Your last payment was received on " + ShortDate::toText(QDate(2026, 3, 2)) + ".";
    QTest::newRow("never paid") << kHomeless << "No payment has been received from you.";
}

// The delivered late-rent letter, merged as printed.
void TestLetters::lateRentLetterNamesTheLastPayment()
{
    QFETCH(int, tenant);
    QFETCH(QString, sentence);

    QScopedPointer<LettersDialog> editor(openEditor(1));
    // The body stored for letter 1, merged below exactly as a print would merge it.
    QString html = t->copy.scalar(QStringLiteral("select body from letters where lid = 1")).toString();
    editor->mergeLetter(tenant, html);
    const QString text = printedText(html);
    QVERIFY2(text.contains(sentence), qPrintable(text));
    // This would catch an empty date merged into the paid sentence.
    QVERIFY(!text.contains(QLatin1String("received on .")));
    // Exactly one of the two sentences must appear, so the letter never says both.
    QCOMPARE(text.count(QLatin1String("last payment")) + text.count(QLatin1String("No payment")), 1);
}

// Printed on the 1st, before any charge of the new month: the tenant owes every charge of earlier
// months, and the letter's figures (this month's open charges, 0.00 here) must not read as his debt.
void TestLetters::lateRentLetterGivesThisMonthsChargesForWhatTheyAre()
{
    // Set after init() inserted its charges, all of which now fall in earlier months. This month's
    // open charges therefore merge as 0.00.
    Today::set(QDate(2026, 4, 1));
    // The tenant's five charges sum to 45 + 1000 + 234.5 + 20 + 999 = 2298.5, so the debt the
    // letter must not claim is real.
    const double owed = t->copy.scalar(QStringLiteral("select sum(amt) from charges where tid = 9200")).toDouble();
    QVERIFY(owed > 0);

    QScopedPointer<LettersDialog> editor(openEditor(1));
    // whenModal() registers the handler for the next PrintListDialog, which the editor's
    // pushButton_4 opens modally.
    whenModal<PrintListDialog>([](PrintListDialog *list) {
        auto *table = child<QTableWidget>(list, "tableWidget");
        // Only the rows ticked below are expected to print after pushButton_4.
        clickButton(list, "pushButton_4");
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 0)->data(Qt::UserRole).toInt() == kTenant)
                table->item(row, 0)->setCheckState(Qt::Checked);
        }
        clickButton(list, "pushButton");
    });
    clickButton(editor.data(), "pushButton_4");
    // simplified() joins lines, so phrases that pdftotext breaks across lines still match.
    const QString text = pdfText(pdf).simplified();
    QVERIFY2(text.contains(QLatin1String("Dear Tom & Jerry <Smith>")), qPrintable(text));
    QVERIFY2(text.contains(QDate(2026, 4, 1).toString(QStringLiteral("MMMM yyyy"))), qPrintable(text));

    // Each figure is named as this month's, and the letter says the earlier months are not in it.
    const QRegularExpression figure(QStringLiteral("([^:.]*):\\s*(?<![\\d,.])") + QRegularExpression::escape(money(0)));
    int figures = 0;
    auto it = figure.globalMatch(text);
    while (it.hasNext()) {
        const QString label = it.next().captured(1);
        QVERIFY2(label.contains(QLatin1String("this month"), Qt::CaseInsensitive), qPrintable(label));
        QVERIFY2(!label.contains(QLatin1String("total"), Qt::CaseInsensitive), qPrintable(label));
        ++figures;
    }
    // Two labelled 0.00 figures are expected, and both must name this month.
    QCOMPARE(figures, 2);
    QVERIFY2(text.contains(QLatin1String("earlier months")), qPrintable(text));
    // None of these phrases may appear, since each would present this month's figures as the whole
    // debt.
    for (const char *claim : {"Total due", "full amount", "nothing is due"})
        QVERIFY2(!text.contains(QLatin1String(claim), Qt::CaseInsensitive), claim);
}

void TestLetters::valueLookingLikeAFieldIsNotMergedAgain()
{
    QVERIFY(t->exec("update tenants set company = '<<<Tenant SSN>>>' where tid = 9200"));
    QScopedPointer<LettersDialog> editor(openEditor(1));
    QString html = QStringLiteral("<p>") + LettersDialog::mergeKey(QStringLiteral("Tenant Company")) + QStringLiteral("</p>");
    editor->mergeLetter(kTenant, html);
    QCOMPARE(printedText(html), fieldText(QStringLiteral("Tenant SSN")));
}

void TestLetters::savedLetterReopensAndPrintsForTwoTickedTenants()
{
    {
        QScopedPointer<LettersDialog> editor(openEditor(1));
        QCOMPARE(editor->windowTitle(), QStringLiteral("Late Rent/Bills Letter"));
        auto *text = child<QTextEdit>(editor.data(), "textEdit");
        auto *fields = child<QComboBox>(editor.data(), "fieldCombo");
        // The field combo is expected to list 43 entries.
        QCOMPARE(fields->count(), 43);
        text->clear();
        QTest::keyClicks(text, "Dear ");
        fields->setCurrentText(QStringLiteral("Tenant fullname"));
        // pushButton_5 inserts the combo's current field at the cursor. It later reads back as
        // "<<<name>>>" in the reopened editor.
        clickButton(editor.data(), "pushButton_5");
        QTest::keyClicks(text, ", rent due ");
        fields->setCurrentText(QStringLiteral("This Month Rent Due"));
        clickButton(editor.data(), "pushButton_5");
        QTest::keyClicks(text, " by ");
        fields->setCurrentText(QStringLiteral("Next Rent"));
        clickButton(editor.data(), "pushButton_5");
        // pushButton saves with no message. The editor is deleted when this scope ends, so the
        // letter is read back from the database.
        clickButton(editor.data(), "pushButton");
        QCOMPARE(MsgBox::shownTexts(), QStringList());
    }
    const QString stored = t->copy.scalar(QStringLiteral("select body from letters where lid = 1")).toString();
    // The stored body holds the merge key, not the "<<<...>>>" text shown in the editor.
    QVERIFY(stored.contains(LettersDialog::mergeKey(QStringLiteral("This Month Rent Due"))));

    QScopedPointer<LettersDialog> editor(openEditor(1));
    auto *text = child<QTextEdit>(editor.data(), "textEdit");
    const QString typed = QStringLiteral("Dear <<<Tenant fullname>>>, rent due <<<This Month Rent Due>>> by <<<Next Rent>>>");
    QCOMPARE(text->toPlainText(), typed);

    bool listed = false;
    // `listed` records that kTenant appears in the list at all before its row is ticked.
    whenModal<PrintListDialog>([&listed](PrintListDialog *list) {
        auto *table = child<QTableWidget>(list, "tableWidget");
        clickButton(list, "pushButton_4");
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem *item = table->item(row, 0);
            listed = listed || item->data(Qt::UserRole).toInt() == kTenant;
            if (item->data(Qt::UserRole).toInt() == kTenant || item->data(Qt::UserRole).toInt() == kNeighbour)
                item->setCheckState(Qt::Checked);
        }
        clickButton(list, "pushButton");
    });
    // Save and Print: it saves, then opens the list handled above, then prints the two ticked
    // tenants.
    clickButton(editor.data(), "pushButton_4");
    QVERIFY(listed);
    QVERIFY(editor->isVisible());

    const QString printed = pdfText(pdf);
    QCOMPARE(pdfPages(pdf), 2);
    // Each letter begins two centimetres inside the printable part of its page.
    const QPointF corner = printer.pageLayout().paintRect(QPageLayout::Point).topLeft() + QPointF(56.69, 56.69);
    const QVector<QPointF> starts = pdfPageStarts(pdf);
    QCOMPARE(starts.size(), 2);
    for (const QPointF &start : starts)
        QVERIFY2((start - corner).manhattanLength() < 2, qPrintable(QStringLiteral("%1, %2").arg(start.x()).arg(start.y())));
    QVERIFY2(printed.contains(asReadBack(QStringLiteral("Dear Tom & Jerry <Smith>, rent due %1 by %2")
                                             .arg(money(1234.5), ShortDate::toText(QDate(2026, 4, 1))))),
             qPrintable(printed));
    // kNeighbour has no rent bill, so only the text up to "by" is checked for its letter.
    QVERIFY2(printed.contains(asReadBack(QStringLiteral("Dear Nora Quill, rent due %1 by").arg(money(777.25)))),
             qPrintable(printed));
    QCOMPARE(printed.count(QStringLiteral("Dear ")), 2);

    // The merged copies are never stored, and the editor keeps the letter as typed.
    QCOMPARE(text->toPlainText(), typed);
    QCOMPARE(t->copy.scalar(QStringLiteral("select body from letters where lid = 1")).toString(), stored);
    // The hub's report query model is expected to hold no rows once printing is over.
    QCOMPARE(t->hub->reportQueryModel()->rowCount(), 0);
}

void TestLetters::tickListHoldsEveryTenantBeyondTheFirstBatch()
{
    // A single execute block inserts 300 tenants with keys 20000 to 20299. That is more than the
    // list is expected to read in one batch.
    QVERIFY(t->exec("execute block as declare i integer = 0; begin while (i < 300) do begin "
                    "insert into tenants (tid, id, firstname, lastname) values (20000 + :i, 'B' || :i, 'Bulk', :i); "
                    "i = i + 1; end end"));
    const int tenants = t->count(QStringLiteral("tenants"));
    // The demonstration tenants, the three from init() and these 300.
    QVERIFY(tenants > 300);

    QScopedPointer<LettersDialog> editor(openEditor(1));
    int listed = 0;
    whenModal<PrintListDialog>([&listed](PrintListDialog *list) {
        listed = child<QTableWidget>(list, "tableWidget")->rowCount();
        // pushButton_2 is expected to leave the list without printing, since no PDF may exist
        // afterwards.
        clickButton(list, "pushButton_2");
    });
    editor->printForTenants();
    // The list must hold every tenant, not just the first batch read.
    QCOMPARE(listed, tenants);
    QVERIFY(!QFile::exists(pdf));
}

void TestLetters::previewShowsOneLetterPerTickedTenant()
{
    // With no output path, the print is expected to open a QPrintPreviewDialog instead of writing
    // the file.
    TiberneReport::setPdfOutputForTests(QString());
    QScopedPointer<LettersDialog> editor(openEditor(1));
    whenModal<PrintListDialog>([](PrintListDialog *list) {
        auto *table = child<QTableWidget>(list, "tableWidget");
        clickButton(list, "pushButton_4");
        for (int row = 0; row < table->rowCount(); ++row) {
            const int key = table->item(row, 0)->data(Qt::UserRole).toInt();
            if (key == kTenant || key == kNeighbour || key == kHomeless)
                table->item(row, 0)->setCheckState(Qt::Checked);
        }
        clickButton(list, "pushButton");
    });
    int pages = 0;
    whenModal<QPrintPreviewDialog>([&pages](QPrintPreviewDialog *preview) {
        auto *widget = preview->findChild<QPrintPreviewWidget *>();
        // QTRY_VERIFY keeps processing events until the preview has laid out a page, or its
        // timeout fails the test.
        QTRY_VERIFY(widget->pageCount() > 0);
        pages = widget->pageCount();
        // Rejecting the preview prints nothing, so no PDF is expected either.
        preview->reject();
    });
    editor->printForTenants();
    // One page per ticked tenant, kHomeless included, even though most of its fields stay as
    // typed.
    QCOMPARE(pages, 3);
    QVERIFY(!QFile::exists(pdf));
}

void TestLetters::toolsFollowTheCursorWithoutReformatting()
{
    QScopedPointer<LettersDialog> editor(openEditor(1));
    auto *text = child<QTextEdit>(editor.data(), "textEdit");
    auto *bold = child<QToolButton>(editor.data(), "boldtbtn");
    auto *center = child<QToolButton>(editor.data(), "textcenterbtn");
    for (const char *name : {"textleftbtn", "textrightbtn", "textjustifybtn", "textcenterbtn", "boldtbtn"})
        QVERIFY2(!child<QToolButton>(editor.data(), name)->icon().isNull(), name);

    text->clear();
    QTest::keyClicks(text, "plain ");
    // The bold tool is turned on before typing, so only "strong" is bold.
    QTest::mouseClick(bold, Qt::LeftButton);
    QTest::keyClicks(text, "strong");
    QVERIFY(bold->isChecked());
    // Centring applies to the paragraph, so both words are centred.
    QTest::mouseClick(center, Qt::LeftButton);

    QTextCursor cursor = text->textCursor();
    // Position 2 is inside "plain". The tools must follow this plain character while keeping the
    // paragraph's centring.
    cursor.setPosition(2);
    text->setTextCursor(cursor);
    QVERIFY(!bold->isChecked());
    QVERIFY(center->isChecked());
    QVERIFY(!child<QToolButton>(editor.data(), "textleftbtn")->isChecked());

    // A selection over both words ends in the bold one: the tools show bold, the plain word stays plain.
    cursor.setPosition(0);
    // The selection runs from the start to the end. The tools show the format at the cursor's end,
    // which is in the bold word.
    cursor.setPosition(text->toPlainText().size(), QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    QVERIFY(bold->isChecked());
    // QTextCursor::charFormat() gives the format of the character before the position. This local
    // copy is not set on the editor, so reading formats changes nothing.
    cursor.setPosition(2);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
    cursor.setPosition(text->toPlainText().size());
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
}

QStringList TestLetters::customTitles(CustomLettersDialog *dialog)
{
    QStringList titles;
    // The titles are read in view order from the list's model, so comparisons also check their
    // order.
    QAbstractItemModel *model = child<QListView>(dialog, "listView")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->index(row, 0).data().toString();
    return titles;
}

void TestLetters::selectTitle(CustomLettersDialog *dialog, const QString &title)
{
    auto *list = child<QListView>(dialog, "listView");
    // The search starts at row 0, matches the display text exactly and stops at the first hit.
    const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, title, 1,
                                                       Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(title));
    list->setCurrentIndex(found.first());
}

void TestLetters::customLettersCreateRenameDelete()
{
    CustomLettersDialog dialog(t->hub);
    dialog.show();
    // The delivered renewal notice is listed with the demonstration office's own letter.
    QCOMPARE(customTitles(&dialog), (QStringList{"Lease Renewal Notice", "Notice of Entry"}));
    auto *line = child<QLineEdit>(&dialog, "lineEdit");

    // Leading and trailing spaces are dropped but the double inner space is kept, giving "Tenant's
    // Notice".
    QTest::keyClicks(line, "  Tenant's  Notice ");
    clickButton(&dialog, "pushButton");
    QCOMPARE(MsgBox::shownTexts(), QStringList());
    QCOMPARE(customTitles(&dialog), (QStringList{"Lease Renewal Notice", "Notice of Entry", "Tenant's  Notice"}));
    QVERIFY(line->text().isEmpty());
    // The new letter gets id 5 and a null body. The quote is doubled for SQL.
    QCOMPARE(t->count(QStringLiteral("letters where title = 'Tenant''s  Notice' and lid = 5 and body is null")), 1);

    // The new title is typed first. Rename (pushButton_5) applies the line edit's text to the
    // selected title.
    QTest::keyClicks(line, "ANOTHER TENANT'S NOTICE");
    selectTitle(&dialog, QStringLiteral("Tenant's  Notice"));
    clickButton(&dialog, "pushButton_5");
    QCOMPARE(customTitles(&dialog), (QStringList{"ANOTHER TENANT'S NOTICE", "Lease Renewal Notice", "Notice of Entry"}));
    QCOMPARE(t->count(QStringLiteral("letters where title = 'ANOTHER TENANT''S NOTICE' and lid = 5")), 1);

    selectTitle(&dialog, QStringLiteral("ANOTHER TENANT'S NOTICE"));
    // The answer No to the delete question keeps the row; Yes below removes it.
    MsgBox::setNextAnswer(QMessageBox::No);
    clickButton(&dialog, "pushButton_3");
    QCOMPARE(t->count(QStringLiteral("letters where lid = 5")), 1);
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(&dialog, "pushButton_3");
    QCOMPARE(t->count(QStringLiteral("letters where lid = 5")), 0);
    QCOMPARE(customTitles(&dialog), (QStringList{"Lease Renewal Notice", "Notice of Entry"}));

    // Select opens the letter in the editor over the list.
    selectTitle(&dialog, QStringLiteral("Notice of Entry"));
    // The editor's pushButton_3 has to close it. Otherwise its modal loop would keep the click on
    // Select from returning.
    whenModal<LettersDialog>([](LettersDialog *editor) { clickButton(editor, "pushButton_3"); });
    clickButton(&dialog, "pushButton_2");
    // "Notice of Entry" is letter 4.
    QCOMPARE(dialog.selectedLetterId(), 4);
    QVERIFY(dialog.isVisible());
}

void TestLetters::escapeAsksBeforeTypedTextIsLost_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer"); // to the question; 0: none may come
    QTest::newRow("unchanged") << "" << 0;
    QTest::newRow("typed, discarded") << "Call the office" << int(QMessageBox::Yes);
    QTest::newRow("typed, kept and saved") << "Call the office" << int(QMessageBox::No);
}

// Escape in the editor opened from the custom letters list.
void TestLetters::escapeAsksBeforeTypedTextIsLost()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    // Letter 4's body is read before the test, so that a save can be told apart from no change.
    const QString before = t->copy.scalar(QStringLiteral("select body from letters where lid = 4")).toString();
    CustomLettersDialog dialog(t->hub);
    dialog.show();
    selectTitle(&dialog, QStringLiteral("Notice of Entry"));
    bool kept = false;
    whenModal<LettersDialog>([&](LettersDialog *editor) {
        auto *text = child<QTextEdit>(editor, "textEdit");
        QTest::keyClicks(text, typed);
        // An answer is queued only for rows that expect the question.
        if (answer)
            MsgBox::setNextAnswer(QMessageBox::StandardButton(answer));
        QTest::keyClick(text, Qt::Key_Escape);
        // `kept` is true when Escape left the editor open with the typed text still in it, i.e.
        // after the answer No.
        kept = editor->isVisible() && text->toPlainText().contains(typed);
        if (kept) { // a saved letter then closes without a question
            clickButton(editor, "pushButton");
            QTest::keyClick(text, Qt::Key_Escape);
        }
    });
    clickButton(&dialog, "pushButton_2");
    const QString question = QStringLiteral("The letter has changes that are not saved. Do you want to discard them?");
    // The discard question must appear once when text was typed, and not at all otherwise.
    QCOMPARE(MsgBox::shownTexts(), answer ? QStringList{question} : QStringList());
    QCOMPARE(kept, answer == QMessageBox::No);
    QVERIFY(dialog.isVisible());
    const QString stored = t->copy.scalar(QStringLiteral("select body from letters where lid = 4")).toString();
    // The body changes and holds the typed text only in the row that saved it.
    QCOMPARE(stored != before && stored.contains(typed), answer == QMessageBox::No);
}

void TestLetters::customLetterRefusals_data()
{
    QTest::addColumn<bool>("onlyFixed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("titles");

    // These are the exact message texts expected for a taken title and for no selection.
    const QString exists = QStringLiteral("The title you entered already exists. Enter a new title!");
    const QString none = QStringLiteral("No Item has been selected!");
    const QStringList demo = {QStringLiteral("Lease Renewal Notice"), QStringLiteral("Notice of Entry")};
    QTest::newRow("create: taken in other case") << false << "NOTICE OF ENTRY" << "" << "pushButton" << exists << demo;
    QTest::newRow("create: taken, with a dotted capital I") << false << "NOTİCE OF ENTRY" << "" << "pushButton" << exists
                                                            << demo;
    QTest::newRow("create: a fixed letter's title") << false << "late rent and bills" << "" << "pushButton" << exists
                                                    << demo;
    // A blank title is refused without any message, and nothing is added.
    QTest::newRow("create: blank") << false << "   " << "" << "pushButton" << "" << demo;
    QTest::newRow("rename: to a fixed letter's title") << false << "Rental agreement" << "Notice of Entry"
                                                       << "pushButton_5" << exists << demo;
    // Renaming a letter to its own title in another case is allowed; the list then shows the new
    // case.
    QTest::newRow("rename: own title in other case") << false << "notice of entry" << "Notice of Entry"
                                                     << "pushButton_5" << ""
                                                     << QStringList{"Lease Renewal Notice", "notice of entry"};
    // With only the letters the menu opens the list is empty and nothing can be current.
    QTest::newRow("rename: empty list") << true << "New" << "" << "pushButton_5" << none << QStringList();
    QTest::newRow("select: empty list") << true << "" << "" << "pushButton_2" << none << QStringList();
    QTest::newRow("delete: empty list") << true << "" << "" << "pushButton_3" << none << QStringList();
}

void TestLetters::customLetterRefusals()
{
    QFETCH(bool, onlyFixed);
    QFETCH(QString, typed);
    QFETCH(QString, select);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QStringList, titles);

    // Deleting every letter above 2 leaves only the fixed letters, so the custom list starts
    // empty.
    if (onlyFixed)
        QVERIFY(t->exec("delete from letters where lid > 2"));
    const int letters = t->count(QStringLiteral("letters"));
    CustomLettersDialog dialog(t->hub);
    dialog.show();
    typeText(child<QLineEdit>(&dialog, "lineEdit"), typed);
    if (!select.isEmpty())
        selectTitle(&dialog, select);
    clickButton(&dialog, qPrintable(button));
    QCOMPARE(MsgBox::shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(customTitles(&dialog), titles);
    // No row's action adds or removes a letter, the allowed rename included.
    QCOMPARE(t->count(QStringLiteral("letters")), letters);
    // None of these actions may accept the dialog.
    QVERIFY(dialog.result() != QDialog::Accepted);
}

void TestLetters::refusedWritesKeepWindowTextAndList()
{
    QVERIFY(t->exec("create exception e_letters_locked 'letters are locked'"));
    // The trigger raises the exception before any insert, update or delete on letters. Every write
    // the dialogs attempt therefore fails.
    QVERIFY(t->exec("create trigger letters_locked for letters before insert or update or delete as "
                    "begin exception e_letters_locked; end"));
    const QString unable = QStringLiteral("Unable to submit data");
    const QString before = t->copy.scalar(QStringLiteral("select body from letters where lid = 2")).toString();

    {
        QScopedPointer<LettersDialog> editor(openEditor(2));
        auto *text = child<QTextEdit>(editor.data(), "textEdit");
        text->clear();
        QTest::keyClicks(text, "A new agreement");
        // pushButton_2 tries to save. The refusal shows the message, and the window and the typed
        // text stay.
        clickButton(editor.data(), "pushButton_2");
        QCOMPARE(MsgBox::shownTexts(), QStringList{unable});
        QVERIFY(editor->isVisible());
        QCOMPARE(text->toPlainText(), QStringLiteral("A new agreement"));
        QCOMPARE(t->copy.scalar(QStringLiteral("select body from letters where lid = 2")).toString(), before);

        // Save and Print stops at the refused save: no tick list, nothing printed.
        MsgBox::clearShown();
        clickButton(editor.data(), "pushButton_4");
        QCOMPARE(MsgBox::shownTexts(), QStringList{unable});
        QVERIFY(!QFile::exists(pdf));
    }

    CustomLettersDialog dialog(t->hub);
    dialog.show();
    const QStringList demo = {QStringLiteral("Lease Renewal Notice"), QStringLiteral("Notice of Entry")};
    auto *line = child<QLineEdit>(&dialog, "lineEdit");

    MsgBox::clearShown();
    QTest::keyClicks(line, "Fresh");
    // The model's row count is taken before a create that is going to be refused. Afterwards the
    // model must have no added row.
    const int modelRows = t->hub->lettersModel()->rowCount();
    clickButton(&dialog, "pushButton");
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Unable to create new custom letter!"});
    QCOMPARE(t->hub->lettersModel()->rowCount(), modelRows);
    QCOMPARE(customTitles(&dialog), demo);

    MsgBox::clearShown();
    selectTitle(&dialog, QStringLiteral("Notice of Entry"));
    clickButton(&dialog, "pushButton_5");
    QCOMPARE(MsgBox::shownTexts(), QStringList{unable});
    QCOMPARE(customTitles(&dialog), demo);
    QCOMPARE(t->count(QStringLiteral("letters where lid = 4 and title = 'Notice of Entry'")), 1);

    MsgBox::clearShown();
    MsgBox::setNextAnswer(QMessageBox::Yes);
    clickButton(&dialog, "pushButton_3");
    // The delete question is recorded too, so only the last shown text is compared.
    QCOMPARE(MsgBox::shownTexts().last(), unable);
    QCOMPARE(customTitles(&dialog), demo);
    QCOMPARE(t->count(QStringLiteral("letters where lid = 4")), 1);
}

void TestLetters::demonstrationTenantsGetTheLettersTheyGotBefore_data()
{
    QTest::addColumn<int>("tenant");
    QTest::addColumn<int>("letter"); // 0: every field but the time of day, one a paragraph
    // Several rent bills, charges of other kinds, never paid, no lease nor balance, no tenant at all.
    for (int tenant : {1, 3, 8, 16, 35, 36, 38, 4711}) {
        // Letter 0 is everyField(); 1 and 3 are the bodies stored for those letter ids.
        for (int letter : {0, 1, 3})
            QTest::addRow("T%d, letter %d", tenant, letter) << tenant << letter;
    }
}

void TestLetters::demonstrationTenantsGetTheLettersTheyGotBefore()
{
    QFETCH(int, tenant);
    QFETCH(int, letter);
    const QDate madeOn = t->copy.madeOn();
    QVERIFY(madeOn.isValid());
    // The merge day is derived from the office's own creation date, so that the office's rows and
    // the JSON templates line up.
    Today::set(lettersDay(madeOn));
    QScopedPointer<LettersDialog> editor(openEditor(1));
    QString html = letter == 0
        ? everyField()
        : t->copy.scalar(QStringLiteral("select body from letters where lid = %1").arg(letter)).toString();
    editor->mergeLetter(tenant, html);
    // Line by line, so that a failure shows the line that differs.
    const QString expected = mergedBefore(QStringLiteral("%1/%2").arg(tenant).arg(letter), madeOn, Today::date());
    QVERIFY(!expected.isEmpty());
    // Splitting on newlines makes a failure report the first line that differs.
    QCOMPARE(html.split(QLatin1Char('\n')), expected.split(QLatin1Char('\n')));
}

// More tenants ticked than are read a batch at a time: the office is read whole, and the letters print as
// they were merged before.
void TestLetters::everyTenantTickedGetsTheLettersTheyGotBefore()
{
    QVERIFY(t->exec("execute block as declare i integer = 0; begin while (i < 300) do begin "
                    "insert into tenants (tid, id, firstname, lastname) values (20000 + :i, 'B' || :i, 'Bulk', :i); "
                    "i = i + 1; end end"));
    const QDate madeOn = t->copy.madeOn();
    QVERIFY(madeOn.isValid());
    Today::set(lettersDay(madeOn));
    QScopedPointer<LettersDialog> editor(openEditor(1));
    // The editor's text is replaced by the every-field letter, which Save and Print then merges
    // for each tenant.
    child<QTextEdit>(editor.data(), "textEdit")->setHtml(everyField());
    // The list is confirmed with its default ticks. The count check below expects every tenant to
    // have been printed.
    whenModal<PrintListDialog>([](PrintListDialog *list) { clickButton(list, "pushButton"); });
    clickButton(editor.data(), "pushButton_4");

    // Line by line as printed, page breaks and the layout's spacing aside.
    const auto lines = [](const QString &text) {
        QStringList kept;
        for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\\n\\f]")))) {
            if (!line.trimmed().isEmpty())
                kept << line.simplified();
        }
        return kept.join(QLatin1Char('\n'));
    };
    const QString printed = lines(pdfText(pdf));
    // Each printed letter has exactly one "Tenant firstname [" paragraph, so this count is the
    // number of letters.
    QCOMPARE(printed.count(QStringLiteral("Tenant firstname [")), t->count(QStringLiteral("tenants")));
    for (int tenant : {1, 3, 8, 16, 35, 36, 38}) {
        // The expected letter is laid out, filtered and normalised like the printed text. It must
        // then appear as one unbroken block inside the whole print.
        const QString letter =
            asReadBack(lines(printedText(mergedBefore(QStringLiteral("%1/0").arg(tenant), madeOn, Today::date()))));
        QVERIFY2(printed.contains(letter), qPrintable(letter));
    }
}

void TestLetters::longPrintShowsProgressAndCancelPrintsNothing_data()
{
    QTest::addColumn<int>("tenants"); // added to the office's
    QTest::addColumn<QString>("phase");
    QTest::addColumn<bool>("preview");
    // The merge of a large office takes more than a moment only in a large office indeed.
    QTest::newRow("merging, to a file") << 50000 << "Merging letter" << false;
    QTest::newRow("laying out, to a file") << 3000 << "Laying out letter" << false;
    QTest::newRow("laying out, to the preview") << 3000 << "Laying out letter" << true;
}

// A letter to every tenant of a large office, from Save and Print, cancelled half-way: nothing printed,
// the letter as it was.
void TestLetters::longPrintShowsProgressAndCancelPrintsNothing()
{
    QFETCH(int, tenants);
    QFETCH(QString, phase);
    QFETCH(bool, preview);
    // The added tenants take keys from 30000 up, clear of the 20000 range used by the other tests.
    QVERIFY(t->exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                   "insert into tenants (tid, id, firstname, lastname) values (30000 + :i, 'L' || :i, "
                                   "'Large', :i); i = i + 1; end end")
                        .arg(tenants)));
    // Every tenant is ticked by default, so this total is the N expected in the "<phase> n of N"
    // label.
    const int letters = t->count(QStringLiteral("tenants"));
    if (preview)
        TiberneReport::setPdfOutputForTests(QString());
    QScopedPointer<LettersDialog> editor(openEditor(1));
    // The editor's HTML is taken before the print, so that the letter can be shown to be unchanged
    // afterwards.
    const QString typed = child<QTextEdit>(editor.data(), "textEdit")->toHtml();
    const QString stored = t->copy.scalar(QStringLiteral("select body from letters where lid = 1")).toString();

    // A preview left open would end the test by its time limit instead of failing it.
    bool previewOpen = false;
    QTimer previewLeftOpen;
    // Every 100 ms this closes a preview that has become the active modal window. previewOpen
    // takes close()'s result, so a preview opened after the cancel fails the test instead of
    // hanging it.
    connect(&previewLeftOpen, &QTimer::timeout, [&previewOpen] {
        if (auto *shown = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget()))
            previewOpen = shown->close();
    });
    previewLeftOpen.start(100);
    whenModal<PrintListDialog>([](PrintListDialog *list) { clickButton(list, "pushButton"); });
    // The watcher is created just before the click, so it sees only this print's progress dialogs.
    ProgressWatcher watcher(phase);
    clickButton(editor.data(), "pushButton_4");

    const QString labels = watcher.labels.join(QLatin1Char('\n'));
    QVERIFY2(watcher.cancelled, qPrintable(labels));
    // At least one label must read like "Merging letter 12 of N", with a count from 1 up and N
    // equal to the tenant total.
    QVERIFY2(!watcher.labels.filter(QRegularExpression(QStringLiteral("^%1 [1-9]\\d* of %2$").arg(phase).arg(letters))).isEmpty(),
             qPrintable(labels));
    // The wait cursor has to be up whenever a new label was shown.
    QVERIFY(watcher.waitCursor);
    // No override cursor may remain once the cancelled print has returned.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!previewOpen);
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(editor->isVisible());
    // The letter, unchanged, is not written again, and no merged copy is stored.
    QCOMPARE(child<QTextEdit>(editor.data(), "textEdit")->toHtml(), typed);
    QCOMPARE(t->copy.scalar(QStringLiteral("select body from letters where lid = 1")).toString(), stored);
    // Cancelling is expected to show no message.
    QCOMPARE(MsgBox::shownTexts(), QStringList());
}

VELLORAN_TEST_MAIN(TestLetters)

#include "tst_letters.moc"
