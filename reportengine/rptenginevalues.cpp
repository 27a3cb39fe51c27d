// Field values: variables, internal variables, aggregates, script expressions, printing
// conditions, highlighting and number masks.
#include "rptengine.h"
#include "rptscriptengine.h"
#include "rptsql.h"

#include "base/decimalround.h"
#include "base/today.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <QVector>

#include <algorithm>

namespace {

// Values from the host or a data source are literals. Before a field text is split into script
// parts, the characters that would start or end a part, or end a quoted string, are swapped for
// private-use stand-ins; they are put back as plain characters in text and as escaped ones in
// script.
const QString literalChars = QStringLiteral("<>[]'\\\n\r");
const ushort literalBase = 0xE000;

QString protectLiteral(const QString &value)
{
    QString out = value;
    for (QChar &c : out) {
        const int i = literalChars.indexOf(c);
        if (i >= 0)
            c = QChar(ushort(literalBase + i));
    }
    return out;
}

QString restorePlain(const QString &text)
{
    // Most values hold no stand-in at all; those are handed back as they are, not copied.
    const auto isStandIn = [](QChar c) {
        const int i = c.unicode() - literalBase;
        return i >= 0 && i < literalChars.size();
    };
    if (std::none_of(text.cbegin(), text.cend(), isStandIn))
        return text;
    QString out = text;
    for (QChar &c : out) {
        if (isStandIn(c))
            c = literalChars.at(c.unicode() - literalBase);
    }
    return out;
}

QString scriptEscape(QChar c)
{
    switch (c.unicode()) {
    case '\'': return QStringLiteral("\\'");
    case '\\': return QStringLiteral("\\\\");
    case '\n': return QStringLiteral("\\n");
    case '\r': return QStringLiteral("\\r");
    case '[': return QStringLiteral("\\u005b");
    case ']': return QStringLiteral("\\u005d");
    case 0x2028: return QStringLiteral("\\u2028");
    case 0x2029: return QStringLiteral("\\u2029");
    default: return QString(c);
    }
}

QString restoreInScript(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int i = c.unicode() - literalBase;
        if (i >= 0 && i < literalChars.size()) {
            const QChar original = literalChars.at(i);
            // Angle brackets come back bare because by now the expression has already been split
            // into parts and they can only act as operators. The other protected characters would
            // end the string or start a variable, so they come back escaped.
            out += original == QLatin1Char('<') || original == QLatin1Char('>')
                ? QString(original)
                : scriptEscape(original);
        } else {
            out += c;
        }
    }
    return out;
}

// A text value inside a condition, as a script string literal.
QString quoteForScript(const QString &value)
{
    QString out = QStringLiteral("'");
    for (QChar c : value)
        out += scriptEscape(c);
    out += QLatin1Char('\'');
    return out;
}

bool isNumberText(const QString &value)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok)
        return qIsFinite(d);
    value.toFloat(&ok);
    if (ok)
        return true;
    value.toInt(&ok);
    return ok;
}

QString withoutBrackets(QString name)
{
    // Strips every bracket, not only the outer pair: "[q.name]" gives "q.name".
    return name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

// A field text that is one variable and nothing else, as most fields of a row are: no internal
// variable, aggregate, condition or expression can be in it, so its text is the variable's value.
bool isLoneVariable(const QString &text)
{
    // "[q.name]" passes. "[q.a] [q.b]" fails on its inner ']', "[SUM(x)]" fails on '(', and a text
    // whose first inner character is a digit is never treated as a lone variable.
    const int size = text.size();
    if (size < 3 || text.at(0) != QLatin1Char('[') || text.at(size - 1) != QLatin1Char(']'))
        return false;
    const ushort first = text.at(1).unicode();
    if (first >= '0' && first <= '9')
        return false;
    for (int i = 1; i < size - 1; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char('(') || c.isSurrogate())
            return false;
    }
    return true;
}

// Dot matches newlines, so an aggregate or if-condition written across several lines is still
// matched as one.
const QRegularExpression::PatternOptions patternOptions =
    QRegularExpression::DotMatchesEverythingOption | QRegularExpression::MultilineOption;

} // namespace

