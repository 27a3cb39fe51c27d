#include "rpttextlayouts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>
#include <QtMath>

namespace {

// The flags laid out here; with any other QPainter::drawText treats the text in ways of its own.
const int HandledFlags = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextDontClip | Qt::TextWordWrap | Qt::TextSingleLine;

// Whether QPainter::drawText would take the text as it is: it rewrites tabs, line breaks and length
// variants before the layout, and places right-to-left text otherwise. A text of blanks alone is left
// to it too: it draws no glyph, but QPainter::drawText hands the pen and font to the PDF writer even so,
// and the page's content must stay as it was.
bool plainText(const QString &text)
{
    bool blank = true;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c.unicode() == 0x9c)
            return false;
        blank = blank && c.isSpace();
    }
    return !blank && !text.isRightToLeft();
}

} // namespace

size_t RptTextLayouts::KeyHash::operator()(const Key &key) const
{
    const uint seed = qHash(key.text, uint(key.flags) ^ uint(key.direction) ^ key.fontHash);
    return qHash(key.wrapWidth, seed);
}

bool RptTextLayouts::draw(QPainter *painter, const QFont &font, const QRectF &rect, int flags, const QString &text)
{
    // An empty text draws nothing, as in QPainter::drawText. Without TextDontClip that draws clipped
    // to the box, and underlines and strike-outs it draws after all the lines.
    if (text.isEmpty())
        return true;
    if ((flags & ~HandledFlags) || !(flags & Qt::TextDontClip) || painter->pen().style() == Qt::NoPen
        || painter->layoutDirection() == Qt::RightToLeft)
        return false;
    const bool wrap = flags & Qt::TextWordWrap;
    const Key key{text, font, fontHash(font), flags, painter->layoutDirection(),
                  wrap ? qMax<qreal>(0, rect.width()) : 0};
    const auto found = m_layouts.find(key);
    if (found != m_layouts.end())
        return drawLaid(painter, *found->second, font, rect, flags);
    if (!plainText(text))
        return false;
    // A text seen for the first time is laid out for this drawing alone: most such texts of a long
    // list (an invoice's number, a cheque's) never come again, and kept they would push out those
    // that do. A text is kept once it comes a second time.
    if (firstSighting(KeyHash()(key)))
        return drawLaid(painter, *layOut(key), font, rect, flags);
    if (int(m_layouts.size()) >= MaxTexts)
        m_layouts.clear();
    return drawLaid(painter, *m_layouts.emplace(key, layOut(key)).first->second, font, rect, flags);
}

bool RptTextLayouts::firstSighting(size_t hash)
{
    // One bit a hash: a text taken for seen by another's hash is only kept the first time already.
    if (m_seen.empty())
        m_seen.assign(SeenBits, false);
    const size_t bit = hash % SeenBits;
    if (m_seen[bit])
        return false;
    m_seen[bit] = true;
    // Past half the bits set, most first sightings would be taken for second ones.
    if (++m_seenCount >= SeenBits / 2) {
        m_seen.assign(SeenBits, false);
        m_seenCount = 0;
    }
    return true;
}

bool RptTextLayouts::drawLaid(QPainter *painter, const Laid &laid, const QFont &font, const QRectF &rect, int flags)
{
    // Lines and their underlines come as QPainter::drawText draws them only for one line: it draws the
    // underlines of all the lines after all of them.
    if (laid.layout.lineCount() > 1 && (font.underline() || font.strikeOut() || font.overline()))
        return false;

    qreal yOffset = 0;
    if (flags & Qt::AlignBottom)
        yOffset = rect.height() - laid.height;
    else if (flags & Qt::AlignVCenter)
        yOffset = (rect.height() - laid.height) / 2;
    for (int i = 0; i < laid.layout.lineCount(); ++i) {
        const QTextLine line = laid.layout.lineAt(i);
        qreal xOffset = 0;
        if (flags & Qt::AlignRight)
            xOffset = rect.width() - line.horizontalAdvance();
        else if (flags & Qt::AlignHCenter)
            xOffset = (rect.width() - line.horizontalAdvance()) / 2;
        line.draw(painter, QPointF(rect.x() + xOffset, rect.y() + yOffset));
    }
    return true;
}

const QFont &RptTextLayouts::boundFont(QPainter *painter, const QFont &font)
{
    for (const Bound &known : m_boundFonts) {
        if (known.font == font)
            return known.bound;
    }
    // A report has a handful of fonts; a script or highlighting that made a new one for every row
    // would otherwise grow this without end.
    if (m_boundFonts.size() >= 64)
        m_boundFonts.clear();
    const QFont kept = painter->font();
    painter->setFont(font);
    QFont bound = painter->font();
    painter->setFont(kept);
    // Binding lists the font's family a second time, as the one family of its list of families, and
    // the page's recording writes both with every text drawn. The list says nothing the family does
    // not: a font is looked for under the families of the list and then under the family, so without
    // it the same font is found.
    if (bound.families() == QStringList(bound.family()))
        bound.setFamilies(QStringList());
    // The recording takes every text's font without its lines over, under and through it (it draws
    // those apart), and unless the font says so itself it makes a copy of the font for each text.
    bound.setUnderline(bound.underline());
    bound.setOverline(bound.overline());
    bound.setStrikeOut(bound.strikeOut());
    m_boundFonts.push_back({font, bound, qHash(bound)});
    return m_boundFonts.back().bound;
}

uint RptTextLayouts::fontHash(const QFont &font) const
{
    for (const Bound &known : m_boundFonts) {
        if (&known.bound == &font)
            return known.hash;
    }
    return qHash(font);
}

void RptTextLayouts::clear()
{
    m_layouts.clear();
    m_seen.clear();
    m_seenCount = 0;
    m_boundFonts.clear();
}

std::unique_ptr<RptTextLayouts::Laid> RptTextLayouts::layOut(const Key &key)
{
    // Lines as QPainter::drawText breaks and places them: aligned left (the box's alignment is applied
    // when drawing), trailing blanks counted where the text is not wrapped, every line on a whole
    // pixel below the one before it and its leading.
    const bool wrap = key.flags & Qt::TextWordWrap;
    auto laid = std::make_unique<Laid>(key.text, key.font);
    QTextLayout &layout = laid->layout;
    QTextOption option;
    option.setTextDirection(key.direction);
    option.setAlignment((key.flags & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
    if (!wrap)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    const qreal lineWidth = wrap ? key.wrapWidth : qreal(0x01000000);
    const qreal leading = QFontMetricsF(key.font).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        height += leading;
        height = qCeil(height);
        line.setPosition(QPointF(0, height));
        // The line's own height, not QTextLine::height(), which is rounded up to a whole pixel.
        height += line.ascent() + line.descent();
    }
    layout.endLayout();
    laid->height = height;
    return laid;
}
