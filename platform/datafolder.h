#ifndef DATAFOLDER_H
#define DATAFOLDER_H

#include <QFileDevice>
#include <QString>
#include <QStringList>

// The folder both programs keep the office's database in. On the office's Windows machines this was
// the all-users documents folder; here it is $VELLORAN_DOCUMENTS when set, else the user's data
// location, followed by "Morvessa/Morvessa Velloran".
class DataFolder
{
public:
    static QString documentsFolder();
    static QString path();
    static QString filePath(const QString &fileName);

    // The delivered databases, DATA.FDB and DEMO.FDB.
    static QStringList deliveredDatabases();
    // Where the installation keeps the delivered databases: beside the program as the install laid
    // them out, else in the build tree's "db" folder. Empty when neither holds them.
    static QString deliveredFolder();
    // Copies each delivered database from `from` into the data folder where the data folder lacks it,
    // making the folder (makeFolder). An office's database is never overwritten. Returns the names copied;
    // `trouble`, when given, gets what kept the folder from being made or a database from being copied,
    // naming the folder or file and giving the system's reason (empty when nothing did).
    static QStringList provideDeliveredDatabases(const QString &from, QString *trouble = nullptr);

    // Makes `folder` and whichever folders above it are missing; returns the folder that could not be
    // made, with errno telling why, or empty when all are there. The program's own folders ("Morvessa"
    // in the documents folder and those in it) get the rights of an office's database, and the search
    // right beside each read right, whatever this process's mask: the office's group uses the folder
    // as it uses the file. The folders above them (the home's ".local" and ".local/share") are every
    // program's of the user, and are made as his other programs make them, under the mask.
    static QString makeFolder(const QString &folder);

    // The rights of an office's database file, as delivered: read and write for its owner and his
    // group, nothing for anybody else.
    static QFileDevice::Permissions databasePermissions();

    // The embedded database engine keeps its lock files in $FIREBIRD_LOCK. Its default is a folder
    // shared by every user of the machine, which the first user owns; point it at a folder of the
    // current user's own unless somebody chose one. The engine writes through whatever it finds
    // there under its files' names, so the folder must be one nobody else can put anything in: a
    // real folder (no link), owned by this user and closed to everybody else, on a path of folders
    // nobody else can change either (a swapped folder above it would move it elsewhere). Returns why
    // no such folder could be had, naming the folder at fault, in the user's words; empty when the
    // engine is ready.
    static QString prepareDatabaseEngine();

    // Where the embedded database engine writes its temporary files (the sort files of large
    // statements): the folder its environment names, as the engine reads it, else the system's.
    static QString engineTemporaryFolder();

    // The client library the QIBASE driver loads on this platform.
    static QString databaseClientLibrary();
};

#endif // DATAFOLDER_H
