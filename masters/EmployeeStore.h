// The laboratory's staff: all SQL of EMPLOYEE, and the use check before one is deleted.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

struct EmployeeRecord
{
    qint32 EMPLOYEE_id = 0;
    // EMPLOYEE_Name ... EMPLOYEE_Telno and EMPLOYEE_Qualification by name; a Null reads as "".
    QHash<QString, QString> texts;
    // Nothing: no date. A stored text that is no date reads as nothing too, with the text kept.
    std::optional<QDate> EMPLOYEE_DateofBirth;
    std::optional<QDate> EMPLOYEE_DateofJoining;
    QString storedDateofBirth; // the stored text, for a value written outside the program
    QString storedDateofJoining;
    int EMPLOYEE_Status = -1; // marital status: -1 none, 0 Single, 1 Married, 2 Divorced
    int EMPLOYEE_Gender = -1; // -1 none, 0 Female, 1 Male
    double EMPLOYEE_Salary = 0;
    bool dailySalary = false; // EMPLOYEE_SalaryType "Y"
};

class EmployeeStore
{
public:
    // The rows of the employee list screen: key, then name.
    static QString listSql();
    explicit EmployeeStore(QSqlDatabase db) : m_db(db) {}

    // The eleven text columns before the dates, in the table's order.
    static const QStringList &textColumns();

    Result<std::optional<EmployeeRecord>> fetch(qint32 id) const;
    // Adds (EMPLOYEE_id 0) or updates every column. Returns the employee's id.
    Result<qint32> save(const EmployeeRecord &employee, qint32 companyId) const;

    // The refusal text while a result document names the employee; nothing otherwise.
    Result<std::optional<QString>> deleteRefusal(qint32 id) const;
    Result<> remove(qint32 id) const;

    static QString inUseMessage();
    static QString inUseTitle();

private:
    QSqlDatabase m_db;
};

} // namespace orvane
