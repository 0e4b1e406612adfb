// Statements of result entry.
#include "ResultDocumentStore.h"

#include "clsNode.h"

#include "core/BoundQuery.h"
#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/DocumentSaves.h"
#include "core/LoginState.h"
#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"
#include "registration/PatientBalance.h"
#include "schema/Columns.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orvane {

namespace {

namespace dochdr = schema::dochdr;
namespace docdet = schema::docdet;

// Loads a result document with its header and field values, supplies the choice lists of the entry
// screen, and saves a document back. A save runs in one unit of work: save picks the update or the
// insert path from the node's AddEditFlag, and the header, the DOCDET rows and the save count are
// all written before the commit. Header columns and header values come from two parallel helpers
// that must stay in the same order. Outcomes separate a database failure from a refusal, which
// tells the user that the document or its patient is gone.
QString name(const schema::Column &column)
{
    // The length is passed along, so the column name needs no terminating zero.
    return QString::fromLatin1(column.name.data(), qsizetype(column.name.size()));
}

qint32 number(const QSqlQuery &q, int column)
{
    // A NULL id or flag is read as 0, so callers test against 0 instead of handling NULL.
    return q.value(column).isNull() ? 0 : q.value(column).toInt();
}

// The header columns a save writes, in the order the values are bound.
QList<schema::Column> headerColumns(bool withDocNo)
{
    // headerValues must append its values in exactly this order, 19 of them or 20 with the
    // document number. A column added here without its value there would shift each later value
    // into the wrong column.
    QList<schema::Column> columns;
    if (withDocNo)
        columns.append(dochdr::DOCHDR_sDocNo);
    columns << dochdr::DOCHDR_lEmployeeid << dochdr::DOCHDR_sDescription << dochdr::DOCHDR_lPatientId
            << dochdr::DOCHDR_lDoctorId << dochdr::DOCHDR_dDate << dochdr::DOCHDR_TestCatID
            << dochdr::DOCHDR_Sex << dochdr::DOCHDR_Age << dochdr::DOCHDR_Sample << dochdr::DOCHDR_Rate
            << dochdr::DOCHDR_bCommission << dochdr::MarkComplete << dochdr::Doctorid2 << dochdr::labno
            << dochdr::WardNo << dochdr::HOSPTYPE << dochdr::Sample_Date << dochdr::Userid
            << dochdr::CurrentDate;
    return columns;
}

QVariantList headerValues(const clsNode &node, bool withDocNo)
{
    QVariantList values;
    if (withDocNo)
        values << node.Docno;
    // The centre is kept as text in the node. " 12 " is stored as 12, while blank or non-numeric
    // text clears the flag and is stored as NULL.
    bool centre = false;
    const int centreId = node.Sample.trimmed().toInt(&centre);
    // Employee 0 stands for none and is stored as NULL; the doctor ids are written as they are, 0
    // included. The last two values stamp the row with the logged-in user and the current time on
    // each save.
    values << (node.Employeeid == 0 ? QVariant() : QVariant(node.Employeeid)) << node.Description
           << node.Patientid << node.Doctorid << dateValue(node.TestDate) << node.TestCatid << node.Sex
           << node.Age << (centre ? QVariant(centreId) : QVariant()) << node.TestRate
           << (node.TestCommissionFlag ? 1 : 0)
           << QString(node.MarkComplete ? QStringLiteral("Y") : QStringLiteral("N")) << node.doc2
           << node.Labno << node.WardNo << node.HospType << dateValue(node.SampleDate)
           << loginState().gUserName << isoDateTime(Clock::now());
    return values;
}

} // namespace

QString ResultDocumentStore::documentGoneMessage(qint32 documentId)
{
    return QStringLiteral("Document %1 does not exist any more.").arg(documentId);
}

QString ResultDocumentStore::patientGoneMessage()
{
    return QStringLiteral("The patient of this document has been deleted; the document can not be opened.");
}

