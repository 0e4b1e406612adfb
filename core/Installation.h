// Lays out a new installation: the three databases, the folders and the shipped files.
#pragma once

#include "platform/base/Result.h"

#include <QString>

namespace orvane {

struct InstallationRequest
{
    QString folder;    // the program folder to lay out
    QString adminName; // the first administrator
    QString adminPassword;
    QString companyName = QStringLiteral("My Laboratory");
    QString shippedFiles; // the install/ tree (report layouts, letterheads, templates)
};

// Refuses to touch a folder that already holds any of the databases; never overwrites a file.
// The installation is laid out in a folder beside the target and moved in when complete, so
// a failed setup leaves nothing behind and can simply be run again. Its folders and files are
// for their owner and group only (no access for others), whatever the umask.
Result<> layOutInstallation(const InstallationRequest &request);

// Where the shipped files are found: beside the executables, else the source tree's install/.
QString defaultShippedFiles();

} // namespace orvane
