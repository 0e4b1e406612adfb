// A test's fields with the values of one result document of a patient: only that document's rows,
// a field without its result row shown empty, Nulls read as 0 or "", predefined values and groups.
#include "PatientWiseFixture.h"

#include "result_entry/clsAllTest.h"

#include "support/TestRunner.h"

#include <QTest>

using namespace orvane;
using orvane::test::FieldRow;
using orvane::test::PatientWiseFixture;

// Checks what clsAllTest::Fetch brings back for a test, a patient and a document, using rows in
// real database tables. Every case builds its own program folder, writes tests, patients and
// documents, in that order, and then fetches into a new clsAllTest whose Fields and Groups it
// compares. The data-driven case picks one of the four documents of TwoDocuments by index and asks
// for it as its owner or as the other patient. The remaining cases look at the details of a field,
// at Null columns and at a second Fetch into the same object.
class AllTestFetchTest : public QObject
{
    Q_OBJECT

private slots:
    void fetchesOneDocument_data();
    void fetchesOneDocument();
    void fieldDetails();
    void nullsReadAsZeroOrEmpty();
    void secondFetchAppends();
};

namespace {

// A patient with the same test twice (alone and in a profile), the second document missing the
// row of field 2, and another patient's document of the test.
struct TwoDocuments
{
    // Declared first, so the folder and its tables exist before the constructor body writes into
    // them, and outlive the ids below.
    PatientWiseFixture f;
    qint32 test = 0;
    qint32 radiology = 0;
    qint32 patient = 0;
    qint32 other = 0;
    qint32 first = 0;
    qint32 second = 0;
    qint32 othersDocument = 0;
    qint32 xray = 0;

    TwoDocuments()
    {
        // The fields get the numbers 1 to 3 in this order. Ratio is a formula field without
        // limits, so its minimum and maximum are stored as Null.
        test = f.addTest(QStringLiteral("Lipid Profile"),
                         {{QStringLiteral("Cholesterol"), 0, 1, 0, 200},
                          {QStringLiteral("HDL"), 0, 1, 40, 60},
                          {QStringLiteral("Ratio"), 2, 1, {}, {}, QStringLiteral("B1/B2")}});
        // Type X instead of the default P; the X-ray row expects Fetch to return no fields for it,
        // although document and patient fit.
        radiology =
            f.addTest(QStringLiteral("Chest X-Ray"), {{QStringLiteral("Findings")}}, "FORMATXRAY", "X");
        patient = f.addPatient(QStringLiteral("Asha Kulkarni"));
        other = f.addPatient(QStringLiteral("Ravi Joshi"));
        // Results are keyed by field number: 1 is Cholesterol, 2 is HDL and 3 is Ratio.
        first = f.addDocument(test, patient, {{1, "180"}, {2, "45"}, {3, "4.00"}});
        // Key 2 is left out, so HDL has no result row, while Ratio has a row holding an empty
        // text. Both come back as "", and only lHeaderId tells them apart.
        second = f.addDocument(test, patient, {{1, "250"}, {3, ""}});
        othersDocument = f.addDocument(test, other, {{1, "150"}, {2, "50"}, {3, "3.00"}});
        xray = f.addDocument(radiology, patient, {{1, "clear"}});
    }
};

} // namespace

void AllTestFetchTest::fetchesOneDocument_data()
{
    // An index stands for the document because these rows are built before the test makes its
    // documents, so the ids are not known yet.
    QTest::addColumn<int>("which"); // 0 first, 1 second, 2 the other patient's, 3 the X-ray
    QTest::addColumn<bool>("ownPatient");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("first document") << 0 << true << QStringList{"Cholesterol", "HDL", "Ratio"}
                                    << QStringList{"180", "45", "4.00"};
    // A field without its row (added to the test after the registration) is there, empty.
    QTest::newRow("second document, its missing row empty")
        << 1 << true << QStringList{"Cholesterol", "HDL", "Ratio"} << QStringList{"250", "", ""};
    // The document has results, but it belongs to the other patient, so asking with the first
    // patient must give no field at all, not even an empty one.
    QTest::newRow("another patient's document") << 2 << true << QStringList{} << QStringList{};
    QTest::newRow("the other patient asks for it")
        << 2 << false << QStringList{"Cholesterol", "HDL", "Ratio"} << QStringList{"150", "50", "3.00"};
    QTest::newRow("not a pathology test") << 3 << true << QStringList{} << QStringList{};
}

