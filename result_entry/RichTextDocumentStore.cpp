// Statements of the rich-text result document.
#include "RichTextDocumentStore.h"

#include "core/BoundQuery.h"
#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/DocumentSaves.h"
#include "core/LoginState.h"
#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"
#include "registration/PatientRecords.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orvane {

namespace {

// The header columns both saves write, in the order of headerValues.
const QStringList &headerColumns()
{
    // insertNew and updateExisting both build their SQL from this list and bind by position. A
    // column added, removed or moved here needs the same change in headerValues, or values land in
    // the wrong columns.
    static const QStringList columns{QStringLiteral("DOCHDR_lEmployeeid"),
                                     QStringLiteral("DOCHDR_lPatientId"),
                                     QStringLiteral("DOCHDR_lDoctorId"),
                                     QStringLiteral("DOCHDR_sDescription"),
                                     QStringLiteral("DOCHDR_dDate"),
                                     QStringLiteral("DOCHDR_TestCatID"),
                                     QStringLiteral("DOCHDR_Sex"),
                                     QStringLiteral("DOCHDR_Age"),
                                     QStringLiteral("DOCHDR_Sample"),
                                     QStringLiteral("DOCHDR_Rate"),
                                     QStringLiteral("DOCHDR_bCommission"),
                                     QStringLiteral("Doctorid2"),
                                     QStringLiteral("labno"),
                                     QStringLiteral("WardNo"),
                                     QStringLiteral("HOSPTYPE"),
                                     QStringLiteral("Sample_Date"),
                                     QStringLiteral("MarkComplete")};
    return columns;
}

// Gives one value for each of the columns above. No employee (0) and no centre become Null, while
// a second doctor of 0 is written as 0. The commission flag is stored as 1 or 0, but the
// completion mark as "Y" or "N".
QVariantList headerValues(const RichTextSave &d)
{
    return {d.employeeId == 0 ? QVariant() : QVariant(d.employeeId),
            d.patientId,
            d.doctorId,
            d.description,
            dateValue(d.date),
            d.testId,
            d.sex,
            d.age,
            d.centreId ? QVariant(*d.centreId) : QVariant(),
            d.rate,
            d.commission ? 1 : 0,
            d.doctor2Id,
            d.labNo,
            d.wardNo,
            d.hospType,
            dateValue(d.sampleDate),
            QString(d.markComplete ? QStringLiteral("Y") : QStringLiteral("N"))};
}

} // namespace

QString RichTextDocumentStore::noModeMessage()
{
    return QStringLiteral(
        "This document was opened neither as a new one nor for editing; nothing was saved.");
}

// Reads the catalogue row first and then the default text through formatText with serial number 0.
// A failure of either read fails the whole call, so a test is not returned without its text having
// been looked up.
Result<RichTextTest> RichTextDocumentStore::fetchTest(qint32 testId)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (const Result<> o =
            execBound(q,
                      QStringLiteral("SELECT TESTMST_CurrentId, TESTMST_Name, TESTMST_Rate FROM TESTMST "
                                     "WHERE TESTMST_CurrentId = ?"),
                      {testId});
        !o)
        return o;
    // No row can mean a missing test or a read that broke off. The query's last error tells them
    // apart: with an error the result is failed, without one it is refused.
    if (!q.next())
        return q.lastError().isValid() ? Result<RichTextTest>::failed(failureText(q))
                                       : Result<RichTextTest>::refused(
                                             QStringLiteral("Test %1 is not in the catalogue.").arg(testId));
    RichTextTest t;
    t.testId = q.value(0).toInt();
    t.name = columnText(q, 1);
    t.rate = q.value(2).isNull() ? 0 : q.value(2).toDouble();
    // Releases this statement before formatText runs its own on the same connection.
    q.finish();
    const Result<QString> defaultText = formatText(testId, 0);
    if (!defaultText)
        return defaultText.outcome();
    t.defaultText = defaultText.value();
    return t;
}

