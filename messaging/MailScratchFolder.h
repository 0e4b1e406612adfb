// A private folder for one e-mail run's attachments, removed on every way out of the run.
#pragma once

#include "core/RunLock.h"
#include "platform/base/Result.h"

#include <QString>

#include <memory>

namespace orvane {

// Under the user's own scratch folder of the temporary folder (mode 0700, checked to be the
// user's), one folder per run, held by a lock while the run lives. Making one removes what a
// killed run left: a run folder whose lock can be taken belongs to nobody alive.
class MailScratchFolder
{
public:
    static Result<std::unique_ptr<MailScratchFolder>> make();
    ~MailScratchFolder();
    MailScratchFolder(const MailScratchFolder &) = delete;
    MailScratchFolder &operator=(const MailScratchFolder &) = delete;

    const QString &path() const { return m_path; }
    QString filePath(const QString &fileName) const;

    // The user's base folder for mail runs.
    static QString base();
    // Removes the folders of runs that died; nothing when the base folder is not the user's own.
    static void removeLeftovers();

private:
    MailScratchFolder(QString path, RunLock lock);
    QString m_path;
    RunLock m_lock;
};

} // namespace orvane
