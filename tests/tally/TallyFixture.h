// An installation logged in on 15 July 2025 with bills of every category around July, and two
// folders of its own for the accounting program and its import files.
#pragma once

#include "installation/TestInstallation.h"
#include "support/MessageRecorder.h"
#include "support/SeamGuard.h"
#include "support/WindowDriver.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace orvane::test {

class TallyFixture
{
public:
    TallyFixture();
    ~TallyFixture();
    TallyFixture(const TallyFixture &) = delete;
    TallyFixture &operator=(const TallyFixture &) = delete;
    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }

    void exec(const QString &sql, const QVariantList &values = {});
    QStringList rows(const QString &sql, const QVariantList &values = {}) const;

    // A bill line: the key is made from the patient's name and the category, as the bill maker does.
    void billLine(int lineId, int billNo, const QString &billDate, const QString &name,
                  const QString &category, double amount);
    static QString keyOf(const QString &name, const QString &category);
    // Saves the settings row as the settings screen would (empty texts allowed).
    void saveSettings(const QString &tallyPath, const QString &xmlPath);

    QString tallyFolder() const { return m_folders.filePath(QStringLiteral("Tally")); }
    QString xmlFolder() const { return m_folders.filePath(QStringLiteral("XML")); }
    QString folders() const { return m_folders.path(); }

    SeamGuard seams;
    MessageRecorder messages;
    WindowDriver windows;

private:
    void addBills();

    TestInstallation m_installation;
    QTemporaryDir m_folders;
};

} // namespace orvane::test
