// Renders small templates written for these tests to PDF and HTML and reads the files back with
// poppler's tools, so that what is checked is what an office would see on paper.
#include "testdatabase.h"

#include "reportengine/rptcrosstabobject.h"
#include "reportengine/rptengine.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// One field element in the style of the office templates: white sides, no frame, solid background.
QString field(const QString &value, int left, int top, int width, int height, const QString &extra = QString())
{
    // Each call builds its own throwaway document so the returned markup is a single element that
    // the band helpers can paste into larger XML strings; the element's attributes must match the
    // names the engine reads, which is why spellings such as aligmentH stay as they are.
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("TContainerField"));
    e.setAttribute(QStringLiteral("type"), QStringLiteral("label"));
    e.setAttribute(QStringLiteral("value"), value);
    e.setAttribute(QStringLiteral("left"), left);
    e.setAttribute(QStringLiteral("top"), top);
    e.setAttribute(QStringLiteral("width"), width);
    e.setAttribute(QStringLiteral("height"), height);
    e.setAttribute(QStringLiteral("fontFamily"), QStringLiteral("Arial"));
    e.setAttribute(QStringLiteral("fontSize"), 10);
    e.setAttribute(QStringLiteral("aligmentH"), QStringLiteral("hLeft"));
    e.setAttribute(QStringLiteral("aligmentV"), QStringLiteral("vCenter"));
    e.setAttribute(QStringLiteral("fontColor"), QStringLiteral("rgba(0,0,0,255)"));
    e.setAttribute(QStringLiteral("backgroundColor"), QStringLiteral("rgba(255,255,255,255)"));
    e.setAttribute(QStringLiteral("borderColor"), QStringLiteral("rgba(0,0,0,255)"));
    // All four sides get the background colour, so a field has no visible frame unless a test's
    // extra pairs set a side to another colour, as the framed and dashed rows of
    // everyFieldKindDraws do.
    for (const char *side : {"borderTop", "borderBottom", "borderLeft", "borderRight"})
        e.setAttribute(QLatin1String(side), QStringLiteral("rgba(255,255,255,255)"));
    e.setAttribute(QStringLiteral("textWrap"), 0);
    // extra: attribute=value pairs separated by '|' override the defaults above.
    for (const QString &pair : extra.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // Only the first '=' splits a pair, so a value may itself contain '=' or commas, as the
        // rgba colours and the wrapped Marker text do.
        const int eq = pair.indexOf(QLatin1Char('='));
        e.setAttribute(pair.left(eq), pair.mid(eq + 1));
    }
    // toString(-1) adds no whitespace at all, so the field text appears in the PDF exactly as the
    // tests expect, with no line breaks or indentation around it.
    doc.appendChild(e);
    return doc.toString(-1);
}

// Builds one band element holding the given field markup, with a fixed width of 760 units, the
// page width left once both 40-unit margins are taken off.
QString band(const QString &type, int height, const QString &fields, const QString &extra = QString())
{
    // The two-argument arg fills %3 and %4 together and does not rescan what it inserts, so a %1
    // left inside field markup, as in the Title%1 fields of secondReportPageStartsANewPage,
    // survives for the caller's later arg.
    return QStringLiteral("<ReportBand type=\"%1\" name=\"%1Band1\" height=\"%2\" width=\"760\" bandNo=\"1\" %3>%4</ReportBand>")
        .arg(type)
        .arg(height)
        .arg(extra, fields);
}

// Wraps bands in a single-page portrait report with an empty script block;
// scriptHooksRunAroundEveryDrawnField relies on that exact empty CDATA text when it replaces it.
QString report(const QString &bands)
{
    // At the four units per millimetre the tests' own comments use, 840 by 1188 is A4's 210 by 297
    // mm and each margin is 10 mm, leaving 1108 units of height for bands.
    return QStringLiteral("<Reports lib=\"RptEngine\"><Script><![CDATA[]]></Script>"
                          "<Report pageWidth=\"840\" pageHeight=\"1188\" marginsLeft=\"40\" marginsRight=\"40\" "
                          "marginsTop=\"40\" marginsBottom=\"40\" orientation=\"0\" pageNo=\"1\">%1</Report></Reports>")
        .arg(bands);
}

// Answers the engine's questions from a table of rows, as the report builder does from its query.
class Host : public QObject
{
    Q_OBJECT
public:
    // Row i answers for record number i; the order here is the data set's record order that
    // grouping and sorting tests start from.
    QList<QVariantMap> rows;
    // Values looked up by name before any row, so a constant hides a column of the same name on
    // every record.
    QVariantMap constants;

    // Must be called after loadReport and once per engine; each test function gets a new Host, so
    // connections do not pile up across tests.
    void attach(RptEngine *engine)
    {
        // Direct connections make the slots run inside the emit, so they can fill the reference
        // arguments before the engine reads them; a queued connection could not write back.
        connect(engine, &RptEngine::setDSInfo, this, &Host::dsInfo, Qt::DirectConnection);
        connect(engine, &RptEngine::setValue, this, &Host::value, Qt::DirectConnection);
    }

public slots:
    // Only the record count is filled in; every data source name gets the same rows, which is why
    // the dataSourceName attribute in longListBreaksOverPagesWithNumbering changes nothing here.
    void dsInfo(DataSetInfo &info) { info.recordCount = rows.size(); }
    // Leaves result untouched for a name that is neither a constant nor a column, and for a record
    // number outside the rows, such as a negative one.
    void value(const int recNo, const QString name, QVariant &result, const int)
    {
        if (constants.contains(name))
            result = constants.value(name);
        else if (recNo >= 0 && recNo < rows.size())
            result = rows.at(recNo).value(name);
    }
};

