#include "platform/diskspace.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

namespace {

// Less than this left is no room: a database page or a file's write buffer does not fit.
constexpr qint64 RoomForOneWrite = 64 * 1024;

bool saysFull(const QString &reason)
{
    if (reason.isEmpty())
        return false;
    // std::strerror speaks the language the program started in (the desktop's), as it does for the
    // engine, which runs in this process; Qt's files give some reasons in words of their own.
    for (int error : {ENOSPC, EDQUOT}) {
        if (reason.contains(QString::fromLocal8Bit(std::strerror(error)), Qt::CaseInsensitive)
            || reason.contains(qt_error_string(error), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

bool DiskSpace::full(const QString &path, const QString &reason)
{
    return saysFull(reason) || noRoom(path);
}

bool DiskSpace::noRoom(const QString &path)
{
    // A name that is no path of this machine (a server's "host:file") has no disk here to look at.
    QFileInfo where(path);
    if (path.isEmpty() || where.isRelative())
        return false;
    // A file the failed write did not get to make is measured on the folder it was to go in.
    while (!where.exists() && !where.isRoot() && where.absolutePath() != where.absoluteFilePath())
        where.setFile(where.absolutePath());
    // A disk that takes no writes at all shows no room either, and is not full. A file system that
    // reports no size at all (/proc, /sys, many network mounts) tells nothing about its room.
    const QStorageInfo disk(where.absoluteFilePath());
    return disk.isValid() && disk.isReady() && !disk.isReadOnly() && disk.bytesTotal() > 0
        && disk.bytesAvailable() < RoomForOneWrite;
}

QString DiskSpace::fileFullMessage()
{
    return tr("The file could not be written whole; the disk may be full.");
}
