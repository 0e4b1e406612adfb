// The registration save and load: every statement prepared once per action, every value bound.
#include "RegistrationStore.h"

#include "core/BoundQuery.h"
#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/ListRows.h"
#include "core/LoginState.h"
#include "core/NumberSeries.h"
#include "core/SqlDialect.h"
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

constexpr int PatientWrittenColumns = 30; // PATIENT_id .. CurrentDate; PATIENTno is not the save's

struct StoredDocument
{
    qint32 documentId = 0;
    qint32 testId = 0;
    qint32 profileId = 0;
};

struct Field
{
    qint32 number = 0;
    QString defaultValue;
};

// One save: its prepared statements and the state the documents share.
class SaveRun
{
public:
    SaveRun(QSqlDatabase db, const SavePatientRequest &request) : m_db(db), m_request(request) {}

    SaveResult execute();

private:
    Result<> readItemParts(const QList<TestListRow> &toInsert);
    Result<> settleLabNo(SavePatientOutcome &out, const std::optional<qint32> &storedLabNo);
    Result<> writePatient(bool add);
    Result<> writePayment();
    Result<QList<StoredDocument>> orderedDocuments();
    Result<QList<RemovedDocument>> documentsHoldingResults(const QList<StoredDocument> &removed);
    Result<> removeDocument(const StoredDocument &d);
    Result<> updateKept(const TestListRow &row, bool profile);
    void insertItem(const TestListRow &row, bool commission, QList<qint32> *inserted);
    void insertDocument(qint32 id, qint32 codeId, qint32 testId, double rate, bool commission,
                        qint32 profileId, bool seed, const QString &letter, bool member);

    QSqlDatabase m_db;
    const SavePatientRequest &m_request;
    PatientRecord m_patient;
    qint32 m_patientId = 0;
    qint32 m_nextId = 0;
    QString m_now;
    QDate m_today;
    QString m_userName;
    // What the ordered items need, read once for the whole save.
    QHash<qint32, QList<std::pair<qint32, QString>>> m_members;
    QHash<qint32, QList<Field>> m_fields;
    // The new documents and their result rows, written together at the end.
    QList<QVariantList> m_headerRows;
    QList<QVariantList> m_fieldRows;
};

// A server answers each statement in a round trip: the members of every new profile and the
// fields of every new test come in one statement each, not one per item.
Result<> SaveRun::readItemParts(const QList<TestListRow> &toInsert)
{
    QVariantList profiles;
    QVariantList tests;
    QSet<qint32> listed;
    auto addTest = [&](qint32 id) {
        if (!listed.contains(id)) {
            listed.insert(id);
            tests.append(id);
        }
    };
    for (const TestListRow &row : toInsert) {
        if (row.type == QLatin1String("R"))
            profiles.append(row.testId);
        else
            addTest(row.testId);
    }
    if (!profiles.isEmpty()) {
        // The members in the order the profile was given them.
        QSqlQuery q(m_db);
        if (Result<> o = readBound(
                q,
                QStringLiteral("SELECT A.ProfileId, A.Testid, B.Type FROM PROFDET A "
                               "JOIN TESTMST B ON A.Testid = B.TESTMST_CurrentId "
                               "WHERE A.ProfileId IN (%1) ORDER BY A.ProfileId, %2")
                    .arg(bindMarks(profiles.size()), dialectOf(m_db).insertionOrder(QStringLiteral("A"))),
                profiles);
            !o)
            return o;
        const Result<> read = forEachRow(q, [&] {
            m_members[q.value(0).toInt()].append({q.value(1).toInt(), q.value(2).toString()});
            addTest(q.value(1).toInt());
        });
        if (!read)
            return read;
    }
    if (tests.isEmpty())
        return {};
    QSqlQuery q(m_db);
    if (Result<> o =
            readBound(q,
                      QStringLiteral("SELECT TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_sDefault "
                                     "FROM TESTDET WHERE TESTDET_TestMasterID IN (%1) "
                                     "ORDER BY TESTDET_TestMasterID, TESTDET_CurrentId")
                          .arg(bindMarks(tests.size())),
                      tests);
        !o)
        return o;
    return forEachRow(q, [&] {
        m_fields[q.value(0).toInt()].append({q.value(1).toInt(), q.value(2).toString()});
    });
}