// One row of the table above: picks the document, fetches it as one of the two patients and
// compares names and values in order. A fetch that finds no field still has to succeed and set
// Testid.
void AllTestFetchTest::fetchesOneDocument()
{
    QFETCH(int, which);
    QFETCH(bool, ownPatient);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    TwoDocuments d;
    QVERIFY2(d.f.ok(), qPrintable(d.f.message()));
    // The order of this list is the meaning of which, so it must stay in step with the rows above.
    const qint32 document = QList<qint32>{d.first, d.second, d.othersDocument, d.xray}.at(which);
    // Document 3 was made for the X-ray test, so it is asked for together with that test; the
    // others share the lipid test.
    const qint32 test = which == 3 ? d.radiology : d.test;

    clsAllTest data;
    QVERIFY(data.Fetch(test, ownPatient ? d.patient : d.other, document).ok());
    QCOMPARE(data.Testid, test);
    QStringList gotNames, gotValues;
    // In the second document HDL has lHeaderId 0, while Cholesterol and Ratio carry the document's
    // id. Where no field is expected the loop does not run, and the comparison of the names after
    // it decides.
    for (const clsField &field : data.Fields) {
        gotNames << field.FieldName;
        gotValues << field.FieldValue;
        // The document's own row, or none yet.
        QCOMPARE(field.lHeaderId, which == 1 && field.Fieldno == 2 ? 0 : document);
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotValues, values);
    // The groups come from the test, whatever the document holds.
    QCOMPARE(data.Groups, QStringList{QString()});
    // Only Testid of the test's own variables is set.
    QVERIFY(data.TestName.isEmpty());
}

// Covers the three kinds of field in one test: Colour with predefined values, Sugar typed and pH a
// formula. Sugar also has a formula stored, to show that Fetch drops it for a field of another
// type.
void AllTestFetchTest::fieldDetails()
{
    PatientWiseFixture f;
    const qint32 test =
        f.addTest(QStringLiteral("Urine Routine"),
                  {{QStringLiteral("Colour"),
                    1,
                    0,
                    {},
                    {},
                    {},
                    {QStringLiteral("Pale yellow"), QStringLiteral("Amber")}},
                   {QStringLiteral("Sugar"), 0, 1, 0, 0, QStringLiteral("B9*2"), {}, QStringLiteral("Nil")},
                   {QStringLiteral("pH"),
                    2,
                    1,
                    4.5,
                    8,
                    QStringLiteral("B1+B2"),
                    {},
                    QStringLiteral("4.5 - 8"),
                    QStringLiteral("units")}},
                  "FORMAT03", "P", "U");
    // Sets columns that addTest leaves at their default or Null. The folder holds just this one
    // test, so the field number alone is enough to hit Sugar and nothing else.
    f.exec(QStringLiteral("UPDATE TESTDET SET TESTDET_GroupName = 'PHYSICAL', TESTDET_GroupNo = 2, "
                          "TESTDET_Compulsory = 1, TESTDET_sDefault = 'Nil', TESTDET_sAlias = 'SUG' "
                          "WHERE TESTDET_FieldNo = 2"));
    const qint32 patient = f.addPatient(QStringLiteral("Asha Kulkarni"));
    const qint32 document = f.addDocument(test, patient, {{1, "Amber"}, {2, "Nil"}, {3, "6"}});
    QVERIFY2(f.ok(), qPrintable(f.message()));

    clsAllTest data;
    QVERIFY(data.Fetch(test, patient, document).ok());
    QCOMPARE(data.Fields.size(), 3);
    const clsField &colour = data.Fields.at(0);
    QCOMPARE(colour.FieldType, clsField::Predefined);
    QCOMPARE(colour.PredefinedValues.size(), 2);
    QCOMPARE(colour.PredefinedValues.at(0).Value, QStringLiteral("Pale yellow"));
    // Valueid counts from 1 while the list counts from 0: Amber, at index 1, was stored with value
    // number 2.
    QCOMPARE(colour.PredefinedValues.at(1).Valueid, 2);
    const clsField &sugar = data.Fields.at(1);
    QVERIFY(sugar.formula.isEmpty()); // a formula only on a formula field
    QCOMPARE(sugar.GroupName, QStringLiteral("PHYSICAL"));
    QCOMPARE(sugar.GroupNo, 2);
    QVERIFY(sugar.Compulsory);
    QCOMPARE(sugar.DefaultValue, QStringLiteral("Nil"));
    QCOMPARE(sugar.Alias, QStringLiteral("SUG"));
    const clsField &ph = data.Fields.at(2);
    QCOMPARE(ph.Fieldno, 3);
    QCOMPARE(ph.formula, QStringLiteral("B1+B2"));
    QCOMPARE(ph.MinValue, 4.5);
    QCOMPARE(ph.MaxValue, 8.0);
    QCOMPARE(ph.Unit, QStringLiteral("units"));
    QCOMPARE(ph.NormalValues, QStringLiteral("4.5 - 8"));
    // The test's id comes as text on the field, hence the conversion before comparing.
    QCOMPARE(ph.TestCatid, QString::number(test));
    QCOMPARE(ph.TestCatName, QStringLiteral("Urine Routine"));
    QCOMPARE(ph.TestType, QStringLiteral("U"));
    QCOMPARE(ph.PrintFormat, QStringLiteral("FORMAT03"));
    QCOMPARE(ph.FieldValue, QStringLiteral("6"));
    // Sugar is in PHYSICAL, while Colour and pH have a Null group that reads as the empty name.
    // Comparing as sets leaves the order of the groups open.
    QCOMPARE(QSet<QString>(data.Groups.begin(), data.Groups.end()), (QSet<QString>{QString(), "PHYSICAL"}));
}

