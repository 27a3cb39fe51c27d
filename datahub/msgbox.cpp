/*
 * Shows message boxes through QMessageBox unless a process-wide test state is switched on; then
 * every call only records its text, and question and choice take their answers from a queue filled
 * beforehand. A test calls setTestMode(true), queues answers with setNextAnswer, runs the code,
 * then reads shownTexts and queuedAnswers. Outside test mode, information, warning and question
 * open standard modal boxes, and choice builds a box from the caller's buttons.
 */
#include "datahub/msgbox.h"

#include <QPushButton>
#include <QQueue>
#include <QtGlobal>

namespace {
// Shared by every MsgBox call through state(): answers are taken front first, and shown keeps each
// text in the order it was asked or told.
struct TestState
{
    bool on = false;
    QQueue<QMessageBox::StandardButton> answers;
    QStringList shown;
};

TestState &state()
{
    // A function-local static: built on first use, one for the whole process.
    static TestState s;
    return s;
}
}

QString MsgBox::titleOrDefault(const QString &title)
{
    // An empty title gives the translated application title.
    return title.isEmpty() ? tr("Morvessa") : title;
}

void MsgBox::information(QWidget *parent, const QString &text, const QString &title)
{
    if (state().on) {
        state().shown << text;
        return;
    }
    QMessageBox::information(parent, titleOrDefault(title), text);
}

void MsgBox::warning(QWidget *parent, const QString &text, const QString &title)
{
    if (state().on) {
        state().shown << text;
        return;
    }
    QMessageBox::warning(parent, titleOrDefault(title), text);
}

QMessageBox::StandardButton MsgBox::question(QWidget *parent, const QString &text, const QString &title,
                                             QMessageBox::StandardButton defaultButton)
{
    if (state().on) {
        state().shown << text;
        // A question that no test expected must not walk a destructive path unnoticed.
        if (state().answers.isEmpty())
            qFatal("Unanswered question in test mode: %s", qPrintable(text));
        const QMessageBox::StandardButton answer = state().answers.dequeue();
        // Return takes the default button, which the box makes Yes when none is given.
        if (answer == QMessageBox::NoButton)
            return defaultButton == QMessageBox::No ? QMessageBox::No : QMessageBox::Yes;
        return answer;
    }
    return QMessageBox::question(parent, titleOrDefault(title), text,
                                 QMessageBox::Yes | QMessageBox::No, defaultButton);
}

QMessageBox::StandardButton MsgBox::choice(QWidget *parent, const QString &text,
                                           const QList<QPair<QMessageBox::StandardButton, QString>> &buttons,
                                           const QString &title)
{
    if (state().on) {
        state().shown << text;
        if (state().answers.isEmpty())
            qFatal("MsgBox::choice without a queued answer: %s", qPrintable(text));
        return state().answers.dequeue();
    }
    // The buttons go in the given order; the first is the box's default.
    QMessageBox box(QMessageBox::Question, titleOrDefault(title), text, QMessageBox::NoButton, parent);
    QList<QPair<QAbstractButton *, QMessageBox::StandardButton>> made;
    for (const auto &b : buttons) {
        // Roles that Qt never takes for an escape button.
        QPushButton *button = box.addButton(b.second, made.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
        if (made.isEmpty())
            box.setDefaultButton(button);
        made.append(qMakePair(static_cast<QAbstractButton *>(button), b.first));
    }
    box.exec();
    // The clicked button is mapped back to the value the caller paired with it; NoButton when the
    // click matches none of the added buttons.
    for (const auto &m : made)
        if (box.clickedButton() == m.first)
            return m.second;
    return QMessageBox::NoButton;
}

void MsgBox::setTestMode(bool on)
{
    // Switching either way drops queued answers and recorded texts, so one test's leftovers never
    // reach the next.
    state().on = on;
    state().answers.clear();
    state().shown.clear();
}

bool MsgBox::testMode()
{
    return state().on;
}

void MsgBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    state().answers.enqueue(answer);
}

// Lets a test check that the code used every answer it queued.
int MsgBox::queuedAnswers()
{
    return state().answers.size();
}

QStringList MsgBox::shownTexts()
{
    return state().shown;
}

void MsgBox::clearShown()
{
    state().shown.clear();
}
