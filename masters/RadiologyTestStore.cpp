// Radiology tests: TESTMST, their one TESTDET row and their TEST_Format_DET rows.
#include "RadiologyTestStore.h"

#include "core/BoundQuery.h"
#include "core/NumberSeries.h"
#include "core/SqlDialect.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orvane {

namespace {

} // namespace

// Keeps a radiology test in three tables: its TESTMST row, a single TESTDET row naming the first
// template, and numbered TEST_Format_DET rows for the whole template list. A key found through
// listSql leads to fetch, which fills a RadiologyTest, and save writes such an object back inside
// one UnitOfWork, so the tables change together. The text from listSql still holds %1, which has
// to be replaced by the comparison operator before the query is run with its one bound pattern.
QString RadiologyTestStore::listSql()
{
    return QStringLiteral("SELECT TESTMST_CurrentId, TESTMST_Name FROM TESTMST "
                          "WHERE Type IN ('X', 'S', 'H') AND COALESCE(TESTMST_Name, '') %1 ? ESCAPE '\\' "
                          "ORDER BY TESTMST_Name, TESTMST_CurrentId");
}

QString RadiologyTestStore::previewSql()
{
    return QStringLiteral(
        "SELECT *, '' AS AbnormalMark, '' AS AbnormalFlag FROM QER_Preview WHERE TestMst_Currentid = ?");
}

// The position links a name to its letter in typeLetters(): index 1 is "Sonography Test" here and
// 'S' in "XSH". Reordering one list without the other would store the wrong Type.
QStringList RadiologyTestStore::typeNames()
{
    return {QStringLiteral("X Ray Test"), QStringLiteral("Sonography Test"),
            QStringLiteral("HistoPathology Test")};
}

// Two reads make one object: the TESTMST row first, then the template names. A key without a
// TESTMST row gives an empty optional, which is a success and not a failure, so callers must test
// both levels.
Result<std::optional<RadiologyTest>> RadiologyTestStore::fetch(qint32 testId)
{
    using R = Result<std::optional<RadiologyTest>>;
    QSqlQuery q(m_db);
    if (Result<> o =
            execBound(q,
                      QStringLiteral(
                          "SELECT TESTMST_Name, TESTMST_ReportHeading, TESTMST_Alias, TESTMST_Rate, Type, "
                          "TESTMST_PrintFormat, TESTMST_TestCost, TESTMST_Percentage, TESTMST_Lumsum, Active "
                          "FROM TESTMST WHERE TESTMST_CurrentId = ?"),
                      {testId});
        !o)
        return R(o);
    if (!q.next())
        return R(std::nullopt);
    RadiologyTest t;
    t.name = columnText(q, 0);
    t.reportHeading = columnText(q, 1);
    t.alias = columnText(q, 2);
    t.rate = columnNumber(q, 3);
    t.type = columnText(q, 4);
    t.printFormat = columnText(q, 5);
    t.testCost = columnNumber(q, 6);
    t.percentage = columnNumber(q, 7);
    t.lumsum = columnNumber(q, 8);
    // Only "Y" counts as active; a Null or another letter reads as inactive. The save writes "Y"
    // or "N".
    t.active = columnText(q, 9) == QLatin1String("Y");
    QSqlQuery f(m_db);
    // The order comes from TEST_FormatSrNo, which save numbers from 1, so the first name read is
    // the one TESTDET also carries.
    if (Result<> o =
            execBound(f,
                      QStringLiteral("SELECT TEST_FieldName FROM TEST_Format_DET WHERE TEST_TestMasterID = ? "
                                     "ORDER BY TEST_FormatSrNo"),
                      {testId});
        !o)
        return R(o);
    const Result<> read = forEachRow(f, [&] { t.templates << columnText(f, 0); });
    if (!read)
        return read;
    return R(t);
}

