/*
 * Holds the run state shared by the process and the template side of the report engine.
 * CollectedValueList keeps each collected value as text in a deque, with an index per field name
 * and a column per field name and report page, so a value can be looked up by record without
 * scanning the list. The global lists beside it are emptied whenever a report is loaded. RptEngine
 * parses a template and builds one RptPageObject per Report element, keeping the global script. It
 * holds the printer, painter, watermark and SQL settings, and tracks the data sets it announces to
 * the host with their record counts. Static helpers turn template attributes into field types,
 * bands and alignment, and pick the bracketed variables out of a field text.
 */
#include "rptengine.h"

#include "rptscriptengine.h"

#include <QDebug>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>

CollectedValueList collectedValues;
QVector<GroupRecord> groupRecords;
QList<int> level0RecNos;
QList<int> level1RecNos;
QList<int> level2RecNos;

void CollectedValueList::append(const CollectedValue &value)
{
    // The highest record of the page is noted before the keep filter, so highestRecNo and
    // anyCollected also see names that keepOnly leaves out.
    auto highest = m_highestRecNo.find(value.reportPage);
    if (highest == m_highestRecNo.end())
        m_highestRecNo.insert(value.reportPage, value.recNo);
    else if (value.recNo > highest.value())
        highest.value() = value.recNo;
    if (!m_keepAll && !m_kept.contains(value.fieldName))
        return;

    // A name gets its field index with its first kept value. A name and page pair gets its column
    // the first time that name is met on that page. For example, A on page 0, then B on page 0,
    // then A on page 1 get columns 0, 1 and 2.
    int index = m_fieldIndex.value(value.fieldName, -1);
    if (index < 0) {
        index = m_fields.size();
        m_fieldIndex.insert(value.fieldName, index);
        m_fields.append(Field{value.fieldName, {}, {}, {}});
    }
    Field &field = m_fields[index];
    int column = field.columns.value(value.reportPage, -1);
    if (column < 0) {
        column = m_columns.size();
        field.columns.insert(value.reportPage, column);
        m_columns.append(Column{index, value.reportPage, {}});
    }
    // This is the index the entry will have once it is pushed.
    const int position = size();

    CollectedEntry entry;
    entry.value = value.value.toString();
    entry.recNo = value.recNo;
    entry.column = column;
    // Assigning the previous QString lets the entry share that text's implicitly shared data
    // instead of keeping a copy of its own.
    if (!field.positions.isEmpty()) {
        const QString &previous = m_entries[size_t(field.positions.last())].value;
        if (previous == entry.value)
            entry.value = previous;
    }
    m_entries.push_back(entry);
    field.positions.append(position);

    // The column is padded with -1 up to recNo. For example, record 3 in an empty column gives
    // [-1, -1, -1, position]. Only the first value of a record on a page is placed; a later one
    // goes to unplaced.
    QVector<int> &byRecord = m_columns[column].byRecord;
    if (value.recNo < 0) {
        field.unplaced.append(position);
    } else {
        while (byRecord.size() <= value.recNo)
            byRecord.append(-1);
        if (byRecord.at(value.recNo) < 0)
            byRecord[value.recNo] = position;
        else
            field.unplaced.append(position);
    }
}

void CollectedValueList::clear()
{
    // Swapped out rather than cleared, so that the blocks of a large run go back at once.
    std::deque<CollectedEntry>().swap(m_entries);
    m_fields.clear();
    m_columns.clear();
    m_fieldIndex.clear();
    m_highestRecNo.clear();
    // The keep filter is reset along with the data.
    m_keepAll = true;
    m_kept.clear();
}

void CollectedValueList::keepOnly(const QSet<QString> &names)
{
    // Values kept before this call stay; only later appends are filtered.
    m_keepAll = false;
    m_kept = names;
}

