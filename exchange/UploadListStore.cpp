// The upload list's statements; dates are ISO text, so the day after the end is the first left out.
#include "UploadListStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/SqlDialect.h"
#include "core/StoredDay.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace orvane {

namespace {

// The texts of a document's test and centre come from the two small tables, read once: a row
// carries only its keys and the patient's texts.
constexpr const char *ListSql =
    "SELECT H.DOCHDR_lDocumentId, H.DOCHDR_TestCatID, P.labno, P.PATIENT_Name, H.DOCHDR_dDate, P.PATIENT_id, "
    "H.DOCHDR_Sample "
    "FROM DOCHDR H "
    "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
    "JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
    "JOIN COLLECTIONCENTER C ON C.CENTER_id = H.DOCHDR_Sample "
    "WHERE ((T.Type = 'P' AND H.MarkComplete = 'Y') OR T.Type <> 'P') AND T.Type <> 'R' "
    "AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? AND C.CENTER_Status = 0 %1"
    // Rows of QER_TESTS: its result lines, whose header and patient are those joined here.
    "AND EXISTS (SELECT 1 FROM DOCDET D WHERE D.DOCDET_lHeaderId = H.DOCHDR_lDocumentId)";

constexpr const char *TestTextsSql =
    "SELECT TESTMST_CurrentId, TESTMST_PrintFormat, TESTMST_Name, TESTMST_TestType, Type FROM TESTMST";
constexpr const char *CentreTextsSql = "SELECT CENTER_id, CENTER_Country, CENTER_Name FROM COLLECTIONCENTER";

struct TestTexts
{
    QString printFormat;
    QString name;
    QString testType;
    QString type;
};

struct CentreTexts
{
    QString email;
    QString name;
};

Result<> readTexts(QSqlDatabase db, QHash<qint32, TestTexts> &tests, QHash<qint32, CentreTexts> &centres)
{
    QSqlQuery q(db);
    if (Result<> o = readBound(q, QLatin1String(TestTextsSql)); !o)
        return o;
    tests.clear();
    while (q.next())
        tests.insert(q.value(0).toInt(), {columnText(q, 1).trimmed(), columnText(q, 2),
                                          columnText(q, 3).trimmed(), columnText(q, 4).trimmed()});
    if (Result<> o = readBound(q, QLatin1String(CentreTextsSql)); !o)
        return o;
    centres.clear();
    while (q.next())
        centres.insert(q.value(0).toInt(), {columnText(q, 1), columnText(q, 2)});
    if (q.lastError().isValid())
        return Result<>::failed(failureText(q.lastError()));
    return {};
}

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
    // The small tables first: a server runs one statement at a time on a connection.
    QHash<qint32, TestTexts> tests;
    QHash<qint32, CentreTexts> centres;
    if (Result<> o = readTexts(m_db, tests, centres); !o)
        return o;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(q, QString::fromLatin1(ListSql).arg(filter), values); !o)
        return o;
    QList<UploadRow> rows;
    const auto name = [&](UploadRow &r, qint32 testId, qint32 centreId) {
        const auto t = tests.constFind(testId);
        const auto c = centres.constFind(centreId);
        if (t != tests.cend()) {
            r.printFormat = t->printFormat;
            r.testName = t->name;
            r.testType = t->testType;
            r.type = t->type;
        }
        if (c != centres.cend()) {
            r.email = c->email;
            r.email1 = c->email;
            r.centreName = c->name;
        }
        return t != tests.cend() && c != centres.cend();
    };
    // Rows of a test or centre added after its table was read: named once the list is in.
    struct Unnamed
    {
        qsizetype row;
        qint32 testId;
        qint32 centreId;
    };
    QList<Unnamed> unnamed;
    while (q.next()) {
        UploadRow r;
        r.documentId = q.value(0).toInt();
        r.patientId = q.value(5).toInt();
        // A patient's documents mostly follow one another: the first one's texts serve the rest.
        if (!rows.isEmpty() && rows.constLast().patientId == r.patientId) {
            r.labNo = rows.constLast().labNo;
            r.patientName = rows.constLast().patientName;
        } else {
            r.labNo = columnText(q, 2);
            r.patientName = columnText(q, 3);
        }
        r.date = storedDay(columnText(q, 4));
        const qint32 testId = q.value(1).toInt();
        const qint32 centreId = q.value(6).toInt();
        if (!name(r, testId, centreId))
            unnamed.append({rows.size(), testId, centreId});
        rows.append(std::move(r));
    }
    if (q.lastError().isValid())
        return Result<QList<UploadRow>>::failed(failureText(q.lastError()));
    q.finish();
    if (!unnamed.isEmpty()) {
        if (Result<> o = readTexts(m_db, tests, centres); !o)
            return o;
        for (const Unnamed &u : std::as_const(unnamed))
            name(rows[u.row], u.testId, u.centreId);
    }

    // Sorted here rather than by the statement: the same order on both engines (a missing
    // category first), without the database sorting every column of a month's rows. The rows
    // come by day and lab number, so mostly grouped by patient in order: then only each
    // patient's few rows move.
    const auto before = [](const UploadRow &a, const UploadRow &b) {
        if (a.patientId != b.patientId)
            return a.patientId < b.patientId;
        if (const int c = QString::compare(a.testType, b.testType); c != 0)
            return c < 0;
        return a.documentId < b.documentId;
    };
    bool grouped = true;
    for (qsizetype i = 1; i < rows.size() && grouped; ++i)
        grouped = rows.at(i - 1).patientId <= rows.at(i).patientId;
    if (!grouped) {
        std::sort(rows.begin(), rows.end(), before);
        return rows;
    }
    for (auto first = rows.begin(); first != rows.end();) {
        auto last = std::find_if(first, rows.end(),
                                 [id = first->patientId](const UploadRow &r) { return r.patientId != id; });
        if (!std::is_sorted(first, last, before))
            std::sort(first, last, before);
        first = last;
    }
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
