#ifndef PREVIEWCLOSER_H
#define PREVIEWCLOSER_H

// How the report benchmarks time a report into its preview: once the preview stands drawn (the run
// that fills it over), `shown` is handed the preview, which is then closed.

#include "reportengine/rptengine.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QTimer>

#include <functional>

class PreviewCloser
{
public:
    explicit PreviewCloser(std::function<void(QPrintPreviewDialog *)> shown)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [shown] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!preview || RptEngine::runInProgress())
                return;
            shown(preview);
            preview->reject();
        });
    }
    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
};

#endif // PREVIEWCLOSER_H
