// The link program's settings file Torvik.dll: a plain text of "key=value" lines beside the program.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QString>

namespace orvane::hemalink {

inline constexpr const char *SettingsFileName = "Torvik.dll";
inline constexpr const char *SettingsDatabaseName = "SETTINGS.mdb";
inline constexpr const char *RawRecordFolder = "Data";

struct LinkSettings
{
    QString gConnectionString; // the whole "Provider" line as it stands
    QString gPortSettings;     // "9600,N,8,1"
    qint16 gComPort = 0;       // the number of an older setting
    QString comDevice;         // the device to open: the path given, or the number's /dev/ttyS
    QString comPortValue;      // the COMPORT value as written, to name one that opens no port
    bool hasComPort = false;   // whether a COMPORT line was there
};

// Reads the file's text: the keys "Provider", "BOUDRATE" and "COMPORT", compared with their case,
// the last line of a key winning; other lines are passed over. A "BOUDRATE" or "COMPORT" line
// without "=", or a port number out of range, is refused with what is wrong.
Result<LinkSettings> readLinkSettings(const QByteArray &content);

// The data database that a Provider line names in its "Data Source=": a file path, or a server
// location as a company row names it. Refused when the line names none.
Result<QString> dataSourceOf(const QString &connectionString);

// The number at the start of a text, blanks, tabs and line feeds ignored, stopping at the first
// character that cannot belong to it; 0 when there is none.
double leadingNumber(const QString &text);

} // namespace orvane::hemalink
