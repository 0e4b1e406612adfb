// LibreOffice as our converter: one headless job at a time, each run a child process of our own with
// a time-out and a private profile folder (so that a LibreOffice the user has open is never asked
// to do our work, and never ended).
#pragma once

#include "platform/base/Result.h"

#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace orvane::word {

struct ProgramCommand
{
    QString program;
    QStringList arguments;
};

// A conversion's bound: 120 s, or the seconds of ORVANE_OFFICE_TIMEOUT where it is set (the tests
// give a starved machine more room than a person waits).
int defaultConversionTimeoutMs();

struct LibreOfficeSettings
{
    QString program;       // empty: "soffice" on the search path
    QString profileFolder; // empty: a private one, made on first use and removed with the runner
    int timeoutMs = defaultConversionTimeoutMs();
};

class LibreOfficeRunner
{
public:
    using Settings = LibreOfficeSettings;

    LibreOfficeRunner();
    explicit LibreOfficeRunner(Settings settings);
    ~LibreOfficeRunner();
    LibreOfficeRunner(const LibreOfficeRunner &) = delete;
    LibreOfficeRunner &operator=(const LibreOfficeRunner &) = delete;

    // The runner the program shares.
    static LibreOfficeRunner &shared();

    const Settings &settings() const { return m_settings; }
    // The program a run starts; refused when LibreOffice is not installed.
    Result<QString> program() const;

    // Converts a document to another format by its extension ("pdf", "docx"); the result is
    // written to `output` through a rename, so it is there whole or not at all.
    Result<> convert(const QString &source, const QString &format, const QString &output);

    // What opens a document in LibreOffice Writer on the desktop, with the user's own profile
    // (a LibreOffice already open takes the document); the caller starts it detached.
    Result<ProgramCommand> editCommand(const QString &path) const;

private:
    QString profileFolder();

    Settings m_settings;
    std::unique_ptr<QTemporaryDir> m_privateProfile;
};

} // namespace orvane::word
