#ifndef WHOLEFILE_H
#define WHOLEFILE_H

#include <QCoreApplication>
#include <QString>

#include <sys/types.h>

// A file the program writes for the clerk (a report saved or printed to a file, letters printed to a
// file, a backup), written whole under a work name first and given its name only then, so that a write
// that is cancelled or fails leaves a file that stood under that name as it was.
//
// The name is treated as a plain save treats it: a link is followed and the file it leads to is
// replaced, the link staying; a file this user could not write is refused in the system's words; a
// name that stands for something other than a plain file (a device, a pipe, a folder) is refused. The
// new file keeps the old one's owner and rights. A file with other names (hard links), a file whose
// owner or group this user cannot give the new one, and a file in a folder that takes no new file are
// written over in place once the whole content stands in the work file, so that they keep their
// names and owner as a plain save keeps them; the room for that is reserved before the first byte of
// the old content is overwritten.
//
// The work file has a name of the program's own (".velloran-XXXXXX.part") that no other file can
// have; it is locked while the save runs. A work file left by a save that was killed is removed by the
// next save into its folder; one in the temporary folder has no name at all while it is written.
// Content and rename are on the disk before the save is told done.
class WholeFile
{
    Q_DECLARE_TR_FUNCTIONS(WholeFile)

public:
    explicit WholeFile(const QString &fileName);
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // The finished file gets `group` where this user may give it that, and no right beyond `allowed`
    // (nor its group's rights where it did not get the group): for a file that holds what only some
    // may read. Set before commit.
    void restrictTo(mode_t allowed, gid_t group);

    // Makes the file written first; false when there is none, with the reason.
    bool open();
    // Where the writer (a printer, a compressor, commit(bytes)) writes.
    const QString &workPath() const { return m_work; }

    // The PDF a printer wrote to workPath() takes the file's place.
    bool commitPdf();
    // `bytes` written, and the file's place taken.
    bool commit(const QByteArray &bytes);
    // What the writer wrote to workPath() takes the file's place.
    bool commit();

    // Why the file was not written, in words the clerk is shown after the file's name.
    QString reason() const { return m_reason; }

    // A work file in `folder` made and locked as a save's is, once the leftovers of killed saves there
    // are removed, for a writer that puts its file in place itself; its name in `name`. -1, with errno
    // set, where none could be made.
    static int makeWorkFile(const QString &folder, QString *name);

    // Why `fileName` cannot take a file written whole (it names a device, a pipe, a folder), in the
    // words reason() gives; empty when it can. Found without opening it: a pipe would hold whoever
    // opened it until something reads from it.
    static QString notAFile(const QString &fileName);

private:
    bool makeWork(const QString &folder);
    bool writeInPlace();
    // Why a write failed: the one text for a full disk where the system's `said` or the disk that holds
    // `measured` (empty: none looked at) says it is full, else `said` (which a write cut short may leave
    // empty).
    QString failure(const QString &measured, const QString &said) const;

    QString m_fileName;
    // The file the name leads to, links followed.
    QString m_target;
    QString m_work;
    // The work file's own name while it has one (empty once it took the file's place).
    QString m_workName;
    QString m_workFolder;
    int m_fd = -1;
    bool m_exists = false;
    bool m_inPlace = false;
    bool m_inTemporary = false;
    uid_t m_owner = 0;
    gid_t m_group = 0;
    mode_t m_mode = 0;
    bool m_restricted = false;
    mode_t m_allowed = 0;
    gid_t m_restrictedGroup = 0;
    QString m_reason;
};

#endif // WHOLEFILE_H
