// The accounting program's settings (the one row of TALLYSETTING) and their program-wide values.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orvane {

inline constexpr const char *TallyVersion72 = "Tally 7.2";
inline constexpr const char *TallyVersion9 = "Tally 9";

struct TallySettings
{
    QString tallyPath; // the accounting program's folder, which holds its import log
    QString xmlPath;   // the folder the import files are written into
    QString tallyVersion;
    bool operator==(const TallySettings &) const = default;
};

// The values the Tally screens work with, read from the row when each of them opens; empty
// until a row has been read.
struct TallyState
{
    QString gTallyPath;
    QString gXmlPath;
    QString gTallyVersion;
};
TallyState &tallyState();

class TallySettingStore
{
public:
    explicit TallySettingStore(QSqlDatabase db) : m_db(db) {}

    // The row; nothing when the table has none.
    Result<std::optional<TallySettings>> load() const;
    // Writes the row (adding it to an empty table) in one unit of work.
    Result<> save(const TallySettings &settings) const;

private:
    QSqlDatabase m_db;
};

// Reads the row on the data connection into tallyState() and gives it; without a row, or when it
// cannot be read, the values stay as they were.
Result<std::optional<TallySettings>> LoadTallySetting();

} // namespace orvane
