/*
 * Pens and brushes pass through one lookup that returns a kept equal style if there is one, else
 * keeps the new one.
 */
#include "rptpaintstyles.h"

namespace {

template <class Style>
Style kept(std::vector<Style> &styles, const Style &style)
{
    for (const Style &known : styles) {
        if (known == style)
            return known;
    }
    // Past 64 kept styles, the list starts over empty.
    if (int(styles.size()) >= RptPaintStyles::MaxStyles)
        styles.clear();
    styles.push_back(style);
    return style;
}

} // namespace

QPen RptPaintStyles::pen(const QPen &pen)
{
    return kept(m_pens, pen);
}

QBrush RptPaintStyles::brush(const QBrush &brush)
{
    return kept(m_brushes, brush);
}

void RptPaintStyles::clear()
{
    m_pens.clear();
    m_brushes.clear();
}
