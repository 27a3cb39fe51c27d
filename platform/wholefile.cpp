#include "platform/wholefile.h"

#include "platform/diskspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

namespace {

// Writes all of `bytes`. A write the disk cuts short is tried again for the rest, so that the system
// tells why it stopped.
bool writeAll(QFile &file, const char *bytes, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const qint64 written = file.write(bytes + done, size - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return file.flush();
}

} // namespace

WholeFile::WholeFile(const QString &fileName)
    : m_fileName(fileName), m_part(fileName + QStringLiteral(".part"))
{
}

WholeFile::~WholeFile()
{
    if (!m_temporary && !m_work.isEmpty())
        QFile::remove(m_work);
}

QString WholeFile::notAFile(const QString &fileName)
{
    const QFileInfo target(fileName);
    return target.exists() && !target.isFile() ? tr("%1 is not a file.").arg(QDir::toNativeSeparators(fileName))
                                               : QString();
}

bool WholeFile::open()
{
    const QFileInfo target(m_fileName);
    m_reason = notAFile(m_fileName);
    if (!m_reason.isEmpty())
        return false;
    // A ".part" that is something else than a plain file is left alone, as a folder of that name is.
    const QFileInfo partInfo(m_part);
    QFile part(m_part);
    if ((!partInfo.exists() || partInfo.isFile()) && part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_work = m_part;
        return true;
    }
    if (!target.exists()) {
        m_reason = failure(QString(), part.errorString());
        return false;
    }
    // Told now, before the file is written, when it cannot be rewritten either.
    QFile rewritten(m_fileName);
    if (!rewritten.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_reason = failure(QString(), rewritten.errorString());
        return false;
    }
    rewritten.close();
    m_temporary.reset(new QTemporaryFile(QDir::temp().filePath(QStringLiteral("velloran-file-XXXXXX"))));
    if (!m_temporary->open()) {
        m_reason = failure(QString(), m_temporary->errorString());
        return false;
    }
    m_temporary->close();
    m_work = m_temporary->fileName();
    return true;
}

bool WholeFile::commitPdf()
{
    // The PDF writer tells no failed write; a file it could not finish lacks the end-of-file mark a PDF
    // closes with.
    QFile pdf(m_work);
    if (!pdf.open(QIODevice::ReadOnly) || pdf.size() < 16 || !pdf.seek(pdf.size() - 16)
        || !pdf.read(16).contains("%%EOF")) {
        m_reason = failure(m_work, QString());
        return false;
    }
    pdf.close();
    return replace();
}

bool WholeFile::commit(const QByteArray &bytes)
{
    QFile work(m_work);
    if (!work.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        || !writeAll(work, bytes.constData(), bytes.size())) {
        m_reason = failure(work);
        return false;
    }
    work.close();
    return replace();
}

bool WholeFile::replace()
{
    if (!m_temporary) {
        if (QFile::exists(m_fileName))
            QFile::setPermissions(m_part, QFile::permissions(m_fileName));
        // rename() puts the file in its name's place in one step: the earlier file stays whole until then.
        if (std::rename(QFile::encodeName(m_part).constData(), QFile::encodeName(m_fileName).constData()) != 0) {
            m_reason = failure(m_fileName, qt_error_string(errno));
            return false;
        }
        m_work.clear();
        return true;
    }
    QFile work(m_work);
    QFile target(m_fileName);
    if (!work.open(QIODevice::ReadOnly)) {
        m_reason = work.errorString();
        return false;
    }
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_reason = failure(QString(), target.errorString());
        return false;
    }
    while (!work.atEnd()) {
        const QByteArray chunk = work.read(1 << 16);
        if (chunk.isEmpty() || !writeAll(target, chunk.constData(), chunk.size())) {
            m_reason = failure(target);
            return false;
        }
    }
    return true;
}

QString WholeFile::failure(const QString &path, const QString &said)
{
    if (DiskSpace::full(path, said))
        return DiskSpace::fileFullMessage();
    return said.isEmpty() ? tr("The file could not be written whole.") : said;
}

QString WholeFile::failure(const QFileDevice &file)
{
    // A write that stopped part-way is not always an error to the system (the bytes before it went).
    return failure(file.fileName(), file.error() != QFileDevice::NoError ? file.errorString() : QString());
}
