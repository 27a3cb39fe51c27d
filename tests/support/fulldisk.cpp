#include "fulldisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <clocale>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return program + QStringLiteral(" did not finish");
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
               ? QString()
               : QString::fromLocal8Bit(process.readAll()).trimmed();
}

} // namespace

FullDisk::FullDisk(const QString &folder, int kilobytes)
    : m_folder(folder)
{
    if (!QDir().mkpath(folder))
        m_reason = QStringLiteral("cannot make ") + folder;
    else
        m_reason = run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", QStringLiteral("size=%1k").arg(kilobytes),
                                                 "velloran-full", folder});
    if (!m_reason.isEmpty())
        m_reason = QStringLiteral("a small disk could not be mounted (it needs the system's administrator): ") + m_reason;
}

FullDisk::~FullDisk()
{
    // A file still open on it (an engine that kept the database) is let go of lazily.
    if (isMounted() && !run(QStringLiteral("umount"), {m_folder}).isEmpty())
        run(QStringLiteral("umount"), {"-l", m_folder});
}

bool FullDisk::fill()
{
    QFile filler(m_folder + QStringLiteral("/.filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) > 0) {
    }
    return true;
}

SystemLanguage::SystemLanguage(const char *locale)
    : m_locale(std::setlocale(LC_MESSAGES, nullptr)), m_language(qgetenv("LANGUAGE"))
{
    // LANGUAGE would pick the messages' language ahead of the locale. The characters stay the program's
    // (UTF-8), and numbers and dates stay as they are.
    qunsetenv("LANGUAGE");
    m_available = std::setlocale(LC_MESSAGES, locale) != nullptr;
}

SystemLanguage::~SystemLanguage()
{
    std::setlocale(LC_MESSAGES, m_locale.constData());
    if (!m_language.isEmpty())
        qputenv("LANGUAGE", m_language);
}
