#ifndef RPTPAINTSTYLES_H
#define RPTPAINTSTYLES_H

#include <QBrush>
#include <QPen>

#include <vector>

// The pens and brushes of one report run, each kept once. The preview keeps every pen and brush set
// on a page's painter as an object of its own beside the page's recording: a pen made anew for a label
// of a row was a few hundred bytes held for as long as the preview is open, for each label of each
// row. A pen handed out from here is the same object as every equal pen before it, so the page's
// recording holds one more reference to it and nothing more.
class RptPaintStyles
{
public:
    QPen pen(const QPen &pen);
    QBrush brush(const QBrush &brush);
    // Lets every style go: at the start and the end of a run.
    void clear();

    // A report has a handful of pens; a script or highlighting that made a new one for every row
    // would otherwise grow the lists without end.
    static const int MaxStyles = 64;

private:
    std::vector<QPen> m_pens;
    std::vector<QBrush> m_brushes;
};

#endif // RPTPAINTSTYLES_H