// A test without formats gives an empty list and still counts as a success.
Result<QList<RichTextFormat>> RichTextDocumentStore::formats(qint32 testId)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (const Result<> o =
            execBound(q,
                      QStringLiteral("SELECT TEST_FormatSrNo, TEST_FieldName FROM TEST_Format_DET "
                                     "WHERE TEST_TestMasterID = ? ORDER BY TEST_FormatSrNo"),
                      {testId});
        !o)
        return o;
    QList<RichTextFormat> rows;
    const Result<> read = forEachRow(q, [&] { rows.append({q.value(0).toInt(), columnText(q, 1)}); });
    if (!read)
        return read;
    return rows;
}

Result<QString> RichTextDocumentStore::formatText(qint32 testId, qint32 serialNo)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The test's own text is the default of its field with the lowest TESTDET_CurrentId, which
    // need not be the one with the lowest field number. Other serial numbers look up the format of
    // that number within the same test.
    const Result<> o =
        serialNo == 0
            ? execBound(q,
                        QStringLiteral("SELECT TESTDET_sDefault FROM TESTDET WHERE TESTDET_TestMasterID = ? "
                                       "ORDER BY TESTDET_CurrentId LIMIT 1"),
                        {testId})
            : execBound(
                  q,
                  QStringLiteral("SELECT TEST_sDefault FROM TEST_Format_DET WHERE TEST_TestMasterID = ? "
                                 "AND TEST_FormatSrNo = ?"),
                  {testId, serialNo});
    if (!o)
        return o;
    if (q.next())
        return columnText(q, 0);
    // Checked before the empty text is returned, so that a broken read is not taken for a format
    // without text.
    if (q.lastError().isValid())
        return Result<QString>::failed(failureText(q));
    return QString();
}

// The header comes first, since its refusal for a missing document or patient ends the load before
// the text is read.
Result<RichTextDocument> RichTextDocumentStore::fetchDocument(qint32 documentId)
{
    Result<ResultDocumentHeader> header = ResultDocumentStore(m_db).fetchHeader(documentId);
    if (!header)
        return header.outcome();
    RichTextDocument d;
    d.header = std::move(header).value();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (const Result<> o =
            execBound(q,
                      QStringLiteral("SELECT DOCDET_tFieldValue1 FROM DOCDET WHERE DOCDET_lHeaderId = ? "
                                     "ORDER BY DOCDET_lFieldNo LIMIT 1"),
                      {documentId});
        !o)
        return o;
    // The lowest field number is the row that updateExisting writes, so a saved text is found
    // again here. A document without value rows still loads, with empty text.
    if (q.next())
        d.text = columnText(q, 0);
    else if (q.lastError().isValid())
        return Result<RichTextDocument>::failed(failureText(q));
    return d;
}

// Called by save inside its unit of work, so the new id, the header and the value row are
// committed together. It returns the id, which save needs for the count and for its caller.
Result<qint32> RichTextDocumentStore::insertNew(const RichTextSave &d)
{
    const Result<qint32> id = NextId(QStringLiteral("DOCHDR_lDocumentId"), QStringLiteral("DOCHDR"), m_db);
    if (!id)
        return id;
    // Columns and values grow in the same three steps: the id and code, the shared header columns,
    // then those set only at creation. With 2, 17 and 5 entries that makes 24 of each; a column
    // added to one step needs its value in the same step below.
    QStringList columns{QStringLiteral("DOCHDR_lDocumentId"), QStringLiteral("DOCHDR_sDocNo")};
    columns << headerColumns();
    columns << QStringLiteral("NoOfPrintOuts") << QStringLiteral("Userid") << QStringLiteral("CurrentDate")
            << QStringLiteral("Profileid") << QStringLiteral("IsProfile");
    QVariantList values{id.value(), documentCode(Clock::today(), id.value())};
    values << headerValues(d);
    // These five are not in headerColumns, which is why a later update leaves them as they were at
    // creation.
    values << 0 << loginState().gUserName << isoDateTime(Clock::now()) << SingleTestProfileId
           << QStringLiteral("N");
    QStringList marks;
    // One placeholder for each column, so the statement follows the list when a column is added.
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(m_db);
    if (const Result<> o =
            execBound(q,
                      QStringLiteral("INSERT INTO DOCHDR (%1) VALUES (%2)")
                          .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      values);
        !o)
        return o;
    if (const Result<> o =
            execBound(q,
                      QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, "
                                     "DOCDET_lTestCatId, DOCDET_tFieldValue1) VALUES (?, 1, ?, ?)"),
                      {id.value(), d.testId, d.text});
        !o)
        return o;
    return id;
}