SaveResult SaveRun::execute()
{
    const bool add = m_request.AddEditFlag == EditMode::Add;
    m_patient = m_request.patient;
    if (!m_patient.PATIENT_Date.isValid())
        return SaveResult::refused(QStringLiteral("The registration date is not a valid date."));
    if (!add && m_request.lngPatientId <= 0)
        return SaveResult::refused(QStringLiteral("No stored registration is open for editing."));
    const QDateTime moment = Clock::now();
    m_now = isoDateTime(moment);
    m_today = moment.date();
    m_userName = m_request.userName;

    UnitOfWork unit(m_db);
    if (!unit.ok())
        return SaveResult::failed(unit.message());

    SavePatientOutcome out;
    std::optional<qint32> storedLabNo;
    if (add) {
        const auto id = NextId(QStringLiteral("PATIENT_id"), QStringLiteral("PATIENT"), m_db);
        if (!id)
            return SaveResult::failed(id.message());
        m_patientId = id.value();
    } else {
        m_patientId = m_request.lngPatientId;
        QSqlQuery q(m_db);
        if (Result<> o =
                execBound(q, QStringLiteral("SELECT labno FROM PATIENT WHERE PATIENT_id = ?"), {m_patientId});
            !o)
            return SaveResult(o);
        if (!q.next())
            return SaveResult::failed(
                QStringLiteral("The registration being edited is no longer stored (patient id %1).")
                    .arg(m_patientId));
        storedLabNo = q.value(0).isNull() ? std::optional<qint32>() : q.value(0).toInt();
    }
    m_patient.PATIENT_id = m_patientId;
    out.patientId = m_patientId;

    // An edit first finds what it would remove, so that a refusal has written nothing.
    QList<StoredDocument> kept;
    QList<StoredDocument> removed;
    if (!add) {
        const auto stored = orderedDocuments();
        if (!stored)
            return SaveResult::failed(stored.message());
        QSet<qint32> ordered;
        for (const TestListRow &row : m_request.grdTestList)
            ordered.insert(row.testId);
        for (const StoredDocument &d : stored.value())
            (ordered.contains(d.testId) ? kept : removed).append(d);
        const auto holding = documentsHoldingResults(removed);
        if (!holding)
            return SaveResult::failed(holding.message());
        const QSet<qint32> confirmed(m_request.confirmedRemovals.cbegin(),
                                     m_request.confirmedRemovals.cend());
        bool allConfirmed = true;
        for (const RemovedDocument &d : holding.value())
            allConfirmed = allConfirmed && confirmed.contains(d.documentId);
        if (!allConfirmed) {
            unit.rollback();
            out.toConfirm = holding.value();
            return out;
        }
    }

    if (Result<> o = settleLabNo(out, storedLabNo); !o)
        return SaveResult(o);
    if (Result<> o = writePatient(add); !o)
        return SaveResult(o);
    if (Result<> o = writePayment(); !o)
        return SaveResult(o);

    const auto first = NextId(QStringLiteral("DOCHDR_lDocumentId"), QStringLiteral("DOCHDR"), m_db);
    if (!first)
        return SaveResult::failed(first.message());
    m_nextId = first.value();

    for (const StoredDocument &d : removed)
        if (Result<> o = removeDocument(d); !o)
            return SaveResult(o);
    QSet<qint32> keptTests;
    for (const StoredDocument &d : kept)
        keptTests.insert(d.testId);
    QList<TestListRow> toInsert;
    QSet<qint32> done;
    for (const TestListRow &row : m_request.grdTestList) {
        if (done.contains(row.testId))
            continue; // an item is ordered once
        done.insert(row.testId);
        if (keptTests.contains(row.testId)) {
            if (Result<> o = updateKept(row, row.type == QLatin1String("R")); !o)
                return SaveResult(o);
        } else {
            toInsert.append(row);
        }
    }
    if (Result<> o = readItemParts(toInsert); !o)
        return SaveResult(o);
    for (const TestListRow &row : toInsert)
        insertItem(row, m_patient.blnCommission, &out.insertedDocuments);
    if (Result<> o = insertRows(m_db, schema::dochdr::table, schema::dochdr::all, m_headerRows); !o)
        return SaveResult(o);
    if (Result<> o = insertRows(m_db, schema::docdet::table, schema::docdet::all, m_fieldRows); !o)
        return SaveResult(o);

    if (Result<> o = unit.commit(); !o)
        return SaveResult(o);
    out.saved = true;
    gLastPatientId = m_patientId;
    return out;
}