// Runs an external tool and returns only its standard output; when the tool is missing or exceeds
// the 60-second wait, the output is empty and the callers below see no match.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the page count from pdfinfo's "Pages:" line, returning -1 when the line cannot be found,
// for example when pdfinfo is not installed.
int pdfPages(const QString &path)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(run(QStringLiteral("pdfinfo"), {path}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Page numbers start at 1; a page of 0 or less extracts the whole document, and "-" sends the text
// to standard output for run to capture.
QString pdfText(const QString &path, int page = 0)
{
    // With -layout, pdftotext keeps each page's words in their visual order, which the tests rely
    // on when they compare positions or split the text on spaces.
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

// The top and the bottom of the first word equal to `word` on a page, in points; -1 when absent.
QPair<double, double> wordSpan(const QString &path, const QString &word, int page = 1)
{
    // The -bbox output lists every word with its box in points measured from the top of the page,
    // so a larger yMin lies further down.
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                           QString::number(page), QStringLiteral("-l"),
                                                           QString::number(page), path, QStringLiteral("-")});
    // Only the first matching word counts; the pattern depends on the attribute order xMin, yMin,
    // xMax, yMax in pdftotext's output.
    const QRegularExpression re(QStringLiteral("<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\" xMax=\"[^\"]+\" "
                                               "yMax=\"([^\"]+)\">%1</word>")
                                    .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch m = re.match(html);
    // Both parts are -1.0 when the word is absent, so a missing word makes any height or gap check
    // fail instead of passing by chance.
    return m.hasMatch() ? qMakePair(m.captured(1).toDouble(), m.captured(2).toDouble()) : qMakePair(-1.0, -1.0);
}

// Shorthand for callers that compare vertical positions only.
double wordTop(const QString &path, const QString &word, int page = 1)
{
    return wordSpan(path, word, page).first;
}

// Names are zero-padded to three digits, Tenant001 to Tenant300 for i from 0 to 299, so no name is
// a prefix of another and counting a name in the page text finds only that row.
QList<QVariantMap> numberedRows(int count)
{
    QList<QVariantMap> rows;
    for (int i = 0; i < count; ++i)
        rows.append({{QStringLiteral("Name"), QStringLiteral("Tenant%1").arg(i + 1, 3, 10, QLatin1Char('0'))}});
    return rows;
}

} // namespace

// Each test builds report XML with the helpers above, loads it into a fresh RptEngine with the
// Host answering its data requests, writes a PDF or HTML file into the per-test temporary
// directory, and then checks the file with poppler's tools or by reading its bytes.
class TestRptRender : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before and cleanup after every test function, and again for each data row,
    // so each run starts with an empty Host and an empty directory.
    void init();
    void cleanup();
    void longListBreaksOverPagesWithNumbering();
    void summaryOnlyOnLastPage();
    void secondReportPageStartsANewPage();
    void landscapeReportPagesStayOnThePaper();
    void everyFieldKindDraws_data();
    void everyFieldKindDraws();
    void groupsFollowSortedValuesWithFootersInOrder();
    void listKeepsItsHeadingsWithRowsOrNone_data();
    void listKeepsItsHeadingsWithRowsOrNone();
    void startNewPagePutsEveryLaterGroupOnItsOwnPage();
    void manyInterleavedGroupsKeepTheirRowsCountsAndPages();
    void autoHeightLabelGrowsItsRow();
    void scriptHooksRunAroundEveryDrawnField();
    void everyFieldKeepsItsColoursRowAfterRow();
    void htmlIsUtf8AndEscapesPlainLabels();
    void htmlRichLabelKeepsOnlyFormattingTags();
    void richTextValueHoldingBracketsEnds_data();
    void richTextValueHoldingBracketsEnds();
    void crossTabGrid();
    void crossTabWithoutRowHeightStillDraws();
    void chartFieldDraws();
    void chartDataFollowsTheHostUnlessStatic_data();
    void chartDataFollowsTheHostUnlessStatic();
    void previewClosesAndExportLeavesItAlone();

private:
    QString load(RptEngine &engine, const QString &xml);
    // Owned by the test between init and cleanup; deleting it removes every file a test wrote.
    QTemporaryDir *m_dir = nullptr;
    Host *m_host = nullptr;
};

void TestRptRender::init()
{
    // Created per test so that out.pdf from one test can never be read by another.
    m_dir = new QTemporaryDir();
    m_host = new Host();
}

void TestRptRender::cleanup()
{
    // The host goes first; its connections to engines already destroyed at the end of the test
    // function have been dropped by then.
    delete m_host;
    delete m_dir;
}

// Loads the report and attaches the host, returning the path where the caller should write its
// PDF; callers that export HTML ignore the returned path.
QString TestRptRender::load(RptEngine &engine, const QString &xml)
{
    QDomDocument doc;
    // XML that does not parse leaves the engine unloaded and returns an empty path.
    if (!doc.setContent(xml))
        return QString();
    engine.loadReport(doc);
    // Attaching after loading matches the order the tests use; the signals only fire once printing
    // starts.
    m_host->attach(&engine);
    return m_dir->filePath(QStringLiteral("out.pdf"));
}

void TestRptRender::longListBreaksOverPagesWithNumbering()
{
    // 300 rows of 40 units on 1108 units, less a 40-unit footer and a 40-unit heading on every
    // page, give (1108 - 80) / 40 = 25.7, so 25 rows a page and 12 pages; the title on page one
    // and rounding allow up to 14.
    m_host->rows = numberedRows(300);
    m_host->constants.insert(QStringLiteral("Title"), QStringLiteral("Tenants"));
    const QString xml = report(
        band(QStringLiteral("ReportTitle"), 60, field(QStringLiteral("[Title]"), 0, 0, 760, 50))
        + band(QStringLiteral("PageFooter"), 40, field(QStringLiteral("Page <Page> of <TotalPages>"), 0, 5, 300, 30))
        + band(QStringLiteral("MasterHeader"), 40, field(QStringLiteral("NameHeading"), 0, 5, 300, 30))
        + band(QStringLiteral("MasterData"), 40, field(QStringLiteral("[Name]"), 0, 5, 300, 30),
               QStringLiteral("dataSourceName=\"GoodSource\"")));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);

    const int pages = pdfPages(pdf);
    // 300 rows of 10 mm on A4 with a 10 mm footer: about 25 rows a page.
    QVERIFY2(pages >= 12 && pages <= 14, qPrintable(QString::number(pages)));
    // 595 by 842 points is A4, confirming that 840 by 1188 report units map onto that paper.
    QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QLatin1String("595 x 842 pts (A4)")));

    const QString all = pdfText(pdf);
    // Each name must appear exactly once and after the one before it, so no row is lost, repeated
    // or drawn out of order across page breaks.
    int last = -1;
    for (int i = 1; i <= 300; ++i) {
        const QString name = QStringLiteral("Tenant%1").arg(i, 3, 10, QLatin1Char('0'));
        const int at = all.indexOf(name);
        QVERIFY2(at > last, qPrintable(name));
        QCOMPARE(all.count(name), 1);
        last = at;
    }
    QCOMPARE(all.count(QLatin1String("Tenants")), 1); // the title on the first page only
    // One heading per page means the master header repeats at the top of every page, not just the
    // first.
    QCOMPARE(all.count(QLatin1String("NameHeading")), pages);
    // Page 2 must already show the final total, so TotalPages has to carry the finished page count
    // on every page, not a running count.
    QVERIFY(pdfText(pdf, 2).contains(QStringLiteral("Page 2 of %1").arg(pages)));
    QVERIFY(pdfText(pdf, pages).contains(QStringLiteral("Page %1 of %1").arg(pages)));
    // The heading opens every page, above that page's first row.
    const QString page2 = pdfText(pdf, 2);
    QVERIFY(page2.indexOf(QLatin1String("NameHeading")) < page2.indexOf(QLatin1String("Tenant")));
}

