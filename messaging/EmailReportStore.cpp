// The e-mail list's statements: one text per grouping and state, every value bound.
#include "EmailReportStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/SqlDialect.h"
#include "core/UnitOfWork.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace orvane {

namespace {

// Dates are ISO text, possibly with a time: the day after the end is the first one left out.
constexpr const char *ListSql =
    "SELECT H.DOCHDR_lDocumentId, T.TESTMST_PrintFormat, T.TESTMST_Name, P.labno, P.PATIENT_Name, "
    "H.DOCHDR_dDate, P.PATIENT_id, %1 AS EMAIL, T.TESTMST_TestType, %2 AS email1, %3 AS name, T.Type, "
    "T.TESTMST_Alias "
    "FROM DOCHDR H "
    "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
    "JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
    "%4 "
    "WHERE H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? AND %5 %6 "
    "ORDER BY P.PATIENT_id, T.TESTMST_TestType, H.DOCHDR_lDocumentId";

// The test's type is read row by row: a period's documents come faster by the date index, in the
// order they lie in the table, than test by test.
constexpr const char *PathologyDocuments = "%1 = 'P' AND H.MarkComplete = 'Y'";
// %1 is the type column as familySql() writes it. MarkComplete is not asked for here, so
// unfinished documents are listed too.
constexpr const char *RadiologyDocuments = "%1 IN ('X', 'S', 'H')";

// DISTINCT folds a party's many documents into one row. ORDER BY goes by position, name first and
// then id, so changing the order of the selected columns changes the sorting too.
constexpr const char *PartiesSql = "SELECT DISTINCT %1, %2, %3 FROM DOCHDR H "
                                   "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
                                   "JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                                   "%4 "
                                   "WHERE H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? AND %5 %6 "
                                   "ORDER BY 2, 1";

// mailBody() takes its column by position from this "*", so the order of SMS_SET's columns matters
// to it.
constexpr const char *MailBodySql = "SELECT * FROM SMS_SET LIMIT 1";
// A pair that a unique key already holds is passed over without an error, so logging a document
// mailed a second time does not fail the whole batch.
constexpr const char *LogSql = "INSERT INTO EMAILLOG (DOCID, TYPE) VALUES (?, ?) ON CONFLICT DO NOTHING";

// The SQL pieces that differ between groupings. They are fixed texts pasted into the statements;
// anything that comes from the caller is bound as a value instead.
struct GroupingSql
{
    const char *email;
    // An empty SQL literal for patients, so the select list has the same columns, at the same
    // positions, for each grouping.
    const char *partyEmail;
    const char *partyName;
    // Brings in the alias, D or C, that the other pieces use, so the pieces of one grouping must
    // be used together.
    const char *join;
    // Begins with AND because it directly follows the family's test in the WHERE clause.
    const char *condition;
};

// LoadReportList() and parties() both build on these pieces, so the drop-down and the list go by
// the same rule for which doctors and centres count.
GroupingSql groupingSql(MailGrouping grouping)
{
    switch (grouping) {
    case MailGrouping::Patients:
        return {"P.PATIENT_Country", "''", "''", "", "AND P.PATIENT_Country <> ''"};
    case MailGrouping::Doctor:
        // The address shown in the row comes from the patient, but the condition tests the
        // doctor's, so a document with an empty PATIENT_Region is still listed.
        return {"P.PATIENT_Region", "D.DOCTOR_Email", "D.DOCTOR_Name",
                "JOIN DOCTOR D ON D.DOCTOR_id = H.DOCHDR_lDoctorId", "AND D.DOCTOR_Email <> ''"};
    case MailGrouping::Centre:
        // The centre's address serves as both the row's address and the party's. A centre whose
        // status is not 0 drops out with its documents.
        return {"C.CENTER_Country", "C.CENTER_Country", "C.CENTER_Name",
                "JOIN COLLECTIONCENTER C ON C.CENTER_id = H.DOCHDR_Sample",
                "AND C.CENTER_Status = 0 AND C.CENTER_Country <> ''"};
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new grouping is not handled.
    return groupingSql(MailGrouping::Patients);
}

// The dialect writes T.Type in a form meant to keep the type's index out of the plan, which leaves
// the date range to lead the search.
QString familySql(const QSqlDatabase &db, ReportFamily family)
{
    return QString::fromLatin1(family == ReportFamily::Pathology ? PathologyDocuments : RadiologyDocuments)
        .arg(dialectOf(db).unindexed(QStringLiteral("T.Type")));
}

} // namespace

// These letters are stored in EMAILLOG. Changing one would stop the stored rows from matching, and
// documents already mailed would be listed as pending again.
QChar kindLetter(MailGrouping grouping)
{
    switch (grouping) {
    case MailGrouping::Patients:
        return QLatin1Char('P');
    case MailGrouping::Doctor:
        return QLatin1Char('D');
    case MailGrouping::Centre:
        return QLatin1Char('C');
    }
    return QLatin1Char('P');
}

EmailReportStore::EmailReportStore(QSqlDatabase db) : m_db(std::move(db)) {}

// The statement is put together from pieces, and its values are gathered alongside in the order in
// which their "?" appear in the finished text.
Result<QList<EmailReportRow>> EmailReportStore::LoadReportList(ReportFamily family, MailGrouping grouping,
                                                               MailState state, qint32 partyId,
                                                               const QDate &from, const QDate &to) const
{
    using R = Result<QList<EmailReportRow>>;
    const GroupingSql g = groupingSql(grouping);
    QString joins = QLatin1String(g.join);
    QString conditions = QLatin1String(g.condition);
    QVariantList values;
    // The log's kind belongs in the join: a row of another kind must not hide a document.
    joins += state == MailState::Pending
                 ? QStringLiteral(" LEFT JOIN EMAILLOG E ON E.DOCID = H.DOCHDR_lDocumentId AND E.TYPE = ?")
                 : QStringLiteral(" JOIN EMAILLOG E ON E.DOCID = H.DOCHDR_lDocumentId AND E.TYPE = ?");
    // The kind comes first because its "?" stands in the join, ahead of the two dates in the WHERE
    // clause; a party id, if there is one, follows them.
    values << QString(kindLetter(grouping)) << isoDate(from) << isoDate(to.addDays(1));
    // After the left join, a Null DOCID means that no log row of this kind exists. A document
    // mailed to the doctor thus stays pending for the patient.
    if (state == MailState::Pending)
        conditions += QStringLiteral(" AND E.DOCID IS NULL");
    // This condition goes at the end of the text and its value at the end of the list; moving one
    // without the other would bind the id to the wrong place.
    if (grouping == MailGrouping::Doctor) {
        conditions += QStringLiteral(" AND D.DOCTOR_id = ?");
        values << partyId;
    } else if (grouping == MailGrouping::Centre) {
        conditions += QStringLiteral(" AND C.CENTER_id = ?");
        values << partyId;
    }
    // All six pieces go in with one call, in the order of ListSql's places: address, party
    // address, party name, joins, family, conditions.
    const QString sql = QString::fromLatin1(ListSql).arg(QLatin1String(g.email), QLatin1String(g.partyEmail),
                                                         QLatin1String(g.partyName), joins,
                                                         familySql(m_db, family), conditions);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(q, sql, values); !o)
        return R::failed(o.message());
    QList<EmailReportRow> rows;
    QHash<QString, QString> shownDays; // a month's thousands of rows fall on some thirty days
    const Result<> read = forEachRow(q, [&] {
        EmailReportRow r;
        r.documentId = q.value(0).toInt();
        r.printFormat = columnText(q, 1).trimmed();
        r.testName = columnText(q, 2);
        r.labNo = columnText(q, 3);
        r.patientName = columnText(q, 4);
        const QString date = columnText(q, 5);
        // A stored "2024-03-05 14:20:00" is cut to "2024-03-05", so documents of one day share one
        // entry whatever their time.
        const QString dayText = date.left(10);
        auto shown = shownDays.constFind(dayText);
        if (shown == shownDays.constEnd()) {
            const QDate day = QDate::fromString(dayText, Qt::ISODate);
            // A text that is not a date is remembered as an empty string, so it is not parsed
            // again for later rows.
            shown = shownDays.insert(dayText, day.isValid() ? formatShortDate(day) : QString());
        }
        // An empty entry marks an unreadable date, and the row then shows the stored text
        // unchanged.
        r.date = shown->isEmpty() ? date : *shown;
        r.patientId = q.value(6).toInt();
        r.email = columnText(q, 7).trimmed();
        r.testType = columnText(q, 8).trimmed();
        r.partyEmail = columnText(q, 9).trimmed();
        r.partyName = columnText(q, 10);
        r.itemType = columnText(q, 11).trimmed();
        r.testAlias = columnText(q, 12).trimmed();
        rows << r;
    });
    // A failure while reading discards the rows collected so far and passes the error on.
    if (!read)
        return read;
    return rows;
}

