#include "datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString said(const char *text)
{
    return QCoreApplication::translate("DataFolder", text);
}

// Why the folders leading to `folder` could let another user put something in it, in the user's words;
// empty where none could. Each is looked at from the root down, links followed where they lead: each
// must be this user's or the system's, and nobody else may write in it. The one exception is a folder
// every user may write in with its sticky bit set, as the system's temporary folder: there nobody can
// move or remove what another made, so it is safe where the next folder is this user's own.
QString unsafeFolderAbove(const QString &folder)
{
    const uid_t me = ::geteuid();
    struct Step
    {
        QString path;
        bool shared;
    };
    QList<Step> taken{{QStringLiteral("/"), false}};
    QStringList ahead = QFileInfo(folder).absolutePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int links = 0;
    struct stat found;
    if (::lstat("/", &found) != 0 || (found.st_uid != 0 && found.st_uid != me) || (found.st_mode & (S_IWGRP | S_IWOTH)))
        return said("The root folder can be changed by other users.");
    while (!ahead.isEmpty()) {
        const QString name = ahead.takeFirst();
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            if (taken.size() > 1)
                taken.removeLast();
            continue;
        }
        const Step &in = taken.last();
        const QString path = in.path == QLatin1String("/") ? QLatin1Char('/') + name : in.path + QLatin1Char('/') + name;
        const QByteArray encoded = QFile::encodeName(path);
        if (::lstat(encoded.constData(), &found) != 0)
            return said("%1 cannot be looked at: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (found.st_uid != me && (found.st_uid != 0 || in.shared))
            return (in.shared ? said("%1 is not yours, in the folder %2 that every user can write to.").arg(path, in.path)
                              : said("%1 belongs to another user.").arg(path));
        if (S_ISLNK(found.st_mode)) {
            QByteArray target(PATH_MAX, '\0');
            const ssize_t length = ::readlink(encoded.constData(), target.data(), size_t(target.size()));
            if (length <= 0 || length >= target.size() || ++links > 40)
                return said("%1 is a link that leads nowhere.").arg(path);
            target.truncate(int(length));
            const QString to = QFile::decodeName(target);
            if (to.startsWith(QLatin1Char('/')))
                taken = {{QStringLiteral("/"), false}};
            ahead = to.split(QLatin1Char('/'), Qt::SkipEmptyParts) + ahead;
            continue;
        }
        if (!S_ISDIR(found.st_mode))
            return said("%1 is not a folder.").arg(path);
        const bool shared = (found.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        if (shared && !(found.st_uid == 0 && (found.st_mode & S_ISVTX)))
            return said("%1 can be written to by other users.").arg(path);
        taken.append({path, shared});
    }
    return QString();
}

// `folder` made here with no rights for others, or found as a folder of this user's that nobody else
// could have written into: not a link, owned by this user, writable by him alone, on a path nobody else
// can change. Read rights left by an earlier start are taken away. Why not, in the user's words.
QString ownPrivateFolder(const QString &folder)
{
    const QString above = unsafeFolderAbove(folder);
    if (!above.isEmpty())
        return above;
    const QString notOwn = said("%1 is not a folder of your own that only you can write to.").arg(folder);
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return said("%1 cannot be made: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat found;
    if (::lstat(name.constData(), &found) != 0 || !S_ISDIR(found.st_mode) || found.st_uid != ::geteuid()
        || (found.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return notOwn;
    return (found.st_mode & 0777) == 0700 || ::chmod(name.constData(), 0700) == 0 ? QString() : notOwn;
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

QStringList DataFolder::provideDeliveredDatabases(const QString &from, QString *trouble)
{
    QStringList copied;
    QString why;
    const auto tell = qScopeGuard([&why, trouble] {
        if (trouble)
            *trouble = why;
    });
    if (from.isEmpty())
        return copied;
    const QString notMade = makeFolder(path());
    if (!notMade.isEmpty()) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        why = said("The folder %1 could not be made: %2").arg(QDir::toNativeSeparators(notMade), reason);
        return copied;
    }
    for (const QString &name : deliveredDatabases()) {
        const QString target = filePath(name);
        QFile source(from + QLatin1Char('/') + name);
        if (QFile::exists(target) || !source.exists())
            continue;
        if (!source.copy(target)) {
            why = said("%1 could not be put into the folder %2: %3")
                      .arg(name, QDir::toNativeSeparators(path()), source.errorString());
            continue;
        }
        // The installed copy is read-only; the office's own must take its writes.
        QFile::setPermissions(target, databasePermissions());
        copied << name;
    }
    return copied;
}

QString DataFolder::makeFolder(const QString &folder)
{
    const QString own = QDir::cleanPath(QFileInfo(documentsFolder() + QStringLiteral("/Morvessa")).absoluteFilePath());
    QStringList missing;
    for (QFileInfo at(folder); !at.exists() && at.absoluteFilePath() != at.absolutePath(); at = QFileInfo(at.absolutePath()))
        missing.prepend(QDir::cleanPath(at.absoluteFilePath()));
    const QFileDevice::Permissions rights = databasePermissions();
    mode_t ownMode = S_IRWXU;
    if (rights & QFileDevice::ReadGroup)
        ownMode |= S_IRGRP | S_IXGRP;
    if (rights & QFileDevice::WriteGroup)
        ownMode |= S_IWGRP;
    if (rights & QFileDevice::ReadOther)
        ownMode |= S_IROTH | S_IXOTH;
    if (rights & QFileDevice::WriteOther)
        ownMode |= S_IWOTH;
    for (const QString &path : qAsConst(missing)) {
        const bool ours = path == own || path.startsWith(own + QLatin1Char('/'));
        const QByteArray name = QFile::encodeName(path);
        // The mask narrows what mkdir gives; only the program's own folders are set past it.
        if (::mkdir(name.constData(), ours ? ownMode : mode_t(0777)) == 0
                ? ours && ::chmod(name.constData(), ownMode) != 0
                : errno != EEXIST)
            return path;
    }
    return QString();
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
    QStringList refused;
    for (const QString &candidate : qAsConst(candidates)) {
        const QString folder = QDir::cleanPath(candidate);
        const QString why = ownPrivateFolder(folder);
        if (why.isEmpty()) {
            qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
            return QString();
        }
        refused << folder + QStringLiteral(": ") + why;
    }
    return said("The database cannot be opened safely: the database engine's lock files need a folder of your own "
                "that no other user can change, in folders no other user can change either, and none of these "
                "is one:\n%1\nSet FIREBIRD_LOCK to such a folder.")
        .arg(refused.join(QLatin1Char('\n')));
}

QString DataFolder::engineTemporaryFolder()
{
    for (const char *variable : {"FIREBIRD_TMP", "TEMP", "TMP"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return qEnvironmentVariable(variable);
    }
    return QStringLiteral("/tmp");
}

QString DataFolder::databaseClientLibrary()
{
    return QStringLiteral("libfbclient.so.2");
}
