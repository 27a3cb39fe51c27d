/*
 * Shows the wait cursor while a LongWork lives; a Pause sets the arrow only over an existing
 * override, and undoes only that.
 */
#include "base/longwork.h"

#include <QApplication>
#include <QCursor>

LongWork::LongWork()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

LongWork::~LongWork()
{
    QApplication::restoreOverrideCursor();
}

LongWork::Pause::Pause()
    : m_paused(QApplication::overrideCursor())
{
    if (m_paused)
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

LongWork::Pause::~Pause()
{
    if (m_paused)
        QApplication::restoreOverrideCursor();
}
