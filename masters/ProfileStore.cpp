// Profile rows and their members, saved in one transaction.
#include "ProfileStore.h"

#include "TestStore.h"
#include "core/BoundQuery.h"
#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orvane {

namespace {
// Stores profiles as TESTMST rows of Type 'R', in the same table as the tests they contain, with
// the membership in PROFDET. A save takes an id if needed, writes the row, replaces the members
// and commits last, so a failure at any step returns before the commit. Deleting is handed to
// TestStore, which works on the same table. The member calls go through the CatalogueMembers built
// by profileMembers.
CatalogueMembers profileMembers(QSqlDatabase db)
{
    return CatalogueMembers(db, QStringLiteral("PROFDET"), QStringLiteral("ProfileId"),
                            QStringLiteral("Testid"));
}
} // namespace

QString ProfileStore::listSql()
{
    // The caller must fill %1 with the comparison operator and bind the pattern to the mark.
    // COALESCE lets a profile with a Null name be compared as an empty text; otherwise the
    // comparison would never be true for it. The doubled backslash reaches SQL as one, the sign
    // that makes a following % or _ in the pattern literal.
    return QStringLiteral("SELECT TESTMST_CurrentId, TESTMST_Name, TESTMST_PrintFormat FROM TESTMST "
                          "WHERE Type = 'R' AND COALESCE(TESTMST_Name, '') %1 ? ESCAPE '\\' "
                          "ORDER BY TESTMST_Name, TESTMST_CurrentId");
}

Result<std::optional<ProfileRecord>> ProfileStore::fetch(qint32 profileId)
{
    using R = Result<std::optional<ProfileRecord>>;
    QSqlQuery q(m_db);
    if (Result<> o = readBound(
            q,
            QStringLiteral(
                "SELECT TESTMST_Name, TESTMST_PrintFormat, TESTMST_Rate, TESTMST_ReportHeading, "
                "TESTMST_Alias, TESTMST_TestCost, TESTMST_Percentage, TESTMST_Lumsum, Comments, Active "
                "FROM TESTMST WHERE TESTMST_CurrentId = ?"),
            {profileId});
        !o)
        return o;
    if (!q.next())
        return R(std::nullopt);
    // The fields are read by position in the SELECT above, from 0 for the name to 9 for Active; a
    // column added in the middle shifts all the numbers after it.
    ProfileRecord r;
    r.TestName = columnText(q, 0);
    r.PrintFormat = columnText(q, 1);
    r.Rate = columnNumber(q, 2);
    r.ReportHeading = columnText(q, 3);
    r.Alias = columnText(q, 4);
    r.TestCost = columnNumber(q, 5);
    r.Percentage = columnNumber(q, 6);
    r.Lumsum = columnNumber(q, 7);
    r.Comments = columnText(q, 8);
    r.Active = columnText(q, 9) == QLatin1String("Y");
    return R(r);
}

Result<QList<qint32>> ProfileStore::members(qint32 profileId)
{
    return profileMembers(m_db).members(profileId);
}

Result<QList<OfferedTest>> ProfileStore::offeredTests()
{
    // Unlike label groups, no test is left out for belonging elsewhere, so one test can be offered
    // to several profiles. Leaving out Type 'R' keeps a profile from being offered as a member of
    // itself or of another profile.
    return CatalogueMembers::offered(
        m_db, QStringLiteral("SELECT TESTMST_CurrentId, TESTMST_Name FROM TESTMST "
                             "WHERE Type <> 'R' ORDER BY TESTMST_Name, TESTMST_CurrentId"));
}

Result<qint32> ProfileStore::save(qint32 profileId, const ProfileRecord &record,
                                  const QList<qint32> &memberIds, qint32 companyId)
{
    using R = Result<qint32>;
    const QString doing = QStringLiteral("Saving the profile");
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    qint32 id = profileId;
    if (id == 0) {
        // Profiles and tests share TESTMST and its key column, so the new number is asked for that
        // table and not for profiles alone.
        const auto next = NextId(QStringLiteral("TESTMST_CurrentId"), QStringLiteral("TESTMST"), m_db);
        if (!next)
            return whileDoing(doing, next);
        id = next.value();
    }
    // Twelve values for both statements, in the order of their marks and with the id last. The
    // INSERT names thirteen columns, because Type is written as the literal 'R' and takes no value
    // from this list.
    const QVariantList values{record.TestName,   record.PrintFormat,
                              record.Rate,       record.ReportHeading,
                              record.Alias,      record.TestCost,
                              record.Percentage, record.Lumsum,
                              record.Comments,   record.Active ? QStringLiteral("Y") : QStringLiteral("N"),
                              companyId,         id};
    QSqlQuery q(m_db);
    const Result<> written =
        profileId == 0
            ? execBound(
                  q,
                  QStringLiteral("INSERT INTO TESTMST (TESTMST_Name, TESTMST_PrintFormat, TESTMST_Rate, "
                                 "TESTMST_ReportHeading, TESTMST_Alias, TESTMST_TestCost, "
                                 "TESTMST_Percentage, TESTMST_Lumsum, Comments, Active, TESTMST_Companyid, "
                                 "Type, TESTMST_CurrentId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'R', ?)"),
                  values)
            : execBound(q,
                        QStringLiteral("UPDATE TESTMST SET TESTMST_Name = ?, TESTMST_PrintFormat = ?, "
                                       "TESTMST_Rate = ?, TESTMST_ReportHeading = ?, TESTMST_Alias = ?, "
                                       "TESTMST_TestCost = ?, TESTMST_Percentage = ?, TESTMST_Lumsum = ?, "
                                       "Comments = ?, Active = ?, TESTMST_Companyid = ?, Type = 'R' "
                                       "WHERE TESTMST_CurrentId = ?"),
                        values);
    if (!written)
        return whileDoing(doing, written);
    // No row matched, so the profile is gone; stopping here keeps PROFDET from getting members for
    // it.
    if (profileId != 0 && q.numRowsAffected() == 0)
        return R::failed(vanishedMessage());
    // Uses id and not profileId, which is still 0 for a new profile.
    if (const Result<> o = profileMembers(m_db).replace(id, memberIds); !o)
        return whileDoing(doing, o);
    // Until this commit neither the profile row nor its members are final, so the two change
    // together.
    if (const Result<> o = tx.commit(); !o)
        return whileDoing(doing, o);
    return id;
}

Result<> ProfileStore::remove(qint32 profileId)
{
    // No unit of work is opened here; the text passed along says what was being done.
    return TestStore(m_db).removeItem(profileId, QStringLiteral("Deleting the profile"));
}

} // namespace orvane
