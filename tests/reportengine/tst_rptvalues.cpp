/*
 * Checks the texts RptEngine builds for report fields: bracketed variables answered through its
 * setValue signal, scripts in angle brackets, internal names such as Page and Date, aggregates
 * over values collected per record, print conditions, highlighting rules and number masks. A Host
 * object stands in for the data source, holding one list of texts per variable indexed by record
 * number. init runs before each test function and clears the shared collections, the program's day
 * and the host's answers, so each case starts on record 0 with nothing collected. Most cases call
 * sectionField and compare its text; the aggregate cases first call it with the fourth argument
 * true once per record to collect values.
 */
#include "testdatabase.h"

#include "base/today.h"
#include "reportengine/rptengine.h"

#include <memory>

namespace {

// Answers the engine's value requests from a table of texts per variable and record.
class Host : public QObject
{
    Q_OBJECT
public:
    // Texts per variable name, one per record; a record past the end of a list is answered with an
    // empty text, since QStringList::value returns a default there.
    QMap<QString, QStringList> values;
    // Every name the engine asked for, in order, duplicates included.
    QStringList asked;
public slots:
    // Answers only names present in values and leaves value untouched otherwise; the last argument
    // is ignored.
    void onSetValue(int recNo, QString name, QVariant &value, int)
    {
        asked.append(name);
        if (values.contains(name))
            value = values.value(name).value(recNo);
    }
};

// Builds a separate engine from a report template; a template that is not well-formed XML stops
// the whole run with qFatal, since no case can go on without it.
std::unique_ptr<RptEngine> engineFor(const QString &xml)
{
    auto engine = std::make_unique<RptEngine>();
    QDomDocument doc;
    if (!doc.setContent(xml))
        qFatal("test template does not parse");
    engine->loadReport(doc);
    return engine;
}

} // namespace

class TestRptValues : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fieldTexts_data();
    void fieldTexts();
    void internalVariables();
    void printedDateIsTheProgramsDay_data();
    void printedDateIsTheProgramsDay();
    void aggregatesOverCollectedValues_data();
    void aggregatesOverCollectedValues();
    void aggregatesWithinGroups();
    void collectingKeepsOneEntryPerRecord();
    void conditions_data();
    void conditions();
    void highlightingRules_data();
    void highlightingRules();
    void numberMasks_data();
    void numberMasks();

private:
    // One engine and one host serve every test function, so whatever they hold carries over unless
    // init resets it.
    RptEngine m_engine;
    Host m_host;
};

void TestRptValues::init()
{
    // Resetting here also covers a date case whose comparison fails and returns before its own
    // reset.
    Today::reset();
    collectedValues.clear();
    level0RecNos.clear();
    level1RecNos.clear();
    level2RecNos.clear();
    m_host.asked.clear();
    m_host.values = {
        {QStringLiteral("name"), {QStringLiteral("Smith")}},
        {QStringLiteral("qty"), {QStringLiteral("20")}},
        {QStringLiteral("note"), {QStringLiteral("a < b > c")}},
        {QStringLiteral("person"), {QStringLiteral("O'Brien")}},
        {QStringLiteral("trap"), {QStringLiteral("see [name] and <debug(1)>")}},
        {QStringLiteral("slash"), {QStringLiteral("C:\\new\\")}},
    };
    // The engine lives as long as the test object, so connecting again in each init would add
    // another connection and onSetValue would run once more per request.
    static bool connected = false;
    if (!connected) {
        connect(&m_engine, &RptEngine::setValue, &m_host, &Host::onSetValue);
        connected = true;
    }
    // The default answers have texts for record 0 only.
    m_engine.setCurrentRecord(0);
    m_engine.setCurrentReportPage(0);
}