void TestRptRender::summaryOnlyOnLastPage()
{
    // 60 rows of 40 units need 2400 units, more than one page's 1108, so the summary has at least
    // one page break before it.
    m_host->rows = numberedRows(60);
    const QString xml = report(
        band(QStringLiteral("MasterData"), 40, field(QStringLiteral("[Name]"), 0, 5, 300, 30))
        + band(QStringLiteral("ReportSummary"), 100, field(QStringLiteral("GrandTotalLine"), 0, 5, 300, 30)));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);
    const int pages = pdfPages(pdf);
    QVERIFY(pages >= 2);
    // Counted over the whole text, so a summary repeated on earlier pages would fail even if the
    // last page is right.
    QCOMPARE(pdfText(pdf).count(QLatin1String("GrandTotalLine")), 1);
    QVERIFY(pdfText(pdf, pages).contains(QLatin1String("GrandTotalLine")));
    // It follows the last row.
    const QString all = pdfText(pdf);
    QVERIFY(all.indexOf(QLatin1String("GrandTotalLine")) > all.indexOf(QLatin1String("Tenant060")));
}

void TestRptRender::secondReportPageStartsANewPage()
{
    // Two rows keep each report page's content on a single sheet, so any second page can only come
    // from the second Report element.
    m_host->rows = numberedRows(2);
    // A second Report element in the same document; each copy gets its own title through the %1
    // placeholder filled below.
    const QString page = QStringLiteral(
        "<Report pageWidth=\"840\" pageHeight=\"1188\" marginsLeft=\"40\" marginsRight=\"40\" marginsTop=\"40\" "
        "marginsBottom=\"40\">%1</Report>");
    const QString bands = band(QStringLiteral("ReportTitle"), 40, field(QStringLiteral("Title%1"), 0, 0, 300, 30))
        + band(QStringLiteral("PageFooter"), 40, field(QStringLiteral("Page <Page> of <TotalPages>"), 0, 5, 300, 30))
        + band(QStringLiteral("MasterData"), 40, field(QStringLiteral("[Name]"), 0, 5, 300, 30));
    const QString xml = QStringLiteral("<Reports>%1%2</Reports>")
                            .arg(page.arg(bands.arg(QLatin1String("One"))), page.arg(bands.arg(QLatin1String("Two"))));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);
    QCOMPARE(pdfPages(pdf), 2);
    // Both report pages read the rows from Tenant001 again, and the second one's footer shows page
    // 2 of 2, so page numbers run across both Report elements.
    QCOMPARE(pdfText(pdf, 1).simplified(), QStringLiteral("TitleOne Tenant001 Tenant002 Page 1 of 2"));
    QCOMPARE(pdfText(pdf, 2).simplified(), QStringLiteral("TitleTwo Tenant001 Tenant002 Page 2 of 2"));
}

// A landscape report page is drawn turned onto landscape paper, the second one as much as the first.
void TestRptRender::landscapeReportPagesStayOnThePaper()
{
    // A single row per report page, so each Report element produces exactly one sheet.
    m_host->rows = numberedRows(1);
    const QString page = QStringLiteral(
        "<Report pageWidth=\"840\" pageHeight=\"1188\" marginsLeft=\"40\" marginsRight=\"40\" marginsTop=\"40\" "
        "marginsBottom=\"40\" orientation=\"1\">%1</Report>");
    const QString bands = band(QStringLiteral("MasterData"), 40, field(QStringLiteral("Sheet%1"), 100, 5, 300, 30));
    const QString xml = QStringLiteral("<Reports>%1%2</Reports>")
                            .arg(page.arg(bands.arg(QLatin1String("One"))), page.arg(bands.arg(QLatin1String("Two"))));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);
    QCOMPARE(pdfPages(pdf), 2);
    // The width of 842 points greater than the height of 595 is A4 on its side.
    QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QLatin1String("842 x 595 pts")));
    QCOMPARE(pdfText(pdf, 1).simplified(), QStringLiteral("SheetOne"));
    QCOMPARE(pdfText(pdf, 2).simplified(), QStringLiteral("SheetTwo"));
    // Equal tops show the second landscape page is placed on its paper in the same way as the
    // first.
    QCOMPARE(wordTop(pdf, QStringLiteral("SheetOne"), 1), wordTop(pdf, QStringLiteral("SheetTwo"), 2));
}

void TestRptRender::everyFieldKindDraws_data()
{
    // extra holds attribute pairs for the field under test; text is a string that must show in the
    // PDF, empty where the kind draws no text.
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("text");
    // A small red PNG encoded as base64, the form the picture attribute carries an image in.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString picture = QString::fromLatin1(png.toBase64());

    // Shape names are written exactly as the engine's type attribute expects them.
    for (const char *shape : {"reactangle", "roundedReactangle", "circle", "triangle", "rhombus", "barcode"})
        QTest::newRow(shape) << QStringLiteral("type=%1|backgroundColor=rgba(0,0,255,255)").arg(QLatin1String(shape))
                             << QString();
    QTest::newRow("line with arrows") << QStringLiteral("type=line|lineStartX=10|lineEndX=300|lineStartY=5|lineEndY=40|"
                                                        "arrowStart=1|arrowEnd=1")
                                      << QString();
    // Start and end points share an x, so the line has no length yet still asks for an arrow.
    QTest::newRow("line of no length") << QStringLiteral("type=line|lineStartX=10|lineEndX=10|arrowEnd=1") << QString();
    QTest::newRow("image stretched") << QStringLiteral("type=image|picture=") + picture << QString();
    QTest::newRow("image in proportion") << QStringLiteral("type=image|ignoreAspectRatio=0|picture=") + picture << QString();
    // A picture attribute that cannot be read as an image must not stop the page being drawn.
    QTest::newRow("image that does not decode") << QStringLiteral("type=image|picture=AAAA") << QString();
    QTest::newRow("labelImage without host image") << QStringLiteral("type=labelImage") << QString();
    QTest::newRow("framed and filled label")
        << QStringLiteral("borderTop=rgba(0,0,0,255)|borderLeft=rgba(0,0,0,255)|backgroundColor=rgba(200,200,200,255)")
        << QStringLiteral("Kind");
    QTest::newRow("rich label with superscript") << QStringLiteral("renderingMode=1") << QStringLiteral("Kind");
    QTest::newRow("centred rich label") << QStringLiteral("renderingMode=1|aligmentH=hCenter") << QStringLiteral("Kind");
    QTest::newRow("turned 180") << QStringLiteral("rotate=2") << QStringLiteral("Kind");
    QTest::newRow("dashed frame") << QStringLiteral("borderStyle=dashed|borderBottom=rgba(0,0,0,255)") << QStringLiteral("Kind");
    // This row uses both ';' sections described at the test: a rotated 24-point rich label, a
    // 24-point Marker that wraps, and a Lead label with autoHeight before them.
    QTest::newRow("turned rich label, then a label of its font over lines")
        << QStringLiteral("rotate=1|renderingMode=1|fontSize=24|fontUnderline=1;"
                          "fontSize=24|fontUnderline=1|textWrap=1|value=Marker wraps over two lines;autoHeight=1")
        << QString();
}

