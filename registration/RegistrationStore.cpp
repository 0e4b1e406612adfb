// The registration save and load: every statement prepared once per action, every value bound.
#include "RegistrationStore.h"

#include "core/BoundQuery.h"
#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/ListRows.h"
#include "core/LoginState.h"
#include "core/NumberSeries.h"
#include "core/SqlDialect.h"
#include "core/StatementBatch.h"
#include "core/UnitOfWork.h"
#include "schema/Columns.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <span>

namespace orvane {

namespace {

using SaveResult = Result<SavePatientOutcome>;

// The 29 columns after the key, as the save writes them, in the table's order.
QVariantList patientValues(const PatientRecord &p, const QString &userName, const QString &now)
{
    // patientStatement pairs these values with the columns by position alone, so a value added,
    // dropped or moved here must match schema::patient::all. The last two are the user and the
    // moment of this save; the userid and CurrentDate that the record itself carries are not
    // written.
    return {p.PATIENT_Name,
            p.PATIENT_Address1,
            p.PATIENT_Address2,
            p.PATIENT_Age,
            p.PATIENT_SampleCollected,
            p.PATIENT_City,
            p.PATIENT_Country,
            p.PATIENT_State,
            p.PATIENT_Pincode,
            p.PATIENT_Region,
            p.PATIENT_Telno,
            p.PATIENT_Gender,
            dateValue(p.PATIENT_Date),
            dateValue(p.Sample_Date),
            p.PATIENT_Doctorid,
            p.PATIENT_Companyid,
            p.Doctorid2,
            p.labno,
            p.Wardno,
            p.HospType,
            p.blnCommission ? QStringLiteral("Y") : QStringLiteral("N"),
            p.TotalAmount,
            p.EmergencyCharges,
            p.EmergencyChargesPecent,
            p.Discount,
            p.PATIENT_AmountPaid,
            p.Remarks,
            userName,
            now};
}

// FetchPatient selects the same number of columns, so this is also the index of the first value
// after them in its row.
constexpr int PatientWrittenColumns = 30; // PATIENT_id .. CurrentDate; PATIENTno is not the save's

// A stored single test or profile header of the patient being edited. Members of a profile are not
// read into this type; they are reached through their header's test id.
struct StoredDocument
{
    qint32 documentId = 0;
    qint32 testId = 0;
    qint32 profileId = 0;
};

// The ids as the values of an IN list.
QVariantList idValues(const QList<qint32> &ids)
{
    QVariantList values;
    values.reserve(ids.size());
    for (const qint32 id : ids)
        values << id;
    return values;
}

// One result field of a test: its number and the default text a new document is seeded with.
struct Field
{
    qint32 number = 0;
    QString defaultValue;
};

// One save. A server answers each request in a round trip, so the statements that need none of one
// another's answers go together: after the begin, the reads (the keys and the lab number worked out in
// one statement), then every write with the commit.
class SaveRun
{
public:
    // The request is kept by reference and must outlive the run.
    SaveRun(QSqlDatabase db, const SavePatientRequest &request) : m_db(db), m_request(request) {}

    SaveResult execute();

private:
    // Edit: the stored lab number (none when empty) and the stored single tests and profile headers.
    Result<std::optional<qint32>> readStored(QList<StoredDocument> *documents);
    Result<SqlPart> numbersSql(SavePatientOutcome &out, bool add, const std::optional<qint32> &storedLabNo,
                               bool documents);
    void takeNumbers(const QVariantList &row, bool add, SavePatientOutcome &out);
    SqlPart patientStatement(bool add) const;
    // Sets the two indexes only for the reads it adds; an index left at -1 tells takeItemParts
    // that there is nothing to take.
    void addItemReads(StatementBatch &batch, const QList<TestListRow> &toInsert, int *members, int *fields);
    void takeItemParts(const StatementBatch &batch, int members, int fields);
    SqlPart paymentStatement() const;
    Result<QList<RemovedDocument>> documentsHoldingResults(const QList<StoredDocument> &removed);
    void addRemovals(StatementBatch &batch, const QList<StoredDocument> &removed) const;
    void addKeptUpdate(StatementBatch &batch, const QList<TestListRow> &kept) const;
    void insertItem(const TestListRow &row, QList<qint32> *inserted);
    void insertDocument(qint32 id, qint32 codeId, qint32 testId, double rate, qint32 profileId, bool seed,
                        const QString &letter, bool member);

