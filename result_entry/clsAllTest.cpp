// Reading one document's fields and values of a pathology test.
#include "clsAllTest.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orvane {

// Loads a test's fields together with what one document holds for them. This overload obtains the
// connection and hands it to the other, which reads the group names, then the fields joined to the
// document's values, and last the predefined values of each field. The fields are collected in a
// local list and join the member list only at the end, whereas the test id and the groups change
// earlier.
Result<> clsAllTest::Fetch(qint32 alTestid, qint32 lPatientId, qint32 lDocumentId)
{
    return withData([&](QSqlDatabase db) { return Fetch(db, alTestid, lPatientId, lDocumentId); },
                    AfterData::LeaveOpen);
}

Result<> clsAllTest::Fetch(QSqlDatabase db, qint32 alTestid, qint32 lPatientId, qint32 lDocumentId)
{
    Testid = alTestid;

    QSqlQuery groups(db);
    groups.setForwardOnly(true);
    if (Result<> o = execBound(
            groups,
            QStringLiteral("SELECT DISTINCT TESTDET_GroupName FROM TESTDET WHERE TESTDET_TestMasterID = ?"),
            {alTestid});
        !o)
        return o;
    // Cleared only once the query has run, so a statement that fails to execute leaves the earlier
    // groups in place.
    Groups.clear();
    const Result<> groupsRead = forEachRow(groups, [&] { Groups.append(columnText(groups, 0)); });
    if (!groupsRead)
        return groupsRead;

    QSqlQuery fields(db);
    fields.setForwardOnly(true);
    // The conditions on DOCDET stand in the LEFT JOIN and not in the WHERE clause, which would
    // drop the fields that have no value row yet. Test, patient and document must all match the
    // header; if one does not, no row comes back and the call succeeds without adding fields.
    if (Result<> o = execBound(
            fields,
            QStringLiteral(
                "SELECT T.TESTDET_CurrentId, T.TESTDET_FieldNo, M.TESTMST_TestType, T.TESTDET_FieldName, "
                "T.TESTDET_FieldType, T.TESTDET_NormalValue, T.TESTDET_Description, T.TESTDET_GroupName, "
                "T.TESTDET_GroupNo, T.TESTDET_FieldStyle, T.TESTDET_Compulsory, T.TESTDET_MaxValue, "
                "T.TESTDET_MinValue, T.TESTDET_sDefault, T.TESTDET_sAlias, T.TESTDET_sUnit, "
                "T.TESTDET_TestMasterID, M.TESTMST_Name, D.DOCDET_tFieldValue, D.DOCDET_lHeaderId, "
                "M.TESTMST_PrintFormat, T.TESTDET_sFormula "
                "FROM DOCHDR H "
                "JOIN TESTDET T ON T.TESTDET_TestMasterID = H.DOCHDR_TestCatID "
                "JOIN TESTMST M ON M.TESTMST_CurrentId = T.TESTDET_TestMasterID "
                "LEFT JOIN DOCDET D ON D.DOCDET_lHeaderId = H.DOCHDR_lDocumentId "
                "AND D.DOCDET_lTestCatId = T.TESTDET_TestMasterID AND D.DOCDET_lFieldNo = T.TESTDET_FieldNo "
                "WHERE M.Type = 'P' AND T.TESTDET_TestMasterID = ? AND H.DOCHDR_lPatientId = ? "
                "AND H.DOCHDR_lDocumentId = ? "
                "ORDER BY T.TESTDET_CurrentId"),
            {alTestid, lPatientId, lDocumentId});
        !o)
        return o;

    // The fields are read to the end before their values: a server connection runs one
    // statement at a time.
    QList<clsField> read;
    // Runs parallel to the list of fields: entry i is the TESTDET_CurrentId of field i, needed
    // below to find its predefined values. Both lists must be appended to together.
    QList<int> fieldIds;
    const Result<> fieldsRead = forEachRow(fields, [&] {
        clsField f;
        f.Fieldno = columnInt(fields, 1);
        f.TestType = columnText(fields, 2);
        f.FieldName = columnText(fields, 3);
        f.FieldType = qint16(columnInt(fields, 4));
        f.NormalValues = columnText(fields, 5);
        f.FieldDescription = columnText(fields, 6);
        f.GroupName = columnText(fields, 7);
        f.GroupNo = columnInt(fields, 8);
        f.FieldStyle = qint16(columnInt(fields, 9));
        f.Compulsory = columnInt(fields, 10) != 0;
        f.MaxValue = columnNumber(fields, 11);
        f.MinValue = columnNumber(fields, 12);
        f.DefaultValue = columnText(fields, 13);
        f.Alias = columnText(fields, 14);
        f.Unit = columnText(fields, 15);
        f.TestCatid = columnText(fields, 16);
        f.TestCatName = columnText(fields, 17);
        f.FieldValue = columnText(fields, 18);
        f.lHeaderId = columnInt(fields, 19);
        f.PrintFormat = columnText(fields, 20);
        // The formula is taken over only for fields of the formula type; text left in that column
        // for another type is ignored.
        if (f.FieldType == clsField::Formula)
            f.formula = columnText(fields, 21);

        fieldIds.append(columnInt(fields, 0));
        read.append(std::move(f));
    });
    if (!fieldsRead)
        return fieldsRead;
    fields.finish();

    QSqlQuery values(db);
    values.setForwardOnly(true);
    // Prepared once and run again for each field with only the id changed.
    if (Result<> o =
            prepareBound(values, QStringLiteral("SELECT PREDEFVAL_ValNo, PREDEFVAL_Value FROM PREDEFVAL "
                                                "WHERE PREDEFVAL_Fieldid = ? ORDER BY PREDEFVAL_Id"));
        !o)
        return o;
    for (qsizetype i = 0; i < read.size(); ++i) {
        clsField &f = read[i];
        if (Result<> o = runBound(values, {fieldIds.at(i)}); !o)
            return o;
        const Result<> valuesRead = forEachRow(values, [&] {
            // The values keep the order of PREDEFVAL_Id, which can differ from the order of their
            // numbers.
            f.PredefinedValues.append(clsPredefinedValues{columnInt(values, 0), columnText(values, 1)});
        });
        if (!valuesRead)
            return valuesRead;
        // Frees the result before the same statement runs for the next field.
        values.finish();
    }
    // Reached only when every read succeeded, so a failure on the way adds no fields at all.
    // Calling again for the same document adds its fields a second time unless the caller clears
    // the list.
    Fields.append(read);
    return {};
}

} // namespace orvane
