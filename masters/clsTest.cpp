// The test definition's save, loads and field-list changes.
#include "clsTest.h"

#include "FormulaEvaluator.h"
#include "TestStore.h"
#include "core/Connections.h"
#include "core/LoginState.h"

namespace orvane {

Result<> clsTest::Submit()
{
    // A failed save leaves the connection open for the screen's next try.
    const Result<> outcome =
        withData([this](QSqlDatabase db) { return TestStore(db).submit(*this, loginState().gCompanyId); },
                 AfterData::LeaveOpen);
    if (outcome.ok())
        CloseDataConnection();
    return outcome;
}

Result<> clsTest::Fetch(qint32 alTestid)
{
    return withData([&](QSqlDatabase db) { return TestStore(db).fetch(alTestid, *this); },
                    AfterData::LeaveOpen);
}

Result<> clsTest::FetchHelp()
{
    return withData([this](QSqlDatabase db) { return TestStore(db).fetchHelp(*this); }, AfterData::LeaveOpen);
}

void clsTest::moveField(int from, int to)
{
    if (from < 0 || from >= Fields.size() || to < 0 || to >= Fields.size() || from == to)
        return;
    QList<int> order; // order[k] = old position (0-based) of the field now at k
    for (int i = 0; i < Fields.size(); ++i)
        order.append(i);
    order.move(from, to);
    QList<int> newPositionOfOld(Fields.size());
    for (int k = 0; k < order.size(); ++k)
        newPositionOfOld[order.at(k)] = k + 1;
    Fields.move(from, to);
    renumberFormulas(newPositionOfOld);
}

void clsTest::removeField(int index)
{
    if (index < 0 || index >= Fields.size())
        return;
    QList<int> newPositionOfOld;
    for (int i = 0; i < Fields.size(); ++i)
        newPositionOfOld.append(i < index ? i + 1 : i == index ? 0 : i);
    Fields.removeAt(index);
    renumberFormulas(newPositionOfOld);
}

namespace {
// Every field number a formula names, in written order; also of a formula that does not parse.
QList<int> referencesOf(const QString &formula)
{
    QList<int> numbers;
    FormulaEvaluator::renumberReferences(formula, [&numbers](int n) {
        numbers.append(n);
        return n;
    });
    return numbers;
}
} // namespace

QStringList clsTest::formulasNaming(int fieldNo) const
{
    QStringList names;
    for (int i = 0; i < Fields.size(); ++i) {
        const clsField &f = Fields.at(i);
        if (i + 1 != fieldNo && f.FieldType == clsField::Formula && referencesOf(f.formula).contains(fieldNo))
            names.append(f.FieldName);
    }
    return names;
}

QList<clsTest::MissingReferences> clsTest::formulasNamingMissingFields() const
{
    QList<MissingReferences> list;
    for (const clsField &f : Fields) {
        if (f.FieldType != clsField::Formula)
            continue;
        QList<int> missing;
        for (const int n : referencesOf(f.formula))
            if ((n < 1 || n > Fields.size()) && !missing.contains(n))
                missing.append(n);
        if (!missing.isEmpty())
            list.append({f.FieldName, missing});
    }
    return list;
}

void clsTest::renumberFormulas(const QList<int> &newPositionOfOld)
{
    const auto renumber = [&newPositionOfOld](int old) {
        // References beyond the list named no field before and still name none.
        return old >= 1 && old <= newPositionOfOld.size() ? newPositionOfOld.at(old - 1) : old;
    };
    for (clsField &f : Fields)
        if (!f.formula.isEmpty())
            f.formula = FormulaEvaluator::renumberReferences(f.formula, renumber);
}

} // namespace orvane
