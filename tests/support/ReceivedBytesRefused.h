// An analyzer link's files of received bytes refused as a full disk or a broken folder refuses them,
// in a way that holds even for root: both files taken by /dev/full, or a file standing where the
// folder should be. Until back().
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <utility>

namespace orvane::test {

class ReceivedBytesRefused
{
public:
    ReceivedBytesRefused(const QString &folder, bool fileForFolder)
        : m_folder(folder), m_fileForFolder(fileForFolder)
    {
        if (fileForFolder) {
            QVERIFY(QDir(folder).removeRecursively());
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(folder));
            for (const QString &name : names()) {
                QFile::remove(QDir(folder).filePath(name));
                QVERIFY(QFile::link(QStringLiteral("/dev/full"), QDir(folder).filePath(name)));
            }
        }
        m_refused = true;
    }
    ~ReceivedBytesRefused() { back(); }
    ReceivedBytesRefused(const ReceivedBytesRefused &) = delete;
    ReceivedBytesRefused &operator=(const ReceivedBytesRefused &) = delete;

    // Space is back.
    void back()
    {
        if (!std::exchange(m_refused, false))
            return;
        if (m_fileForFolder)
            QVERIFY(QFile::remove(m_folder));
        else
            for (const QString &name : names())
                QVERIFY(QFile::remove(QDir(m_folder).filePath(name)));
    }

private:
    static QStringList names() { return {QStringLiteral(".received.0"), QStringLiteral(".received.1")}; }

    QString m_folder;
    bool m_fileForFolder = false;
    bool m_refused = false;
};

} // namespace orvane::test