const CollectedValueList::Field *CollectedValueList::field(const QString &fieldName) const
{
    const int index = m_fieldIndex.value(fieldName, -1);
    return index < 0 ? nullptr : &m_fields.at(index);
}

bool CollectedValueList::contains(const QString &fieldName, int recNo, int reportPage) const
{
    const Field *f = field(fieldName);
    if (!f)
        return false;
    // A placed record is answered from its column alone. Only a negative record number needs the
    // walk over unplaced.
    if (recNo >= 0) {
        const int column = f->columns.value(reportPage, -1);
        if (column < 0)
            return false;
        const QVector<int> &byRecord = m_columns.at(column).byRecord;
        return recNo < byRecord.size() && byRecord.at(recNo) >= 0;
    }
    for (int position : f->unplaced) {
        if (recNoAt(position) == recNo && reportPageAt(position) == reportPage)
            return true;
    }
    return false;
}

CollectedValue CollectedValueList::at(int i) const
{
    const CollectedEntry &entry = m_entries[size_t(i)];
    const Column &column = m_columns.at(entry.column);
    // The value comes back as a QVariant holding text, whatever type was appended.
    return {m_fields.at(column.field).name, QVariant(entry.value), entry.recNo, column.reportPage};
}

const QVector<int> &CollectedValueList::positionsOf(const QString &fieldName) const
{
    // A static empty vector lets a reference be returned for an unknown name.
    static const QVector<int> none;
    const Field *f = field(fieldName);
    return f ? f->positions : none;
}

void CollectedValueList::appendPositions(const QString &fieldName, int recNo, QVector<int> &positions) const
{
    const Field *f = field(fieldName);
    if (!f)
        return;
    if (recNo >= 0) {
        // Columns are visited in QHash order, not by page. The unplaced values follow, and only
        // they can match a negative recNo.
        for (int column : f->columns) {
            const QVector<int> &byRecord = m_columns.at(column).byRecord;
            if (recNo < byRecord.size() && byRecord.at(recNo) >= 0)
                positions.append(byRecord.at(recNo));
        }
    }
    for (int position : f->unplaced) {
        if (recNoAt(position) == recNo)
            positions.append(position);
    }
}