Result<> SaveRun::settleLabNo(SavePatientOutcome &out, const std::optional<qint32> &storedLabNo)
{
    out.requestedLabNo = m_patient.labno;
    out.labno = m_patient.labno;
    // An edit that keeps its number is left alone, even where older rows share it.
    if (storedLabNo && *storedLabNo == m_patient.labno)
        return {};
    QString series = m_request.labNoSeries;
    if (series.trimmed().isEmpty())
        series = loginState().gLabNoSeries;
    const auto window = seriesWindow(series, m_patient.PATIENT_Date);
    if (!window)
        return window.outcome();
    QSqlQuery q(m_db);
    if (Result<> o = execBound(q,
                               QStringLiteral("SELECT 1 FROM PATIENT WHERE labno = ? AND PATIENT_Date >= ? "
                                              "AND PATIENT_Date < ? AND PATIENT_id <> ? LIMIT 1"),
                               {m_patient.labno, dayStart(window.value().first),
                                dayStart(window.value().last.addDays(1)), m_patientId});
        !o)
        return o;
    if (!q.next())
        return {};
    const auto next = NextLabNo(series, m_patient.PATIENT_Date, m_db);
    if (!next)
        return next.outcome();
    m_patient.labno = next.value();
    out.labno = next.value();
    out.labNoReplaced = true;
    return {};
}

Result<> SaveRun::writePatient(bool add)
{
    namespace pc = schema::patient;
    const std::span<const schema::Column> written = std::span(pc::all).first(PatientWrittenColumns);
    QVariantList values = patientValues(m_patient, m_userName, m_now);
    QSqlQuery q(m_db);
    if (add) {
        values.prepend(m_patientId);
        if (Result<> o = execBound(q, schema::insertStatement(pc::table, written), values); !o)
            return o;
        return {};
    }
    QStringList assignments;
    for (const QString &name : schema::columnNames(written.subspan(1)))
        assignments << name + QStringLiteral(" = ?");
    values.append(m_patientId);
    if (Result<> o = execBound(q,
                               QStringLiteral("UPDATE PATIENT SET %1 WHERE PATIENT_id = ?")
                                   .arg(assignments.join(QStringLiteral(", "))),
                               values);
        !o)
        return o;
    if (q.numRowsAffected() != 1)
        return Result<>::failed(
            QStringLiteral("The registration being edited is no longer stored (patient id %1).")
                .arg(m_patientId));
    return {};
}

Result<> SaveRun::writePayment()
{
    // The registration payment is the patient's first row; later payments and refunds stay.
    QSqlQuery q(m_db);
    if (Result<> o = execBound(
            q,
            QStringLiteral("SELECT Paymentid FROM AMOUNTPAID WHERE Patientid = ? ORDER BY Paymentid LIMIT 1"),
            {m_patientId});
        !o)
        return o;
    const QVariant date = dateValue(m_patient.PATIENT_Date);
    if (q.next()) {
        const qint64 payment = q.value(0).toLongLong();
        q.finish();
        if (Result<> o =
                execBound(q,
                          QStringLiteral("UPDATE AMOUNTPAID SET PayDate = ?, AmountPaid = ?, userid = ?, "
                                         "CurrentDate = ? WHERE Paymentid = ?"),
                          {date, m_patient.PATIENT_AmountPaid, m_userName, m_now, payment});
            !o)
            return o;
        return {};
    }
    q.finish();
    if (Result<> o = execBound(
            q,
            QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid, userid, CurrentDate) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {m_patientId, date, m_patient.PATIENT_AmountPaid, m_userName, m_now});
        !o)
        return o;
    return {};
}

Result<QList<StoredDocument>> SaveRun::orderedDocuments()
{
    // Whatever their date: a changed registration date must find the documents it keeps.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(
            q,
            QStringLiteral("SELECT DOCHDR_lDocumentId, DOCHDR_TestCatID, Profileid FROM DOCHDR "
                           "WHERE DOCHDR_lPatientId = ? AND Profileid < 1 ORDER BY DOCHDR_lDocumentId"),
            {m_patientId});
        !o)
        return Result<QList<StoredDocument>>(o);
    QList<StoredDocument> list;
    const Result<> read = forEachRow(q, [&] {
        list.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    });
    if (!read)
        return read;
    return list;
}

