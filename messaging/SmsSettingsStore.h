// The one row of SMS_SET: the modem's port and settings, the SMS signature, the message centre,
// the result e-mails' body and the modem's device.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orvane {

struct SmsSettings
{
    bool exists = false; // false: the table has no row; the texts are empty
    std::optional<int> port;
    QString settings;
    QString sign;
    QString msgcenter;
    QString emailbody;
    QString modemdevice; // empty: no modem
};

// What a save writes; a column left out keeps its value (Null in a new row).
struct SmsSettingsChange
{
    std::optional<int> port;
    std::optional<QString> settings;
    std::optional<QString> sign;
    std::optional<QString> msgcenter;
    std::optional<QString> emailbody;
    std::optional<QString> modemdevice;
};

class SmsSettingsStore
{
public:
    explicit SmsSettingsStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The first row; Nulls read as empty texts and no port.
    Result<SmsSettings> load() const;
    // Updates the row, or inserts it when the table has none, in one unit of work.
    Result<> save(const SmsSettingsChange &change) const;

    // The port number of a port list's text: the digits after "COM" ("COM 3" gives 3, "COM 12 "
    // 12, "COM 123" 123); nothing when there are none.
    static std::optional<int> portOf(const QString &portText);
    // The text a port list shows for a stored port: "COM " and the number, or "" without one.
    static QString portText(const std::optional<int> &port);

private:
    QSqlDatabase m_db;
};

} // namespace orvane
