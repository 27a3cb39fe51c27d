#include "datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `folder` made here with no rights for others, or found as a folder of this user's that nobody else
// could have written into: not a link, owned by this user, writable by him alone. Read rights left by
// an earlier start are taken away.
bool ownPrivateFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat found;
    if (::lstat(name.constData(), &found) != 0 || !S_ISDIR(found.st_mode) || found.st_uid != ::geteuid()
        || (found.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    return (found.st_mode & 0777) == 0700 || ::chmod(name.constData(), 0700) == 0;
}

} // namespace

QString DataFolder::documentsFolder()
{
    const QByteArray chosen = qgetenv("VELLORAN_DOCUMENTS");
    if (!chosen.isEmpty())
        return QString::fromLocal8Bit(chosen);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString DataFolder::path()
{
    return QDir::cleanPath(documentsFolder() + QStringLiteral("/Morvessa/Morvessa Velloran"));
}

QString DataFolder::filePath(const QString &fileName)
{
    return path() + QLatin1Char('/') + fileName;
}

QStringList DataFolder::deliveredDatabases()
{
    return {QStringLiteral("DATA.FDB"), QStringLiteral("DEMO.FDB")};
}

QString DataFolder::deliveredFolder()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QStringList candidates = {programFolder + QStringLiteral("/" VELLORAN_DELIVERED_DIR),
                                    programFolder + QStringLiteral("/db")};
    for (const QString &candidate : candidates) {
        if (QFile::exists(candidate + QStringLiteral("/DATA.FDB")))
            return QDir::cleanPath(candidate);
    }
    return QString();
}

QStringList DataFolder::provideDeliveredDatabases(const QString &from)
{
    QStringList copied;
    if (from.isEmpty() || !QDir().mkpath(path()))
        return copied;
    for (const QString &name : deliveredDatabases()) {
        const QString target = filePath(name);
        const QString source = from + QLatin1Char('/') + name;
        if (QFile::exists(target) || !QFile::exists(source))
            continue;
        if (!QFile::copy(source, target))
            continue;
        // The installed copy is read-only; the office's own must take its writes.
        QFile::setPermissions(target, databasePermissions());
        copied << name;
    }
    return copied;
}

QFileDevice::Permissions DataFolder::databasePermissions()
{
    return QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
}

QString DataFolder::prepareDatabaseEngine()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return QString();
    const QString ownName = QStringLiteral("/firebird-%1").arg(::geteuid());
    QStringList candidates;
    // Qt hands out the session's runtime folder only when it is this user's and closed to others;
    // without one it would make a folder of a guessable name in the shared temporary folder, which
    // is no better than the one tried next.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty())
            candidates << runtime + ownName;
    }
    // Under su or cron there is no runtime folder. The temporary folder is shared, and another user
    // may have made a folder of that name first; then a folder in this user's own cache is taken.
    candidates << QDir::tempPath() + ownName;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty() && QDir().mkpath(cache))
        candidates << cache + QStringLiteral("/velloran-firebird");
    for (const QString &candidate : qAsConst(candidates)) {
        const QString folder = QDir::cleanPath(candidate);
        if (ownPrivateFolder(folder)) {
            qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
            return QString();
        }
    }
    return QCoreApplication::translate("DataFolder",
                                       "The database cannot be opened safely: none of the folders %1 for the "
                                       "database engine's lock files is a folder of your own that no other user "
                                       "can write to. Remove them or set FIREBIRD_LOCK to such a folder.")
        .arg(candidates.join(QStringLiteral(", ")));
}

QString DataFolder::databaseClientLibrary()
{
    return QStringLiteral("libfbclient.so.2");
}