void TestRptValues::fieldTexts_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // A bracketed name is replaced by its answer, a bracketed digit stays as written, and a name
    // the host does not answer becomes empty text.
    QTest::newRow("variable") << "Hello [name]" << "Hello Smith";
    QTest::newRow("digit is no variable") << "[1] stays" << "[1] stays";
    QTest::newRow("unanswered variable") << "[missing]!" << "!";
    QTest::newRow("nested brackets") << "[[name]]" << "Smith]";
    QTest::newRow("quoted text in script") << "<'[name]' + 'x'>" << "Smithx";
    QTest::newRow("protected comparison") << "<[qty] &gt+; 5 ? 'many' : 'few'>" << "many";
    // A bare > cuts the script, so the comparison is not evaluated and the rest stays as text; the
    // protected form above gives 'many' because qty is 20.
    QTest::newRow("bare comparison is cut") << "<[qty] > 5 ? 'many' : 'few'>" << "20 5 ? 'many' : 'few'>";
    QTest::newRow("if condition protected") << "<if ([qty] < 30) 'x'; else 'y';>" << "x";
    // Outside a script an aggregate is rewritten but not computed, and a formatting tag such as
    // <b> keeps the text after it from being evaluated.
    QTest::newRow("aggregate outside script") << "SUM([price])" << "SUM(0,'price')";
    QTest::newRow("formatting tag stops evaluation")
        << "<b>Total <SUM([x])></b>" << "<b>Total <SUM(0,'x')></b>";
    QTest::newRow("note with angle brackets") << "Note: [note]" << "Note: a < b > c";
    QTest::newRow("note inside script text") << "<'[note]'>" << "a < b > c";
    QTest::newRow("apostrophe inside script text") << "[person] <'[person]'.length>" << "O'Brien 7";
    // Brackets and angle brackets inside a variable's answer are printed as text and not parsed
    // again, while the script written in the field still runs.
    QTest::newRow("brackets and script in a value stay text")
        << "[trap] <1+1>" << "see [name] and <debug(1)> 2";
    QTest::newRow("backslash inside script text") << "<'[slash]'>" << "C:\\new\\";
    // Lower-case date is not taken as the internal name and reaches the script as an unknown
    // identifier.
    QTest::newRow("lower-case internal name is script") << "<date>" << "ReferenceError";
}

void TestRptValues::fieldTexts()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QString shown = m_engine.sectionField(nullptr, value, false, false, QString());
    // The error text goes on after its name, so only the prefix is compared.
    if (expected == QLatin1String("ReferenceError"))
        QVERIFY2(shown.startsWith(expected), qPrintable(shown));
    else
        QCOMPARE(shown, expected);
}

void TestRptValues::internalVariables()
{
    m_engine.setPageCounter(2);
    m_engine.setTotalPages(3);
    QCOMPARE(m_engine.sectionField(nullptr, "Page <Page> of <TotalPages>", false, false, QString()),
             QStringLiteral("Page 2 of 3"));

    m_engine.setCurrentRecord(4);
    m_engine.setLineCounter(2);
    QCOMPARE(m_engine.sectionField(nullptr, "<LineNo>", false, false, QString()), QStringLiteral("5"));
    // With level0RecNos empty, <LineNo> prints 5 for record 4; once it holds an entry the result
    // is 2, matching the line counter set above.
    level0RecNos << 4;
    QCOMPARE(m_engine.sectionField(nullptr, "<LineNo>", false, false, QString()), QStringLiteral("2"));

    QCOMPARE(m_engine.sectionField(nullptr, "<LineCount>", false, false, QString()), QStringLiteral("1"));
    collectedValues.append({QStringLiteral("a"), QVariant(QStringLiteral("1")), 6, 0});
    collectedValues.append({QStringLiteral("a"), QVariant(QStringLiteral("1")), 9, 1});
    QCOMPARE(m_engine.sectionField(nullptr, "<LineCount>", false, false, QString()), QStringLiteral("7"));
}

// <Date> prints the day the program works on, in the format after a leading D, or in the desktop's
// short form; a month's name begins with a capital.
void TestRptValues::printedDateIsTheProgramsDay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("printed");
    QTest::newRow("29 February, day first") << QDate(2028, 2, 29) << "Ddd.MM.yyyy" << "29.02.2028";
    QTest::newRow("the year's last day") << QDate(2026, 12, 31) << "Dyyyy-MM-dd" << "2026-12-31";
    QTest::newRow("the day after a month's end") << QDate(2027, 3, 1) << "DM/d/yyyy" << "3/1/2027";
    // The names are the desktop's.
    QString month = QLocale::system().monthName(1) + QStringLiteral(" 2027");
    // The desktop may give a month's name in lower case while the engine prints it with a capital,
    // so the expected text is capitalised the same way.
    month[0] = month.at(0).toUpper();
    QTest::newRow("month's name") << QDate(2027, 1, 31) << "DMMMM yyyy" << month;
    // An empty format falls back to the desktop's short form, built here the same way so the row
    // holds in any locale.
    QTest::newRow("desktop's short form") << QDate(2027, 1, 31) << QString()
                                          << QDate(2027, 1, 31).toString(QLocale().dateFormat(QLocale::ShortFormat));
}

