#ifndef PIPEWATCH_H
#define PIPEWATCH_H

// A named pipe for a test to print or save to. Whatever opens it to write waits for a reader: one comes
// once the command has run `seconds`, so that the test fails (waitedOn) instead of hanging.
#include <QFile>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class PipeWatch
{
public:
    explicit PipeWatch(const QString &path, int seconds = 10)
        : made(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
        , m_reader([this, name = QFile::encodeName(path), seconds] {
            for (int tenths = 1; !m_stop; ++tenths) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const int fd = tenths > seconds * 10 ? ::open(name.constData(), O_RDONLY | O_NONBLOCK) : -1;
                m_waitedOn = m_waitedOn || fd >= 0;
                if (fd >= 0)
                    ::close(fd);
            }
        })
    {
    }
    ~PipeWatch() { waitedOn(); }

    // Whether the command waited on the pipe; the watch ends with the first call.
    bool waitedOn()
    {
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
        return m_waitedOn;
    }

    const bool made;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_waitedOn{false};
    std::thread m_reader;
};

#endif // PIPEWATCH_H
