// The bulk SMS list: one query over PATIENT by its Sample_Date index.
#include "BulkSmsStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"

namespace orvane {

// The flag, not an empty name, picks the case: a name that is empty but not Null still gives
// "Dear, ,  Your report is ready...", while a Null one drops the whole greeting.
QString BulkSmsStore::message(const QString &name, bool nameIsNull, const QString &signature)
{
    // A Null name makes the whole greeting Null, as the message has always been composed.
    const QString greeting =
        nameIsNull
            ? QString()
            : QStringLiteral("Dear, ") + name +
                  QStringLiteral(
                      ",  Your report is ready. The due balance is Rs...  Kindly collect the reports.");
    // The line break goes in even when the greeting is Null, so such a message begins with CR LF.
    return greeting + QStringLiteral("\r\n") + signature;
}

// With start and end on the same day the range covers that one day; with start after end no date
// can match and the list comes back empty, without an error.
Result<QList<BulkSmsRow>> BulkSmsStore::LoadSmsList(const QDate &start, const QDate &end,
                                                    const QString &signature) const
{
    QSqlQuery q(m_db);
    // Set before the statement runs; the rows are read once, front to back, so the driver need not
    // keep them for going back.
    q.setForwardOnly(true);
    // Days as ISO text: a stored "yyyy-MM-dd HH:mm:ss" of the end day sorts below the next day.
    const Result<> read = execBound(
        q,
        QStringLiteral(
            "SELECT PATIENT_id, PATIENT_Name, PATIENT_Telno, labno FROM PATIENT "
            "WHERE PATIENT_Telno <> '' AND Sample_Date >= ? AND Sample_Date < ? ORDER BY PATIENT_id"),
        {isoDate(start), isoDate(end.addDays(1))});
    if (!read)
        return read;
    QList<BulkSmsRow> rows;
    const Result<> listed = forEachRow(q, [&] {
        BulkSmsRow r;
        r.PATIENT_id = columnInt(q, 0);
        // Taken from the column's own value, so that message() goes by the database's Null and not
        // by how the text looks.
        const bool nameIsNull = q.value(1).isNull();
        r.PATIENT_Name = columnText(q, 1);
        r.PATIENT_Telno = columnText(q, 2);
        r.labno = columnText(q, 3);
        r.sms = message(r.PATIENT_Name, nameIsNull, signature);
        rows.append(std::move(r));
    });
    // A read that breaks off part way returns the error and drops the rows gathered so far, so the
    // caller never takes a partial list for the whole one.
    if (!listed)
        return listed;
    return rows;
}

// The inner join leaves out a document whose DOCHDR_TestCatID has no TESTMST row and repeats one
// that matches several; TESTMST_Name then orders the repeats.
Result<QList<BulkSmsDocument>> BulkSmsStore::patientDocuments(qint32 patientId, const QDate &start,
                                                              const QDate &end) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const Result<> read = execBound(
        q,
        QStringLiteral("SELECT H.DOCHDR_lDocumentId, T.TESTMST_TestType, T.TESTMST_PrintFormat FROM DOCHDR H "
                       "JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                       "WHERE H.DOCHDR_lPatientId = ? AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? "
                       "ORDER BY H.DOCHDR_lDocumentId, T.TESTMST_Name"),
        {patientId, isoDate(start), isoDate(end.addDays(1))});
    if (!read)
        return read;
    QList<BulkSmsDocument> documents;
    const Result<> listed = forEachRow(q, [&] {
        // The values must stay in the order of BulkSmsDocument's fields, as they are matched by
        // position.
        documents.append({columnInt(q, 0), columnText(q, 1).trimmed(), columnText(q, 2).trimmed()});
    });
    if (!listed)
        return listed;
    return documents;
}

} // namespace orvane