Result<QList<RemovedDocument>> SaveRun::documentsHoldingResults(const QList<StoredDocument> &removed)
{
    using R = Result<QList<RemovedDocument>>;
    QList<RemovedDocument> list;
    if (removed.isEmpty())
        return list;
    // A value counts when it is more than the default the registration seeded.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = prepareBound(
            q,
            QStringLiteral(
                "SELECT H.DOCHDR_lDocumentId, H.DOCHDR_TestCatID, COALESCE(T.TESTMST_Name, ''), "
                "COALESCE(PR.TESTMST_Name, ''), "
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
                "WHERE (H.DOCHDR_lDocumentId = ? AND H.Profileid <> -1) "
                "OR (? = -1 AND H.DOCHDR_lPatientId = ? AND H.Profileid = ?) "
                "ORDER BY H.DOCHDR_lDocumentId"));
        !o)
        return R(o);
    for (const StoredDocument &d : removed) {
        if (Result<> o = runBound(q, {d.documentId, d.profileId, m_patientId, d.testId}); !o)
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
            if (r.hasValue || r.complete || r.printed)
                list.append(r);
        });
        if (!read)
            return read;
    }
    // A profile header holds no results itself but can be complete or printed.
    QSqlQuery h(m_db);
    if (Result<> o =
            prepareBound(h, QStringLiteral("SELECT COALESCE(H.MarkComplete, 'N') = 'Y', "
                                           "COALESCE(H.NoOfPrintOuts, 0) > 0, "
                                           "COALESCE(T.TESTMST_Name, '') FROM DOCHDR H LEFT JOIN TESTMST T "
                                           "ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                                           "WHERE H.DOCHDR_lDocumentId = ?"));
        !o)
        return R(o);
    for (const StoredDocument &d : removed) {
        if (d.profileId != ProfileHeaderProfileId)
            continue;
        if (Result<> o = runBound(h, {d.documentId}); !o)
            return R(o);
        if (h.next() && (h.value(0).toBool() || h.value(1).toBool())) {
            RemovedDocument r;
            r.documentId = d.documentId;
            r.testId = d.testId;
            r.testName = h.value(2).toString();
            r.complete = h.value(0).toBool();
            r.printed = h.value(1).toBool();
            list.append(r);
        }
    }
    std::sort(list.begin(), list.end(),
              [](const RemovedDocument &a, const RemovedDocument &b) { return a.documentId < b.documentId; });
    return list;
}

Result<> SaveRun::removeDocument(const StoredDocument &d)
{
    QSqlQuery q(m_db);
    if (d.profileId == ProfileHeaderProfileId) {
        // The members' fields, the members, then the header.
        if (Result<> o =
                execBound(q,
                          QStringLiteral("DELETE FROM DOCDET WHERE DOCDET_lHeaderId IN (SELECT "
                                         "DOCHDR_lDocumentId FROM DOCHDR WHERE DOCHDR_lPatientId = ? "
                                         "AND Profileid = ?)"),
                          {m_patientId, d.testId});
            !o)
            return o;
        if (Result<> o = execBound(
                q, QStringLiteral("DELETE FROM DOCHDR WHERE DOCHDR_lPatientId = ? AND Profileid = ?"),
                {m_patientId, d.testId});
            !o)
            return o;
    }
    if (Result<> o =
            execBound(q, QStringLiteral("DELETE FROM DOCDET WHERE DOCDET_lHeaderId = ?"), {d.documentId});
        !o)
        return o;
    return execBound(q, QStringLiteral("DELETE FROM DOCHDR WHERE DOCHDR_lDocumentId = ?"), {d.documentId});
}

Result<> SaveRun::updateKept(const TestListRow &row, bool profile)
{
    // Kept documents follow the corrected registration: its date, lab number, doctors and the
    // patient's details the documents carry; the ordered item takes the grid's rate.
    const QVariantList common{dateValue(m_patient.PATIENT_Date),
                              m_patient.labno,
                              m_patient.PATIENT_Doctorid,
                              m_patient.Doctorid2,
                              m_patient.PATIENT_Gender,
                              m_patient.PATIENT_Age.trimmed(),
                              m_patient.PATIENT_SampleCollected,
                              m_patient.Wardno,
                              m_patient.HospType,
                              dateValue(m_patient.Sample_Date)};
    const QString set =
        QStringLiteral("DOCHDR_dDate = ?, labno = ?, DOCHDR_lDoctorId = ?, Doctorid2 = ?, DOCHDR_Sex = ?, "
                       "DOCHDR_Age = ?, DOCHDR_Sample = ?, WardNo = ?, HOSPTYPE = ?, "
                       "Sample_Date = ?");
    QSqlQuery q(m_db);
    QVariantList values = common;
    values << row.rate << m_patientId << row.testId;
    if (Result<> o =
            execBound(q,
                      QStringLiteral("UPDATE DOCHDR SET %1, DOCHDR_Rate = ? WHERE DOCHDR_lPatientId = ? "
                                     "AND Profileid < 1 AND DOCHDR_TestCatID = ?")
                          .arg(set),
                      values);
        !o)
        return o;
    if (!profile)
        return {};
    values = common;
    values << m_patientId << row.testId;
    if (Result<> o = execBound(
            q, QStringLiteral("UPDATE DOCHDR SET %1 WHERE DOCHDR_lPatientId = ? AND Profileid = ?").arg(set),
            values);
        !o)
        return o;
    return {};
}

void SaveRun::insertItem(const TestListRow &row, bool commission, QList<qint32> *inserted)
{
    if (row.type != QLatin1String("R")) {
        const qint32 id = m_nextId++;
        inserted->append(id);
        insertDocument(id, id, row.testId, row.rate, commission, SingleTestProfileId, true, row.type, false);
        return;
    }
    const qint32 header = m_nextId++;
    inserted->append(header);
    insertDocument(header, header, row.testId, row.rate, commission, ProfileHeaderProfileId, false, row.type,
                   false);
    for (const auto &[testId, type] : m_members.value(row.testId)) {
        const qint32 id = m_nextId++;
        inserted->append(id);
        insertDocument(id, header, testId, 0, commission, row.testId, true, type, true);
    }
}

void SaveRun::insertDocument(qint32 id, qint32 codeId, qint32 testId, double rate, bool commission,
                             qint32 profileId, bool seed, const QString &letter, bool member)
{
    m_headerRows.append(
        QVariantList{id,
                     documentCode(m_today, codeId),
                     m_patientId,
                     m_patient.PATIENT_Doctorid,
                     QString(),
                     dateValue(m_patient.PATIENT_Date),
                     testId,
                     m_patient.PATIENT_Gender,
                     m_patient.PATIENT_Age.trimmed(),
                     m_patient.PATIENT_SampleCollected,
                     rate,
                     commission ? 1 : 0,
                     QVariant(QMetaType::fromType<int>()),
                     0,
                     QStringLiteral("N"),
                     m_patient.Doctorid2,
                     m_patient.labno,
                     m_patient.Wardno,
                     m_patient.HospType,
                     dateValue(m_patient.Sample_Date),
                     m_userName,
                     m_now,
                     profileId,
                     profileId == SingleTestProfileId ? QStringLiteral("N") : QStringLiteral("Y")});
    if (!seed)
        return;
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
    const int i = int(order.indexOf(type));
    return i < 0 ? int(order.size()) : i;
}

} // namespace

