// The web list's statement, dates and the centre bound.
#include "WebTransferStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/ListRows.h"
#include "core/StoredDay.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>

namespace orvane {

namespace {

// The test's and the centre's names come from their small tables, read once; the order is made
// here from the keys (the document id decides among a patient's rows, so nothing after it does).
constexpr const char *ListSql =
    "SELECT P.labno, P.PATIENT_id, P.PATIENT_Name, H.DOCHDR_dDate, H.DOCHDR_TestCatID, C.CENTER_id, "
    "H.DOCHDR_lDocumentId "
    "FROM PATIENT P "
    "JOIN DOCHDR H ON P.PATIENT_id = H.DOCHDR_lPatientId "
    "JOIN TESTMST T ON H.DOCHDR_TestCatID = T.TESTMST_CurrentId "
    "JOIN COLLECTIONCENTER C ON P.PATIENT_SampleCollected = C.CENTER_id "
    "WHERE H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? %1";

// The key comes first and the name second in both statements, because namesById() reads the
// columns by position.
constexpr const char *TestNamesSql = "SELECT TESTMST_CurrentId, TESTMST_Name FROM TESTMST";
constexpr const char *CentreNamesSql = "SELECT CENTER_id, CENTER_Name FROM COLLECTIONCENTER";

// Runs a two-column statement and returns a map from the integer key in column 0 to the text in
// column 1. A failed start or a failed read returns its outcome, so the caller never works with a
// half-filled map.
Result<QHash<qint32, QString>> namesById(QSqlDatabase db, const char *sql)
{
    QSqlQuery q(db);
    if (Result<> o = readBound(q, QLatin1String(sql)); !o)
        return o;
    QHash<qint32, QString> names;
    const Result<> read = forEachRow(q, [&] { names.insert(q.value(0).toInt(), columnText(q, 1)); });
    if (!read)
        return read;
    return names;
}

} // namespace

Result<QList<WebTransferRow>> WebTransferStore::FillTransferGrid(const QDate &from, const QDate &to,
                                                                 qint32 centreId) const
{
    // The upper bound is the day after `to`, matched by the `<` in ListSql: a period of 3 to 5
    // March binds 3 March and 6 March, so a document with a time of day on the 5th is still
    // listed.
    QVariantList values{isoDate(from), isoDate(to.addDays(1))};
    QString filter;
    // The filter takes the place of %1 at the end of the statement, so its value must come third,
    // after the two dates. With centre 0 the text stays empty and just the two dates are bound.
    if (centreId != 0) {
        filter = QStringLiteral("AND C.CENTER_id = ? ");
        values << centreId;
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(q, QString::fromLatin1(ListSql).arg(filter), values); !o)
        return o;
    // Holds a row with the ids of its test and centre, whose names are filled in once the list has
    // been read.
    struct Listed
    {
        qint32 patientId;
        qint32 documentId;
        qint32 testId;
        qint32 centreId;
        QString labNo;
        QString patientName;
        QDate date;
    };
    QList<Listed> listed;
    PatientTexts patient(0, 2);
    const Result<> read = forEachRow(q, [&] {
        // The numbers are positions in ListSql's select list, as are the 0 and 2 given to
        // `patient`; a column added or moved there must be followed here.
        Listed r{q.value(1).toInt(), q.value(6).toInt(), q.value(4).toInt(), q.value(5).toInt(), {}, {}, {}};
        patient.read(q, r.patientId);
        r.labNo = patient.labNo();
        r.patientName = patient.name();
        r.date = storedDay(columnText(q, 3));
        listed.append(std::move(r));
    });
    if (!read)
        return read;
    // Releases the finished list statement before the two name queries run on the same connection.
    q.finish();

    // Read after the list, so that every test and centre it names is there.
    const Result<QHash<qint32, QString>> tests = namesById(m_db, TestNamesSql);
    if (!tests)
        return tests.outcome();
    const Result<QHash<qint32, QString>> centres = namesById(m_db, CentreNamesSql);
    if (!centres)
        return centres.outcome();

    // Positions are sorted instead of the rows themselves, which spares moving their texts about;
    // `listed` must not change while `order` is in use.
    QList<qsizetype> order(listed.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&listed](qsizetype x, qsizetype y) {
        const Listed &a = listed.at(x);
        const Listed &b = listed.at(y);
        return a.patientId != b.patientId ? a.patientId < b.patientId : a.documentId < b.documentId;
    });
    QList<WebTransferRow> rows;
    rows.reserve(listed.size());
    for (const qsizetype i : std::as_const(order)) {
        const Listed &l = listed.at(i);
        // An id missing from its map gives an empty name and the row is kept. The values stand in
        // the order of WebTransferRow's fields.
        rows.append({l.date, l.patientName, tests.value().value(l.testId), l.labNo,
                     centres.value().value(l.centreId), l.patientId});
    }
    return rows;
}

} // namespace orvane
