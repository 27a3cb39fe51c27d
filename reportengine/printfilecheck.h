#ifndef PRINTFILECHECK_H
#define PRINTFILECHECK_H

#include <QObject>

#include <functional>

class QDialog;
class QPrintDialog;

// The print dialog tries a file chosen to print to by opening it for writing, before it lets the print
// go: a pipe under that name holds the program until something reads from it, and a device takes what
// is written to it. A name that is not a plain file is refused before that, for the reason the file
// writer gives (WholeFile), and the dialog stays open for another name.
class PrintFileCheck : public QObject
{
public:
    // Told with the dialog, the name typed and why it is refused.
    using Refusal = std::function<void(QWidget *dialog, const QString &fileName, const QString &reason)>;

    // Checks `dialog`, a print dialog or a window whose Print opens one (a print preview), while it lives.
    static void watch(QDialog *dialog, const Refusal &refuse);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PrintFileCheck(QDialog *dialog, const Refusal &refuse);
    void check(QPrintDialog *dialog);

    Refusal m_refuse;
};

#endif // PRINTFILECHECK_H