Result<QList<MailParty>> EmailReportStore::parties(ReportFamily family, MailGrouping grouping,
                                                   const QDate &from, const QDate &to) const
{
    using R = Result<QList<MailParty>>;
    // Patients have no drop-down, so this returns an empty list as a success, without a query.
    if (grouping == MailGrouping::Patients)
        return QList<MailParty>{};
    const GroupingSql g = groupingSql(grouping);
    const char *id = grouping == MailGrouping::Doctor ? "D.DOCTOR_id" : "C.CENTER_id";
    // The party's name goes in before the address here, the reverse of ListSql, because ORDER BY 2
    // has to sort by name.
    const QString sql = QString::fromLatin1(PartiesSql)
                            .arg(QLatin1String(id), QLatin1String(g.partyName), QLatin1String(g.partyEmail),
                                 QLatin1String(g.join), familySql(m_db, family), QLatin1String(g.condition));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(q, sql, {isoDate(from), isoDate(to.addDays(1))}); !o)
        return R::failed(o.message());
    QList<MailParty> parties;
    QHash<QString, int> named;
    const Result<> read = forEachRow(q, [&] {
        MailParty p;
        p.id = q.value(0).toInt();
        p.name = columnText(q, 1);
        p.email = columnText(q, 2).trimmed();
        // Spaces at the ends and letter case are ignored in the count, so "Dr. Rao" and "dr. rao "
        // count as the same name.
        named[p.name.trimmed().toCaseFolded()] += 1;
        parties << p;
    });
    if (!read)
        return read;
    // This needs a second pass, because a name's count is final only after the last row. Two
    // entries named "Dr. Rao" each show their address in brackets; a name that occurs once is
    // shown alone.
    for (MailParty &p : parties)
        p.shown = named.value(p.name.trimmed().toCaseFolded()) > 1
                      ? QStringLiteral("%1 (%2)").arg(p.name, p.email)
                      : p.name;
    return parties;
}

Result<std::optional<QString>> EmailReportStore::mailBody() const
{
    QSqlQuery q(m_db);
    if (Result<> o = execBound(q, QLatin1String(MailBodySql)); !o)
        return o;
    // No row gives an empty optional, which the caller can tell from a row whose body is an empty
    // text.
    if (!q.next())
        return std::optional<QString>();
    // Read by position, as the settings screen keeps the row.
    return std::optional<QString>(columnText(q, 4));
}

// The commit is reached only when each insert has succeeded; an error returns before it. An empty
// list runs no insert and goes straight to the commit.
Result<> EmailReportStore::logSent(const QList<qint32> &documentIds, MailGrouping grouping) const
{
    UnitOfWork unit(m_db);
    if (!unit.ok())
        return unit.status();
    QSqlQuery q(m_db);
    for (qint32 id : documentIds)
        if (Result<> o = execBound(q, QLatin1String(LogSql), {id, QString(kindLetter(grouping))}); !o)
            return o;
    return unit.commit();
}

} // namespace orvane
