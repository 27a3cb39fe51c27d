#ifndef RPTTEXTLAYOUTS_H
#define RPTTEXTLAYOUTS_H

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;
class QRectF;

// The plain label texts of one report run that come more than once, each kept laid out and shaped
// from its second drawing on. A long list prints the same captions, dates, charge types and amounts on
// row after row; laying each of them out anew for every row was most of the time spent drawing text. A text is drawn from here exactly as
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

    // Past this many texts the cache starts over rather than grow: some tens of MB at most. A year's
    // list prints each apartment's name, number and amounts once a month, ten thousand rows apart in a
    // large office; a smaller cache had let them go before they came round again.
    static const int MaxTexts = 65536;
    // The texts seen once, as bits of their hashes: half a MB.
    static const size_t SeenBits = size_t(1) << 22;

private:
    struct Key
    {
        QString text;
        // The painter's font, already bound to its device, and its hash, worked out once a run.
        QFont font;
        uint fontHash = 0;
        int flags = 0;
        // The painter's: left to right, or taken from the text itself.
        Qt::LayoutDirection direction = Qt::LeftToRight;
        // Only word-wrapped text depends on the width of its box.
        qreal wrapWidth = 0;
        bool operator==(const Key &other) const
        {
            return flags == other.flags && direction == other.direction && wrapWidth == other.wrapWidth
                && fontHash == other.fontHash && text == other.text && font == other.font;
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
    // Draws `laid` in `rect` as QPainter::drawText places it; false where it cannot.
    static bool drawLaid(QPainter *painter, const Laid &laid, const QFont &font, const QRectF &rect, int flags);
    // True the first time a text of this hash is asked for since the bits were last cleared.
    bool firstSighting(size_t hash);

    std::unordered_map<Key, std::unique_ptr<Laid>, KeyHash> m_layouts;
    std::vector<bool> m_seen;
    size_t m_seenCount = 0;
    // Each font as a field has it, as the painter's device has it, and the hash of the latter. A
    // deque: the fonts handed out stay where they are while more are bound.
    struct Bound
    {
        QFont font;
        QFont bound;
        uint hash;
    };
    std::deque<Bound> m_boundFonts;
    // The hash of a font, found by its place where it is one of the bound fonts.
    uint fontHash(const QFont &font) const;
};

#endif // RPTTEXTLAYOUTS_H