// The left joins keep the header row even when the patient, doctor, employee or profile it points
// to is gone, so each case can be told apart afterwards. Values are read by position, 0 to 26, and
// must follow the select list.
Result<ResultDocumentHeader> ResultDocumentStore::fetchHeader(qint32 documentId)
{
    QSqlQuery q(m_db);
    // The rows are read once from front to back, so Qt need not cache them. This has to be set
    // before the statement is prepared or run.
    q.setForwardOnly(true);
    if (const Result<> o = execBound(
            q,
            QStringLiteral(
                "SELECT H.DOCHDR_lDocumentId, H.DOCHDR_TestCatID, H.DOCHDR_lPatientId, P.PATIENT_id, "
                "P.PATIENT_Name, P.PATIENT_Telno, H.DOCHDR_lDoctorId, D1.DOCTOR_Name, H.DOCHDR_lEmployeeid, "
                "E.EMPLOYEE_Name, H.Doctorid2, D2.DOCTOR_Name, H.DOCHDR_sDescription, H.DOCHDR_Sex, "
                "H.DOCHDR_Age, H.DOCHDR_Sample, H.DOCHDR_Rate, H.labno, H.WardNo, H.HOSPTYPE, "
                "H.DOCHDR_dDate, "
                "H.Sample_Date, H.DOCHDR_bCommission, H.MarkComplete, H.Profileid, PR.TESTMST_Name, "
                "H.DOCHDR_sDocNo "
                "FROM DOCHDR H "
                "LEFT JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
                "LEFT JOIN DOCTOR D1 ON D1.DOCTOR_id = H.DOCHDR_lDoctorId "
                "LEFT JOIN EMPLOYEE E ON E.EMPLOYEE_id = H.DOCHDR_lEmployeeid "
                "LEFT JOIN DOCTOR D2 ON D2.DOCTOR_id = H.Doctorid2 "
                "LEFT JOIN TESTMST PR ON PR.TESTMST_CurrentId = H.Profileid AND H.Profileid > 0 "
                "WHERE H.DOCHDR_lDocumentId = ?"),
            {documentId});
        !o)
        return o;
    if (!q.next()) {
        // No row and no error means that the document was deleted, which is a refusal; a real read
        // error is a failure with the database's own text.
        if (q.lastError().isValid())
            return Result<ResultDocumentHeader>::failed(failureText(q));
        return Result<ResultDocumentHeader>::refused(documentGoneMessage(documentId));
    }
    // Column 3 is the id from the joined PATIENT row and serves only this check. Column 2, the id
    // stored in the header, can still be filled after the patient has been deleted.
    if (q.value(3).isNull())
        return Result<ResultDocumentHeader>::refused(patientGoneMessage());
    ResultDocumentHeader h;
    h.documentId = number(q, 0);
    h.testId = number(q, 1);
    h.patientId = number(q, 2);
    h.patientName = columnText(q, 4);
    h.patientTelno = columnText(q, 5);
    h.doctorId = number(q, 6);
    h.doctorName = columnText(q, 7);
    h.employeeId = number(q, 8);
    h.employeeName = columnText(q, 9);
    h.doctor2Id = number(q, 10);
    h.doctor2Name = columnText(q, 11);
    h.description = columnText(q, 12);
    h.sex = columnText(q, 13);
    h.age = columnText(q, 14);
    // A NULL centre leaves the field at its default, so it is not turned into centre 0 as number()
    // would do.
    if (!q.value(15).isNull())
        h.centreId = q.value(15).toInt();
    h.rate = q.value(16).isNull() ? 0 : q.value(16).toDouble();
    h.labNo = columnText(q, 17);
    h.wardNo = columnText(q, 18);
    h.hospType = columnText(q, 19);
    h.date = dateOf(q.value(20));
    h.sampleDate = dateOf(q.value(21));
    h.commission = number(q, 22) != 0;
    // Only an exact "Y" counts as complete; NULL, "N" and other text read as not complete.
    h.markComplete = columnText(q, 23) == QLatin1String("Y");
    h.profileId = number(q, 24);
    // The join matches profile ids above 0 only, so a document with 0 or -1 there has no profile
    // name to read.
    if (h.profileId > 0)
        h.profileName = columnText(q, 25);
    h.docNo = columnText(q, 26);
    return h;
}

Result<QMap<int, QString>> ResultDocumentStore::fetchValues(qint32 documentId)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (const Result<> o = execBound(q,
                                     QStringLiteral("SELECT DOCDET_lFieldNo, DOCDET_tFieldValue FROM DOCDET "
                                                    "WHERE DOCDET_lHeaderId = ? ORDER BY DOCDET_lFieldNo"),
                                     {documentId});
        !o)
        return o;
    // Keyed by field number: if a document held two rows for one field, the row read later would
    // replace the earlier one.
    QMap<int, QString> values;
    const Result<> read = forEachRow(q, [&] { values.insert(number(q, 0), columnText(q, 1)); });
    if (!read)
        return read;
    return values;
}

Result<qint32> ResultDocumentStore::testOfDocument(qint32 documentId)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (const Result<> o =
            execBound(q, QStringLiteral("SELECT DOCHDR_TestCatID FROM DOCHDR WHERE DOCHDR_lDocumentId = ?"),
                      {documentId});
        !o)
        return o;
    if (!q.next())
        return q.lastError().isValid() ? Result<qint32>::failed(failureText(q))
                                       : Result<qint32>::refused(documentGoneMessage(documentId));
    // A document without a test gives 0, which is a success and differs from the refusal for a
    // missing document.
    return number(q, 0);
}

