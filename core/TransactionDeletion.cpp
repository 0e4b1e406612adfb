// The deletion store: bound id chunks inside one immediate transaction, files after commit.
#include "TransactionDeletion.h"

#include "BoundQuery.h"
#include "LoginState.h"
#include "UnitOfWork.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <algorithm>
#include <iterator>

namespace orvane {

namespace {

// In this order: the rows that name a document go before the documents themselves.
const char *const DeleteStatements[] = {
    "DELETE FROM EMAILLOG WHERE DOCID IN "
    "(SELECT DOCHDR_lDocumentId FROM DOCHDR WHERE DOCHDR_lPatientId IN (%1))",
    "DELETE FROM DOCDET WHERE DOCDET_lHeaderId IN "
    "(SELECT DOCHDR_lDocumentId FROM DOCHDR WHERE DOCHDR_lPatientId IN (%1))",
    "DELETE FROM DOCHDR WHERE DOCHDR_lPatientId IN (%1)",
    "DELETE FROM PATIENT WHERE PATIENT_id IN (%1)",
    "DELETE FROM AMOUNTPAID WHERE Patientid IN (%1)",
    "DELETE FROM DOCHISTO WHERE DOCHDR_lPatientId IN (%1)",
    "DELETE FROM TSTOUTSIDE WHERE Patient_Id IN (%1)",
    // A bill of a deleted patient would print without its patient.
    "DELETE FROM PATIENT_BILL_DETAILS WHERE Patient_id IN (%1)",
};
// Zero-based position of the PATIENT statement in DeleteStatements, after EMAILLOG, DOCDET and
// DOCHDR. It has to follow that statement when the list changes, or DeletionReport::patients
// counts rows of another table.
constexpr int PatientStatement = 3;

} // namespace

// The lower bound of 1 matters to deletePatients(): its loop advances by m_chunkSize and would
// never end with a step of 0.
TransactionDeletion::TransactionDeletion(QSqlDatabase db, int chunkSize)
    : m_db(db), m_chunkSize(std::max(1, chunkSize))
{
}

// The bounds are compared as text, where a longer string sorts after its own beginning. A row
// stamped 23:50 on the last day is therefore above that day's plain text but still below the next
// day's, and is listed.
Result<QList<PatientEntry>> TransactionDeletion::patientsBetween(const QDate &from, const QDate &to) const
{
    QSqlQuery q(m_db);
    // Dates are ISO text, possibly with a time: the day after `to` is the first one left out.
    if (Result<> o =
            readBound(q,
                      QStringLiteral("SELECT PATIENT_id, PATIENT_Name FROM PATIENT "
                                     "WHERE PATIENT_Date >= ? AND PATIENT_Date < ? ORDER BY PATIENT_id"),
                      {from.toString(QStringLiteral("yyyy-MM-dd")),
                       to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
        !o)
        return o;
    QList<PatientEntry> rows;
    const Result<> read = forEachRow(q, [&] { rows.append({q.value(0).toInt(), q.value(1).toString()}); });
    if (!read)
        return read;
    return rows;
}

QString TransactionDeletion::wordReportFolder(const QString &reportLocation)
{
    return pathIn(reportLocation, QStringLiteral("WORD REPORTS"));
}

// Document 42 gives the patterns "00000042*.doc" and "00000042*.docx", so text between the number
// and the extension is accepted. Eight is a minimum width: a longer id is not cut. A folder that
// does not exist gives an empty list.
QStringList TransactionDeletion::wordReportFiles(const QString &folder, qint64 documentId)
{
    // Named by the id in eight digits; ".docx" too, which is what reports are saved as here.
    const QString id = QStringLiteral("%1").arg(documentId, 8, 10, QLatin1Char('0'));
    QDir dir(folder);
    QStringList files;
    const QStringList names = dir.entryList({id + QStringLiteral("*.doc"), id + QStringLiteral("*.docx")},
                                            QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names)
        files << dir.filePath(name);
    return files;
}

Result<DeletionReport> TransactionDeletion::deletePatients(const QList<qint32> &patientIds,
                                                           const QString &reportLocation) const
{
    // std::unique drops only neighbouring equals, hence the sort: 7, 3, 7 becomes 3, 7. An empty
    // list skips the loop below and ends as an empty report.
    QList<qint32> ids = patientIds;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    DeletionReport report;
    QList<qint64> documents;
    {
        const QString doing = QStringLiteral("Deleting the transactions");
        // The unit lives only in this block. A return before its commit destroys it uncommitted,
        // which undoes the chunks already deleted along with the current one.
        UnitOfWork transaction(m_db);
        if (!transaction.ok())
            return whileDoing(doing, transaction.status());
        // With 1200 ids and a chunk size of 500 the passes take 500, 500 and 200 ids; mid()
        // shortens the last one by itself.
        for (qsizetype start = 0; start < ids.size(); start += m_chunkSize) {
            const QList<qint32> chunk = ids.mid(start, m_chunkSize);
            const QString marks = bindMarks(chunk.size());
            const QVariantList values(chunk.cbegin(), chunk.cend());
            QSqlQuery q(m_db);
            // The document ids have to be collected before the deletes run: once the DOCHDR rows
            // are gone, nothing here links a patient to the report files.
            if (Result<> o = readBound(
                    q,
                    QStringLiteral("SELECT DOCHDR_lDocumentId FROM DOCHDR WHERE DOCHDR_lPatientId IN (%1)")
                        .arg(marks),
                    values);
                !o)
                return whileDoing(doing, o);
            const Result<> read = forEachRow(q, [&] { documents << q.value(0).toLongLong(); });
            if (!read)
                return whileDoing(doing, read);
            // Every statement has exactly one %1, so the same marks and values serve them all. A
            // new statement needing the ids twice would not fit this loop.
            for (int i = 0; i < int(std::size(DeleteStatements)); ++i) {
                if (Result<> o = execBound(q, QString::fromLatin1(DeleteStatements[i]).arg(marks), values);
                    !o)
                    return whileDoing(doing, o);
                if (i == PatientStatement)
                    report.patients += q.numRowsAffected();
            }
        }
        if (Result<> committed = transaction.commit(); !committed)
            return whileDoing(doing, committed);
    }

    // Only now are the rows surely gone; a rollback above has touched no file.
    const QString folder = wordReportFolder(reportLocation);
    // A file that cannot be removed does not fail the call, since the deletes are past undoing
    // here; its path goes into filesNotRemoved for the caller to show.
    for (qint64 document : documents) {
        for (const QString &file : wordReportFiles(folder, document)) {
            if (QFile::remove(file))
                report.filesRemoved << file;
            else
                report.filesNotRemoved << file;
        }
    }
    return report;
}

} // namespace orvane