// Writes the TESTMST row, then the field row, then the templates, and commits last. A return
// before the commit leaves the transaction uncommitted. When adding, the key passed in is ignored
// and replaced by a new one.
Result<qint32> RadiologyTestStore::save(const RadiologyTest &t, bool adding, qint32 key)
{
    using R = Result<qint32>;
    const QString doing = QStringLiteral("Saving the radiology test");
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    // The trimmed name serves both the duplicate check and the stored row, so " Chest PA " is
    // stored as "Chest PA".
    const QString name = t.name.trimmed();
    // These ten values follow the column order of both statements below. The INSERT puts the key
    // in front of them and the UPDATE puts it behind, so a new column must be added here and in
    // both SQL texts at the same place.
    const QVariantList values{name,       t.printFormat,
                              t.rate,     t.reportHeading,
                              t.testCost, t.alias,
                              t.type,     t.percentage,
                              t.lumsum,   t.active ? QStringLiteral("Y") : QStringLiteral("N")};
    if (adding) {
        QSqlQuery q(m_db);
        // The stored name is trimmed and compared without letter case: "chest pa" is refused when
        // "Chest PA" exists. Pathology tests (Type 'P') are left out, so one of them may share the
        // name, while a profile may not.
        if (Result<> o =
                execBound(q,
                          QStringLiteral("SELECT COUNT(*) FROM TESTMST WHERE %1 AND Type <> 'P'")
                              .arg(dialectOf(m_db).equalsNoCase(
                                  QStringLiteral("TRIM(COALESCE(TESTMST_Name, ''))"), QStringLiteral("?"))),
                          {name});
            !o)
            return whileDoing(doing, o);
        if (q.next() && q.value(0).toLongLong() > 0)
            return R::refused(duplicateNameMessage());
        // The id is taken inside the transaction that also inserts the row using it.
        const Result<qint32> id =
            NextId(QStringLiteral("TESTMST_CurrentId"), QStringLiteral("TESTMST"), m_db);
        if (!id)
            return whileDoing(doing, id);
        key = id.value();
        QVariantList insert{key};
        insert += values;
        if (Result<> o = execStatement(
                m_db,
                QStringLiteral(
                    "INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, TESTMST_PrintFormat, "
                    "TESTMST_Rate, TESTMST_ReportHeading, TESTMST_TestCost, TESTMST_Alias, Type, "
                    "TESTMST_Percentage, TESTMST_Lumsum, Active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                insert);
            !o)
            return whileDoing(doing, o);
    } else {
        QVariantList update = values;
        update << key;
        QSqlQuery q(m_db);
        if (Result<> o = execBound(
                q,
                QStringLiteral(
                    "UPDATE TESTMST SET TESTMST_Name = ?, TESTMST_PrintFormat = ?, TESTMST_Rate = ?, "
                    "TESTMST_ReportHeading = ?, TESTMST_TestCost = ?, TESTMST_Alias = ?, Type = ?, "
                    "TESTMST_Percentage = ?, TESTMST_Lumsum = ?, Active = ? "
                    "WHERE TESTMST_CurrentId = ?"),
                update);
            !o)
            return whileDoing(doing, o);
        // The WHERE names a single key, so any count but 1 means that the row is gone. Without
        // this check the steps below would add field and template rows for a test that does not
        // exist.
        if (q.numRowsAffected() != 1)
            return R::failed(QStringLiteral("The test no longer exists"));
    }

    // One field row naming the first template. An existing row is kept, with the default text a
    // rich-text result document reads from it.
    const QString first = t.templates.value(0);
    QSqlQuery row(m_db);
    // The row with the lowest field number is the one to keep, and the lower id decides between
    // equal numbers.
    if (Result<> o =
            execBound(row,
                      QStringLiteral("SELECT TESTDET_CurrentId FROM TESTDET WHERE TESTDET_TestMasterID = ? "
                                     "ORDER BY TESTDET_FieldNo, TESTDET_CurrentId LIMIT 1"),
                      {key});
        !o)
        return whileDoing(doing, o);
    if (row.next()) {
        const qint32 kept = columnInt(row, 0);
        // The other field rows go, so that exactly one remains for the test.
        if (Result<> o = execStatement(
                m_db,
                QStringLiteral(
                    "DELETE FROM TESTDET WHERE TESTDET_TestMasterID = ? AND TESTDET_CurrentId <> ?"),
                {key, kept});
            !o)
            return whileDoing(doing, o);
        // Only the number and the name are rewritten. A delete and insert would lose the other
        // columns of the row. With no templates the name becomes empty.
        if (Result<> o =
                execStatement(m_db,
                              QStringLiteral("UPDATE TESTDET SET TESTDET_FieldNo = 1, TESTDET_FieldName = ? "
                                             "WHERE TESTDET_CurrentId = ?"),
                              {first, kept});
            !o)
            return whileDoing(doing, o);
    } else {
        const Result<qint32> id =
            NextId(QStringLiteral("TESTDET_CurrentId"), QStringLiteral("TESTDET"), m_db);
        if (!id)
            return whileDoing(doing, id);
        if (Result<> o = execStatement(
                m_db,
                QStringLiteral(
                    "INSERT INTO TESTDET (TESTDET_CurrentId, TESTDET_TestMasterID, TESTDET_FieldNo, "
                    "TESTDET_FieldName) VALUES (?, ?, 1, ?)"),
                {id.value(), key, first});
            !o)
            return whileDoing(doing, o);
    }

    // The template list is replaced as a whole, so removed and reordered names need no comparison
    // with the old rows. An empty list just leaves none.
    if (Result<> o = execStatement(
            m_db, QStringLiteral("DELETE FROM TEST_Format_DET WHERE TEST_TestMasterID = ?"), {key});
        !o)
        return whileDoing(doing, o);
    // Numbers start at 1: templates {"a.docx", "b.docx"} become rows 1 and 2, the order in which
    // fetch returns them.
    for (int i = 0; i < t.templates.size(); ++i)
        if (Result<> o = execStatement(
                m_db,
                QStringLiteral(
                    "INSERT INTO TEST_Format_DET (TEST_TestMasterID, TEST_FormatSrNo, TEST_FieldName) "
                    "VALUES (?, ?, ?)"),
                {key, i + 1, t.templates[i]});
            !o)
            return whileDoing(doing, o);
    if (Result<> o = tx.commit(); !o)
        return whileDoing(doing, o);
    return R(key);
}

} // namespace orvane