// Shared by the list methods below. The statement must have no marks and must select the id first
// and the text second; both are returned as text.
Result<ResultDocumentStore::Choices> ResultDocumentStore::choices(const QString &sql)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (const Result<> o = execBound(q, sql, {}); !o)
        return o;
    Choices rows;
    const Result<> read = forEachRow(q, [&] { rows.append({columnText(q, 0), columnText(q, 1)}); });
    if (!read)
        return read;
    return rows;
}

Result<ResultDocumentStore::Choices> ResultDocumentStore::collectionCentres()
{
    // The id breaks ties, so two centres with the same name keep a steady order from one load to
    // the next. The doctor, employee and patient lists do the same.
    return choices(QStringLiteral(
        "SELECT CENTER_id, CENTER_Name FROM COLLECTIONCENTER ORDER BY CENTER_Name, CENTER_id"));
}

Result<ResultDocumentStore::Choices> ResultDocumentStore::doctors()
{
    return choices(
        QStringLiteral("SELECT DOCTOR_id, DOCTOR_Name FROM DOCTOR ORDER BY DOCTOR_Name, DOCTOR_id"));
}

Result<ResultDocumentStore::Choices> ResultDocumentStore::employees()
{
    return choices(QStringLiteral(
        "SELECT EMPLOYEE_id, EMPLOYEE_Name FROM EMPLOYEE ORDER BY EMPLOYEE_Name, EMPLOYEE_id"));
}

Result<ResultDocumentStore::Choices> ResultDocumentStore::patients()
{
    return choices(
        QStringLiteral("SELECT PATIENT_id, PATIENT_Name FROM PATIENT ORDER BY PATIENT_Name, PATIENT_id"));
}

Result<ResultDocumentStore::Choices> ResultDocumentStore::narrations()
{
    // Ordered by id, unlike the lists above, which go by name.
    return choices(QStringLiteral("SELECT NarrationId, NarrationText FROM NARRATIONS ORDER BY NarrationId"));
}

Result<double> ResultDocumentStore::balanceDue(qint32 patientId)
{
    return patientBalanceDue(m_db, patientId);
}

// Adds an empty row for each field of the test that the document lacks. With test fields 1, 2 and
// 3 and rows for 1 and 3, only field 2 is added, and a second run adds nothing. DISTINCT keeps a
// field number that is repeated in TESTDET from giving two rows. The ids are bound in the order
// document, test, test, document.
Result<> ResultDocumentStore::addMissingRows(qint32 documentId, qint32 testId)
{
    QSqlQuery q(m_db);
    return execBound(
        q,
        QStringLiteral("INSERT INTO DOCDET (%1, %2, %3, %4, %5) "
                       "SELECT DISTINCT CAST(? AS INTEGER), T.TESTDET_FieldNo, '', CAST(? AS INTEGER), '' "
                       "FROM TESTDET T "
                       "WHERE T.TESTDET_TestMasterID = ? AND NOT EXISTS (SELECT 1 FROM DOCDET D "
                       "WHERE D.DOCDET_lHeaderId = ? AND D.DOCDET_lFieldNo = T.TESTDET_FieldNo)")
            .arg(name(docdet::DOCDET_lHeaderId), name(docdet::DOCDET_lFieldNo),
                 name(docdet::DOCDET_tFieldValue), name(docdet::DOCDET_lTestCatId),
                 name(docdet::DOCDET_tFieldValue1)),
        {documentId, testId, testId, documentId});
}

namespace {
// What a failed save says it was doing; a document deleted meanwhile is told as it stands.
QString savingTheResults()
{
    return QStringLiteral("Saving the results");
}
} // namespace

Result<> ResultDocumentStore::updateExisting(const clsNode &node)
{
    // With an empty document number the column is left out of the update, so the stored number
    // survives the save.
    const bool withDocNo = !node.Docno.isEmpty();
    QStringList assignments;
    for (const schema::Column &c : headerColumns(withDocNo))
        assignments << name(c) + QStringLiteral(" = ?");
    QVariantList values = headerValues(node, withDocNo);
    // The document id goes last because its mark stands in the WHERE clause, after all the
    // assignments.
    values << node.DocumentId;
    QSqlQuery q(m_db);
    if (const Result<> o =
            execBound(q,
                      QStringLiteral("UPDATE DOCHDR SET %1 WHERE %2 = ?")
                          .arg(assignments.join(QStringLiteral(", ")), name(dochdr::DOCHDR_lDocumentId)),
                      values);
        !o)
        return whileDoing(savingTheResults(), o);
    // An update that touches no row raises no SQL error, so the count is what reveals a document
    // deleted in the meantime.
    if (q.numRowsAffected() < 1)
        return Result<>::failed(documentGoneMessage(node.DocumentId));
    return {};
}

