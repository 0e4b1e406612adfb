// The SQL of the pathology test catalogue: saving and loading tests, and deleting catalogue items.
#pragma once

#include "clsTest.h"
#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

namespace orvane {

class TestStore
{
public:
    explicit TestStore(QSqlDatabase db) : m_db(db) {}

    // The test list's rows (id, name, print format) whose name begins with the one bound
    // LIKE pattern (see likePrefixPattern), by name.
    static QString listSql();

    // Writes the definition in one transaction. Adding refuses a name that a pathology test
    // has already (letter case ignored). Editing rewrites the fields and their values and
    // carries the stored results of the test's documents along with their fields; it is
    // refused (changedElsewhereMessage) when the stored fields are no longer those the
    // object was loaded with, because another save of the test came in between.
    Result<> submit(clsTest &test, qint32 companyId);
    // Loads a test; its fields replace those the object held. A missing test is a failure.
    Result<> fetch(qint32 testId, clsTest &test);

    static QString changedElsewhereMessage();
    Result<> fetchHelp(clsTest &test);

    // Why an item (test or profile) may not be deleted: result documents name it.
    static QString usedInTransactionsMessage();
    Result<bool> isUsed(qint32 itemId);
    // Deletes a test or profile with every row that names it, in one transaction; refused
    // (with the message above) while a result document names it. A failure starts with `doing`.
    Result<> removeItem(qint32 itemId, const QString &doing = QStringLiteral("Deleting the test"));

private:
    QSqlDatabase m_db;
};

} // namespace orvane