// Each kind draws without failing and leaves the rest of the row in place, the label after it in its own
// font. A row's attributes after ';' are that label's, and after a second ';' those of a label before.
void TestRptRender::everyFieldKindDraws()
{
    QFETCH(QString, extra);
    QFETCH(QString, text);
    // split always yields at least one part, so parts.at(0) exists; value(1) gives an empty string
    // when no ';' is present, and the Marker then keeps the defaults of field.
    const QStringList parts = extra.split(QLatin1Char(';'));
    const QString marker = parts.value(1);
    // The lead label sits at top 40, between the field under test and the Marker at 70.
    const QString lead = parts.size() > 2 ? field(QStringLiteral("Lead"), 0, 40, 300, 25, parts.at(2)) : QString();
    m_host->rows = numberedRows(1);
    // The field under test sits to the right at left 350, while the Marker sits below it at left
    // 0, so a kind that disturbs drawing state would show on the Marker.
    const QString xml = report(band(QStringLiteral("MasterData"), 100,
                                    lead + field(QStringLiteral("Kind<sup>2</sup>"), 350, 0, 300, 60, parts.at(0))
                                        + field(QStringLiteral("Marker"), 0, 70, 300, 25, marker)));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);
    QCOMPARE(pdfPages(pdf), 1);
    const QString shown = pdfText(pdf);
    QVERIFY(shown.contains(QLatin1String("Marker")));
    if (!text.isEmpty())
        QVERIFY2(shown.contains(text), qPrintable(shown));
    // The Marker's box must be at least as tall as its font size in points, 10 by default or the
    // fontSize set in its own attributes, so a Marker drawn in a smaller font than its own fails.
    const QPair<double, double> span = wordSpan(pdf, QStringLiteral("Marker"));
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("fontSize=(\\d+)")).match(marker);
    QVERIFY2(span.second - span.first >= (size.hasMatch() ? size.captured(1).toInt() : 10),
             qPrintable(QString::number(span.second - span.first)));
}

void TestRptRender::groupsFollowSortedValuesWithFootersInOrder()
{
    // Buildings arrive unsorted with repeats, so a report that simply followed record order would
    // show Oak first and split each building into several groups.
    const QStringList buildings = {"Oak", "Elm", "Oak", "Ash", "Elm", "Oak"};
    for (int i = 0; i < buildings.size(); ++i)
        m_host->rows.append({{"Building", buildings.at(i)}, {"Unit", QStringLiteral("U%1").arg(i)}});
    const QString xml = report(
        band(QStringLiteral("DataGroupHeader"), 40, field(QStringLiteral("Head-[Building]"), 0, 5, 300, 30))
        + band(QStringLiteral("MasterData"), 40, field(QStringLiteral("[Unit]"), 20, 5, 300, 30),
               QStringLiteral("groupingField=\"[Building]\""))
        + band(QStringLiteral("DataGroupFooter"), 40, field(QStringLiteral("Foot-[Building]"), 0, 5, 300, 30),
               QStringLiteral("groupLevel=\"0\" showInGroup=\"1\"")));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);

    const QStringList words = pdfText(pdf).simplified().split(QLatin1Char(' '));
    // Groups come in sorted order, Ash, Elm, Oak, and within each group the units keep record
    // order, so Oak lists U0, U2 and U5; each footer closes its own group.
    const QStringList expected = {"Head-Ash", "U3", "Foot-Ash",
                                  "Head-Elm", "U1", "U4", "Foot-Elm",
                                  "Head-Oak", "U0", "U2", "U5", "Foot-Oak"};
    QCOMPARE(words, expected);
}

void TestRptRender::listKeepsItsHeadingsWithRowsOrNone_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("grouping");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("words");

    // With no rows at all, the header, the footer and the summary still print, with nothing
    // between them.
    QTest::newRow("grouped, no rows") << 0 << "groupingField=\"[Building]\"" << "Total"
                                      << QStringList{"Heading", "Footing", "Total"};
    // With grouping on, the LineCount in the summary must still count both rows, giving "Rows 2".
    QTest::newRow("grouped") << 2 << "groupingField=\"[Building]\"" << "Rows <LineCount>"
                             << QStringList{"Heading", "U0", "U1", "Footing", "Rows", "2"};
    QTest::newRow("plain") << 3 << "" << "Rows <LineCount>"
                           << QStringList{"Heading", "U0", "U1", "U2", "Footing", "Rows", "3"};
}

// The header and footer of a list frame its rows, and stand alone when there are none; the rows are
// counted whether or not the run keeps their values.
void TestRptRender::listKeepsItsHeadingsWithRowsOrNone()
{
    QFETCH(int, rows);
    QFETCH(QString, grouping);
    QFETCH(QString, summary);
    QFETCH(QStringList, words);
    // Every row is in one building, so grouping forms a single group and the words match the plain
    // case apart from the count.
    for (int i = 0; i < rows; ++i)
        m_host->rows.append({{"Building", "Oak"}, {"Unit", QStringLiteral("U%1").arg(i)}});
    const QString xml = report(band(QStringLiteral("MasterHeader"), 40, field(QStringLiteral("Heading"), 0, 5, 300, 30))
                               + band(QStringLiteral("MasterData"), 40, field(QStringLiteral("[Unit]"), 20, 5, 300, 30), grouping)
                               + band(QStringLiteral("MasterFooter"), 40, field(QStringLiteral("Footing"), 0, 5, 300, 30))
                               + band(QStringLiteral("ReportSummary"), 40, field(summary, 0, 5, 300, 30)));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);
    // Splitting the simplified text on spaces turns "Rows <LineCount>" into the two words Rows and
    // the count.
    QCOMPARE(pdfText(pdf).simplified().split(QLatin1Char(' ')), words);
}

