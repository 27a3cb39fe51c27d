// Saves its second argument into the file its first names, as the programs save a file the clerk
// chose; prints why not. For the tests that save as another user.
#include "platform/wholefile.h"

#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    WholeFile file(QString::fromLocal8Bit(argv[1]));
    if (argc == 3 && file.open() && file.commit(QByteArray(argv[2])))
        return 0;
    QTextStream(stdout) << file.reason();
    return 1;
}
