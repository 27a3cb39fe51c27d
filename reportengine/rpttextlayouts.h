#ifndef RPTTEXTLAYOUTS_H
#define RPTTEXTLAYOUTS_H

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;
class QRectF;

// The plain label texts of one report run, each laid out and shaped once. A long list prints the same
// captions, dates, charge types and amounts on row after row; laying each of them out anew for every
// row was most of the time spent drawing text. A text is drawn from here exactly as
// QPainter::drawText(rect, flags, text) would draw it: the same glyphs at the same places. What this
// class does not lay out itself (clipping, tabs, line breaks in the text, mnemonics, right-to-left
// text, underlined or struck-out text of more than one line) goes to QPainter::drawText as before.
class RptTextLayouts
{
public:
    // Draws `text` in `font`, a font bound to the painter's device (boundFont()); false, drawing
    // nothing, for a text QPainter::drawText must draw itself in that font.
    bool draw(QPainter *painter, const QFont &font, const QRectF &rect, int flags, const QString &text);
    // The font the painter takes when `font` is set on it (QPainter::setFont binds it to the device),
    // found once a run for each font. The labels draw in it without setting it on the painter: every
    // font set is written into the preview's recording of the page, for each label of each row.
    const QFont &boundFont(QPainter *painter, const QFont &font);
    // Lets every layout go: at the start and the end of a run, so that no report keeps another's.
    void clear();
    int size() const { return int(m_layouts.size()); }

    // Past this many texts the cache starts over rather than grow: a few MB at most.
    static const int MaxTexts = 4096;

private:
    struct Key
    {
        QString text;
        // The painter's font, already bound to its device.
        QFont font;
        int flags = 0;
        // The painter's: left to right, or taken from the text itself.
        Qt::LayoutDirection direction = Qt::LeftToRight;
        // Only word-wrapped text depends on the width of its box.
        qreal wrapWidth = 0;
        bool operator==(const Key &other) const
        {
            return flags == other.flags && direction == other.direction && wrapWidth == other.wrapWidth && text == other.text
                && font == other.font;
        }
    };
    struct KeyHash
    {
        size_t operator()(const Key &key) const;
    };
    struct Laid
    {
        Laid(const QString &text, const QFont &font)
            : layout(text, font)
        {
        }
        QTextLayout layout;
        // The lines' height, from the top of the first to the bottom of the last.
        qreal height = 0;
    };

    static std::unique_ptr<Laid> layOut(const Key &key);

    std::unordered_map<Key, std::unique_ptr<Laid>, KeyHash> m_layouts;
    // Each font as a field has it, and as the painter's device has it.
    std::vector<std::pair<QFont, QFont>> m_boundFonts;
};

#endif // RPTTEXTLAYOUTS_H
