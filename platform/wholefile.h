#ifndef WHOLEFILE_H
#define WHOLEFILE_H

#include <QCoreApplication>
#include <QScopedPointer>
#include <QString>

class QFileDevice;
class QTemporaryFile;

// A file the program writes for the clerk (a report saved or printed to a file, letters printed to a
// file), made beside its name under a ".part" name and given the name only once it is whole, so that a
// write that is cancelled or fails leaves a file that stood under that name as it was. A folder that
// lets its files be rewritten but takes no new one (a shared folder with such rights) has no room for
// the ".part": there the file is made in the temporary folder and then written over the file in place,
// which the clerk confirmed on choosing it. A name that stands for something other than a plain file (a
// device, a pipe, a folder) is refused: the rename would put a plain file in its place.
class WholeFile
{
    Q_DECLARE_TR_FUNCTIONS(WholeFile)

public:
    explicit WholeFile(const QString &fileName);
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // Makes the file written first; false when there is none, with the reason.
    bool open();
    // Where the writer (a printer, commit()) writes.
    const QString &workPath() const { return m_work; }

    // The PDF a printer wrote to workPath() takes the file's place.
    bool commitPdf();
    // `bytes` written, and the file's place taken.
    bool commit(const QByteArray &bytes);

    // Why the file was not written, in words the clerk is shown after the file's name.
    QString reason() const { return m_reason; }

    // Why `fileName` cannot take a file written whole (it names a device, a pipe, a folder), in the
    // words reason() gives; empty when it can. Found without opening it: a pipe would hold whoever
    // opened it until something reads from it.
    static QString notAFile(const QString &fileName);

private:
    bool replace();
    // Why a write of `path` failed: the one text for a full disk where the disk is full, else the
    // system's `said` (which a write cut short may leave empty).
    static QString failure(const QString &path, const QString &said);
    static QString failure(const QFileDevice &file);

    QString m_fileName;
    QString m_part;
    QString m_work;
    QScopedPointer<QTemporaryFile> m_temporary;
    QString m_reason;
};

#endif // WHOLEFILE_H