void TestRptRender::startNewPagePutsEveryLaterGroupOnItsOwnPage()
{
    // Group A appears twice and out of order, so the sorted groups A, B, C have to collect U1 and
    // U3 under A.
    const QStringList buildings = {"B", "A", "C", "A"};
    for (int i = 0; i < buildings.size(); ++i)
        m_host->rows.append({{"Building", buildings.at(i)}, {"Unit", QStringLiteral("U%1").arg(i)}});
    const QString xml = report(
        band(QStringLiteral("PageHeader"), 40, field(QStringLiteral("Sheet"), 0, 5, 300, 30))
        + band(QStringLiteral("DataGroupHeader"), 40, field(QStringLiteral("Head-[Building]"), 0, 5, 300, 30))
        + band(QStringLiteral("MasterData"), 40, field(QStringLiteral("[Unit]"), 20, 5, 300, 30),
               QStringLiteral("groupingField=\"[Building]\" startNewPage=\"1\"")));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);
    // Three groups make three pages: the first group stays on the first page, and each later group
    // starts a new one.
    QCOMPARE(pdfPages(pdf), 3);
    QCOMPARE(pdfText(pdf, 1).simplified(), QStringLiteral("Sheet Head-A U1 U3"));
    QCOMPARE(pdfText(pdf, 2).simplified(), QStringLiteral("Sheet Head-B U0"));
    QCOMPARE(pdfText(pdf, 3).simplified(), QStringLiteral("Sheet Head-C U2"));
}

// Sixty groups whose records lie scattered over the data set: every group gets its header, its own
// records in record order, and a footer counting them, and the pages break where the bands no longer
// fit, as laid out here band by band.
void TestRptRender::manyInterleavedGroupsKeepTheirRowsCountsAndPages()
{
    const int groups = 60;
    const int records = 300;
    QMap<QString, QStringList> units;
    for (int r = 0; r < records; ++r) {
        // Since 7 and 60 share no factor, every 60 consecutive records use each key once, so the
        // 300 records give each of the 60 groups 5 records spread apart; G00 gets U0, U60, U120,
        // U180 and U240.
        const QString key = QStringLiteral("G%1").arg(r * 7 % groups, 2, 10, QLatin1Char('0'));
        m_host->rows.append({{"Key", key}, {"Unit", QStringLiteral("U%1").arg(r)}});
        // QMap iterates keys in string order, and the two-digit padding makes that the numeric
        // order G00 to G59 that the report's sorted groups should follow.
        units[key].append(QStringLiteral("U%1").arg(r));
    }
    const QString xml = report(
        band(QStringLiteral("PageHeader"), 40, field(QStringLiteral("Sheet"), 0, 5, 300, 30))
        + band(QStringLiteral("DataGroupHeader"), 40, field(QStringLiteral("Head-[Key]"), 0, 5, 300, 30))
        + band(QStringLiteral("MasterData"), 40, field(QStringLiteral("[Unit]"), 20, 5, 300, 30),
               QStringLiteral("groupingField=\"[Key]\""))
        + band(QStringLiteral("DataGroupFooter"), 40,
               field(QStringLiteral("Foot-[Key] <Count([Unit])>"), 0, 5, 300, 30),
               QStringLiteral("groupLevel=\"0\" showInGroup=\"1\"")));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);

    // Bands of 40 units on a page of 1108 below its 40-unit header.
    QList<QStringList> expected;
    // y is the used height on the current page; a band starts a new page, with its Sheet header
    // taking the first 40 units, when it would reach past 1108.
    int y = 0;
    auto place = [&](const QStringList &words) {
        // Starting at y = 40, bands fit while y is at most 1068, so 26 bands share a page; each
        // group has a header, 5 rows and a footer, 7 bands, so 420 bands fill 17 pages, the last
        // one part full.
        if (expected.isEmpty() || y + 40 > 1108) {
            expected.append({QStringLiteral("Sheet")});
            y = 40;
        }
        expected.last() << words;
        y += 40;
    };
    for (auto group = units.cbegin(); group != units.cend(); ++group) {
        place({QStringLiteral("Head-") + group.key()});
        for (const QString &unit : group.value())
            place({unit});
        // The footer's Count is the number of units in the group, 5 for every group here.
        place({QStringLiteral("Foot-") + group.key(), QString::number(group.value().size())});
    }
    // Each page's words must match the plan exactly, which checks the page breaks, the group order
    // and the counts together.
    QCOMPARE(pdfPages(pdf), expected.size());
    for (int page = 0; page < expected.size(); ++page)
        QCOMPARE(pdfText(pdf, page + 1).simplified().split(QLatin1Char(' ')), expected.at(page));
}

void TestRptRender::autoHeightLabelGrowsItsRow()
{
    const QString longText = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu "
                                            "nu xi omicron pi rho sigma tau upsilon phi chi psi omega");
    // Only the first row's text is long enough to wrap; the Key column gives each row a word whose
    // top marks where the row starts.
    m_host->rows = {{{"Text", longText}, {"Key", "FirstRow"}}, {{"Text", "short"}, {"Key", "SecondRow"}}};
    // Each render uses a fresh engine but the same out.pdf path; the second render overwrites the
    // first after its gap has already been measured.
    auto render = [&](bool autoHeight) {
        const QString extra = QStringLiteral("textWrap=1|autoHeight=%1").arg(autoHeight ? 1 : 0);
        const QString xml = report(band(QStringLiteral("MasterData"), 30,
                                        field(QStringLiteral("[Key]"), 0, 0, 150, 30)
                                            + field(QStringLiteral("[Text]"), 200, 0, 150, 30, extra)));
        RptEngine engine;
        const QString pdf = load(engine, xml);
        engine.printPDF(pdf, false);
        // The gap between the tops of the two rows' key words is the height the first row took on
        // the page.
        return wordTop(pdf, QStringLiteral("SecondRow")) - wordTop(pdf, QStringLiteral("FirstRow"));
    };
    const double fixedGap = render(false);
    const double grownGap = render(true);
    // 30 units are 7.5 mm (about 21 pt); the wrapped text needs several lines.
    QVERIFY2(fixedGap > 19 && fixedGap < 23, qPrintable(QString::number(fixedGap)));
    // Twenty-four words in a 150-unit column need several lines, so with autoHeight the first row
    // must take over three times its fixed height.
    QVERIFY2(grownGap > 3 * fixedGap, qPrintable(QString::number(grownGap)));
}

