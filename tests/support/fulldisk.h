#ifndef FULLDISK_H
#define FULLDISK_H

#include <QByteArray>
#include <QString>

// A small file system of the test's own, mounted over a folder, that fill() takes to its last block:
// what a full disk does to a write, seen for real and not made up. Mounting needs the system's
// administrator (CI runs the tests as one); where it fails, reason() says why, for QSKIP. The disk is
// unmounted when the object goes, however the test ends.
class FullDisk
{
public:
    explicit FullDisk(const QString &folder, int kilobytes = 2048);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isMounted() const { return m_reason.isEmpty(); }
    QString reason() const { return m_reason; }
    QString path() const { return m_folder; }
    // Takes every block still free, so that the next write that needs one finds no room.
    bool fill();

private:
    QString m_folder;
    QString m_reason;
};

// The C library's language (its messages, strerror's among them: what the system and the database
// engine say) switched to `locale` ("C", "de_DE.UTF-8") while the object lives.
class SystemLanguage
{
public:
    explicit SystemLanguage(const char *locale);
    ~SystemLanguage();
    SystemLanguage(const SystemLanguage &) = delete;
    SystemLanguage &operator=(const SystemLanguage &) = delete;

    bool isAvailable() const { return m_available; }

private:
    QByteArray m_locale;
    QByteArray m_language;
    bool m_available = false;
};

#endif // FULLDISK_H
