#ifndef DISKSPACE_H
#define DISKSPACE_H

#include <QCoreApplication>
#include <QString>

// Whether a write that failed found the disk full, told from the disk itself and not from words of one
// language: the database engine and the file writers hand on the system's reason in the desktop's
// language, and a write the system cut short may give no reason at all.
class DiskSpace
{
    Q_DECLARE_TR_FUNCTIONS(DiskSpace)

public:
    // The write of `path` that just failed found its disk full: `reason` (the system's or the engine's
    // words, which may hold more around them) names a full disk or a used-up quota as the C library
    // words it in the running language, or the file system holding `path` has no room left.
    static bool full(const QString &path, const QString &reason = QString());
    // The file system holding `path` (the file, else the nearest of its folders that is there) reports
    // its size and has less room left than one write of a database page or a file's buffer takes.
    static bool noRoom(const QString &path);
    // The program's one text for a file that was not written whole because its disk is full.
    static QString fileFullMessage();
};

#endif // DISKSPACE_H