// A field's hooks are looked for again once script code has run: here the first one defines the
// second while the report runs, and each row's text goes through it.
void TestRptRender::scriptHooksRunAroundEveryDrawnField()
{
    m_host->rows = numberedRows(3);
    // The field name who is what the script's hook names are built from.
    QString xml = report(band(QStringLiteral("MasterData"), 40,
                              field(QStringLiteral("[Name]"), 0, 5, 300, 30, QStringLiteral("name=who"))));
    // The replace relies on report() emitting exactly this empty CDATA section.
    xml.replace(QStringLiteral("<![CDATA[]]>"),
                QStringLiteral("<![CDATA[function whoBeforeData() {"
                               " whoAfterData = function (text) { return text + '!'; }; }]]>"));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);
    // Every row shows the "!", so the hook defined during the first field's drawing is used for
    // that field and for the following rows.
    QCOMPARE(pdfText(pdf).simplified(), QStringLiteral("Tenant001! Tenant002! Tenant003!"));
}

// A run hands out each pen and brush once and shares it: labels and shapes of different colours,
// row after row, each keep their own.
void TestRptRender::everyFieldKeepsItsColoursRowAfterRow()
{
    m_host->rows = numberedRows(4);
    // 24-point text gives each label enough coloured pixels to be found at 40 dots per inch.
    const QString big = QStringLiteral("fontSize=24|fontColor=");
    const QString name = QStringLiteral("[Name]");
    const QString xml = report(band(QStringLiteral("MasterData"), 60,
                                    field(name, 0, 5, 250, 45, big + QStringLiteral("rgba(230,0,0,255)"))
                                        + field(name, 300, 5, 250, 45, big + QStringLiteral("rgba(0,0,230,255)"))
                                        + field(QString(), 600, 5, 100, 45,
                                                QStringLiteral("type=reactangle|backgroundColor=rgba(0,160,0,255)"))));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);
    // -singlefile writes a single image, page.png, into the temporary directory; 40 dpi keeps the
    // pixel scan below small.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, m_dir->filePath(QStringLiteral("page"))});
    const QImage page(m_dir->filePath(QStringLiteral("page.png")));
    QVERIFY2(!page.isNull(), "pdftoppm is needed");
    // Strong red, blue and green dots in the left, middle and right of the page.
    int seen[3][3] = {};
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Each pixel is sorted as strong red, strong blue or strong green, or none;
            // antialiased edges and white fall into none.
            const int colour = c.red() > 180 && c.green() < 80 && c.blue() < 80 ? 0
                : c.blue() > 180 && c.red() < 80 && c.green() < 80             ? 1
                : c.green() > 120 && c.red() < 80 && c.blue() < 80            ? 2
                                                                               : -1;
            // With the 40-unit left margin on an 840-unit page, the red label spans 0.05 to 0.35
            // of the width, the blue one 0.40 to 0.70 and the green box 0.76 to 0.88, so the cuts
            // at 0.37 and 0.72 fall in the gaps.
            const double at = double(x) / page.width();
            if (colour >= 0)
                ++seen[at < 0.37 ? 0 : at < 0.72 ? 1 : 2][colour];
        }
    }
    // Each third must hold its own colour and neither of the others, so a pen or brush carried
    // over from another field or an earlier row fails.
    for (int part = 0; part < 3; ++part) {
        for (int colour = 0; colour < 3; ++colour)
            QVERIFY2((seen[part][colour] > 0) == (part == colour), qPrintable(QStringLiteral("part %1 colour %2: %3 dots")
                                                                                  .arg(part).arg(colour).arg(seen[part][colour])));
    }
}

void TestRptRender::htmlIsUtf8AndEscapesPlainLabels()
{
    // The value mixes markup characters with non-ASCII letters and a euro sign, so both escaping
    // and the encoding of the written file are checked.
    m_host->rows = {{{"Name", QStringLiteral("<b>Tom & Jerry</b> Ünïcödé €")}}};
    const QString xml = report(
        band(QStringLiteral("PageHeader"), 40, field(QStringLiteral("HeaderText"), 0, 5, 300, 30))
        + band(QStringLiteral("MasterData"), 40, field(QStringLiteral("[Name]"), 0, 5, 300, 30))
        + band(QStringLiteral("PageFooter"), 40, field(QStringLiteral("FooterText"), 0, 5, 300, 30)));
    RptEngine engine;
    load(engine, xml);
    const QString path = m_dir->filePath(QStringLiteral("out.html"));
    engine.printHTML(path, false);
    // Writing HTML must leave the engine's print mode at 0 afterwards.
    QCOMPARE(engine.printMode, 0);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("<HTML><HEAD><meta charset=\"UTF-8\"></HEAD><BODY>"));
    QVERIFY(bytes.endsWith("</BODY></HTML>"));
    // The row's value must appear escaped and encoded as UTF-8 bytes, directly followed by the
    // closing div.
    QVERIFY(bytes.contains("&lt;b&gt;Tom &amp; Jerry&lt;/b&gt; \xc3\x9cn\xc3\xaf""c\xc3\xb6""d\xc3\xa9 \xe2\x82\xac</div>"));
    QVERIFY(bytes.contains("position: absolute; left: 0;top: "));
    // The page header and footer bands are left out of the HTML output.
    QVERIFY(!bytes.contains("HeaderText"));
    QVERIFY(!bytes.contains("FooterText"));
}

void TestRptRender::htmlRichLabelKeepsOnlyFormattingTags()
{
    // A rich label value carrying both a script tag and a superscript.
    m_host->rows = {{{"Name", QStringLiteral("<script>alert(1)</script> m<sup>2</sup>")}}};
    const QString xml = report(band(QStringLiteral("MasterData"), 40,
                                    field(QStringLiteral("[Name]"), 0, 5, 300, 30, QStringLiteral("renderingMode=1"))));
    RptEngine engine;
    load(engine, xml);
    const QString path = m_dir->filePath(QStringLiteral("rich.html"));
    engine.printHTML(path, false);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The script tags come out as escaped text while the sup tags stay as markup.
    QVERIFY(bytes.contains("&lt;script&gt;alert(1)&lt;/script&gt; m<sup>2</sup></div>"));
    QVERIFY(!bytes.contains("<script>"));
}

