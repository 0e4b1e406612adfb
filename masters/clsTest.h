// One pathology test definition in memory: its master data and its ordered result fields.
#pragma once

#include "clsField.h"
#include "platform/base/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

class clsTest
{
public:
    static constexpr qint16 AddMode = 1;

    qint32 Testid = 0;
    QString TestName;
    QString PrintFormat;
    double TestRate = 0;
    QString ReportHeading;
    qint16 AddEditFlag = 0; // 1 adds a new test; any other value rewrites test Testid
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

private:
    void renumberFormulas(const QList<int> &newPositionOfOld);
};

} // namespace orvane
