#include "platform/wholefile.h"

#include "platform/diskspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char WorkPrefix[] = ".velloran-";
const char WorkSuffix[] = ".part";
const int WorkRandom = 6; // the characters mkstemps chooses

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash) : QStringLiteral("/");
}

bool sameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A name only this program's work files have.
bool isWorkName(const char *name)
{
    const size_t prefix = sizeof WorkPrefix - 1;
    const size_t suffix = sizeof WorkSuffix - 1;
    if (std::strlen(name) != prefix + WorkRandom + suffix || std::strncmp(name, WorkPrefix, prefix) != 0
        || std::strcmp(name + prefix + WorkRandom, WorkSuffix) != 0)
        return false;
    for (int i = 0; i < WorkRandom; ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[prefix + i])))
            return false;
    }
    return true;
}

// Removes the work files a killed save left in `folder`. A save under way holds the lock on its work
// file until it is done, and the lock goes with a process that was killed; a file still locked is left.
void removeLeftovers(const QString &folder)
{
    DIR *dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return;
    const int at = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isWorkName(entry->d_name))
            continue;
        const int fd = ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat locked, named;
        if (::fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(locked, named))
            ::unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// The file `name` leads to, its links followed as opening it would follow them; empty, with errno
// set, for links that lead round in a circle.
QString followLinks(const QString &name)
{
    QString path = QFileInfo(name).absoluteFilePath();
    for (int links = 0;; ++links) {
        struct stat found;
        if (::lstat(encoded(path).constData(), &found) != 0 || !S_ISLNK(found.st_mode))
            return path;
        if (links == 40) {
            errno = ELOOP;
            return QString();
        }
        QByteArray to(PATH_MAX, '\0');
        const ssize_t length = ::readlink(encoded(path).constData(), to.data(), size_t(to.size()));
        if (length <= 0)
            return path;
        to.truncate(int(length));
        const QString target = QFile::decodeName(to);
        path = target.startsWith(QLatin1Char('/')) ? target : folderOf(path) + QLatin1Char('/') + target;
    }
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const char *bytes, qint64 size, off_t offset)
{
    for (qint64 done = 0; done < size;) {
        const ssize_t written = ::pwrite(fd, bytes + done, size_t(size - done), offset + done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// False only where the folder said no to a sync it knows how to do.
bool syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

} // namespace

WholeFile::WholeFile(const QString &fileName)
    : m_fileName(fileName)
{
}

WholeFile::~WholeFile()
{
    if (!m_workName.isEmpty())
        ::unlink(encoded(m_workName).constData());
    if (m_fd >= 0)
        ::close(m_fd);
}

void WholeFile::restrictTo(mode_t allowed, gid_t group)
{
    m_restricted = true;
    m_allowed = allowed;
    m_restrictedGroup = group;
}

QString WholeFile::notAFile(const QString &fileName)
{
    const QFileInfo target(fileName);
    return target.exists() && !target.isFile() ? tr("%1 is not a file.").arg(QDir::toNativeSeparators(fileName))
                                               : QString();
}

bool WholeFile::open()
{
    m_target = followLinks(m_fileName);
    if (m_target.isEmpty()) {
        m_reason = qt_error_string(errno);
        return false;
    }
    struct stat old;
    m_exists = ::stat(encoded(m_target).constData(), &old) == 0;
    if (m_exists && !S_ISREG(old.st_mode)) {
        m_reason = tr("%1 is not a file.").arg(QDir::toNativeSeparators(m_fileName));
        return false;
    }
    // A plain save opens the file for writing; what it would be refused, this save is refused too.
    if (m_exists && ::faccessat(AT_FDCWD, encoded(m_target).constData(), W_OK, AT_EACCESS) != 0) {
        m_reason = qt_error_string(errno);
        return false;
    }
    if (m_exists) {
        m_owner = old.st_uid;
        m_group = old.st_gid;
        m_mode = old.st_mode & 07777;
        m_inPlace = old.st_nlink > 1;
    } else {
        m_mode = newFileMode();
    }
    const QString folder = folderOf(m_target);
    if (makeWork(folder))
        return true;
    const QString said = qt_error_string(errno);
    if (!m_exists) {
        m_reason = failure(QString(), said);
        return false;
    }
    // A folder that lets its files be rewritten but takes no new one (a shared folder with such
    // rights): the file is made in the temporary folder and then written over the file in place, which
    // the clerk confirmed on choosing it.
    m_inPlace = m_inTemporary = true;
    if (!makeWork(QDir::tempPath())) {
        m_reason = failure(QString(), qt_error_string(errno));
        return false;
    }
    // Without a name there, nothing is left behind whatever becomes of this process; the writers reach
    // the file through its descriptor.
    const QString own = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    struct stat work, reached;
    if (::fstat(m_fd, &work) == 0 && ::stat(encoded(own).constData(), &reached) == 0 && sameFile(work, reached)
        && ::unlink(encoded(m_workName).constData()) == 0) {
        m_work = own;
        m_workName.clear();
    }
    return true;
}

bool WholeFile::makeWork(const QString &folder)
{
    m_fd = makeWorkFile(folder, &m_workName);
    m_work = m_workName;
    m_workFolder = folder;
    return m_fd >= 0;
}

int WholeFile::makeWorkFile(const QString &folder, QString *name)
{
    removeLeftovers(folder);
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray made = encoded(folder + QLatin1Char('/') + QLatin1String(WorkPrefix)) + QByteArray(WorkRandom, 'X')
                          + WorkSuffix;
        const int fd = ::mkostemps(made.data(), int(sizeof WorkSuffix - 1), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // Another save's clean-up may have taken the file in the moment before it was locked.
        ::flock(fd, LOCK_EX);
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && ::lstat(made.constData(), &named) == 0 && sameFile(opened, named)) {
            *name = QFile::decodeName(made);
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool WholeFile::commitPdf()
{
    // The PDF writer tells no failed write; a file it could not finish lacks the end-of-file mark a PDF
    // closes with.
    struct stat work;
    QByteArray end(16, '\0');
    if (m_fd < 0 || ::fstat(m_fd, &work) != 0 || work.st_size < end.size()
        || ::pread(m_fd, end.data(), size_t(end.size()), work.st_size - end.size()) != end.size()
        || !end.contains("%%EOF")) {
        m_reason = failure(m_workFolder, QString());
        return false;
    }
    return commit();
}

bool WholeFile::commit(const QByteArray &bytes)
{
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0 || !writeAll(m_fd, bytes.constData(), bytes.size(), 0)) {
        m_reason = failure(m_workFolder, qt_error_string(errno));
        return false;
    }
    return commit();
}

bool WholeFile::commit()
{
    if (m_fd < 0 || ::fsync(m_fd) != 0) {
        m_reason = failure(m_workFolder, qt_error_string(errno));
        return false;
    }
    if (!m_inPlace) {
        // The new file takes the old one's owner, group and rights. One whose owner or group this user
        // cannot give it is written over in place, as a plain save would, and keeps them.
        const bool owned = !m_exists || ::fchown(m_fd, m_owner, gid_t(-1)) == 0;
        const bool grouped = !(m_exists || m_restricted)
                             || ::fchown(m_fd, uid_t(-1), m_restricted ? m_restrictedGroup : m_group) == 0;
        m_inPlace = !owned || (!grouped && !m_restricted);
        if (!m_inPlace)
            ::fchmod(m_fd, m_restricted ? m_mode & (grouped ? m_allowed : m_allowed & ~S_IRWXG) : m_mode);
    }
    if (m_inPlace)
        return writeInPlace();
    if (::rename(encoded(m_workName).constData(), encoded(m_target).constData()) != 0) {
        m_reason = failure(m_target, qt_error_string(errno));
        return false;
    }
    m_workName.clear();
    // The rename reaches the disk before the save is told done, so that a power cut cannot leave the
    // name without the content.
    if (!syncFolder(folderOf(m_target))) {
        m_reason = failure(m_target, qt_error_string(errno));
        return false;
    }
    return true;
}

bool WholeFile::writeInPlace()
{
    const int target = ::open(encoded(m_target).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (target < 0) {
        m_reason = failure(QString(), qt_error_string(errno));
        return false;
    }
    struct stat found = {}, work = {};
    bool written = ::fstat(target, &found) == 0 && S_ISREG(found.st_mode) && ::fstat(m_fd, &work) == 0;
    // The room for all of the new content is taken before the first byte of the old one is written
    // over: a disk that has not got it leaves the file as it was.
    if (written && ::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, work.st_size) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS)
        written = false;
    QByteArray chunk(1 << 16, '\0');
    for (off_t done = 0; written && done < work.st_size;) {
        const ssize_t count = ::pread(m_fd, chunk.data(), size_t(chunk.size()), done);
        written = count > 0 && writeAll(target, chunk.constData(), count, done);
        done += count;
    }
    written = written && ::ftruncate(target, work.st_size) == 0 && ::fsync(target) == 0;
    const int error = errno;
    if (written && m_restricted) {
        const bool grouped = ::fchown(target, uid_t(-1), m_restrictedGroup) == 0;
        ::fchmod(target, m_mode & (grouped ? m_allowed : m_allowed & ~S_IRWXG));
    }
    ::close(target);
    if (!written) {
        m_reason = failure(m_target, S_ISREG(found.st_mode) ? qt_error_string(error) : QString());
        return false;
    }
    if (!m_workName.isEmpty() && ::unlink(encoded(m_workName).constData()) == 0)
        m_workName.clear();
    return true;
}

QString WholeFile::failure(const QString &measured, const QString &said) const
{
    if (!DiskSpace::full(measured, said))
        return said.isEmpty() ? tr("The file could not be written whole.") : said;
    // The disk that filled up is the temporary folder's where the file was made there first.
    if (m_inTemporary && measured == m_workFolder)
        return tr("The file could not be written whole; the disk that holds the temporary folder %1 may be full.")
            .arg(QDir::toNativeSeparators(m_workFolder));
    return DiskSpace::fileFullMessage();
}