// Expands the angle-bracket internal variables, then rewrites aggregate calls into the single
// SUM(kind, ...) form. For example, "avg([q.price])" becomes "AVG('q.price')" and then
// "SUM(1,'q.price')".
QString RptEngine::stringPreprocessing(QString text, const QString &format)
{
    if (text.contains(QLatin1String("<Date>")))
        text.replace(QStringLiteral("<Date>"), getInternalVariable(QStringLiteral("Date"), format).toString());
    if (text.contains(QLatin1String("<Time>")))
        text.replace(QStringLiteral("<Time>"), getInternalVariable(QStringLiteral("Time"), format).toString());
    if (text.contains(QLatin1String("<Page>")))
        text.replace(QStringLiteral("<Page>"), QString::number(m_pageCounter));
    if (text.contains(QLatin1String("<TotalPages>")))
        text.replace(QStringLiteral("<TotalPages>"), QString::number(m_totalPages));
    if (text.contains(QLatin1String("<LineNo>")))
        text.replace(QStringLiteral("<LineNo>"), getInternalVariable(QStringLiteral("LineNo"), QString()).toString());
    if (text.contains(QLatin1String("<LineCount>")))
        text.replace(QStringLiteral("<LineCount>"),
                     getInternalVariable(QStringLiteral("LineCount"), QString()).toString());

    // Every aggregate call has an opening parenthesis; most field texts have none.
    if (!text.contains(QLatin1Char('(')))
        return text;

    static const char *names[] = {"SUM", "AVG", "COUNT", "MIN", "MAX"};
    if (text.contains(QLatin1String("(["))) {
        for (const char *name : names) {
            const QString n = QString::fromLatin1(name);
            // A case-insensitive replace with the upper-case spelling normalises "sum([" to
            // "SUM([", so the case-sensitive patterns below can find it.
            text.replace(n + QStringLiteral("(["), n + QStringLiteral("(["), Qt::CaseInsensitive);
        }
    }
    static const QVector<QRegularExpression> aggregateCalls = [] {
        QVector<QRegularExpression> list;
        for (const char *name : names)
            list.append(QRegularExpression(QStringLiteral("(%1)\\((.*?)\\)").arg(QString::fromLatin1(name)),
                                           patternOptions));
        return list;
    }();
    for (int k = 0; k < aggregateCalls.size(); ++k) {
        // The patterns are case-sensitive: without the name and its parenthesis there is no match.
        if (!text.contains(QLatin1String(names[k]) + QLatin1Char('(')))
            continue;
        const QRegularExpression &re = aggregateCalls.at(k);
        QStringList matches;
        auto it = re.globalMatch(text);
        while (it.hasNext())
            matches.append(it.next().captured(0));
        for (const QString &matched : qAsConst(matches)) {
            QString changed = matched;
            // Brackets inside the call become quotes, making the field name a string argument
            // instead of a variable that splitStringOnVariable would later replace with a value.
            changed.replace(QLatin1Char('['), QLatin1Char('\'')).replace(QLatin1Char(']'), QLatin1Char('\''));
            text.replace(matched, changed, Qt::CaseInsensitive);
        }
    }
    // SUM( is rewritten first. If AVG( ran first, its SUM(1, output would then be rewritten again
    // to SUM(0,1,.
    text.replace(QStringLiteral("SUM("), QStringLiteral("SUM(0,"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("AVG("), QStringLiteral("SUM(1,"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("COUNT("), QStringLiteral("SUM(2,"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("MAX("), QStringLiteral("SUM(3,"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("MIN("), QStringLiteral("SUM(4,"), Qt::CaseInsensitive);
    return text;
}

// Chooses the variable by substring, with Date checked before Time. A format beginning with 'D'
// drops that letter, so "Ddd.MM.yyyy" uses "dd.MM.yyyy". An empty format takes the locale's short
// date format.
QVariant RptEngine::getInternalVariable(const QString &name, const QString &format)
{
    if (name.contains(QLatin1String("Date"))) {
        QString dateFormat;
        if (format.startsWith(QLatin1Char('D')))
            dateFormat = format.mid(1);
        else if (format.isEmpty())
            dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
        else
            dateFormat = format;
        QString text = Today::date().toString(dateFormat);
        if (!text.isEmpty())
            text[0] = text.at(0).toUpper();
        return text;
    }
    if (name.contains(QLatin1String("Time")))
        return QTime::currentTime().toString(Qt::TextDate);
    if (name.contains(QLatin1String("LineNo")))
        return level0RecNos.isEmpty() ? m_recNo + 1 : m_lineNo;
    if (name.contains(QLatin1String("LineCount"))) {
        // Without collected records highestRecNo may be below -1. The clamp makes highest + 1 at
        // least 0, which is then raised to 1: highest 4 gives 5, and none gives 1.
        const int highest = qMax(-1, collectedValues.highestRecNo(m_currentReportPage));
        return highest + 1 > 0 ? highest + 1 : 1;
    }
    return QVariant();
}

// Resolves a bracketed name for record recNo, or the current record when recNo is negative. The
// page's SQL source is tried before its plain data source, and the source name plus a dot is
// stripped, so "q.name" asks source q for "name".
QString RptEngine::sectionValue(QString paramName, int recNo)
{
    paramName = withoutBrackets(paramName);
    if (recNo < 0)
        recNo = m_recNo;
    if (m_currentReportPage >= 0 && m_currentReportPage < m_pageList.size()) {
        RptPageObject *page = m_pageList.at(m_currentReportPage);
        for (RptDsAbstract *source : {page->sqlDataSource, page->dataSource}) {
            if (!source || !paramName.contains(source->getName()))
                continue;
            QString field = paramName;
            field.remove(source->getName() + QLatin1Char('.'));
            return source->getFieldValue(field, recNo);
        }
    }
    QVariant value;
    // Names no source of the current page claims go out through the setValue signal with value by
    // reference, for a connected receiver to fill. If none fills it, the result is an empty
    // string.
    emit setValue(recNo, paramName, value, m_currentReportPage);
    return value.toString();
}

// Turns a field text into its printed string: variables are resolved (and recorded when collect is
// set), then each <...> part is run as script, then the number mask in format is applied.
QString RptEngine::sectionField(RptBandObject *band, QString value, bool noExpressions,
                                bool collect, const QString &format)
{
    if (isLoneVariable(value)) {
        const QString text = sectionValue(value, -1);
        if (collect) {
            const QString name = withoutBrackets(value);
            // A value is kept once per name, record and page, so a field met twice on the same row
            // records nothing new.
            if (!collectedValues.contains(name, m_recNo, m_currentReportPage))
                collectedValues.append({name, QVariant(text), m_recNo, m_currentReportPage});
        }
        return getFormattedValue(restorePlain(text), format);
    }

    value = stringPreprocessing(value, format);

    // Protect comparison signs inside if-conditions from the splitting into script parts.
    static const QRegularExpression ifCondition(QStringLiteral("(if\\s*)\\((.*?)\\)"), patternOptions);
    int pos = 0;
    const bool mayHaveCondition = value.contains(QLatin1String("if"));
    // The guard bounds the passes by the text length, so a match that never moves pos forward
    // cannot loop forever.
    for (int guard = 0; mayHaveCondition && guard <= value.size(); ++guard) {
        const QRegularExpressionMatch m = ifCondition.match(value, pos);
        if (!m.hasMatch())
            break;
        const QString matched = m.captured(0);
        QString changed = matched;
        // Distinct placeholders keep a comparison such as "if(a<b)" from being split at '<' as if
        // an expression started there. They are turned back into '<' and '>' just before
        // evaluation.
        changed.replace(QLatin1Char('<'), QStringLiteral("&lt-;")).replace(QLatin1Char('>'), QStringLiteral("&gt+;"));
        int before = 0;
        for (int i = value.indexOf(matched); i >= 0 && i < m.capturedStart(0);
             i = value.indexOf(matched, i + matched.size()))
            ++before;
        value.replace(matched, changed);
        // replace changed every copy of matched. Each copy that came before this match moved the
        // text by the size difference, so pos is shifted by that amount to land just after this
        // match's "if".
        pos = m.capturedEnd(1) + before * (changed.size() - matched.size());
    }

    const QStringList variables = splitStringOnVariable(value);
    for (const QString &variable : variables) {
        const QString text = sectionValue(variable, -1);
        if (collect) {
            const QString name = withoutBrackets(variable);
            if (!collectedValues.contains(name, m_recNo, m_currentReportPage))
                collectedValues.append({name, QVariant(text), m_recNo, m_currentReportPage});
        }
        // Values are protected before they are pasted in, so a value containing '<', '[' or a
        // quote cannot open a script part or end a string early.
        value.replace(variable, protectLiteral(text));
    }

    // With nothing to evaluate the parts below would only be put back together as they were.
    if (noExpressions || !value.contains(QLatin1Char('<')))
        return getFormattedValue(restorePlain(value), format);

    QStringList parts;
    QString part;
    bool inside = false;
    auto close = [&]() {
        if (!part.isEmpty())
            parts.append(part);
        part.clear();
    };
    // Outside <...>, brackets delimit their own parts. '<' always starts a part and '>' ends it,
    // so "Total: <1+2> pcs" gives "Total: ", "<1+2>", " pcs".
    for (QChar c : qAsConst(value)) {
        if (c == QLatin1Char('[') && !inside) {
            close();
            part += c;
        } else if (c == QLatin1Char(']') && !inside) {
            part += c;
            close();
        } else if (c == QLatin1Char('<')) {
            close();
            part += c;
            inside = true;
        } else if (c == QLatin1Char('>')) {
            part += c;
            close();
            inside = false;
        } else {
            part += c;
        }
    }
    close();

    static const QStringList formattingTags = {
        QStringLiteral("<sub>"), QStringLiteral("</sub>"), QStringLiteral("<sup>"), QStringLiteral("</sup>"),
        QStringLiteral("<b>"),   QStringLiteral("</b>"),   QStringLiteral("<i>"),   QStringLiteral("</i>"),
        QStringLiteral("<u>"),   QStringLiteral("</u>"),   QStringLiteral("<s>"),   QStringLiteral("</s>")};
    QString result;
    bool copyUnchanged = noExpressions;
    for (const QString &p : qAsConst(parts)) {
        // Once a formatting tag appears, every later part is copied as text, so rich-text markup
        // after it is not run as script.
        if (!copyUnchanged && formattingTags.contains(p))
            copyUnchanged = true;
        if (copyUnchanged || !p.contains(QLatin1Char('<')) || !p.contains(QLatin1Char('>'))) {
            result += p;
            continue;
        }
        QString expression = p;
        expression.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        expression.replace(QStringLiteral("&lt-;"), QStringLiteral("<")).replace(QStringLiteral("&gt+;"), QStringLiteral(">"));
        // Each expression gets a fresh engine, so nothing set by one part carries over to the
        // next. showInGroup and groupLevel come from the band, or default to false and 0 without
        // one.
        RptScriptEngine engine(this);
        engine.globalObject().setProperty(QStringLiteral("showInGroup"), band ? band->showInGroup : false);
        engine.globalObject().setProperty(QStringLiteral("groupLevel"), band ? band->groupLevel : 0);
        const QString evaluated = engine.evaluate(restoreInScript(expression)).toString();
        result += getFormattedValue(evaluated, format);
    }
    return getFormattedValue(restorePlain(result), format);
}

// Pastes each variable's value into text. With quoteStrings, non-numeric values become script
// string literals: a value Kyiv becomes 'Kyiv' while 12.5 stays 12.5.
QString RptEngine::getVariableValue(QString text, bool quoteStrings)
{
    const QStringList variables = splitStringOnVariable(text);
    for (const QString &variable : variables) {
        QString value = sectionValue(variable, -1);
        if (quoteStrings && !isNumberText(value))
            value = quoteForScript(value);
        text.replace(variable, value, Qt::CaseInsensitive);
    }
    return text;
}

bool RptEngine::isFieldVisible(RptFieldObject *field)
{
    if (field->printing.size() < 2) {
        // Nearly every field prints always, "1": asked for each field of each row, the digit is read
        // as it stands rather than parsed.
        const QString &flag = field->printing;
        // A single character that is not a digit, and the empty string, fall through to toInt,
        // which yields 0 and hides the field.
        if (flag.size() == 1 && flag.at(0) >= QLatin1Char('0') && flag.at(0) <= QLatin1Char('9'))
            return flag.at(0) != QLatin1Char('0');
        return flag.toInt() != 0;
    }
    // Two or more characters are a script condition, evaluated with string values quoted and read
    // as a boolean.
    const QString condition = getVariableValue(field->printing, true);
    RptScriptEngine engine(this);
    return engine.evaluate(condition).toBool();
}

// Without highlighting rules, the answer comes from the field's own font and colours. Otherwise
// the text is a condition followed by ';'-separated "word=..." items, and only the first item
// containing the asked word is used.
QVariant RptEngine::processHighligthing(RptFieldObject *field, RptName::HiType kind)
{
    if (field->highlighting.isEmpty()) {
        switch (kind) {
        case RptName::bold: return QVariant(field->font.weight() > 57);
        case RptName::italic: return QVariant(field->font.style() != QFont::StyleNormal);
        case RptName::underline: return QVariant(field->font.underline());
        case RptName::strikeout: return QVariant(field->font.strikeOut());
        case RptName::fontColor: return colorToString(field->baseFontColor());
        case RptName::backgroundColor: return colorToString(field->baseBackgroundColor());
        }
        return QVariant();
    }
    if (kind == RptName::backgroundColor && !field->highlighting.contains(QLatin1String("backgroundColor")))
        return colorToString(field->baseBackgroundColor());

    static const char *words[] = {"bold", "italic", "underline", "strikeout", "fontColor", "backgroundColor"};
    // words is indexed by kind, so the order of RptName::HiType must match this array, with the
    // four font flags first.
    const QString word = QString::fromLatin1(words[kind]);
    const QString prefix = word + QLatin1Char('=');
    const QStringList items = field->highlighting.split(QLatin1Char(';'));
    const QString condition = items.first();
    for (int i = 1; i < items.size(); ++i) {
        const QString &item = items.at(i);
        if (item.isEmpty() || !item.contains(word))
            continue;
        RptScriptEngine engine(this);
        QString rest = item;
        rest.remove(prefix);
        if (kind <= RptName::strikeout) {
            const QString expression = getVariableValue(condition + rest, true);
            return QVariant(double(engine.evaluate(expression).toInteger()));
        }
        // A quote is inserted after the first character and a fallback of the field's own colour
        // is appended. For example, condition "[q.x] > 5" with item "fontColor=?#ff0000" becomes
        // "12 > 5?'#ff0000':'#000000'" when q.x is 12 and the own colour is #000000.
        rest.insert(1, QLatin1Char('\''));
        const QColor own = kind == RptName::fontColor ? field->baseFontColor() : field->baseBackgroundColor();
        QString expression = getVariableValue(condition + rest, true);
        expression += QStringLiteral("':'") + colorToString(own) + QLatin1Char('\'');
        return engine.evaluate(expression).toString();
    }
    return QVariant();
}

// Images are read only from an RptSql source of the current page, for the current record.
// Out-of-range pages and other source types give a null image.
QImage RptEngine::sectionFieldImage(QString value)
{
    if (m_currentReportPage < 0 || m_currentReportPage >= m_pageList.size())
        return QImage();
    auto *sql = qobject_cast<RptSql *>(m_pageList.at(m_currentReportPage)->sqlDataSource);
    if (!sql)
        return QImage();
    value = withoutBrackets(value);
    value.remove(sql->objectName() + QLatin1Char('.'));
    return sql->getFieldImage(value, m_recNo);
}

// Runs every visible label of the band through sectionField with collecting on and no format, so
// its values are recorded for later aggregates.
void RptEngine::fillListOfValue(RptBandObject *band)
{
    if (!band)
        return;
    for (RptFieldObject *field : qAsConst(band->fieldList)) {
        if (field->type != RptName::label || !isFieldVisible(field))
            continue;
        // A field that is one variable whose values the run does not keep would collect nothing but
        // the record it was met on: its value is not asked for. A long report lays out every field of
        // every row here, without drawing, before it draws them.
        const QString &text = field->value;
        // Strips the outer brackets to get the name checked against the kept variables.
        if (isLoneVariable(text) && !collectedValues.keeps(text.mid(1, text.size() - 2))) {
            collectedValues.noteRecord(m_recNo, m_currentReportPage);
            continue;
        }
        sectionField(band, text, false, true, QString());
    }
}

// Format is 'N', a mask, then the decimal count as its last digit: "N# ###.##2" gives mask "#
// ###.##" and 2 decimals. Text that is not a number, and unknown masks, are returned unrounded as
// they came.
QString RptEngine::getFormattedValue(const QString &value, const QString &format)
{
    if (format.isEmpty() || !format.startsWith(QLatin1Char('N')) || format.size() < 2)
        return value;
    bool isDouble = false;
    double number = value.toDouble(&isDouble);
    if (!isDouble) {
        bool ok = false;
        value.toFloat(&ok);
        if (!ok)
            value.toInt(&ok);
        if (!ok)
            return value;
    }
    const int decimals = format.at(format.size() - 1).digitValue();
    if (decimals < 0)
        return value;
    // Rounded once, on the decimal the value was written as, a half away from zero: as the program's
    // own figures are.
    number = DecimalRound::rounded(number, decimals);
    const QString mask = format.mid(1, format.size() - 2);
    // Uses the Ukrainian locale's digit grouping with its comma decimal changed to a point, giving
    // a form like 1 234.50. The next mask also turns the locale's non-breaking-space group
    // separator into a comma, giving 1,234.50.
    if (mask == QLatin1String("# ###.##"))
        return QLocale(QLocale::Ukrainian).toString(number, 'f', decimals).replace(QLatin1Char(','), QLatin1Char('.'));
    if (mask == QLatin1String("#,###.##"))
        return QLocale(QLocale::Ukrainian)
            .toString(number, 'f', decimals)
            .replace(QLatin1Char(','), QLatin1Char('.'))
            .replace(QChar(0x00A0), QLatin1Char(','));
    if (mask == QLatin1String("# ###,##"))
        return QLocale(QStringLiteral("fr_FR")).toString(number, 'f', decimals);
    if (mask == QLatin1String("#.###,##"))
        return QLocale(QLocale::German).toString(number, 'f', decimals);
    return value;
}

void RptEngine::processGlobalScript()
{
    // The page list type is made known to both the meta-type system and the shared script engine
    // before any field objects are added.
    qRegisterMetaType<QList<RptPageObject *>>("PageList");
    qScriptRegisterSequenceMetaType<QList<RptPageObject *>>(m_scriptEngine);
    for (RptPageObject *page : qAsConst(m_pageList)) {
        for (RptBandObject *band : qAsConst(page->bandList)) {
            // Every field of every band on every page is added to the shared engine, so the global
            // script can reach them, unlike the fresh per-expression engines used in sectionField.
            for (RptFieldObject *field : qAsConst(band->fieldList))
                m_scriptEngine->addObject(field);
        }
    }
    // Values are pasted as they are, for the script to quote; escaped, a text inside quotes
    // cannot end the string early, and a bracket in it cannot be taken for another variable.
    QString script = stringPreprocessing(m_globalScript, QString());
    const QStringList variables = splitStringOnVariable(script);
    for (const QString &variable : variables) {
        QString escaped;
        for (QChar c : sectionValue(variable, -1))
            escaped += scriptEscape(c);
        script.replace(variable, escaped);
    }
    // Evaluated on the long-lived m_scriptEngine, so whatever the global script defines stays in
    // that engine after this call.
    m_scriptEngine->evaluate(script);
}
