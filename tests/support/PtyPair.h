// A pseudo-terminal pair made by socat, standing in for an analyzer's serial cable: the program opens
// one end, the test writes the analyzer's bytes into the other.
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace orvane::test {

class PtyPair
{
public:
    PtyPair() { start(); }
    ~PtyPair() { stop(); }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    // The program's end and the analyzer's end.
    QString programEnd() const { return m_dir.filePath(QStringLiteral("program")); }
    QString analyzerEnd() const { return m_dir.filePath(QStringLiteral("analyzer")); }
    bool ok() const { return m_socat.state() == QProcess::Running && QFileInfo::exists(programEnd()); }
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(); }

    // Starts socat with both ends at their fixed names; waits until they are there.
    void start()
    {
        m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + programEnd(),
                                                QStringLiteral("pty,raw,echo=0,link=") + analyzerEnd()});
        if (!m_socat.waitForStarted(30000))
            return;
        QDeadlineTimer deadline(30000); // a loaded machine starts socat late
        while (!deadline.hasExpired() &&
               !(QFileInfo::exists(programEnd()) && QFileInfo::exists(analyzerEnd())))
            QTest::qWait(20);
    }
    // Ends socat (its own process, by its pid), as an unplugged cable or a switched-off analyzer.
    void stop()
    {
        m_analyzer.close();
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.kill();
            m_socat.waitForFinished(5000);
        }
        // Killed, socat leaves its links behind, pointing at terminal numbers that another test's
        // socat may be given next: the device must be gone, as an unplugged cable's is.
        QFile::remove(programEnd());
        QFile::remove(analyzerEnd());
    }

    // Writes bytes as the analyzer sends them.
    bool send(const QByteArray &bytes)
    {
        if (!m_analyzer.isOpen()) {
            m_analyzer.setFileName(analyzerEnd());
            if (!m_analyzer.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
                return false;
        }
        return m_analyzer.write(bytes) == bytes.size();
    }

    // Writes a stream far faster than an analyzer sends, from a child process, while this one's event
    // loop runs and reads it; true once all of it went in within `timeoutMs`.
    bool flood(const QByteArray &bytes, int timeoutMs = 60000)
    {
        QProcess writer;
        writer.start(QStringLiteral("dd"), {QStringLiteral("of=") + analyzerEnd(), QStringLiteral("bs=65536"),
                                            QStringLiteral("status=none")});
        if (!writer.waitForStarted(5000))
            return false;
        writer.write(bytes);
        writer.closeWriteChannel();
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && writer.state() != QProcess::NotRunning)
            QTest::qWait(20);
        return writer.state() == QProcess::NotRunning && writer.exitCode() == 0;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QFile m_analyzer;
};

} // namespace orvane::test
