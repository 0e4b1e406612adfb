// The count of a document's saves: every save that writes a document's results counts one, so that a
// record that waited can tell from the data whether someone saved the document after it arrived.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

// Counts one save of a document; binds the document id, then the key of the analyzer record whose
// write it is (a null text for every other save).
QString documentSaveSql();

// Counts one save of each document (each once), inside the caller's unit of work.
Result<> countDocumentSaves(QSqlDatabase db, QList<qint32> documentIds);

} // namespace orvane