void TestRptRender::richTextValueHoldingBracketsEnds_data()
{
    QTest::addColumn<QString>("served");
    QTest::addColumn<QString>("shown");
    // A value naming its own variable is shown as it is rather than substituted again, so the run
    // ends.
    QTest::newRow("bracket pair") << QStringLiteral("[Name]") << QStringLiteral("Dear [Name]");
    // The value lands in the document as markup: an unknown tag shows nothing.
    QTest::newRow("angle pair") << QStringLiteral("<x>") << QStringLiteral("Dear");
    // A value naming another variable is replaced in turn, giving "see done".
    QTest::newRow("other variable") << QStringLiteral("see [Other]") << QStringLiteral("Dear see done");
}

void TestRptRender::richTextValueHoldingBracketsEnds()
{
    QFETCH(QString, served);
    QFETCH(QString, shown);
    // Other is a column too, so the third row has a value to substitute.
    m_host->rows = {{{"Name", served}, {"Other", "done"}}};
    const QString xml = report(band(QStringLiteral("MasterData"), 60,
                                    field(QStringLiteral("<p>Dear [Name]</p>"), 0, 0, 600, 50,
                                          QStringLiteral("type=textRich"))));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);
    QCOMPARE(pdfPages(pdf), 1);
    QCOMPARE(pdfText(pdf).simplified(), shown);
}

void TestRptRender::crossTabGrid()
{
    // The owner's rect gives the cross table a field to belong to, 400 by 200 units.
    RptFieldObject owner;
    owner.rect = QRect(0, 0, 400, 200);
    RptCrossTabObject grid;
    grid.setOwner(&owner);
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("TContainerField"));
    // An element with no attributes, so the values checked next are what the object takes when
    // nothing is set.
    grid.loadParamFromXML(e);
    QCOMPARE(grid.colCount(), 3);
    QCOMPARE(grid.rowHeight(), 20);
    QVERIFY(grid.isTotalByColumnVisible());
    QVERIFY(grid.isTotalByRowVisible());
    QVERIFY(!grid.isHeaderVisible());
    QVERIFY(!grid.isSubTotalVisible());

    // With totals by row visible, colCount reports one more column than was set, 5 for 4.
    grid.setColCount(4);
    QCOMPARE(grid.colCount(), 5);
    grid.setHeaderVisible(true);
    grid.setSubTotalVisible(true);
    grid.setRowCount(3);
    // With header and subtotals visible, 3 rows report 10 visible rows and a rowCount of 6.
    QCOMPARE(grid.visibleRowCount(), 10);
    QCOMPARE(grid.rowCount(), 6);

    // Three data rows with numbers; the totals sum their column and their row.
    grid.setHeaderVisible(false);
    grid.setSubTotalVisible(false);
    grid.setColCount(2);
    grid.setRowCount(3);
    // Two data columns plus the total column and three data rows plus the total row give 3 by 4,
    // stored row by row, so cell index = row * 3 + column.
    grid.buildMatrix();
    QCOMPARE(grid.cells.size(), 3 * 4);
    QCOMPARE(grid.cells.at(2)->name, QStringLiteral("f20"));
    // Each cell's value is its own index, so the expected totals can be worked out from the
    // indices alone.
    for (int i = 0; i < grid.cells.size(); ++i)
        grid.cells[i]->value = QString::number(i);
    RptFieldObject *rowTotal = grid.cells.at(5);   // row 1, last column
    RptFieldObject *columnTotal = grid.cells.at(10); // last row, column 1
    QVERIFY(grid.isTotalField(rowTotal));
    QVERIFY(grid.isTotalField(columnTotal));
    // Cell 4 is row 1, column 1, a data cell.
    QVERIFY(!grid.isTotalField(grid.cells.at(4)));
    grid.total(rowTotal);
    // Row 1 holds cells 3, 4 and 5, so its total sums the data cells 3 and 4.
    QCOMPARE(rowTotal->value, QStringLiteral("7")); // 3 + 4
    grid.total(columnTotal);
    // Column 1 holds cells 1, 4, 7 and 10, so its total sums the data cells 1, 4 and 7.
    QCOMPARE(columnTotal->value, QStringLiteral("12")); // 1 + 4 + 7
}

void TestRptRender::crossTabWithoutRowHeightStillDraws()
{
    m_host->rows = numberedRows(1);
    // The cross table sits below the name in a 10-unit-high field with rowHeight 0; the name must
    // still be drawn after it.
    const QString xml = report(band(QStringLiteral("MasterData"), 100,
                                    field(QStringLiteral("[Name]"), 0, 0, 300, 30)
                                        + field(QString(), 0, 40, 400, 10,
                                                QStringLiteral("type=crossTab|rowHeight=0|colCount=2"))));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);
    QVERIFY(pdfPages(pdf) >= 1);
    QVERIFY(pdfText(pdf).contains(QLatin1String("Tenant001")));
}