Result<qint32> ResultDocumentStore::insertNew(const clsNode &node)
{
    // The id is taken on the same connection as the insert, so both belong to the unit of work
    // that save has opened.
    const Result<qint32> id = NextId(name(dochdr::DOCHDR_lDocumentId), QStringLiteral("DOCHDR"), m_db);
    if (!id)
        return id;
    QStringList columns{name(dochdr::DOCHDR_lDocumentId)};
    QStringList marks{QStringLiteral("?")};
    // A new row always gets the document number column, even when it is empty. The marks grow with
    // the columns, and the id leads both the columns and the values.
    for (const schema::Column &c : headerColumns(true)) {
        columns << name(c);
        marks << QStringLiteral("?");
    }
    QVariantList values{id.value()};
    values << headerValues(node, true);
    QSqlQuery q(m_db);
    if (const Result<> o =
            execBound(q,
                      QStringLiteral("INSERT INTO DOCHDR (%1) VALUES (%2)")
                          .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      values);
        !o)
        return o;
    return id;
}

Result<> ResultDocumentStore::writeValues(qint32 documentId, const clsNode &node)
{
    // Prepared once and run for each field, so the loop only binds new values.
    QSqlQuery update(m_db);
    if (Result<> o =
            prepareBound(update, QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue = ? "
                                                "WHERE DOCDET_lHeaderId = ? AND DOCDET_lFieldNo = ?"));
        !o)
        return o;
    QSqlQuery insert(m_db);
    // The insert is prepared at the first field without a row; a document whose rows are all
    // present never needs it.
    bool insertPrepared = false;
    for (const clsField &f : node.Fields) {
        if (Result<> o = runBound(update, {f.FieldValue, documentId, f.Fieldno}); !o)
            return o;
        // A touched row means that the value is stored. For a field number that comes twice in the
        // node, the second pass finds the row of the first and overwrites its value.
        if (update.numRowsAffected() > 0)
            continue;
        // A field the document has no row for: its row is added with the value.
        if (!insertPrepared) {
            if (Result<> o = prepareBound(
                    insert, QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, "
                                           "DOCDET_tFieldValue, DOCDET_lTestCatId, "
                                           "DOCDET_tFieldValue1) VALUES (?, ?, ?, ?, '')"));
                !o)
                return o;
            insertPrepared = true;
        }
        if (Result<> o = runBound(insert, {documentId, f.Fieldno, f.FieldValue, node.TestCatid}); !o)
            return o;
    }
    return {};
}

// Takes the node by reference because a new document gets its id and flag back through it.
Result<> ResultDocumentStore::save(clsNode &node)
{
    // Any other flag means there is nothing to save: it returns success without opening a unit of
    // work.
    if (node.AddEditFlag != clsNode::NewDocument && node.AddEditFlag != clsNode::ExistingDocument)
        return {};
    const QString doing = savingTheResults();
    UnitOfWork unit(m_db);
    if (!unit.ok())
        return whileDoing(doing, unit.status());
    qint32 documentId = node.DocumentId;
    if (node.AddEditFlag == clsNode::ExistingDocument) {
        // Rows are completed first here, so writeValues finds a row for each field the test
        // defines and can update it.
        if (const Result<> o = addMissingRows(documentId, node.TestCatid); !o)
            return whileDoing(doing, o);
        // Returned without whileDoing, because updateExisting has already worded its failures, and
        // the message about a deleted document is to stand alone.
        if (const Result<> o = updateExisting(node); !o)
            return o;
        if (const Result<> o = writeValues(documentId, node); !o)
            return whileDoing(doing, o);
    } else {
        const Result<qint32> id = insertNew(node);
        if (!id)
            return whileDoing(doing, id.outcome());
        documentId = id.value();
        // The order is reversed for a new document: its values are inserted first, then blank rows
        // fill the rest. If the test has fields 1, 2 and 3 and the node holds 1 and 2, field 3 is
        // added empty.
        if (const Result<> o = writeValues(documentId, node); !o)
            return whileDoing(doing, o);
        if (const Result<> o = addMissingRows(documentId, node.TestCatid); !o)
            return whileDoing(doing, o);
    }
    // Counted before the commit, so the count and the document are kept or lost together.
    if (const Result<> o = countDocumentSaves(m_db, {documentId}); !o)
        return whileDoing(doing, o);
    if (const Result<> o = unit.commit(); !o)
        return whileDoing(doing, o);
    // The node changes only after the commit. A failed save leaves it flagged as new with its old
    // id, so saving again takes the insert path; after a success the next save updates this
    // document instead of adding a second one.
    node.AddEditFlag = clsNode::ExistingDocument;
    node.DocumentId = documentId;
    return {};
}

} // namespace orvane
