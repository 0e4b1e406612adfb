// EMPLOYEE: fetch, save and delete with its use check.
#include "EmployeeStore.h"

#include "PartyRecords.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

// Loads and stores staff rows, with small converters between database values and the record: dates
// to and from ISO text, and choice numbers with -1 for none. fetch runs through textColumns() and
// then takes the remaining columns one by one, and save mirrors it, so a column outside that list
// needs a line in both. remove opens a transaction, checks the references, deletes and commits;
// deleteRefusal uses the same reference list for an earlier answer.
QString EmployeeStore::listSql()
{
    return QStringLiteral(
        "SELECT EMPLOYEE_id,EMPLOYEE_Name FROM EMPLOYEE Order By EMPLOYEE_Name, EMPLOYEE_id");
}

namespace {

// SQLite enforces no relationship by itself, so the documents are counted here.
const References &employeeReferences()
{
    static const References refs{{QStringLiteral("DOCHDR"), QStringLiteral("DOCHDR_lEmployeeid")}};
    return refs;
}

// Dates are kept as ISO text; a time part written by another program is ignored.
std::optional<QDate> storedDate(const QVariant &stored)
{
    // A value that gives no valid QDate must become nothing here, since storedDateValue formats
    // whatever date the optional holds.
    const QDate date = dateOf(stored);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The day alone ("yyyy-MM-dd"), as employees' dates have always been kept; a typed Null for none.
QVariant storedDateValue(const std::optional<QDate> &date)
{
    return date ? QVariant(isoDate(*date)) : QVariant(QMetaType(QMetaType::QString));
}

// Reads a stored choice such as status or gender: "2" gives 2, while a Null or a text like "abc"
// gives -1. There is no upper limit, so a stored 7 comes back as 7.
int indexOrNone(const QVariant &value)
{
    bool ok = false;
    const int index = value.toInt(&ok);
    // isNull is asked separately because a typed Null may convert to 0, and 0 is a real choice:
    // Single for the status, Female for the gender.
    return value.isNull() || !ok ? -1 : index;
}

} // namespace

const QStringList &EmployeeStore::textColumns()
{
    // EMPLOYEE_Qualification is left out and handled by its own lines in fetch and save; adding it
    // here would put the column into save's list twice.
    static const QStringList columns{QStringLiteral("EMPLOYEE_Name"),     QStringLiteral("EMPLOYEE_Address1"),
                                     QStringLiteral("EMPLOYEE_Address2"), QStringLiteral("EMPLOYEE_City"),
                                     QStringLiteral("EMPLOYEE_Country"),  QStringLiteral("EMPLOYEE_State"),
                                     QStringLiteral("EMPLOYEE_Email"),    QStringLiteral("EMPLOYEE_MobileNo"),
                                     QStringLiteral("EMPLOYEE_Pincode"),  QStringLiteral("EMPLOYEE_Region"),
                                     QStringLiteral("EMPLOYEE_Telno")};
    return columns;
}

QString EmployeeStore::inUseMessage()
{
    return QStringLiteral("Could not delete, This Employee name is used in one or more reports !!!");
}

QString EmployeeStore::inUseTitle()
{
    return QStringLiteral("Referential Integrity");
}

Result<std::optional<EmployeeRecord>> EmployeeStore::fetch(qint32 id) const
{
    using R = Result<std::optional<EmployeeRecord>>;
    const auto row = readKeyedRow(m_db, QStringLiteral("EMPLOYEE"), QStringLiteral("EMPLOYEE_id"), id);
    if (!row)
        return row.outcome();
    if (!row.value())
        return R(std::nullopt);
    const QSqlRecord &r = *row.value();
    EmployeeRecord e;
    e.EMPLOYEE_id = r.value(QStringLiteral("EMPLOYEE_id")).toInt();
    for (const QString &column : textColumns())
        e.texts.insert(column, r.value(column).toString());
    e.texts.insert(QStringLiteral("EMPLOYEE_Qualification"),
                   r.value(QStringLiteral("EMPLOYEE_Qualification")).toString());
    // The raw text is kept beside the parsed date, so a caller can tell an empty column from one
    // holding an unreadable value; both give no date.
    e.storedDateofBirth = r.value(QStringLiteral("EMPLOYEE_DateofBirth")).toString();
    e.storedDateofJoining = r.value(QStringLiteral("EMPLOYEE_DateofJoining")).toString();
    e.EMPLOYEE_DateofBirth = storedDate(r.value(QStringLiteral("EMPLOYEE_DateofBirth")));
    e.EMPLOYEE_DateofJoining = storedDate(r.value(QStringLiteral("EMPLOYEE_DateofJoining")));
    // A Null written outside the program means "nothing chosen"; the later columns still load.
    e.EMPLOYEE_Status = indexOrNone(r.value(QStringLiteral("EMPLOYEE_Status")));
    e.EMPLOYEE_Gender = indexOrNone(r.value(QStringLiteral("EMPLOYEE_Gender")));
    // The record has no state for an unknown salary, so a Null reads as 0 and goes out as 0 with
    // the next save.
    e.EMPLOYEE_Salary = optionalNumber(r.value(QStringLiteral("EMPLOYEE_Salary"))).value_or(0);
    e.dailySalary = r.value(QStringLiteral("EMPLOYEE_SalaryType")).toString() == QLatin1String("Y");
    return R(e);
}

Result<qint32> EmployeeStore::save(const EmployeeRecord &e, qint32 companyId) const
{
    ColumnValues values;
    for (const QString &column : textColumns())
        values.append({column, e.texts.value(column)});
    // Only the optional dates are written; save does not look at storedDateofBirth or
    // storedDateofJoining.
    values.append({QStringLiteral("EMPLOYEE_DateofBirth"), storedDateValue(e.EMPLOYEE_DateofBirth)});
    values.append({QStringLiteral("EMPLOYEE_DateofJoining"), storedDateValue(e.EMPLOYEE_DateofJoining)});
    // Nothing chosen goes out as the number -1, not as Null; indexOrNone reads both back as -1.
    values.append({QStringLiteral("EMPLOYEE_Status"), e.EMPLOYEE_Status});
    values.append({QStringLiteral("EMPLOYEE_Gender"), e.EMPLOYEE_Gender});
    values.append(
        {QStringLiteral("EMPLOYEE_Qualification"), e.texts.value(QStringLiteral("EMPLOYEE_Qualification"))});
    values.append({QStringLiteral("EMPLOYEE_Salary"), e.EMPLOYEE_Salary});
    values.append(
        {QStringLiteral("EMPLOYEE_SalaryType"), e.dailySalary ? QStringLiteral("Y") : QStringLiteral("N")});
    values.append({QStringLiteral("EMPLOYEE_Companyid"), companyId});
    return writeKeyedRow(m_db, QStringLiteral("EMPLOYEE"), QStringLiteral("EMPLOYEE_id"), e.EMPLOYEE_id,
                         values, QStringLiteral("Saving the employee"));
}

Result<std::optional<QString>> EmployeeStore::deleteRefusal(qint32 id) const
{
    using R = Result<std::optional<QString>>;
    const Result<bool> used = isReferenced(m_db, id, employeeReferences());
    if (!used)
        return used.outcome();
    return used.value() ? R(inUseMessage()) : R(std::nullopt);
}

Result<> EmployeeStore::remove(qint32 id) const
{
    const QString doing = QStringLiteral("Deleting the employee");
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    // Asked again inside the transaction, since a document may have been given this employee after
    // deleteRefusal answered.
    const Result<bool> used = isReferenced(m_db, id, employeeReferences());
    if (!used)
        return whileDoing(doing, used.outcome());
    if (used.value())
        return Result<>::failed(inUseMessage());
    if (Result<> o = execStatement(m_db, QStringLiteral("DELETE FROM EMPLOYEE WHERE EMPLOYEE_id = ?"), {id});
        !o)
        return whileDoing(doing, o);
    return whileDoing(doing, tx.commit());
}

} // namespace orvane
