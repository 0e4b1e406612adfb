// The upload list's statements; dates are ISO text, so the day after the end is the first left out.
#include "UploadListStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/SqlDialect.h"
#include "core/StoredDay.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace orvane {

namespace {

constexpr const char *ListSql =
    "SELECT H.DOCHDR_lDocumentId, T.TESTMST_PrintFormat, T.TESTMST_Name, P.labno, P.PATIENT_Name, "
    "H.DOCHDR_dDate, P.PATIENT_id, C.CENTER_Country AS EMAIL, T.TESTMST_TestType, C.CENTER_Country AS "
    "email1, "
    "C.CENTER_Name AS name, T.Type "
    "FROM DOCHDR H "
    "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
    "JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
    "JOIN COLLECTIONCENTER C ON C.CENTER_id = H.DOCHDR_Sample "
    "WHERE ((T.Type = 'P' AND H.MarkComplete = 'Y') OR T.Type <> 'P') AND T.Type <> 'R' "
    "AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? AND C.CENTER_Status = 0 %1"
    // Rows of QER_TESTS: its result lines, whose header and patient are those joined here.
    "AND EXISTS (SELECT 1 FROM DOCDET D WHERE D.DOCDET_lHeaderId = H.DOCHDR_lDocumentId)";

constexpr const char *CentresSql =
    "SELECT DISTINCT C.CENTER_Name FROM COLLECTIONCENTER C "
    "JOIN DOCHDR H ON H.DOCHDR_Sample = C.CENTER_id "
    "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
    "WHERE C.CENTER_Status = 0 AND H.MarkComplete = 'Y' AND P.PATIENT_Date >= ? AND P.PATIENT_Date < ? "
    "ORDER BY C.CENTER_Name";

} // namespace

bool UploadRow::isWordReport() const
{
    return type == QLatin1String("X") || type == QLatin1String("S") || type == QLatin1String("H");
}

Result<QList<UploadRow>> UploadListStore::FillUploadGrid(const QDate &from, const QDate &to,
                                                         const QString &centre) const
{
    QVariantList values{isoDate(from), isoDate(to.addDays(1))};
    QString filter;
    if (centre != QLatin1String(AllCentres)) {
        filter = QStringLiteral("AND ") +
                 dialectOf(m_db).equalsNoCase(QStringLiteral("C.CENTER_Name"), QStringLiteral("?")) + u' ';
        values << centre;
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(q, QString::fromLatin1(ListSql).arg(filter), values); !o)
        return o;
    // A month lists tens of thousands of documents of a few tests and centres: their texts are
    // kept once, so the list holds little more than its lab numbers and names.
    QSet<QString> texts;
    const auto shared = [&texts](QString text) { return *texts.insert(std::move(text)); };
    QList<UploadRow> rows;
    while (q.next()) {
        UploadRow r;
        r.documentId = q.value(0).toInt();
        r.printFormat = shared(columnText(q, 1).trimmed());
        r.testName = shared(columnText(q, 2));
        r.patientId = q.value(6).toInt();
        // A patient's documents mostly follow one another: the first one's texts serve the rest.
        if (!rows.isEmpty() && rows.constLast().patientId == r.patientId) {
            r.labNo = rows.constLast().labNo;
            r.patientName = rows.constLast().patientName;
        } else {
            r.labNo = columnText(q, 3);
            r.patientName = columnText(q, 4);
        }
        r.date = storedDay(columnText(q, 5));
        r.email = shared(columnText(q, 7));
        r.testType = shared(columnText(q, 8).trimmed());
        r.email1 = shared(columnText(q, 9));
        r.centreName = shared(columnText(q, 10));
        r.type = shared(columnText(q, 11).trimmed());
        rows.append(std::move(r));
    }
    if (q.lastError().isValid())
        return Result<QList<UploadRow>>::failed(failureText(q.lastError()));
    // Sorted here rather than by the statement: the same order on both engines (a missing
    // category first), without the database sorting every column of a month's rows.
    std::sort(rows.begin(), rows.end(), [](const UploadRow &a, const UploadRow &b) {
        if (a.patientId != b.patientId)
            return a.patientId < b.patientId;
        if (const int c = QString::compare(a.testType, b.testType); c != 0)
            return c < 0;
        return a.documentId < b.documentId;
    });
    return rows;
}

Result<QStringList> UploadListStore::centreNames(const QDate &from, const QDate &to) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(q, QLatin1String(CentresSql), {isoDate(from), isoDate(to.addDays(1))}); !o)
        return o;
    QStringList names;
    while (q.next())
        names << columnText(q, 0);
    if (q.lastError().isValid())
        return Result<QStringList>::failed(failureText(q.lastError()));
    return names;
}

} // namespace orvane
