#ifndef REPLACEDFILE_H
#define REPLACEDFILE_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A file "earlier" that a save is to replace, made in a folder of its own as a clerk may have it, and
// what the save must leave of it. Settings:
// "link": the name is a link to a file in another folder, which takes the new content; the link stays.
// "hard link": the file has a second name, which shows the new content too.
// "read-only": the file is for reading only (0444): an ordinary user's plain save is refused, the
//   administrator's goes through and keeps those rights.
// "own part": beside it stands the clerk's own file of the name with ".part", which stays as it was.
// "leftover": beside it stand the work files of a save that was killed, which goes, and of one under way
//   (locked), which stays.
// "another's": a plain file of the system administrator's.
// "no new file": the folder (a small disk of the test's own) takes no new file; the file is written
//   over in place. Mounting it needs the system's administrator; where it fails, `failed` says why.
struct ReplacedFile
{
    ReplacedFile(const QString &path, const QString &setting)
        : path(path), setting(setting), folder(QFileInfo(path).path())
    {
        QDir().mkpath(folder);
        if (setting == "no new file") {
            // Its root folder and the earlier file take the only two files the disk has.
            if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m,nr_inodes=2", "tmpfs", folder}) != 0)
                failed = "a small disk could not be mounted (it needs the system's administrator)";
            mounted = !failed;
        }
        if (setting.contains("link"))
            QDir().mkpath(folder + "/elsewhere");
        const QString earlier = setting == "link" ? folder + "/elsewhere/real" : path;
        write(earlier, "earlier");
        if (setting == "link")
            QFile::link(earlier, path);
        else if (setting == "hard link")
            ::link(QFile::encodeName(path).constData(), QFile::encodeName(folder + "/elsewhere/other").constData());
        else if (setting == "read-only")
            ::chmod(QFile::encodeName(path).constData(), 0444);
        else if (setting == "own part")
            write(path + ".part", "the clerk's own");
        if (setting == "leftover") {
            write(folder + "/.velloran-k1lled.part", "killed");
            write(folder + "/.velloran-w0rk1n.part", "under way");
            held = ::open(QFile::encodeName(folder + "/.velloran-w0rk1n.part").constData(), O_RDONLY | O_CLOEXEC);
            ::flock(held, LOCK_EX);
        }
    }
    ~ReplacedFile()
    {
        if (held >= 0)
            ::close(held);
        if (mounted && QProcess::execute("umount", {folder}) != 0)
            QProcess::execute("umount", {"-l", folder});
    }

    // What the save left wrong, empty when all is as it should be; `replaced`: the save was to go through;
    // `rights`: those a read-only file has afterwards.
    QString wrong(bool replaced, int rights = 0444) const
    {
        const QString real = setting == "link" ? folder + "/elsewhere/real" : path;
        const QByteArray now = read(real);
        if (replaced ? now == "earlier" || now.isEmpty() : now != "earlier")
            return "the file holds " + QString::fromUtf8(now.left(20));
        if (setting == "link" && QFile::symLinkTarget(path) != real)
            return "the link is gone";
        struct stat file = {}, other = {};
        ::stat(QFile::encodeName(path).constData(), &file);
        if (setting == "hard link"
            && (::stat(QFile::encodeName(folder + "/elsewhere/other").constData(), &other) != 0 || other.st_ino != file.st_ino))
            return "the second name shows another file";
        if (setting == "read-only" && int(file.st_mode & 07777) != rights)
            return QString("the rights are now %1").arg(file.st_mode & 07777, 0, 8);
        if (setting == "own part" && read(path + ".part") != "the clerk's own")
            return "the clerk's own .part file changed";
        QStringList work = QDir(folder).entryList({".velloran-*"}, QDir::Files | QDir::Hidden | QDir::System);
        if (work != (setting == "leftover" ? QStringList{".velloran-w0rk1n.part"} : QStringList()))
            return "work files left: " + work.join(' ');
        return QString();
    }

    static QByteArray read(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(name);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    static QStringList settings() { return {"link", "hard link", "read-only", "own part", "leftover", "no new file"}; }
    // The reason a save over `setting` is refused with, empty where it goes through.
    static QString refusal(const QString &setting)
    {
        return setting == "read-only" && ::geteuid() != 0 ? qt_error_string(EACCES) : QString();
    }

    const QString path, setting, folder;
    const char *failed = nullptr;
    bool mounted = false;
    int held = -1;
};

#endif // REPLACEDFILE_H
