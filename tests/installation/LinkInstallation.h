// What the analyzer link tests start from: an installation laid out once per test program, with the
// data and system connections, and the link's own connection to the data.
#pragma once

#include "TestInstallation.h"

#include "core/LinkConnection.h"

#include <memory>

namespace orvane::test {

// Null, with `failure` saying why, when the installation or the link's connection cannot be had.
inline std::unique_ptr<TestInstallation> openLinkInstallation(const QString &link, QString *failure)
{
    InstallationOptions o;
    o.layOutOnce = true;
    o.connections = DataConnection | SystemConnection;
    auto installation = std::make_unique<TestInstallation>(o);
    if (!installation->ok()) {
        *failure = installation->message();
        return nullptr;
    }
    if (const Result<> opened = openLinkConnection(link, installation->dataFile()); !opened) {
        *failure = opened.message();
        return nullptr;
    }
    return installation;
}

} // namespace orvane::test
