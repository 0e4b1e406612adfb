// Collection centres and outside laboratories: all SQL of COLLECTIONCENTER and its deletion.
#pragma once

#include "platform/base/Result.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

struct CenterRecord
{
    qint32 CENTER_id = 0;
    // The text columns by name, CENTER_Name to CENTER_Telno; a Null reads as an empty text.
    QHash<QString, QString> texts;
    std::optional<double> Percentage; // nothing for a stored Null
    bool outsideLaboratory = false;   // CENTER_Status 1
};

struct CenterEntry
{
    qint32 CENTER_id = 0;
    QString CENTER_Name;
};

class CenterStore
{
public:
    // The rows of the centre list screen: key, then name.
    static QString listSql();
    explicit CenterStore(QSqlDatabase db) : m_db(db) {}

    // CENTER_Name ... CENTER_Telno in the order the edit screen writes them.
    static const QStringList &textColumns();

    // Every centre and outside laboratory by name; `except` leaves one out (0: none).
    Result<QList<CenterEntry>> list(qint32 except = 0) const;

    Result<std::optional<CenterRecord>> fetch(qint32 id) const;
    // Adds (CENTER_id 0) or updates; an empty percentage stores 0. Returns the centre's id.
    Result<qint32> save(const CenterRecord &center, qint32 companyId) const;

    // The refusal text while a registration, a result document or a test sent outside names
    // the centre; nothing when the delete may go ahead.
    Result<std::optional<QString>> deleteRefusal(qint32 id) const;
    // Deletes the centre with its rate list in one transaction (both stay when either fails),
    // checking the references again inside it.
    Result<> remove(qint32 id) const;

    static QString inUseMessage();

private:
    QSqlDatabase m_db;
};

} // namespace orvane
