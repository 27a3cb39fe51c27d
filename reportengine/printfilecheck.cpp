#include "printfilecheck.h"

#include "platform/wholefile.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>

namespace {
const char Checked[] = "velloranFileNameChecked";
}

PrintFileCheck::PrintFileCheck(QDialog *dialog, const Refusal &refuse)
    : QObject(dialog), m_refuse(refuse)
{
}

void PrintFileCheck::watch(QDialog *dialog, const Refusal &refuse)
{
    auto *watcher = new PrintFileCheck(dialog, refuse);
    if (auto *print = qobject_cast<QPrintDialog *>(dialog))
        watcher->check(print);
    else
        dialog->installEventFilter(watcher);
}

bool PrintFileCheck::eventFilter(QObject *, QEvent *event)
{
    // A preview makes its print dialog when Print is first pressed, and has it polished as it shows it.
    if (event->type() == QEvent::ChildPolished) {
        if (auto *print = qobject_cast<QPrintDialog *>(static_cast<QChildEvent *>(event)->child()))
            check(print);
    }
    return false;
}

void PrintFileCheck::check(QPrintDialog *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!buttons || !name || dialog->property(Checked).toBool())
        return;
    dialog->setProperty(Checked, true);
    // The box tells of the click before it tells the dialog to go on (where the dialog opens the file):
    // a refused name goes no further than the click. The name field is enabled exactly when the dialog
    // prints to a file.
    const Refusal refuse = m_refuse;
    connect(buttons, &QDialogButtonBox::clicked, dialog, [dialog, buttons, name, refuse](QAbstractButton *button) {
        if (buttons->buttonRole(button) != QDialogButtonBox::AcceptRole || !name->isEnabled())
            return;
        const QString reason = WholeFile::notAFile(name->text());
        if (reason.isEmpty())
            return;
        buttons->blockSignals(true);
        QMetaObject::invokeMethod(buttons, [buttons] { buttons->blockSignals(false); }, Qt::QueuedConnection);
        refuse(dialog, name->text(), reason);
    });
}
