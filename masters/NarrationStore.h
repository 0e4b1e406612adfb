// Stock texts for result documents: all SQL of NARRATIONS.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orvane {

class NarrationStore
{
public:
    // The rows of the narration list screen: key, then name.
    static QString listSql();
    explicit NarrationStore(QSqlDatabase db) : m_db(db) {}

    // The text of a narration (a Null as an empty text); nothing when there is none.
    Result<std::optional<QString>> fetch(qint32 id) const;
    // Adds (id 0) or rewrites a narration; a narration deleted meanwhile is not written again
    // and says so. Returns its id.
    Result<qint32> save(qint32 id, const QString &text) const;
    Result<> remove(qint32 id) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