    QSqlDatabase m_db;
    const SavePatientRequest &m_request;
    // A copy, because takeNumbers writes the final id and lab number into it while the request
    // stays as it was given.
    PatientRecord m_patient;
    // Known from the request for an edit; for an add it stays 0 until takeNumbers has read the new
    // key.
    qint32 m_patientId = 0;
    // The id the next new document gets. Each document takes it and raises it by one.
    qint32 m_nextId = 0;
    QString m_now;
    // The registration's dates as stored, worked out once for all its documents.
    QVariant m_patientDate;
    QVariant m_sampleDate;
    // The day of the save, used for the document codes; the documents' own date is the
    // registration date.
    QDate m_today;
    QString m_userName;
    // What the ordered items need, read once for the whole save.
    QHash<qint32, QList<std::pair<qint32, QString>>> m_members;
    // Keyed by test id, for single tests and profile members alike, while m_members is keyed by
    // the profile's test id.
    QHash<qint32, QList<Field>> m_fields;
    // The new documents and their result rows.
    QList<QVariantList> m_headerRows;
    // Each entry of both lists holds one value per column in the order of the table's full column
    // list, because addRows is given that list.
    QList<QVariantList> m_fieldRows;
};

// Saves the registration in one transaction. An edit first compares the stored documents with the
// ordered items and stops with a question when an unconfirmed removal would lose results. Then one
// batch of reads gives the keys, the lab number and the parts of the new items, the new rows are
// built in memory, and a second batch writes everything with the commit. The order matters: the
// rows need the numbers, and the numbers depend on what the edit keeps.
SaveResult SaveRun::execute()
{
    const bool add = m_request.AddEditFlag == EditMode::Add;
    m_patient = m_request.patient;
    // Both refusals come before the transaction begins, so there is nothing to undo.
    if (!m_patient.PATIENT_Date.isValid())
        return SaveResult::refused(QStringLiteral("The registration date is not a valid date."));
    if (!add && m_request.lngPatientId <= 0)
        return SaveResult::refused(QStringLiteral("No stored registration is open for editing."));
    // The clock is read once, so that every row of the save carries the same moment and the day
    // cannot change halfway through.
    const QDateTime moment = Clock::now();
    m_now = isoDateTime(moment);
    m_today = moment.date();
    m_patientDate = dateValue(m_patient.PATIENT_Date);
    m_sampleDate = dateValue(m_patient.Sample_Date);
    m_userName = m_request.userName;

    // The transaction begins before the first read, so the ids and the lab number are worked out
    // in the same transaction that writes them.
    UnitOfWork unit(m_db);
    if (!unit.ok())
        return SaveResult::failed(unit.message());

    SavePatientOutcome out;
    std::optional<qint32> storedLabNo;
    // An edit first finds what it would remove, so that a refusal has written nothing.
    QList<StoredDocument> kept;
    QList<StoredDocument> removed;
    if (!add) {
        m_patientId = m_request.lngPatientId;
        out.patientId = m_patientId;
        QList<StoredDocument> stored;
        const auto labno = readStored(&stored);
        if (!labno)
            return SaveResult::failed(labno.message());
        storedLabNo = labno.value();
        // Stored documents and grid rows are matched by test id alone. With 5, 8 and 9 stored and
        // 5, 9 and 12 ticked, 5 and 9 are kept, 8 is removed and 12 is inserted.
        QSet<qint32> ordered;
        for (const TestListRow &row : m_request.grdTestList)
            ordered.insert(row.testId);
        for (const StoredDocument &d : std::as_const(stored))
            (ordered.contains(d.testId) ? kept : removed).append(d);
        const auto holding = documentsHoldingResults(removed);
        if (!holding)
            return SaveResult::failed(holding.message());
        // The confirmation names document ids, not a general yes. If another removed document has
        // received results since the question was put, its id is missing here and the question is
        // asked again.
        const QSet<qint32> confirmed(m_request.confirmedRemovals.cbegin(),
                                     m_request.confirmedRemovals.cend());
        bool allConfirmed = true;
        for (const RemovedDocument &d : holding.value())
            allConfirmed = allConfirmed && confirmed.contains(d.documentId);
        if (!allConfirmed) {
            // Ends the transaction before the user is asked. The outcome goes back as a success
            // whose toConfirm list is filled; the caller can repeat the save with those ids in
            // confirmedRemovals.
            unit.rollback();
            out.toConfirm = holding.value();
            return out;
        }
    }

    // Empty for an add, so that every row of the grid goes to toInsert.
    QSet<qint32> keptTests;
    for (const StoredDocument &d : std::as_const(kept))
        keptTests.insert(d.testId);
    QList<TestListRow> keptRows;
    QList<TestListRow> toInsert;
    QSet<qint32> done;
    for (const TestListRow &row : m_request.grdTestList) {
        if (done.contains(row.testId))
            continue; // an item is ordered once
        done.insert(row.testId);
        (keptTests.contains(row.testId) ? keptRows : toInsert).append(row);
    }

    // What the rows need, read together: the keys, the lab number, the new items' members and fields.
    StatementBatch reads(m_db);
    // Without new items no document key is asked for; the row then has two columns instead of
    // three.
    const Result<SqlPart> numbers = numbersSql(out, add, storedLabNo, !toInsert.isEmpty());
    if (!numbers)
        return SaveResult(numbers.outcome());
    const int numbersRow = reads.add(numbers.value());
    int members = -1;
    int fields = -1;
    if (!toInsert.isEmpty())
        addItemReads(reads, toInsert, &members, &fields);
    if (Result<> o = reads.run(); !o)
        return SaveResult(o);
    // Both must come before insertItem, which uses the patient id, the lab number, the first
    // document id and the members and fields they store.
    takeNumbers(reads.rows(numbersRow).value(0), add, out);
    takeItemParts(reads, members, fields);
    for (const TestListRow &row : std::as_const(toInsert))
        insertItem(row, &out.insertedDocuments);

    // Everything it writes, with the commit.
    StatementBatch writes(m_db);
    // Built only now, because the statement copies the patient id and the lab number that
    // takeNumbers has filled in.
    writes.add(patientStatement(add));
    writes.add(paymentStatement());
    addKeptUpdate(writes, keptRows);
    writes.addRows(schema::dochdr::table, schema::dochdr::all, m_headerRows);
    writes.addRows(schema::docdet::table, schema::docdet::all, m_fieldRows);
    // After the new documents have their ids, which the removed ones thus never give again.
    addRemovals(writes, removed);
    // The writes run together with the commit, so success here means that all of them are stored.
    if (Result<> o = unit.commit(writes); !o)
        return SaveResult(o);
    out.saved = true;
    // Set only after the commit, so a refused or failed save leaves the last patient as it was.
    gLastPatientId = m_patientId;
    return out;
}

// Gets the lab number and the documents with one query. The LEFT JOIN gives a patient without
// documents one row with a null document id, which is how such a patient is told from one that is
// gone. For that the test on Profileid must stay in the ON clause: in the WHERE it would drop that
// row. It also leaves out the profile members, whose Profileid is 1 or more.
Result<std::optional<qint32>> SaveRun::readStored(QList<StoredDocument> *documents)
{
    // The documents whatever their date: a changed registration date must find the documents it keeps.
    using R = Result<std::optional<qint32>>;
    QSqlQuery q(m_db);
    if (Result<> o =
            readBound(q,
                      QStringLiteral("SELECT P.labno, H.DOCHDR_lDocumentId, H.DOCHDR_TestCatID, H.Profileid "
                                     "FROM PATIENT P LEFT JOIN DOCHDR H ON H.DOCHDR_lPatientId = "
                                     "P.PATIENT_id AND H.Profileid < 1 WHERE P.PATIENT_id = ? "
                                     "ORDER BY H.DOCHDR_lDocumentId"),
                      {m_patientId});
        !o)
        return R(o);
    bool found = false;
    std::optional<qint32> labno;
    const Result<> read = forEachRow(q, [&] {
        found = true;
        // Each row repeats the patient's number. A null one stays empty rather than 0, so that
        // numbersSql does not take it for a number the edit keeps.
        labno = q.isNull(0) ? std::optional<qint32>() : q.value(0).toInt();
        if (!q.isNull(1))
            documents->append({q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
    });
    if (!read)
        return R(read);
    // No row at all means that the patient was deleted after the screen loaded it; going on would
    // update nothing and store documents without a patient.
    if (!found)
        return R::failed(QStringLiteral("The registration being edited is no longer stored (patient id %1).")
                             .arg(m_patientId));
    return labno;
}

// Builds one SELECT without a FROM, whose columns takeNumbers reads by position: patient id, lab
// number, then the first document id if new documents are to come. The work is left to the
// database so that one round trip answers everything. A failed part ends the build and is passed
// on.
Result<SqlPart> SaveRun::numbersSql(SavePatientOutcome &out, bool add,
                                    const std::optional<qint32> &storedLabNo, bool documents)
{
    // One row: the patient's key (an add's next one), the lab number, the first new document's key.
    SqlPart part;
    QStringList columns;
    // Adds a column's text and its values together, which keeps the bound values in the order of
    // the marks.
    auto take = [&](const SqlPart &column) {
        columns << column.sql;
        part.values << column.values;
    };
    if (add) {
        const Result<SqlPart> id = nextIdSql(QStringLiteral("PATIENT_id"), QStringLiteral("PATIENT"), m_db);
        if (!id)
            return id;
        take(id.value());
    } else {
        // An edit knows its id, but selects it all the same so that the columns after it keep
        // their places.
        take({QStringLiteral("?"), {m_patientId}});
    }
    // The asked number unless another patient of its period has it meanwhile: then the next one.
    out.requestedLabNo = m_patient.labno;
    // Provisional; takeNumbers overwrites it with the number the database chose.
    out.labno = m_patient.labno;
    // An add has no stored number and therefore goes on to the check below.
    if (storedLabNo && *storedLabNo == m_patient.labno) {
        // An edit that keeps its number is left alone, even where older rows share it.
        take({QStringLiteral("?"), {m_patient.labno}});
    } else {
        // The request's own series comes first; a blank one falls back to the series of the login.
        QString series = m_request.labNoSeries;
        if (series.trimmed().isEmpty())
            series = loginState().gLabNoSeries;
        // The window follows from the registration date, so the same lab number in another period
        // of the series is no clash.
        const auto window = seriesWindow(series, m_patient.PATIENT_Date);
        if (!window)
            return Result<SqlPart>::failed(window.message());
        const Result<SqlPart> next = nextLabNoSql(window.value(), m_db);
        if (!next)
            return next;
        // Asked for 17, the CASE gives 17 while it is free in the window, or the series' next
        // number, say 43, once another patient has it. The end is the day after the window's last
        // day, so rows with a time on that last day count.
        SqlPart labNo{
            QStringLiteral(
                "CASE WHEN EXISTS (SELECT 1 FROM PATIENT WHERE labno = ? AND PATIENT_Date >= ? AND "
                "PATIENT_Date < ?%1) THEN %2 ELSE ? END")
                .arg(add ? QString() : QStringLiteral(" AND PATIENT_id <> ?"), next.value().sql),
            {m_patient.labno, dayStart(window.value().first), dayStart(window.value().last.addDays(1))}};
        // The extra mark stands inside the EXISTS, so its value must come before those of the next
        // number. It leaves out the patient's own row, which would otherwise count as a clash when
        // the edit keeps a number that is its own.
        if (!add)
            labNo.values << m_patientId;
        labNo.values << next.value().values << m_patient.labno;
        take(labNo);
    }
    if (documents) {
        const Result<SqlPart> first =
            nextIdSql(QStringLiteral("DOCHDR_lDocumentId"), QStringLiteral("DOCHDR"), m_db);
        if (!first)
            return first;
        take(first.value());
    }
    part.sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));
    return part;
}

// Copies the answers of numbersSql into the record, the counter and the outcome. Without a third
// column m_nextId becomes 0, which does no harm because no document is then inserted.
void SaveRun::takeNumbers(const QVariantList &row, bool add, SavePatientOutcome &out)
{
    if (add)
        m_patientId = row.value(0).toInt();
    m_patient.PATIENT_id = m_patientId;
    m_patient.labno = row.value(1).toInt();
    m_nextId = row.value(2).toInt();
    out.patientId = m_patientId;
    out.labno = m_patient.labno;
    // True when 17 was asked for and 43 given, for instance; labNoReplacedMessage words that case.
    out.labNoReplaced = m_patient.labno != out.requestedLabNo;
}

// Writes the same columns for an add and an edit, so both take their values from patientValues.
// Needs the numbers from takeNumbers.
SqlPart SaveRun::patientStatement(bool add) const
{
    // The key and the 29 columns after it, as the screen gave them with the numbers worked out.
    namespace pc = schema::patient;
    const std::span<const schema::Column> written = std::span(pc::all).first(PatientWrittenColumns);
    SqlPart statement{QString(), patientValues(m_patient, m_userName, m_now)};
    if (add) {
        // The insert lists the key first, so its value goes in front of the others.
        statement.values.prepend(m_patientId);
        statement.sql = schema::insertStatement(pc::table, written, 1);
        return statement;
    }
    QStringList assignments;
    // The key is skipped in the SET list; its value goes last instead, where the WHERE has its
    // mark.
    for (const QString &name : schema::columnNames(written.subspan(1)))
        assignments << name + QStringLiteral(" = ?");
    statement.sql = QStringLiteral("UPDATE PATIENT SET %1 WHERE PATIENT_id = ?")
                        .arg(assignments.join(QStringLiteral(", ")));
    statement.values << m_patientId;
    return statement;
}

// Adds at most two reads for all new items together, however many there are, and hands back their
// places in the batch. Needs at least one row in toInsert: without one the fields query would have
// an empty WHERE.
void SaveRun::addItemReads(StatementBatch &batch, const QList<TestListRow> &toInsert, int *members,
                           int *fields)
{
    // The members of every new profile and the fields of every new test and member, one statement each.
    QVariantList profiles;
    QVariantList tests;
    // Type "R" marks a profile; every other letter is a test with fields of its own.
    for (const TestListRow &row : toInsert)
        (row.type == QLatin1String("R") ? profiles : tests).append(row.testId);
    // Shared by the members query and the subquery of the fields query, so that both see the same
    // members. Each use brings its own marks and needs the profile ids bound again.
    const QString memberJoin =
        QStringLiteral("FROM PROFDET A JOIN TESTMST B ON A.Testid = B.TESTMST_CurrentId "
                       "WHERE A.ProfileId IN (%1)")
            .arg(bindMarks(profiles.size()));
    if (!profiles.isEmpty())
        // The members in the order the profile was given them.
        *members =
            batch.add(QStringLiteral("SELECT A.ProfileId, A.Testid, B.Type %1 ORDER BY A.ProfileId, %2")
                          .arg(memberJoin, dialectOf(m_db).insertionOrder(QStringLiteral("A"))),
                      profiles);
    // Conditions and values grow side by side. Two tests and one profile give "IN (?, ?) OR ... IN
    // (SELECT ... IN (?))" with the two test ids first and the profile id after them.
    QStringList which;
    QVariantList values;
    if (!tests.isEmpty()) {
        which << QStringLiteral("TESTDET_TestMasterID IN (%1)").arg(bindMarks(tests.size()));
        values << tests;
    }
    if (!profiles.isEmpty()) {
        which << QStringLiteral("TESTDET_TestMasterID IN (SELECT A.Testid %1)").arg(memberJoin);
        values << profiles;
    }
    *fields = batch.add(
        QStringLiteral("SELECT TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_sDefault FROM TESTDET "
                       "WHERE %1 ORDER BY TESTDET_TestMasterID, TESTDET_CurrentId")
            .arg(which.join(QStringLiteral(" OR "))),
        values);
}

// Groups the rows by profile and by test. Appending keeps the order of the queries, and that order
// decides the ids of the members and the sequence of the field rows.
void SaveRun::takeItemParts(const StatementBatch &batch, int members, int fields)
{
    if (members >= 0)
        for (const QVariantList &row : batch.rows(members))
            m_members[row.value(0).toInt()].append({row.value(1).toInt(), row.value(2).toString()});
    if (fields >= 0)
        for (const QVariantList &row : batch.rows(fields))
            m_fields[row.value(0).toInt()].append({row.value(1).toInt(), row.value(2).toString()});
}

// Updates or inserts with one statement, without reading first. For a patient with payments 12 and
// 30, Min gives 12, the key conflicts and row 12 is updated while 30 stays. For a patient without
// payments, Min gives null, nothing conflicts and a row is added. The patient id is bound twice,
// for the subquery and for the new row.
SqlPart SaveRun::paymentStatement() const
{
    // The registration payment is the patient's first row (lowest id); later payments and refunds
    // stay. Without one, the database gives the new row its key.
    return {QStringLiteral(
                "INSERT INTO AMOUNTPAID (Paymentid, Patientid, PayDate, AmountPaid, userid, CurrentDate) "
                "VALUES ((SELECT Min(Paymentid) FROM AMOUNTPAID WHERE Patientid = ?), ?, ?, ?, ?, ?) "
                "ON CONFLICT (Paymentid) DO UPDATE SET PayDate = excluded.PayDate, "
                "AmountPaid = excluded.AmountPaid, userid = excluded.userid, "
                "CurrentDate = excluded.CurrentDate"),
            {m_patientId, m_patientId, dateValue(m_patient.PATIENT_Date), m_patient.PATIENT_AmountPaid,
             m_userName, m_now}};
}

// The removed documents and, for a removed profile header, its members: "(DOCHDR_lDocumentId IN (...)
// OR Profileid IN (...))" with its values.
SqlPart removedDocumentsCondition(const QList<StoredDocument> &removed, const QString &alias)
{
    // Both callers return early for an empty list, so the IN list has at least one mark. They must
    // also restrict the patient themselves, because a Profileid is shared by the documents of
    // every patient who had that profile.
    QList<qint32> ids;
    QList<qint32> profiles;
    for (const StoredDocument &d : removed) {
        ids << d.documentId;
        // The members carry the profile's test id as their Profileid. Removing header document 40
        // of profile 7 gives "(DOCHDR_lDocumentId IN (?) OR Profileid IN (?))" with 40 and 7.
        if (d.profileId == ProfileHeaderProfileId)
            profiles << d.testId;
    }
    SqlPart part{QStringLiteral("(%1DOCHDR_lDocumentId IN (%2)").arg(alias, bindMarks(ids.size())),
                 idValues(ids)};
    if (!profiles.isEmpty()) {
        part.sql += QStringLiteral(" OR %1Profileid IN (%2)").arg(alias, bindMarks(profiles.size()));
        part.values << idValues(profiles);
    }
    part.sql += QLatin1Char(')');
    return part;
}

// Finds which of the documents to be removed hold something worth a question: results, the
// complete mark or a print. Members of a removed profile are examined too, so the list can name
// documents that are not in the argument.
Result<QList<RemovedDocument>> SaveRun::documentsHoldingResults(const QList<StoredDocument> &removed)
{
    using R = Result<QList<RemovedDocument>>;
    QList<RemovedDocument> list;
    if (removed.isEmpty())
        return list;
    // A value counts when it is more than the default the registration seeded. A profile header holds
    // no results itself but can be complete or printed.
    const SqlPart which = removedDocumentsCondition(removed, QStringLiteral("H."));
    QSqlQuery q(m_db);
    // Values are compared trimmed, and a null counts as empty. With the default "Nil", a stored "
    // Nil " is no result but "Trace" is; a cleared field is none either. The patient id is bound
    // first because its mark stands before those of the condition.
    if (Result<> o = readBound(
            q,
            QStringLiteral(
                "SELECT H.DOCHDR_lDocumentId, H.DOCHDR_TestCatID, COALESCE(T.TESTMST_Name, ''), "
                "COALESCE(PR.TESTMST_Name, ''), H.Profileid <> -1 AND "
                "EXISTS (SELECT 1 FROM DOCDET D LEFT JOIN TESTDET F ON F.TESTDET_TestMasterID = "
                "D.DOCDET_lTestCatId AND F.TESTDET_FieldNo = D.DOCDET_lFieldNo "
                "WHERE D.DOCDET_lHeaderId = H.DOCHDR_lDocumentId AND ("
                "(TRIM(COALESCE(D.DOCDET_tFieldValue, '')) <> '' AND TRIM(COALESCE(D.DOCDET_tFieldValue, "
                "'')) <> TRIM(COALESCE(F.TESTDET_sDefault, ''))) OR "
                "(TRIM(COALESCE(D.DOCDET_tFieldValue1, '')) <> '' AND TRIM(COALESCE(D.DOCDET_tFieldValue1, "
                "'')) <> TRIM(COALESCE(F.TESTDET_sDefault, ''))))), "
                "COALESCE(H.MarkComplete, 'N') = 'Y', COALESCE(H.NoOfPrintOuts, 0) > 0 "
                "FROM DOCHDR H LEFT JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                "LEFT JOIN TESTMST PR ON PR.TESTMST_CurrentId = H.Profileid AND H.Profileid > 0 "
                "WHERE H.DOCHDR_lPatientId = ? AND %1 ORDER BY H.DOCHDR_lDocumentId")
                .arg(which.sql),
            QVariantList{m_patientId} + which.values);
        !o)
        return R(o);
    const Result<> read = forEachRow(q, [&] {
        RemovedDocument r;
        r.documentId = q.value(0).toInt();
        r.testId = q.value(1).toInt();
        r.testName = q.value(2).toString();
        r.profileName = q.value(3).toString();
        r.hasValue = q.value(4).toBool();
        r.complete = q.value(5).toBool();
        r.printed = q.value(6).toBool();
        // Documents that hold nothing are left out and are deleted without a question.
        if (r.hasValue || r.complete || r.printed)
            list.append(r);
    });
    if (!read)
        return read;
    return list;
}

void SaveRun::addRemovals(StatementBatch &batch, const QList<StoredDocument> &removed) const
{
    // The fields first, then the documents: of a profile header its members too.
    if (removed.isEmpty())
        return;
    const SqlPart which = removedDocumentsCondition(removed, QString());
    // Both deletes use the same condition in the same order, so one list of values serves them.
    const QVariantList values = QVariantList{m_patientId} + which.values;
    // The field rows are found through their documents. If the documents went first, the subquery
    // would find none and the field rows would stay behind.
    batch.add(
        QStringLiteral("DELETE FROM DOCDET WHERE DOCDET_lHeaderId IN (SELECT DOCHDR_lDocumentId FROM DOCHDR "
                       "WHERE DOCHDR_lPatientId = ? AND %1)")
            .arg(which.sql),
        values);
    batch.add(QStringLiteral("DELETE FROM DOCHDR WHERE DOCHDR_lPatientId = ? AND %1").arg(which.sql), values);
}

void SaveRun::addKeptUpdate(StatementBatch &batch, const QList<TestListRow> &kept) const
{
    // Kept documents follow the corrected registration: its date, lab number, doctors and the
    // patient's details the documents carry; each ordered item (a single test or a profile header)
    // takes the grid's rate, a kept profile's members keep theirs.
    if (kept.isEmpty())
        return;
    // The order follows the marks of the statement: the ten SET values, a pair for each rate, the
    // patient id, the item ids and last the profile ids.
    QVariantList values{dateValue(m_patient.PATIENT_Date),
                        m_patient.labno,
                        m_patient.PATIENT_Doctorid,
                        m_patient.Doctorid2,
                        m_patient.PATIENT_Gender,
                        m_patient.PATIENT_Age.trimmed(),
                        m_patient.PATIENT_SampleCollected,
                        m_patient.Wardno,
                        m_patient.HospType,
                        dateValue(m_patient.Sample_Date)};
    QStringList rates;
    QList<qint32> items;
    QList<qint32> profiles;
    // Tests 5 at 150 and 9 at 200 give "WHEN ? THEN ? WHEN ? THEN ?" with 5, 150, 9, 200, so one
    // statement sets a different rate on each document.
    for (const TestListRow &row : kept) {
        rates << QStringLiteral("WHEN ? THEN ?");
        values << row.testId << row.rate;
        items << row.testId;
        if (row.type == QLatin1String("R"))
            profiles << row.testId;
    }
    values << m_patientId << idValues(items);
    QString members;
    // Brings the members of kept profiles into the update, so that they get the new date, lab
    // number and doctors as well. Their Profileid is above 0, so the outer CASE leaves their rate
    // alone.
    if (!profiles.isEmpty()) {
        members = QStringLiteral(" OR Profileid IN (%1)").arg(bindMarks(profiles.size()));
        values << idValues(profiles);
    }
    batch.add(
        QStringLiteral("UPDATE DOCHDR SET DOCHDR_dDate = ?, labno = ?, DOCHDR_lDoctorId = ?, Doctorid2 = ?, "
                       "DOCHDR_Sex = ?, DOCHDR_Age = ?, DOCHDR_Sample = ?, WardNo = ?, HOSPTYPE = ?, "
                       "Sample_Date = ?, DOCHDR_Rate = CASE WHEN Profileid < 1 THEN CASE DOCHDR_TestCatID %1 "
                       "ELSE DOCHDR_Rate END ELSE DOCHDR_Rate END WHERE DOCHDR_lPatientId = ? AND "
                       "((Profileid < 1 AND DOCHDR_TestCatID IN (%2))%3)")
            .arg(rates.join(QLatin1Char(' ')), bindMarks(items.size()), members),
        values);
}

// Turns an ordered item into documents with consecutive ids. With m_nextId at 101, a single test
// takes 101; a profile of three members takes 101 for its header and 102 to 104 for the members,
// and leaves 105. All these ids are reported as inserted.
void SaveRun::insertItem(const TestListRow &row, QList<qint32> *inserted)
{
    if (row.type != QLatin1String("R")) {
        const qint32 id = m_nextId++;
        inserted->append(id);
        insertDocument(id, id, row.testId, row.rate, SingleTestProfileId, true, row.type, false);
        return;
    }
    const qint32 header = m_nextId++;
    inserted->append(header);
    // The header carries the rate of the whole profile and gets no field rows, since the results
    // belong to its members.
    insertDocument(header, header, row.testId, row.rate, ProfileHeaderProfileId, false, row.type, false);
    // The members get rate 0, so that the price is not counted twice, and share the header's code.
    // A profile without members stores its header alone.
    for (const auto &[testId, type] : m_members.value(row.testId)) {
        const qint32 id = m_nextId++;
        inserted->append(id);
        insertDocument(id, header, testId, 0, row.testId, true, type, true);
    }
}

// Only collects rows; nothing reaches the database before execute adds the lists to its writes.
// The code is made from codeId, which for a member is the header's id and otherwise the document's
// own.
void SaveRun::insertDocument(qint32 id, qint32 codeId, qint32 testId, double rate, qint32 profileId,
                             bool seed, const QString &letter, bool member)
{
    // The values go by position into schema::dochdr::all, so their order must follow that list.
    // The QVariant made from a type alone is a null integer. The last value is "N" for a single
    // test and "Y" for a profile header or member.
    m_headerRows.append(
        QVariantList{id,
                     documentCode(m_today, codeId),
                     m_patientId,
                     m_patient.PATIENT_Doctorid,
                     QString(),
                     m_patientDate,
                     testId,
                     m_patient.PATIENT_Gender,
                     m_patient.PATIENT_Age.trimmed(),
                     m_patient.PATIENT_SampleCollected,
                     rate,
                     m_patient.blnCommission ? 1 : 0,
                     QVariant(QMetaType::fromType<int>()),
                     0,
                     QStringLiteral("N"),
                     m_patient.Doctorid2,
                     m_patient.labno,
                     m_patient.Wardno,
                     m_patient.HospType,
                     m_sampleDate,
                     m_userName,
                     m_now,
                     profileId,
                     profileId == SingleTestProfileId ? QStringLiteral("N") : QStringLiteral("Y")});
    if (!seed)
        return;
    // Each field of the test gets a row at once, filled by seededValues from the letter, the
    // membership and the default. For a member, testId is the member's own test, not the profile.
    // A test without fields gets no rows.
    for (const Field &f : m_fields.value(testId)) {
        const SeededValues v = seededValues(letter, member, f.defaultValue);
        m_fieldRows.append(QVariantList{id, f.number, v.DOCDET_tFieldValue, testId, v.DOCDET_tFieldValue1});
    }
}

// The place of an ordered item's letter in the screen's lists: P, X, S, H, then profiles.
int groupOf(const QString &type)
{
    static const QStringList order{QStringLiteral("P"), QStringLiteral("X"), QStringLiteral("S"),
                                   QStringLiteral("H"), QStringLiteral("R")};
    // A letter that is not in the list gives -1 and is placed after the profiles, so such an item
    // is still shown.
    const int i = int(order.indexOf(type));
    return i < 0 ? int(order.size()) : i;
}

} // namespace

// Each save gets a SaveRun of its own, because the run gathers ids, members and rows in its fields
// and cannot be used twice.
Result<SavePatientOutcome> RegistrationStore::SavePatient(const SavePatientRequest &request) const
{
    SaveRun run(m_db, request);
    return whileDoing(QStringLiteral("Saving the registration"), run.execute());
}

// Loads a registration as the screen edits it: the patient row with doctor names and payments from
// one query, then the ordered items from a second. An id that is not stored gives an empty
// optional.
Result<std::optional<LoadedRegistration>> RegistrationStore::FetchPatient(qint32 alPatientid) const
{
    using R = Result<std::optional<LoadedRegistration>>;
    namespace pc = schema::patient;
    const std::span<const schema::Column> columns = std::span(pc::all).first(PatientWrittenColumns);
    QStringList select;
    for (const QString &name : schema::columnNames(columns))
        select << QStringLiteral("P.") + name;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The doctors are joined with LEFT JOIN so that a patient without a stored doctor still loads,
    // with an empty name. The payments are summed in a subquery; a join would repeat the patient's
    // row for each payment.
    if (Result<> o = execBound(
            q,
            QStringLiteral("SELECT %1, D1.DOCTOR_Name, D2.DOCTOR_Name, "
                           "(SELECT SUM(AmountPaid) FROM AMOUNTPAID WHERE Patientid = P.PATIENT_id) "
                           "FROM PATIENT P LEFT JOIN DOCTOR D1 ON D1.DOCTOR_id = P.PATIENT_Doctorid "
                           "LEFT JOIN DOCTOR D2 ON D2.DOCTOR_id = P.Doctorid2 AND P.Doctorid2 > 0 "
                           "WHERE P.PATIENT_id = ?")
                .arg(select.join(QStringLiteral(", "))),
            {alPatientid});
        !o)
        return R(o);
    if (!q.next())
        return std::optional<LoadedRegistration>();

    // A column without a value reads as 0 or "" (an invalid date for a date).
    auto text = [&q](const schema::Column &c) { return q.value(c.position).toString(); };
    // A column's position in the table is also its index in the row, because the SELECT lists the
    // table's first 30 columns in order.
    auto integer = [&q](const schema::Column &c) { return q.value(c.position).toInt(); };
    auto number = [&q](const schema::Column &c) { return q.value(c.position).toDouble(); };
    LoadedRegistration l;
    PatientRecord &p = l.patient;
    p.PATIENT_id = integer(pc::PATIENT_id);
    p.PATIENT_Name = text(pc::PATIENT_Name);
    p.PATIENT_Address1 = text(pc::PATIENT_Address1);
    p.PATIENT_Address2 = text(pc::PATIENT_Address2);
    p.PATIENT_Age = text(pc::PATIENT_Age);
    p.PATIENT_SampleCollected = integer(pc::PATIENT_SampleCollected);
    p.PATIENT_City = text(pc::PATIENT_City);
    p.PATIENT_Country = text(pc::PATIENT_Country);
    p.PATIENT_State = text(pc::PATIENT_State);
    p.PATIENT_Pincode = text(pc::PATIENT_Pincode);
    p.PATIENT_Region = text(pc::PATIENT_Region);
    p.PATIENT_Telno = text(pc::PATIENT_Telno);
    p.PATIENT_Gender = text(pc::PATIENT_Gender);
    p.PATIENT_Date = dateOf(q.value(pc::PATIENT_Date.position));
    p.Sample_Date = dateOf(q.value(pc::Sample_Date.position));
    p.PATIENT_Doctorid = integer(pc::PATIENT_Doctorid);
    p.PATIENT_Companyid = integer(pc::PATIENT_Companyid);
    p.Doctorid2 = integer(pc::Doctorid2);
    p.labno = integer(pc::labno);
    p.Wardno = text(pc::Wardno);
    p.HospType = text(pc::HospType);
    p.blnCommission = text(pc::blnCommission) == QLatin1String("Y");
    p.TotalAmount = number(pc::TotalAmount);
    p.EmergencyCharges = number(pc::EmergencyCharges);
    p.EmergencyChargesPecent = number(pc::EmergencyChargesPecent);
    p.Discount = number(pc::Discount);
    p.PATIENT_AmountPaid = number(pc::PATIENT_AmountPaid);
    p.Remarks = text(pc::Remarks);
    p.userid = text(pc::userid);
    p.CurrentDate = text(pc::CurrentDate);
    // The three values after the patient's columns: both doctor names and the sum of the payments,
    // which is null without payments and then reads as 0.
    l.firstDoctorName = q.value(PatientWrittenColumns).toString();
    l.secondDoctorName = q.value(PatientWrittenColumns + 1).toString();
    l.paymentsTotal = q.value(PatientWrittenColumns + 2).toDouble();
    // The balance counts all payments and refunds, not only the amount stored with the
    // registration. Total 500, charges 50 and discount 30 make 520; with 200 paid in all, 320 is
    // open.
    const double bill = p.TotalAmount + p.EmergencyCharges - p.Discount;
    // Rounding to two decimals removes the tiny remainders of binary fractions, which could make a
    // settled bill look open.
    l.trueBalance = std::round((bill - l.paymentsTotal) * 100.0) / 100.0;
    q.finish();

    // Single tests and profile headers, inactive items included: what is not shown would be
    // taken as removed by the next save.
    QSqlQuery d(m_db);
    d.setForwardOnly(true);
    // The LEFT JOIN also lists an item whose test is no longer in TESTMST, with an empty name. The
    // order by document id makes the first row of a repeated test its oldest document.
    if (Result<> o = execBound(
            d,
            QStringLiteral("SELECT H.DOCHDR_TestCatID, H.DOCHDR_Rate, H.Profileid, T.TESTMST_Name, T.Type, "
                           "COALESCE(T.Active, '') = 'Y' FROM DOCHDR H LEFT JOIN TESTMST T "
                           "ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                           "WHERE H.DOCHDR_lPatientId = ? AND H.Profileid < 1 ORDER BY H.DOCHDR_lDocumentId"),
            {alPatientid});
        !o)
        return R(o);
    QSet<qint32> seen;
    const Result<> read = forEachRow(d, [&] {
        TestListRow row;
        row.testId = d.value(0).toInt();
        if (seen.contains(row.testId))
            return; // an item is shown once, with the rate of its first document
        seen.insert(row.testId);
        row.rate = d.value(1).toDouble();
        // A header is a profile whatever its TESTMST row says. The save goes by this "R" when it
        // updates a kept item, and without it the profile's members would be passed over.
        row.type = d.value(2).toInt() == ProfileHeaderProfileId ? QStringLiteral("R") : d.value(4).toString();
        row.name = d.value(3).toString();
        row.active = d.value(5).toBool();
        l.grdTestList.append(row);
    });
    if (!read)
        return read;
    // Orders the list for the screen by group, then by name without regard to case, then by test
    // id. Sorting comes after the reading because the removal of repeats relies on the order of
    // the documents.
    std::stable_sort(l.grdTestList.begin(), l.grdTestList.end(),
                     [](const TestListRow &a, const TestListRow &b) {
                         const int ga = groupOf(a.type), gb = groupOf(b.type);
                         if (ga != gb)
                             return ga < gb;
                         const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
                         return byName != 0 ? byName < 0 : a.testId < b.testId;
                     });
    return std::optional<LoadedRegistration>(std::move(l));
}

// Lists the active tests and profiles alone. FetchPatient shows inactive ones too, so a stored
// item can be missing from this list.
Result<QList<OrderableItem>> RegistrationStore::orderableItems() const
{
    using R = Result<QList<OrderableItem>>;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(
            q, QStringLiteral("SELECT TESTMST_CurrentId, TESTMST_Name, Type FROM TESTMST WHERE Active = 'Y' "
                              "ORDER BY TESTMST_Name, TESTMST_CurrentId"));
        !o)
        return R(o);
    QList<OrderableItem> list;
    const Result<> read = forEachRow(q, [&] {
        list.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    });
    if (!read)
        return read;
    return list;
}

// Centres with status 1 are left out, and so are those with a null status, because a comparison
// with null is never true.
Result<QList<CentreChoice>> RegistrationStore::collectionCentres() const
{
    using R = Result<QList<CentreChoice>>;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(
            q, QStringLiteral("SELECT CENTER_id, CENTER_Name FROM COLLECTIONCENTER WHERE CENTER_Status <> 1 "
                              "ORDER BY CENTER_Name, CENTER_id"));
        !o)
        return R(o);
    QList<CentreChoice> list;
    const Result<> read = forEachRow(q, [&] { list.append({q.value(0).toInt(), q.value(1).toString()}); });
    if (!read)
        return read;
    return list;
}

