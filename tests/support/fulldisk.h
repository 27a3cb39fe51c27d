#ifndef FULLDISK_H
#define FULLDISK_H

#include <QDir>
#include <QFile>
#include <QProcess>

#include <clocale>

// A small file system of the test's own mounted over `folder`, which fill() takes to its last block, with
// the C library's messages (strerror's, which the system and the engine give) in `language` meanwhile.
// Mounting needs the system's administrator (CI runs the tests as one); where it fails, `failed` says why,
// for QSKIP. It is unmounted when the object goes (lazily where a file is still open), however the test ends.
struct FullDisk
{
    FullDisk(const QString &folder, int kilobytes, const char *language)
        : folder(folder), size(kilobytes * 1024), was(setlocale(LC_MESSAGES, nullptr)), languages(qgetenv("LANGUAGE"))
    {
        qunsetenv("LANGUAGE"); // it would choose the messages' language ahead of the locale
        const QString option = QStringLiteral("size=%1k").arg(kilobytes);
        if (!setlocale(LC_MESSAGES, language))
            failed = "the locale is not installed";
        else if (!QDir().mkpath(folder) || QProcess::execute("mount", {"-t", "tmpfs", "-o", option, "tmpfs", folder}) != 0)
            failed = "a small disk could not be mounted (it needs the system's administrator)";
    }
    ~FullDisk()
    {
        if (!failed && QProcess::execute("umount", {folder}) != 0)
            QProcess::execute("umount", {"-l", folder});
        setlocale(LC_MESSAGES, was.constData());
        if (!languages.isEmpty())
            qputenv("LANGUAGE", languages);
    }
    bool fill() const // one write larger than the disk: the system takes what fits
    {
        QFile filler(folder + "/.filler");
        return filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && filler.write(QByteArray(size, 'x')) > 0;
    }

    const QString folder;
    const int size;
    const QByteArray was, languages;
    const char *failed = nullptr;
};

#endif // FULLDISK_H