QString colorToString(const QColor &color)
{
    // For example, opaque red gives "rgba(255,0,0,255)".
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QColor colorFromString(const QString &text)
{
    if (text.isEmpty())
        return QColor();
    // Without a "(" open is -1, so parsing starts at the first character. Missing parts stay 0, so
    // "rgb(10,20,30)" gives alpha 0. Text that is not a number also reads as 0.
    const int open = text.indexOf(QLatin1Char('('));
    const int start = open + 1;
    const int close = text.indexOf(QLatin1Char(')'), start);
    const QString inner = close < 0 ? text.mid(start) : text.mid(start, close - start);
    const QStringList parts = inner.split(QLatin1Char(','));
    int c[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        c[i] = parts.at(i).toInt();
    // Any part outside 0..255 gives an invalid colour, as empty text does.
    for (int v : c) {
        if (v < 0 || v > 255)
            return QColor();
    }
    return QColor(c[0], c[1], c[2], c[3]);
}

RptEngine::RptEngine(QObject *parent)
    : QObject(parent)
{
    // Registered so that DataSetInfo can go through QVariant and queued connections.
    qRegisterMetaType<DataSetInfo>("DataSetInfo");
    m_xmlDoc = QDomDocument(QStringLiteral("Reports"));
    m_scriptEngine = new RptScriptEngine(this);
}

RptEngine::~RptEngine()
{
    clearObject();
}

void RptEngine::clearObject()
{
    // The hook cache is keyed by field pointers that die with the pages, so it is cleared with
    // them.
    m_hookValues.clear();
    qDeleteAll(m_pageList);
    m_pageList.clear();
}

static void clearSharedLists()
{
    collectedValues.clear();
    level0RecNos.clear();
    level1RecNos.clear();
    level2RecNos.clear();
}

bool RptEngine::loadReport(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The shared lists are emptied once the file opens, even when parsing then fails.
    clearSharedLists();
    // Parse into a document of our own so that a broken file leaves the loaded template intact.
    QDomDocument doc(QStringLiteral("Reports"));
    QString error;
    int line = 0;
    if (!doc.setContent(&file, &error, &line)) {
        file.close();
        qWarning() << "Report file not found" << fileName << error << line;
        return false;
    }
    file.close();
    m_xmlDoc = doc;
    makeReportObjectStructure();
    return true;
}

bool RptEngine::loadReport(const QDomDocument &doc)
{
    // A document given directly is taken as it is, and loading always succeeds.
    m_xmlDoc = doc;
    clearSharedLists();
    makeReportObjectStructure();
    return true;
}

void RptEngine::makeReportObjectStructure()
{
    // m_globalScript is replaced only when a Script element starts with a CDATA section; otherwise
    // the earlier script stays.
    clearObject();
    const QDomElement root = m_xmlDoc.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        const QDomElement e = node.toElement();
        if (e.tagName() == QLatin1String("Report")) {
            auto *page = new RptPageObject();
            page->setProperty(this, e);
            m_pageList.append(page);
        } else if (e.tagName() == QLatin1String("Script")) {
            const QDomNode first = e.firstChild();
            if (first.isCDATASection())
                m_globalScript = first.toCDATASection().data();
        }
    }
}

bool RptEngine::setPrinter(QPrinter *printer)
{
    // Only the first printer is taken; later calls return false and keep it. setPainter works the
    // same way.
    if (m_printer)
        return false;
    m_printer = printer;
    return true;
}

bool RptEngine::setPainter(QPainter *painter)
{
    if (m_painter)
        return false;
    m_painter = painter;
    return true;
}

void RptEngine::setBackgroundImage(QPixmap &pixmap)
{
    // Only a pointer to the caller's pixmap is kept, so the pixmap must outlive its use. The const
    // overload copies it into m_ownWatermark instead.
    m_watermark = &pixmap;
}

void RptEngine::setBackgroundImage(const QPixmap &pixmap)
{
    m_ownWatermark = pixmap;
    m_watermark = &m_ownWatermark;
}

void RptEngine::setUserSqlConnection(int pageNo, QString dsName, QString dbType, QString dbName,
                                     QString dbHost, QString dbUser, QString dbPassword, int dbPort,
                                     QString dbConnectionName, QString sqlQuery, QString dbCoding,
                                     QString charsetCoding)
{
    m_userSqlConnection.pageNo = pageNo;
    m_userSqlConnection.dsName = dsName;
    m_userSqlConnection.dbType = dbType;
    m_userSqlConnection.dbName = dbName;
    m_userSqlConnection.dbHost = dbHost;
    m_userSqlConnection.dbUser = dbUser;
    m_userSqlConnection.dbPassword = dbPassword;
    m_userSqlConnection.dbPort = dbPort;
    m_userSqlConnection.dbConnectionName = dbConnectionName;
    m_userSqlConnection.sqlQuery = sqlQuery;
    m_userSqlConnection.dbCoding = dbCoding;
    m_userSqlConnection.charsetCoding = charsetCoding;
    m_userSqlConnection.active = true;
}

void RptEngine::announceDataSets(int reportPage)
{
    // A page out of range announces nothing.
    if (reportPage < 0 || reportPage >= m_pageList.size())
        return;
    RptPageObject *page = m_pageList.at(reportPage);
    const int count = page->bandsCountByType(RptName::MasterData);
    // Data sets are numbered from 1, in the order of the MasterData bands. Each is emitted before
    // it is appended, so a receiver that runs directly and writes recordCount into the reference
    // has its value kept. Calling this again appends duplicates.
    for (int n = 1; n <= count; ++n) {
        DataSetInfo info;
        if (RptBandObject *band = page->getBand(RptName::MasterData, n))
            info.dataSetName = band->dataSourceName;
        info.reportPage = reportPage;
        info.dataSetNo = n;
        info.recordCount = 0;
        emit setDSInfo(info);
        m_dataSetList.append(info);
    }
}

bool RptEngine::setRecCount(int reportPage, int dataSetNo, int recCount)
{
    // Every matching entry is updated, duplicates included. The result is false when none matches.
    bool found = false;
    for (DataSetInfo &info : m_dataSetList) {
        if (info.reportPage == reportPage && info.dataSetNo == dataSetNo) {
            info.recordCount = recCount;
            found = true;
        }
    }
    return found;
}

bool RptEngine::setRecCount(int reportPage, const QString &dataSetName, int recCount)
{
    bool found = false;
    for (DataSetInfo &info : m_dataSetList) {
        if (info.reportPage == reportPage && info.dataSetName == dataSetName) {
            info.recordCount = recCount;
            found = true;
        }
    }
    return found;
}

int RptEngine::getRecCount(int reportPage, int dataSetNo) const
{
    // Gives 0 when nothing matches; among duplicates, the last one's count wins.
    int count = 0;
    for (const DataSetInfo &info : m_dataSetList) {
        if (info.reportPage == reportPage && info.dataSetNo == dataSetNo)
            count = info.recordCount;
    }
    return count;
}

int RptEngine::getRecCount(int reportPage, const QString &dataSetName) const
{
    int count = 0;
    for (const DataSetInfo &info : m_dataSetList) {
        if (info.reportPage == reportPage && info.dataSetName == dataSetName)
            count = info.recordCount;
    }
    return count;
}

// The names are the type attribute values of the template. getFieldTypeName searches this table in
// order and returns an empty string for a type not listed.
static const struct
{
    const char *name;
    RptName::FieldType type;
} fieldTypeNames[] = {
    {"label", RptName::label},
    {"labelImage", RptName::labelImage},
    {"textRich", RptName::textRich},
    {"image", RptName::image},
    {"diagram", RptName::diagram},
    {"reactangle", RptName::reactangle},
    {"roundedReactangle", RptName::roundedReactangle},
    {"circle", RptName::circle},
    {"triangle", RptName::triangle},
    {"rhombus", RptName::rhombus},
    {"line", RptName::line},
    {"barcode", RptName::barcode},
    {"DatabaseImage", RptName::DatabaseImage},
    {"crossTab", RptName::crossTab},
};

RptName::FieldType RptEngine::getFieldType(const QDomElement &e)
{
    // A field without a type attribute is a label. For example, type "diagram" with picture "logo"
    // becomes an image, while type "label" with a picture stays a label. An unknown type with no
    // picture, or with picture "text", falls back to label.
    const QString type = e.attribute(QStringLiteral("type"), QStringLiteral("label"));
    // The order decides: a picture turns every later kind into an image.
    static const RptName::FieldType first[] = {
        RptName::barcode, RptName::reactangle, RptName::roundedReactangle, RptName::circle,
        RptName::triangle, RptName::rhombus, RptName::textRich, RptName::label,
        RptName::labelImage, RptName::image};
    for (RptName::FieldType t : first) {
        if (type == getFieldTypeName(t))
            return t;
    }
    if (e.hasAttribute(QStringLiteral("picture"))
        && e.attribute(QStringLiteral("picture")) != QLatin1String("text"))
        return RptName::image;
    static const RptName::FieldType later[] = {RptName::diagram, RptName::line,
                                               RptName::DatabaseImage, RptName::crossTab};
    for (RptName::FieldType t : later) {
        if (type == getFieldTypeName(t))
            return t;
    }
    return RptName::label;
}

QString RptEngine::getFieldTypeName(RptName::FieldType type)
{
    for (const auto &entry : fieldTypeNames) {
        if (entry.type == type)
            return QString::fromLatin1(entry.name);
    }
    return QString();
}

QDomElement RptEngine::getBand(RptName::BandType type, const QDomElement &page)
{
    // Indexed by the band type's value, so the entries follow the order of RptName::BandType.
    // Types outside the range give a null element, and so does a page with no matching ReportBand.
    static const char *names[] = {nullptr,           "PageHeader",      "ReportTitle",
                                  "MasterHeader",    "DataGroupHeader", "MasterData",
                                  "DataGroupFooter", "MasterFooter",    "ReportSummary",
                                  "PageFooter"};
    if (type < RptName::PageHeader || type > RptName::PageFooter)
        return QDomElement();
    const QString name = QString::fromLatin1(names[type]);
    for (QDomElement band = page.firstChildElement(QStringLiteral("ReportBand")); !band.isNull();
         band = band.nextSiblingElement(QStringLiteral("ReportBand"))) {
        if (band.attribute(QStringLiteral("type")) == name)
            return band;
    }
    return QDomElement();
}

Qt::Alignment RptEngine::getAligment(const QDomElement &e)
{
    // A missing or unknown value leaves that direction unset. For example, only
    // aligmentH="hCenter" gives AlignHCenter alone.
    Qt::Alignment h;
    const QString hName = e.attribute(QStringLiteral("aligmentH"));
    if (hName == QLatin1String("hJustify"))
        h = Qt::AlignJustify;
    else if (hName == QLatin1String("hCenter"))
        h = Qt::AlignHCenter;
    else if (hName == QLatin1String("hLeft"))
        h = Qt::AlignLeft;
    else if (hName == QLatin1String("hRight"))
        h = Qt::AlignRight;
    Qt::Alignment v;
    const QString vName = e.attribute(QStringLiteral("aligmentV"));
    if (vName == QLatin1String("vCenter"))
        v = Qt::AlignVCenter;
    else if (vName == QLatin1String("vBottom"))
        v = Qt::AlignBottom;
    else if (vName == QLatin1String("vTop"))
        v = Qt::AlignTop;
    return h | v;
}

QStringList RptEngine::splitStringOnVariable(const QString &text)
{
    // A variable is "[" and a character other than a digit, up to the next "]". Every field
    // text of every record comes through here, so the plain case is scanned by hand; a text
    // with surrogates goes to the pattern, which knows how to treat a broken pair.
    QStringList found;
    const int size = text.size();
    bool plain = true;
    for (const QChar c : text) {
        if (c.isSurrogate()) {
            plain = false;
            break;
        }
    }
    if (!plain) {
        static const QRegularExpression variable(
            QStringLiteral("\\[\\D.*?]"),
            QRegularExpression::DotMatchesEverythingOption | QRegularExpression::MultilineOption);
        auto it = variable.globalMatch(text);
        while (it.hasNext())
            found.append(it.next().captured(0));
        return found;
    }
    int from = 0;
    while (from < size) {
        const int open = text.indexOf(QLatin1Char('['), from);
        // A "[" as the last character has no name after it.
        if (open < 0 || open + 1 >= size)
            break;
        const ushort first = text.at(open + 1).unicode();
        if (first >= '0' && first <= '9') {
            from = open + 1;
            continue;
        }
        // The search for "]" starts after the variable's first character, even when that character
        // is "]" itself. So "a[x]b[1]c[y" yields only "[x]": "[1" is skipped, and "[y" has no "]".
        // The pattern gives the same result.
        const int close = text.indexOf(QLatin1Char(']'), open + 2);
        // No later "[" can find a "]" either.
        if (close < 0)
            break;
        // The brackets are part of each item.
        found.append(text.mid(open, close - open + 1));
        from = close + 1;
    }
    return found;
}

RptEngine *createRptEngine()
{
    // The engine has no parent, so the caller of this exported function owns it.
    return new RptEngine();
}
