// Saves its second argument over the file its first names as the programs save a file; prints why not.
#include "platform/wholefile.h"

#include <QTextStream>

int main(int argc, char *argv[])
{
    WholeFile file(QString::fromLocal8Bit(argv[1]));
    const bool saved = argc == 3 && file.open() && file.commit(QByteArray(argv[2]));
    QTextStream(stdout) << file.reason();
    return saved ? 0 : 1;
}