Result<SavePatientOutcome> RegistrationStore::SavePatient(const SavePatientRequest &request) const
{
    SaveRun run(m_db, request);
    return whileDoing(QStringLiteral("Saving the registration"), run.execute());
}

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
    l.firstDoctorName = q.value(PatientWrittenColumns).toString();
    l.secondDoctorName = q.value(PatientWrittenColumns + 1).toString();
    l.paymentsTotal = q.value(PatientWrittenColumns + 2).toDouble();
    const double bill = p.TotalAmount + p.EmergencyCharges - p.Discount;
    l.trueBalance = std::round((bill - l.paymentsTotal) * 100.0) / 100.0;
    q.finish();

    // Single tests and profile headers, inactive items included: what is not shown would be
    // taken as removed by the next save.
    QSqlQuery d(m_db);
    d.setForwardOnly(true);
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
        row.type = d.value(2).toInt() == ProfileHeaderProfileId ? QStringLiteral("R") : d.value(4).toString();
        row.name = d.value(3).toString();
        row.active = d.value(5).toBool();
        l.grdTestList.append(row);
    });
    if (!read)
        return read;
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

Result<QList<QStringList>> RegistrationStore::doctorChoices(bool permanentOnly) const
{
    return readRows(
        m_db,
        permanentOnly
            ? QStringLiteral("SELECT DOCTOR_id, DOCTOR_Name FROM DOCTOR WHERE "
                             "DOCTOR_Permanent = 'Y' ORDER BY DOCTOR_Name, DOCTOR_id")
            : QStringLiteral("SELECT DOCTOR_id, DOCTOR_Name FROM DOCTOR ORDER BY DOCTOR_Name, DOCTOR_id"));
}

Result<QString> RegistrationStore::doctorName(qint32 doctorId) const
{
    QSqlQuery q(m_db);
    if (Result<> o =
            execBound(q, QStringLiteral("SELECT DOCTOR_Name FROM DOCTOR WHERE DOCTOR_id = ?"), {doctorId});
        !o)
        return Result<QString>(o);
    return q.next() ? q.value(0).toString() : QString();
}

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