// Each row is a list of texts, the id first and the name second. The id settles ties between equal
// names.
Result<QList<QStringList>> RegistrationStore::doctorChoices(bool permanentOnly) const
{
    return readRows(
        m_db,
        permanentOnly
            ? QStringLiteral("SELECT DOCTOR_id, DOCTOR_Name FROM DOCTOR WHERE "
                             "DOCTOR_Permanent = 'Y' ORDER BY DOCTOR_Name, DOCTOR_id")
            : QStringLiteral("SELECT DOCTOR_id, DOCTOR_Name FROM DOCTOR ORDER BY DOCTOR_Name, DOCTOR_id"));
}

// An id without a doctor gives an empty name, not a failure.
Result<QString> RegistrationStore::doctorName(qint32 doctorId) const
{
    QSqlQuery q(m_db);
    if (Result<> o =
            execBound(q, QStringLiteral("SELECT DOCTOR_Name FROM DOCTOR WHERE DOCTOR_id = ?"), {doctorId});
        !o)
        return Result<QString>(o);
    return q.next() ? q.value(0).toString() : QString();
}

// Puts the question for the documents that SavePatient returned in toConfirm, one line each. A
// printed member with results reads "Name [ Profile ] (results entered, printed)".
QString RegistrationStore::removalQuestion(const QList<RemovedDocument> &documents)
{
    QStringList lines{QStringLiteral("These tests are no longer ticked, but results were entered for them:")};
    for (const RemovedDocument &d : documents) {
        QStringList what;
        if (d.hasValue)
            what << QStringLiteral("results entered");
        if (d.complete)
            what << QStringLiteral("complete");
        if (d.printed)
            what << QStringLiteral("printed");
        // Only a member has a profile name; a single test or a header is shown by its own name.
        const QString name =
            d.profileName.isEmpty() ? d.testName : QStringLiteral("%1 [ %2 ]").arg(d.testName, d.profileName);
        lines << QStringLiteral("%1 (%2)").arg(name, what.join(QStringLiteral(", ")));
    }
    lines << QStringLiteral("Saving deletes these results. Do you want to save ?");
    return lines.join(QLatin1Char('\n'));
}

QString RegistrationStore::labNoReplacedMessage(qint32 requested, qint32 stored)
{
    return QStringLiteral("Lab No %1 was given to another patient meanwhile. This registration is saved "
                          "with Lab No %2.")
        .arg(requested)
        .arg(stored);
}

} // namespace orvane
