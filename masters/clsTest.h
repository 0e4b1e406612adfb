// One pathology test definition in memory: its master data and its ordered result fields.
#pragma once

#include "clsField.h"
#include "core/EditMode.h"
#include "platform/base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

class clsTest
{
public:
    static constexpr EditMode AddMode = EditMode::Add;

    qint32 Testid = 0;
    QString TestName;
    QString PrintFormat;
    double TestRate = 0;
    QString ReportHeading;
    EditMode AddEditFlag = EditMode::None; // Add adds a new test; any other value rewrites test Testid
    double TestCost = 0;
    QString TestAlias;
    double TestPercentage = 0;
    double Lumsum = 0;
    bool Active = false;
    QString Comments;
    QList<clsField> Fields;
    QStringList Groups;
    QString TestType;
    QString SpecialTest;
    // The stored version of the definition that the last load or save saw: an edit's save
    // compares it with the version stored then, so that it never renumbers results from a
    // field list that another save has replaced. -1 before either.
    qint64 fetchedVersion = -1;

    // Saves the test with all its fields and predefined values in one transaction on
    // gDataConnection; the connection is closed after a save that went through.
    Result<> Submit();
    // Loads test alTestid (its fields replace any held before); leaves the connection open.
    Result<> Fetch(qint32 alTestid);
    // Every named field of every pathology test by field name, and every group name.
    Result<> FetchHelp();

    // Changes to the field list that keep formula references on the fields they named:
    // a moved field's references follow it, a removed field's references become B0 (no field).
    void moveField(int from, int to); // 0-based positions
    void removeField(int index);

    // The names of the other formula fields whose formulas name field `fieldNo` (1-based).
    QStringList formulasNaming(int fieldNo) const;
    // The formula fields whose formulas name a field the test does not have (B0 after a
    // delete, or a number past the last field), each with those numbers in written order.
    struct MissingReferences
    {
        QString fieldName;
        QList<int> numbers;
    };
    QList<MissingReferences> formulasNamingMissingFields() const;

private:
    void renumberFormulas(const QList<int> &newPositionOfOld);
};

} // namespace orvane