// Rewrites the header, then the text, and inserts a value row if there was none to update. It
// relies on the unit of work of save to keep these statements together.
Result<> RichTextDocumentStore::updateExisting(const RichTextSave &d)
{
    QStringList assignments;
    for (const QString &c : headerColumns())
        assignments << c + QStringLiteral(" = ?");
    QVariantList values = headerValues(d);
    // The id goes last because the placeholder of the WHERE clause follows those of the SET list.
    values << d.documentId;
    QSqlQuery q(m_db);
    if (const Result<> o = execBound(q,
                                     QStringLiteral("UPDATE DOCHDR SET %1 WHERE DOCHDR_lDocumentId = ?")
                                         .arg(assignments.join(QStringLiteral(", "))),
                                     values);
        !o)
        return o;
    // Stops when no header row was updated. Without this check the insert at the end could add a
    // value row for a document that no longer exists.
    if (q.numRowsAffected() < 1)
        return Result<>::failed(ResultDocumentStore::documentGoneMessage(d.documentId));
    // The text goes into one row, so that a report over all the document's rows shows it once.
    const QString stored = d.text + QLatin1Char(' ');
    // The document id is bound twice, for the outer condition and for the subquery. With value
    // rows numbered 3, 5 and 8, only row 3 gets the text and the others keep what they hold.
    if (const Result<> o =
            execBound(q,
                      QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue1 = ? WHERE DOCDET_lHeaderId = ? "
                                     "AND DOCDET_lFieldNo = (SELECT MIN(DOCDET_lFieldNo) FROM DOCDET "
                                     "WHERE DOCDET_lHeaderId = ?)"),
                      {stored, d.documentId, d.documentId});
        !o)
        return o;
    if (q.numRowsAffected() > 0)
        return {};
    // A document without any value row would lose its text: it gets the row a new one has.
    return execBound(
        q,
        QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_lTestCatId, "
                       "DOCDET_tFieldValue1) VALUES (?, 1, ?, ?)"),
        {d.documentId, d.testId, stored});
}

// Checks the mode, opens the unit of work, inserts or updates, counts the save and commits, in
// that order. Each failure returns before the commit, so the caller gets an id only for a document
// that was really written.
Result<qint32> RichTextDocumentStore::save(const RichTextSave &d)
{
    if (d.mode != RichTextSave::NewDocument && d.mode != RichTextSave::ExistingDocument)
        return Result<qint32>::refused(noModeMessage());
    UnitOfWork unit(m_db);
    if (!unit.ok())
        return unit.status();
    // An existing document keeps the id it came with; a new one replaces this value with the id
    // from insertNew.
    qint32 id = d.documentId;
    if (d.mode == RichTextSave::NewDocument) {
        const Result<qint32> inserted = insertNew(d);
        if (!inserted)
            return inserted;
        id = inserted.value();
    } else if (const Result<> o = updateExisting(d); !o) {
        return o;
    }
    // Counted on the same connection before the commit, so the count and the document are
    // committed together. A failed count therefore also fails the save.
    if (const Result<> o = countDocumentSaves(m_db, {id}); !o)
        return o;
    if (const Result<> o = unit.commit(); !o)
        return o;
    return id;
}

} // namespace orvane