void TestRptValues::printedDateIsTheProgramsDay()
{
    QFETCH(QDate, day);
    QFETCH(QString, format);
    QFETCH(QString, printed);
    // Fixing the program's day makes <Date> independent of the machine's clock.
    Today::set(day);
    QCOMPARE(m_engine.sectionField(nullptr, "<Date>", false, false, format), printed);
    Today::reset();
}

void TestRptValues::aggregatesOverCollectedValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sum") << "<SUM([f])>" << "15";
    QTest::newRow("count skips empty") << "<Count([f])>" << "3";
    QTest::newRow("average") << "<avg([f])>" << "5";
    QTest::newRow("minimum") << "<MIN([f])>" << "0";
    QTest::newRow("maximum") << "<MAX([f])>" << "10";
    QTest::newRow("other field") << "<SUM([g])>" << "0";
}

void TestRptValues::aggregatesOverCollectedValues()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Four records: 10, empty, 'abc' and 5; the loop moves to each record and collects its value.
    m_host.values.insert(QStringLiteral("f"), {"10", "", "abc", "5"});
    for (int r = 0; r < 4; ++r) {
        m_engine.setCurrentRecord(r);
        m_engine.sectionField(nullptr, QStringLiteral("[f]"), false, true, QString());
    }
    // The sum is 10 + 5 = 15 and the average 15 over the count of 3; a field never collected, g,
    // sums to 0.
    QCOMPARE(m_engine.sectionField(nullptr, value, false, false, QString()), expected);
}

void TestRptValues::aggregatesWithinGroups()
{
    m_host.values.insert(QStringLiteral("f"), {"10", "", "abc", "5"});
    for (int r = 0; r < 4; ++r) {
        m_engine.setCurrentRecord(r);
        m_engine.sectionField(nullptr, QStringLiteral("[f]"), false, true, QString());
    }
    // Records 0 and 1 form the group at level 1, the footer's groupLevel, so its aggregates cover
    // 10 and the empty text only.
    level1RecNos << 0 << 1;
    RptBandObject groupFooter;
    groupFooter.groupLevel = 1;
    groupFooter.showInGroup = true;
    // Inside the group the empty value counts as 0.
    QCOMPARE(m_engine.sectionField(&groupFooter, "<SUM([f])>", false, false, QString()), QStringLiteral("10"));
    QCOMPARE(m_engine.sectionField(&groupFooter, "<COUNT([f])>", false, false, QString()), QStringLiteral("2"));
    // Without showInGroup the same footer sums all four records, 10 + 5 = 15.
    groupFooter.showInGroup = false;
    QCOMPARE(m_engine.sectionField(&groupFooter, "<SUM([f])>", false, false, QString()), QStringLiteral("15"));
}

void TestRptValues::collectingKeepsOneEntryPerRecord()
{
    // The same field twice in one text and again in a later call on the same record still leaves
    // one entry; only moving to record 1 adds a second.
    m_engine.sectionField(nullptr, QStringLiteral("[qty] [qty]"), false, true, QString());
    m_engine.sectionField(nullptr, QStringLiteral("[qty]"), false, true, QString());
    QCOMPARE(collectedValues.size(), 1);
    QCOMPARE(collectedValues.first().fieldName, QStringLiteral("qty"));
    QCOMPARE(collectedValues.first().value.toString(), QStringLiteral("20"));
    m_engine.setCurrentRecord(1);
    m_engine.sectionField(nullptr, QStringLiteral("[qty]"), false, true, QString());
    QCOMPARE(collectedValues.size(), 2);
}

void TestRptValues::conditions_data()
{
    QTest::addColumn<QString>("printing");
    QTest::addColumn<bool>("printed");
    QTest::newRow("number compares numerically") << "[qty] > 3" << true;
    QTest::newRow("text that is no number") << "[note] > 0" << false;
    QTest::newRow("text equality") << "[name] == 'Smith'" << true;
    QTest::newRow("name with apostrophe") << "[person] == \"O'Brien\"" << true;
    // A broken condition would be an error object, which counts as true.
    QTest::newRow("name with apostrophe differs") << "[person] == 'Smith'" << false;
    QTest::newRow("backslash does not escape the quote") << "[slash] == 'x'" << false;
    QTest::newRow("angle brackets in a value") << "[note] == 'a < b > c'" << true;
    QTest::newRow("backslash in a value") << "[slash].length == 7" << true;
    QTest::newRow("case-insensitive variable") << "[QTY] == 20" << true;
    QTest::newRow("unanswered is empty text") << "[missing] == ''" << true;
}

