// A laid-out installation logged in to its second company, with the seams recorded.
#pragma once

#include "installation/TestInstallation.h"

#include "core/ui/Seams.h"
#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvane::test {

// Two companies in COMPANY, each with a log-in name and password; the session is the second's.
class ReportFixture
{
public:
    ReportFixture();
    ~ReportFixture();
    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }

    QString folder() const { return m_installation.folder(); }
    QString reportFolder() const;
    QString file(const QString &name) const { return m_installation.filePath(name); }
    // Adds employees to the data file.
    void addEmployees(const QStringList &names);
    // Writes a layout into the report folder.
    void writeLayout(const QString &fileName, const QString &xml);

    static constexpr const char *FirstCompany = "Northgate Diagnostics";
    static constexpr const char *LoggedInCompany = "Riverside Pathology";

    // Every message shown; a question fails the test unless one is queued in `recorder`.
    MessageRecorder recorder;
    QList<MessageRequest> &messages = recorder.shown;
    QStringList messageTexts() const { return recorder.texts(); }
    // Windows shown modally, by object name; `drive` runs each one instead of blocking.
    WindowDriver windows;
    QStringList &modalShown = windows.shown;
    std::function<int(QWidget *)> &drive = windows.each;

private:
    static InstallationOptions options();

    TestInstallation m_installation;
};

} // namespace orvane::test
