// The patient list's rows and the patient delete.
#include "PatientListStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/FileRows.h"
#include "core/ListRows.h"
#include "core/SqlDialect.h"
#include "core/StoredDay.h"
#include "platform/pgsql/PgDriver.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

namespace orvane {

namespace {

// Decodes `text` to `out` and gives the end: most names are plain ASCII, widened byte by byte.
QChar *widened(QStringDecoder &utf8, QChar *out, QByteArrayView text)
{
    char16_t *to = reinterpret_cast<char16_t *>(out);
    for (const char c : text) {
        if (uchar(c) >= 0x80)
            return utf8.appendToBuffer(out, text);
        *to++ = char16_t(c);
    }
    return reinterpret_cast<QChar *>(to);
}

} // namespace

Result<PatientList> PatientListStore::LoadPatientlist(const QDate &from, const QDate &to,
                                                      const QString &StrSearch,
                                                      const QString &StrSearchBy) const
{
    // Stored dates may carry a time: the day after `to` is the first one left out.
    QString sql = QStringLiteral("SELECT PATIENT_id, PATIENT_Name, labno, substr(PATIENT_Date, 1, 10) "
                                 "FROM PATIENT WHERE PATIENT_Date >= ? AND PATIENT_Date < ?");
    QVariantList values = periodValues(from, to);
    if (StrSearch.isEmpty()) {
        sql += QStringLiteral(" ORDER BY PATIENT_id DESC, PATIENT_Date DESC");
    } else if (StrSearchBy == QLatin1String("Patient")) {
        // "+" keeps the name index out: a short prefix matches a large share of all patients,
        // while the period holds a month of them.
        // The expression is plain text on the server, so the likeness says it ignores case.
        sql +=
            QStringLiteral(" AND %1 %2 ? ESCAPE '\\' ORDER BY PATIENT_id DESC, PATIENT_Date DESC")
                .arg(dialectOf(m_db).unindexed(QStringLiteral("PATIENT_Name")), dialectOf(m_db).likeNoCase());
        values << likePrefixPattern(StrSearch);
    } else {
        // The lab number's text equals the search text: 12 finds 12, never 120.
        sql += QStringLiteral(" AND CAST(labno AS TEXT) = ? ORDER BY labno DESC, PATIENT_Date DESC");
        values << StrSearch;
    }
    PatientList list;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The values kept as stored, the day as a date: a month's cells become texts only in the rows the
    // grid paints. The texts are read as the engine keeps them, never made a QVariant each first.
    const auto append = [&](qint32 patientId, QByteArrayView name, QVariant labNo, QByteArrayView stored) {
        const qsizetype at = list.names.size();
        // A UTF-8 text has at most as many UTF-16 units as bytes.
        list.names.resize(at + name.size());
        list.names.resize(widened(utf8, list.names.data() + at, name) - list.names.constData());
        const QDate date = storedDay(stored);
        list.rows.append({patientId, qint32(at), qint32(list.names.size() - at), std::move(labNo), date,
                          date.isValid() ? QString() : QString::fromUtf8(stored)});
    };
    if (sqliteHandle(m_db)) {
        const Result<> read = forEachFileRow(m_db, sql, values, [&](const FileRow &row) {
            append(qint32(row.integer(0)), row.utf8(1), row.value(2), row.utf8(3));
            return true;
        });
        if (!read)
            return read;
        return list;
    }
    // On a server the rows come in one answer: row by row, each row is an answer of its own to make
    // and free, and the list reads them all anyway.
    QSqlQuery q(m_db);
    // Whatever failed in a statement that only reads is a failed read, its rows' too.
    if (Result<> o = execBound(q, sql, values); !o)
        return q.lastError().isValid() ? rowsEnded(q) : o;
    const bool sentAsText = pgsql::isServerConnection(m_db);
    const Result<> read = forEachRow(q, [&] {
        if (sentAsText)
            return append(q.value(0).toInt(), pgsql::sentText(q, 1), q.value(2), pgsql::sentText(q, 3));
        append(q.value(0).toInt(), q.value(1).toString().toUtf8(), q.value(2),
               q.value(3).toString().toUtf8());
    });
    if (!read)
        return read;
    return list;
}

Result<PatientDeletionCheck> PatientListStore::deletionCheck(qint32 patientId) const
{
    QSqlQuery q(m_db);
    if (Result<> o =
            readBound(q,
                      QStringLiteral("SELECT (SELECT COUNT(*) FROM DOCHDR WHERE DOCHDR_lPatientId = ?), "
                                     "(SELECT COUNT(*) FROM PATIENT_BILL_DETAILS WHERE Patient_id = ?)"),
                      {patientId, patientId});
        !o)
        return o;
    if (!q.next())
        return Result<PatientDeletionCheck>::failed(failureText(q));
    return PatientDeletionCheck{q.value(0).toInt(), q.value(1).toInt()};
}

Result<DeletionReport> PatientListStore::deletePatient(qint32 patientId, const QString &reportLocation) const
{
    return TransactionDeletion(m_db).deletePatients({patientId}, reportLocation);
}

QString PatientListStore::secondQuestion(const PatientDeletionCheck &check)
{
    QStringList lines;
    if (check.documents > 0)
        lines << QStringLiteral("The action may delete all tests entered for this patient");
    if (check.bills > 0)
        lines << QStringLiteral("The patient has bills; they are deleted with the patient.");
    if (lines.isEmpty())
        return QString();
    lines << QStringLiteral("Do you want to proceed further ? ");
    return lines.join(QLatin1Char('\n'));
}

} // namespace orvane