void TestRptValues::conditions()
{
    QFETCH(QString, printing);
    QFETCH(bool, printed);
    // The host answers both spellings, so the case-insensitive row holds whichever form the engine
    // asks for.
    m_host.values.insert(QStringLiteral("QTY"), {QStringLiteral("20")});
    RptFieldObject field;
    field.printing = printing;
    // Per the rows, text that is no number compares false with 0, and an apostrophe, backslash or
    // angle bracket in a value does not break the quoted literal it is compared with.
    QCOMPARE(m_engine.isFieldVisible(&field), printed);
}

void TestRptValues::highlightingRules_data()
{
    QTest::addColumn<QString>("qty");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("fontColor");
    QTest::newRow("rule holds") << "20" << true << QColor(255, 0, 0, 255);
    QTest::newRow("rule fails") << "5" << false << QColor(0, 0, 255, 255);
}

void TestRptValues::highlightingRules()
{
    QFETCH(QString, qty);
    QFETCH(bool, bold);
    QFETCH(QColor, fontColor);
    m_host.values.insert(QStringLiteral("qty"), {qty});
    // The template's &gt; becomes > when the XML is parsed; bold takes 1 when qty > 10 holds and 0
    // otherwise, while the fontColor rule has no second choice, so a failed rule leaves the
    // template's blue.
    auto engine = engineFor(QStringLiteral(
        "<Reports><Report><ReportBand type='MasterData'><F fontColor='rgba(0,0,255,255)' "
        "backgroundColor='rgba(9,9,9,255)' fontItalic='1' "
        "highlighting='[qty] &gt; 10;bold=?1:0;fontColor=?rgba(255,0,0,255)'/>"
        "</ReportBand></Report></Reports>"));
    // This engine is separate from m_engine, so the host must be connected to it as well.
    connect(engine.get(), &RptEngine::setValue, &m_host, &Host::onSetValue);
    RptFieldObject *field = engine->pageList().first()->bandList.first()->fieldList.first();
    // Applies the rules to the field's font and colours, reading qty through the host.
    field->updateHighlightingParam();
    QCOMPARE(field->font.bold(), bold);
    // With rules present, a font flag without a rule is off; the background keeps its colour.
    QVERIFY(!field->font.italic());
    QCOMPARE(field->fontColor, fontColor);
    QCOMPARE(field->backgroundColor, QColor(9, 9, 9, 255));
    // No rule names underline, so processHighligthing gives an invalid QVariant for it.
    QVERIFY(!engine->processHighligthing(field, RptName::underline).isValid());
}

void TestRptValues::numberMasks_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // A format is N, then a mask giving the grouping and decimal marks, then the number of
    // decimals; a space in the mask prints as a non-breaking space.
    QTest::newRow("space grouping") << "1234.5" << "N# ###.##2"
                                    << QStringLiteral("1") + QChar(0x00A0) + QStringLiteral("234.50");
    QTest::newRow("comma grouping") << "1234567.891" << "N#,###.##2" << "1,234,567.89";
    // The expected text comes from QLocale, so the row matches whatever grouping character that
    // locale uses.
    QTest::newRow("french") << "1234.5" << "N# ###,##1" << QLocale(QStringLiteral("fr_FR")).toString(1234.5, 'f', 1);
    QTest::newRow("german") << "1234.5" << "N#.###,##2" << "1.234,50";
    // 99.6 with no decimals rounds to 100.
    QTest::newRow("no decimals") << "99.6" << "N#.###,##0" << "100";
    // A format without the leading N, a known mask and a closing digit leaves the value as it
    // came, as does a value that is no number.
    QTest::newRow("unknown mask") << "1234.5" << "N0.00" << "1234.5";
    QTest::newRow("not a number") << "abc" << "N#,###.##2" << "abc";
    QTest::newRow("no N") << "1234.5" << "#,###.##2" << "1234.5";
    QTest::newRow("empty format") << "1234.5" << "" << "1234.5";
    QTest::newRow("no digit at the end") << "1234.5" << "N#,###.##" << "1234.5";
}

void TestRptValues::numberMasks()
{
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // The static formatter and a field printed through sectionField with the same format must
    // agree.
    QCOMPARE(RptEngine::getFormattedValue(value, format), expected);
    m_host.values.insert(QStringLiteral("amount"), {value});
    QCOMPARE(m_engine.sectionField(nullptr, QStringLiteral("[amount]"), false, false, format), expected);
}

VELLORAN_TEST_MAIN(TestRptValues)
#include "tst_rptvalues.moc"
