// Prices by centre rate list, else by catalogue.
#include "TestPricing.h"

#include "core/BoundQuery.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

namespace {

// Prices an item with one statement that reads the catalogue rate and the centre's own rate
// together, then chooses between them. A single price builds the query for one call, while
// repricing a list keeps one query and runs it for each row, so the statement is prepared once.
class RateQuery
{
public:
    explicit RateQuery(QSqlDatabase db) : m_q(db)
    {
        m_q.setForwardOnly(true);
        m_prepared = prepareBound(
            m_q, QStringLiteral("SELECT (SELECT TESTMST_Rate FROM TESTMST WHERE TESTMST_CurrentId = ?), "
                                "(SELECT TestRate FROM RATELIST WHERE Centerid = ? AND Testid = ?)"));
    }

    Result<double> rate(qint32 centreId, qint32 testId)
    {
        if (!m_prepared)
            return m_prepared;
        if (Result<> o = runBound(m_q, {testId, centreId, testId}); !o)
            return o;
        // Two subselects without a FROM give one row even when neither table matches, with nulls
        // for what is missing, so no row here means a failure.
        if (!m_q.next())
            return Result<double>::failed(failureText(m_q));
        const QVariant catalogue = m_q.value(0);
        const QVariant centre = m_q.value(1);
        // Releases the result so that the statement can be bound again for the next item.
        m_q.finish();
        // Only a null falls back: with a catalogue rate of 250, a centre rate of 0 gives 0 and a
        // null one gives 250.
        if (centreId > 0 && !centre.isNull())
            return centre.toDouble();
        return catalogue.toDouble();
    }

private:
    QSqlQuery m_q;
    Result<> m_prepared;
};

} // namespace

Result<double> TestPricing::GetTestRate(qint32 centreId, qint32 testId) const
{
    return RateQuery(m_db).rate(centreId, testId);
}

Result<QList<TestListRow>> TestPricing::reprice(qint32 centreId, QList<TestListRow> rows) const
{
    RateQuery query(m_db);
    for (TestListRow &row : rows) {
        // The first failure drops the whole list, so a caller never gets rows priced partly for
        // the old centre.
        const auto rate = query.rate(centreId, row.testId);
        if (!rate)
            return Result<QList<TestListRow>>::failed(rate.message());
        row.rate = rate.value();
    }
    return rows;
}

} // namespace orvane
