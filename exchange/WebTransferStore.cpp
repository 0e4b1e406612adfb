// The web list's statement, dates and the centre bound.
#include "WebTransferStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"

#include <QSqlQuery>

namespace orvane {

namespace {

constexpr const char *ListSql =
    "SELECT P.labno, P.PATIENT_id, P.PATIENT_Name, H.DOCHDR_dDate, T.TESTMST_Name, C.CENTER_Name "
    "FROM PATIENT P "
    "JOIN DOCHDR H ON P.PATIENT_id = H.DOCHDR_lPatientId "
    "JOIN TESTMST T ON H.DOCHDR_TestCatID = T.TESTMST_CurrentId "
    "JOIN COLLECTIONCENTER C ON P.PATIENT_SampleCollected = C.CENTER_id "
    "WHERE H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? %1"
    "ORDER BY P.PATIENT_id, H.DOCHDR_lDocumentId, P.PATIENT_Name, T.TESTMST_Name";

} // namespace

Result<QList<WebTransferRow>> WebTransferStore::FillTransferGrid(const QDate &from, const QDate &to,
                                                                 qint32 centreId) const
{
    QVariantList values{isoDate(from), isoDate(to.addDays(1))};
    QString filter;
    if (centreId != 0) {
        filter = QStringLiteral("AND C.CENTER_id = ? ");
        values << centreId;
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(q, QString::fromLatin1(ListSql).arg(filter), values); !o)
        return o;
    QList<WebTransferRow> rows;
    while (q.next()) {
        WebTransferRow r;
        r.labNo = columnText(q, 0);
        r.patientId = q.value(1).toInt();
        r.patientName = columnText(q, 2);
        r.date = QDate::fromString(columnText(q, 3).left(10), Qt::ISODate);
        r.testName = columnText(q, 4);
        r.centreName = columnText(q, 5);
        rows << r;
    }
    if (q.lastError().isValid())
        return Result<QList<WebTransferRow>>::failed(failureText(q.lastError()));
    return rows;
}

} // namespace orvane