void TestRptRender::chartFieldDraws()
{
    m_host->rows = numberedRows(1);
    // One bar series of two values, with title and legend colours set so their text reaches the
    // PDF.
    const QString chart = QStringLiteral(
        "<TContainerField type=\"diagram\" left=\"0\" top=\"0\" width=\"700\" height=\"400\" caption=\"Occupancy\" colorBackground=\"rgba(255,255,255,255)\" "
        "colorTitle=\"rgba(0,0,0,255)\" colorLegend=\"rgba(0,0,0,255)\" "
        "chartType=\"SeriesTypeBar\"><Set caption=\"Rented\" color=\"rgba(0,0,255,255)\"><v val=\"3\"/><v val=\"5\"/></Set>"
        "</TContainerField>");
    // Drawn on every record: the chart stays the field's and draws again.
    m_host->rows = numberedRows(2);
    // A 420-unit band holds the 400-unit chart.
    const QString xml = report(band(QStringLiteral("MasterData"), 420, chart));
    RptEngine engine;
    const QString pdf = load(engine, xml);
    engine.printPDF(pdf, false);
    QCOMPARE(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    // Two records draw the chart twice, each time with its caption and its series name in the
    // legend.
    QCOMPARE(text.count(QLatin1String("Occupancy")), 2);
    QCOMPARE(text.count(QLatin1String("Rented")), 2);
}

// What a setValueDiagram receiver leaves in the list reaches the chart only when it is not static.
void TestRptRender::chartDataFollowsTheHostUnlessStatic_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Three line series of one point each; %1 sets staticChart for the two line rows.
    const QString lines = QStringLiteral(
        "<F type='diagram' chartType='SeriesTypeLineX' staticChart='%1'>"
        "<S caption='a'><p x='1' y='1'/></S><S caption='b'><p x='2' y='2'/></S><S caption='c'><p x='3' y='3'/></S></F>");
    // Not static: the host drops the third series and sets the others to 10 and 20, while c keeps
    // 3.
    QTest::newRow("line, not static") << lines.arg(0) << "a:1 b:2 c:3" << "a:10 b:20 c:3";
    QTest::newRow("line, static") << lines.arg(1) << "a:1 b:2 c:3" << "a:1 b:2 c:3";
    // The pie's single list of entries is answered twice by the host; the second answer, with
    // values 10 and 20 and no captions, replaces the first.
    QTest::newRow("pie keeps the last entry")
        << QStringLiteral("<F type='diagram' chartType='SeriesTypePie' staticChart='0'>"
                          "<s caption='x' value='4'/><s caption='y' value='6'/></F>")
        << "x:4 y:6" << ":10 :20";
    QTest::newRow("bar")
        << QStringLiteral("<F type='diagram' chartType='SeriesTypeBar' staticChart='0'>"
                          "<B caption='a'><v val='1'/></B><B caption='b'><v val='2'/></B></F>")
        << "a:1 b:2" << "a:10 b:20";
    // The chart type is matched with its exact case, so a lower-case name builds no data and the
    // test ends after the first comparison.
    QTest::newRow("unknown type builds nothing")
        << QStringLiteral("<F type='diagram' chartType='seriestypebar' staticChart='0'><B caption='a'/></F>") << ""
        << "";
}

void TestRptRender::chartDataFollowsTheHostUnlessStatic()
{
    QFETCH(QString, element);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QDomDocument doc;
    QVERIFY(doc.setContent(element));
    RptEngine engine;
    RptFieldObject field;
    // Builds the chart from the element as a report load would; field.chart must exist even for
    // the unknown type.
    field.setProperty(&engine, doc.documentElement());
    QVERIFY(field.chart);

    // Captions with their y values, sorted: re-adding series may reorder the chart's list.
    auto summary = [](const GraphDataList &list) {
        QStringList parts;
        for (const GraphData &data : list)
            for (const GraphValue &value : data.values)
                parts << (data.caption.isEmpty() ? value.caption : data.caption) + QLatin1Char(':')
                             + QString::number(value.y);
        parts.sort();
        return parts.join(QLatin1Char(' '));
    };
    GraphDataList data = field.getDiagramData();
    QCOMPARE(summary(data), before);
    // No data to change, as for the unknown type.
    if (data.isEmpty())
        return;

    // The host answers with one entry less for lines (the third series stays) and replaces the rest.
    if (data.size() == 3)
        data.removeLast();
    for (int i = 0; i < data.size(); ++i) {
        for (GraphValue &value : data[i].values) {
            // The first series gets 10 and the second 20, whatever values they had.
            value.y = 10 * (i + 1);
            value.caption.clear();
        }
    }
    // For the pie the loop has just given both entries 10; the second copy with 10 and 20 must be
    // the one kept.
    if (data.size() == 1) { // a pie: two entries, the second one wins
        GraphData second = data.first();
        second.values = {GraphValue{QString(), 0, 10}, GraphValue{QString(), 0, 20}};
        data = {data.first(), second};
    }
    // updateDiagram stands in for the answer the host gives through setValueDiagram.
    field.updateDiagram(data);
    QCOMPARE(summary(field.getDiagramData()), after);
}

// The preview runs modally; a timer exports from it and closes it. The export must leave the
// preview's own printer and print mode as they were.
void TestRptRender::previewClosesAndExportLeavesItAlone()
{
    m_host->rows = numberedRows(3);
    const QString xml = report(band(QStringLiteral("MasterData"), 40, field(QStringLiteral("[Name]"), 0, 5, 300, 30)));
    RptEngine engine;
    load(engine, xml);
    const QString exported = m_dir->filePath(QStringLiteral("exported.pdf"));
    bool destroyed = false;
    // previewDestroyed must fire before printExec returns, showing the preview was torn down once
    // it closed.
    connect(&engine, &RptEngine::previewDestroyed, this, [&] { destroyed = true; });

    QString formatAfterExport;
    int modeAfterExport = -1;
    // Runs once printExec has opened the modal preview, and drives it from inside that dialog's
    // event loop.
    QTimer::singleShot(300, this, [&] {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        QAction *pdf = engine.findChild<QAction *>(QStringLiteral("actExpToPdf"));
        QVERIFY(pdf);
        QVERIFY(engine.findChild<QAction *>(QStringLiteral("actExpToHtml")));
        // Armed before the trigger: the export's save dialog opens modally inside trigger(), so
        // only a timer can answer it.
        QTimer::singleShot(300, this, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                dialog->setDirectory(QFileInfo(exported).absolutePath());
                // The line edit is looked up by its object name and filled only when found; the
                // directory is set either way.
                if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    edit->setText(QFileInfo(exported).fileName());
                // accept() is reached through QDialog, whose public declaration dispatches to the
                // file dialog's own accept.
                static_cast<QDialog *>(dialog)->accept();
            }
        });
        // trigger() returns only after the export and its save dialog have finished, so the values
        // read next show the state the export left.
        pdf->trigger();
        // An empty output file name means the preview's printer was not left pointing at the
        // exported file.
        formatAfterExport = preview->printer()->outputFileName();
        modeAfterExport = engine.printMode;
        preview->close();
    });
    // Blocks until the timer closes the preview; the arguments ask for a preview with no file
    // name.
    engine.printExec(true, false, QString());

    QVERIFY(destroyed);
    // The exported file must be a complete one-page PDF holding all three rows.
    QCOMPARE(pdfPages(exported), 1);
    QVERIFY(pdfText(exported).contains(QLatin1String("Tenant003")));
    QCOMPARE(formatAfterExport, QString());
    QCOMPARE(modeAfterExport, 0);
}

// Test entry point for the class; the moc include below is needed because Host and the test class
// declare Q_OBJECT in this source file.
VELLORAN_TEST_MAIN(TestRptRender)
#include "tst_rptrender.moc"