// Writes ordinary rows first and then sets columns to Null, so each check below rests on a Null
// that is really stored. The updates have no WHERE because the folder holds one test with one
// document.
void AllTestFetchTest::nullsReadAsZeroOrEmpty()
{
    PatientWiseFixture f;
    // The explicit {} stores a Null style; leaving the argument out would give the default 1.
    const qint32 test = f.addTest(QStringLiteral("Widal"), {{QStringLiteral("Typhi O"), 0, {}}});
    f.exec(QStringLiteral("UPDATE TESTDET SET TESTDET_Compulsory = NULL, TESTDET_MaxValue = NULL, "
                          "TESTDET_MinValue = NULL, TESTDET_sDefault = NULL, TESTDET_Description = NULL"));
    f.exec(QStringLiteral("UPDATE TESTMST SET TESTMST_TestType = NULL, TESTMST_PrintFormat = NULL"));
    const qint32 patient = f.addPatient(QStringLiteral("Asha Kulkarni"));
    const qint32 document = f.addDocument(test, patient, {{1, "x"}});
    // The result row stays and only its value becomes Null, which differs from a field without a
    // row.
    f.exec(QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue = NULL"));
    QVERIFY2(f.ok(), qPrintable(f.message()));

    clsAllTest data;
    QVERIFY(data.Fetch(test, patient, document).ok());
    QCOMPARE(data.Fields.size(), 1);
    const clsField &field = data.Fields.first();
    // QCOMPARE wants the same type on both sides, so the 0 is given as qint16.
    QCOMPARE(field.FieldStyle, qint16(0));
    QVERIFY(!field.Compulsory);
    QCOMPARE(field.MaxValue, 0.0);
    QCOMPARE(field.MinValue, 0.0);
    QVERIFY(field.DefaultValue.isEmpty());
    QVERIFY(field.FieldDescription.isEmpty());
    QVERIFY(field.TestType.isEmpty());
    QVERIFY(field.PrintFormat.isEmpty());
    QVERIFY(field.FieldValue.isEmpty());
    QVERIFY(field.PredefinedValues.isEmpty());
}

// Fetches two documents into one object without clearing it between. Fields grows from 3 to 6, in
// the order of the calls, so a caller that wants one document alone needs a new object or an
// emptied list.
void AllTestFetchTest::secondFetchAppends()
{
    TwoDocuments d;
    clsAllTest data;
    QVERIFY(data.Fetch(d.test, d.patient, d.first).ok());
    QVERIFY(data.Fetch(d.test, d.patient, d.second).ok());
    QCOMPARE(data.Fields.size(), 6); // the second one's field without its row too
    QCOMPARE(data.Fields.at(0).lHeaderId, d.first);
    // Index 3 is Cholesterol, the first field of the second fetch. Index 4 would not do here: it
    // is HDL, which has no row and so has lHeaderId 0.
    QCOMPARE(data.Fields.at(3).lHeaderId, d.second);
    QCOMPARE(data.Groups.size(), 1); // rebuilt, not appended
}

ORVANE_TEST(AllTestFetchTest)

#include "tst_alltest.moc"
