#ifndef REPLACEDFILE_H
#define REPLACEDFILE_H

#include <QDir>
#include <QProcess>

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A file "earlier" a save is to replace, in a folder of its own, as a clerk may have it: "link" (the
// name leads to a file elsewhere), "hard link" (it has a second name), "read-only" (0444: refused to an
// ordinary user, kept so by the administrator's save), "own part" (the clerk's NAME.part beside it),
// "leftover" (work files beside it of a killed save and of one under way), "no new file" (its folder, a
// disk of the test's own, takes no new file; mounting it needs the administrator, else `failed`).
struct ReplacedFile
{
    ReplacedFile(const QString &path, const QString &setting)
        : path(path), setting(setting), folder(QFileInfo(path).path()), real(setting == "link" ? folder + "/else/real" : path)
    {
        QDir().mkpath(setting.contains("link") ? folder + "/else" : folder);
        // Its root folder and the earlier file take the only two files the disk has.
        mounted = setting == "no new file" && !QProcess::execute("mount", {"-t", "tmpfs", "-o", "nr_inodes=2", "tmpfs", folder});
        failed = setting == "no new file" && !mounted ? "mounting a disk needs the system's administrator" : nullptr;
        write(real, "earlier");
        const QByteArray name = QFile::encodeName(path), other = QFile::encodeName(folder + "/else/other");
        if ((setting == "link" && ::symlink(QFile::encodeName(real).constData(), name.constData()))
            || (setting == "hard link" && ::link(name.constData(), other.constData()))
            || (setting == "read-only" && ::chmod(name.constData(), 0444)))
            failed = "the file could not be set up";
        write(setting == "own part" ? path + ".part" : QString(), "the clerk's own");
        write(setting == "leftover" ? folder + "/.velloran-k1lled.part" : QString(), "killed");
        write(setting == "leftover" ? folder + "/.velloran-w0rk1n.part" : QString(), "under way");
        ::flock(held = ::open(QFile::encodeName(folder + "/.velloran-w0rk1n.part").constData(), O_RDONLY | O_CLOEXEC), LOCK_EX);
    }
    ~ReplacedFile()
    {
        ::close(held);
        mounted && QProcess::execute("umount", {"-l", folder});
    }

    static QStringList settings() { return {"link", "hard link", "read-only", "own part", "leftover", "no new file"}; }
    // The reason a save over `setting` is refused with, empty where it goes through.
    static QString refusal(const QString &setting) { return setting == "read-only" && ::geteuid() ? qt_error_string(EACCES) : QString(); }

    // What the save left wrong, empty when nothing; `replaced`: the save was to go through; `rights`:
    // those of a read-only file afterwards.
    QString wrong(bool replaced, int rights = 0444) const
    {
        struct stat file = {}, other = {};
        ::stat(QFile::encodeName(path).constData(), &file);
        ::stat(QFile::encodeName(folder + "/else/other").constData(), &other);
        const QStringList work = QDir(folder).entryList({".velloran-*"}, QDir::Files | QDir::Hidden);
        QStringList wrong;
        if ((read(real) == "earlier") == replaced) wrong << "the file holds " + read(real).left(20);
        if (setting == "link" && QFile::symLinkTarget(path) != real) wrong << "the link is gone";
        if (setting == "hard link" && other.st_ino != file.st_ino) wrong << "the second name shows another file";
        if (setting == "read-only" && int(file.st_mode & 07777) != rights) wrong << "the rights changed";
        if (setting == "own part" && read(path + ".part") != "the clerk's own") wrong << "the clerk's NAME.part changed";
        if (work.join(' ') != (setting == "leftover" ? ".velloran-w0rk1n.part" : "")) wrong << "work files left: " + work.join(' ');
        return wrong.join(", ");
    }

    static QByteArray read(const QString &name) { QFile file(name); return file.open(QIODevice::ReadOnly) ? file.readAll() : ""; }
    static void write(const QString &name, const QByteArray &bytes) { QFile file(name); file.open(QIODevice::WriteOnly) && file.write(bytes); }

    const QString path, setting, folder, real;
    const char *failed = nullptr;
    bool mounted = false;
    int held = -1;
};

#endif // REPLACEDFILE_H
