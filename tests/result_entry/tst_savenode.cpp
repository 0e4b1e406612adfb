// The result document save on a real data file: the rows it completes, what it writes into the
// header, and that a failure leaves nothing behind.
#include "ResultFixture.h"
#include "core/Connections.h"
#include "installation/TestInstallation.h"
#include "support/TestRunner.h"

#include "result_entry/ResultDocumentStore.h"
#include "result_entry/clsNode.h"

#include "support/ClockGuard.h"

#include <QTest>

namespace orvane::test {

namespace {

// The names count from 1, like the Fieldno values in nodeFor: a count of 3 gives Field 1, Field 2
// and Field 3. A test made with one count and a node made with another is how the tests below let
// the two drift apart.
QList<clsField> typedFields(int count)
{
    QList<clsField> fields;
    for (int i = 1; i <= count; ++i)
        fields.append(numberField(QStringLiteral("Field %1").arg(i)));
    return fields;
}

// The node the screen builds for a document: every field of the test with a value.
clsNode nodeFor(const ResultFixture &f, qint32 documentId, qint32 testId, qint32 patientId, int fields)
{
    clsNode node;
    // Existing is the starting mode, so a test that wants another path through SaveNode has to
    // change AddEditFlag after this call.
    node.AddEditFlag = clsNode::ExistingDocument;
    node.DocumentId = documentId;
    node.TestCatid = testId;
    node.Patientid = patientId;
    node.Doctorid = f.doctorId;
    // The two dates differ by a day so that a save which mixed up the document date and the sample
    // date would show in the header.
    node.TestDate = QDate(2025, 3, 4);
    node.SampleDate = QDate(2025, 3, 3);
    node.Sex = QStringLiteral("Female");
    node.Age = QStringLiteral("34");
    // Sample carries the id of the collection centre as text. headerAsWritten empties it to get a
    // Null in the header.
    node.Sample = QString::number(f.centreId);
    node.TestRate = 350;
    node.Labno = 17;
    node.MarkComplete = true;
    // Each value names its own field, v1 for field 1 and so on, so a value that lands in the wrong
    // row is seen at once.
    for (int i = 1; i <= fields; ++i) {
        clsField v;
        v.Fieldno = i;
        v.FieldValue = QStringLiteral("v%1").arg(i);
        node.Fields.append(v);
    }
    return node;
}

} // namespace

// Each test builds its own ResultFixture, fills a node through nodeFor, calls SaveNode and then
// reads the tables back through f.results and f.header. The checks therefore rest on what was
// stored and not on what the node still holds in memory. The slots ending in _data feed the rows
// to the test of the same name.
class tst_SaveNode : public QObject
{
    Q_OBJECT
private slots:
    void completesTheRowsOfTheTest_data();
    void completesTheRowsOfTheTest();
    void headerAsWritten_data();
    void headerAsWritten();
    void failureInTheValuesLeavesNothing();
    void documentGoneIsAFailure();
    void newDocumentBecomesExisting();
    void otherModeWritesNothing();
};

// The expected rows are the union of the stored ones and 1 to testFields. With 3 fields and rows
// 1, 3, 4 the save adds row 2 and keeps row 4, which gives 1, 2, 3, 4. No case expects a row to be
// deleted.
void tst_SaveNode::completesTheRowsOfTheTest_data()
{
    QTest::addColumn<int>("testFields");
    QTest::addColumn<QList<int>>("storedRows");
    QTest::addColumn<QList<int>>("rowsAfter");

    QTest::newRow("rows match the fields") << 3 << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
    QTest::newRow("one field added") << 4 << QList<int>{1, 2, 3} << QList<int>{1, 2, 3, 4};
    QTest::newRow("two fields added") << 5 << QList<int>{1, 2, 3} << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("a field removed") << 2 << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
    QTest::newRow("a gap in the rows") << 4 << QList<int>{1, 2, 4} << QList<int>{1, 2, 3, 4};
    QTest::newRow("a gap and a row too many") << 3 << QList<int>{1, 3, 4} << QList<int>{1, 2, 3, 4};
    QTest::newRow("no rows at all") << 3 << QList<int>{} << QList<int>{1, 2, 3};
}

void tst_SaveNode::completesTheRowsOfTheTest()
{
    QFETCH(int, testFields);
    QFETCH(QList<int>, storedRows);
    QFETCH(QList<int>, rowsAfter);

    ResultFixture f;
    const qint32 test = f.addTest(QStringLiteral("Electrolytes"), typedFields(testFields));
    const qint32 patient = f.addPatient(QStringLiteral("Asha Rao"));
    QMap<int, QString> stored;
    // The stored text differs from any value of the node, so after the save it tells an
    // overwritten row from one left alone.
    for (const int n : storedRows)
        stored.insert(n, QStringLiteral("old"));
    const qint32 doc = f.addDocument(test, patient, stored);

    clsNode node = nodeFor(f, doc, test, patient, testFields);
    const Result<> saved = node.SaveNode();
    QVERIFY2(saved.ok(), qPrintable(saved.message()));

    const QMap<int, QString> after = f.results(doc);
    // QMap returns its keys in ascending order, so the expected lists must be written in ascending
    // order too.
    QCOMPARE(after.keys(), rowsAfter);
    // Rows within the test's fields take the node's value and rows beyond them keep theirs. In the
    // case of the removed field testFields is 2, so rows 1 and 2 become v1 and v2 while row 3
    // still reads old.
    for (const int n : rowsAfter)
        QCOMPARE(after.value(n), n <= testFields ? QStringLiteral("v%1").arg(n) : QStringLiteral("old"));
    // A map holds one value per field number, so two rows for the same field would look like one
    // above. Counting in the table shows such a duplicate, and the second condition also proves
    // that the added rows carry the id of the test.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCDET WHERE DOCDET_lHeaderId = ? AND "
                                     "DOCDET_lTestCatId = ?"),
                      {doc, test})
                 .toInt(),
             int(rowsAfter.size()));
    // A second save finds every row and adds none.
    QVERIFY(node.SaveNode().ok());
    QCOMPARE(f.results(doc).keys(), rowsAfter);
}

void tst_SaveNode::headerAsWritten_data()
{
    QTest::addColumn<qint32>("employee"); // -1: an employee of the fixture
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("docNo");
    QTest::addColumn<QVariant>("storedEmployee"); // null or the id
    QTest::addColumn<QString>("storedMark");
    QTest::addColumn<bool>("docNoKept");

    // An employee of 0 means nobody and must arrive as Null, not as the number 0. The empty code
    // leaves the document's own code in place.
    QTest::newRow("no employee, not complete, no code")
        << 0 << false << QString() << QVariant() << QStringLiteral("N") << true;
    // The 1 only says that a value is expected. The real id is known once the fixture has added
    // the employee, so the test compares with that.
    QTest::newRow("an employee, complete")
        << -1 << true << QString() << QVariant(1) << QStringLiteral("Y") << true;
    QTest::newRow("a code given is written")
        << 0 << true << QStringLiteral("NEW-9") << QVariant() << QStringLiteral("Y") << false;
}

void tst_SaveNode::headerAsWritten()
{
    QFETCH(qint32, employee);
    QFETCH(bool, complete);
    QFETCH(QString, docNo);
    QFETCH(QVariant, storedEmployee);
    QFETCH(QString, storedMark);
    QFETCH(bool, docNoKept);

    ResultFixture f;
    const qint32 staff = f.addEmployee(QStringLiteral("Ravi"));
    const qint32 test = f.addTest(QStringLiteral("Sugar"), typedFields(1));
    const qint32 patient = f.addPatient(QStringLiteral("Asha Rao"));
    // The document is stored for the first patient and saved with this one, so the patient check
    // proves that the header was really rewritten.
    const qint32 moved = f.addPatient(QStringLiteral("Bina Das"));
    const qint32 doc = f.addDocument(test, patient, {{1, QString()}});
    // An employee is stored beforehand so that a Null found later can only come from the save. The
    // profile columns get marks that the node does not carry, to show at the end that the save
    // leaves them alone.
    f.exec(QStringLiteral("UPDATE DOCHDR SET DOCHDR_lEmployeeid = ?, Profileid = 4, IsProfile = 'Y' "
                          "WHERE DOCHDR_lDocumentId = ?"),
           {staff, doc});
    // The code has to be read before the save, because the rows with an empty docNo compare
    // against it afterwards.
    const QString code = f.header(doc, QStringLiteral("DOCHDR_sDocNo")).toString();
    // The clock is held at a fixed moment, which lets the CurrentDate check below compare down to
    // the second.
    ClockGuard clock(QDateTime(QDate(2025, 3, 5), QTime(10, 30, 0)));

    clsNode node = nodeFor(f, doc, test, moved, 1);
    // The data rows are made before the fixture exists and cannot know an id, so -1 is exchanged
    // here for the employee just added.
    node.Employeeid = employee < 0 ? staff : employee;
    node.MarkComplete = complete;
    node.Docno = docNo;
    node.Sample = QString(); // no centre: stored as Null
    node.doc2 = f.doctorId;
    node.WardNo = QStringLiteral("W9");
    node.HospType = QStringLiteral("IPD");
    node.TestCommissionFlag = false;
    const Result<> saved = node.SaveNode();
    QVERIFY2(saved.ok(), qPrintable(saved.message()));

    const QVariant e = f.header(doc, QStringLiteral("DOCHDR_lEmployeeid"));
    QCOMPARE(e.isNull(), storedEmployee.isNull());
    if (!storedEmployee.isNull())
        QCOMPARE(e.toInt(), staff);
    QCOMPARE(f.header(doc, QStringLiteral("MarkComplete")).toString(), storedMark);
    QCOMPARE(f.header(doc, QStringLiteral("DOCHDR_sDocNo")).toString(), docNoKept ? code : docNo);
    QCOMPARE(f.header(doc, QStringLiteral("DOCHDR_lPatientId")).toInt(), moved);
    QVERIFY(f.header(doc, QStringLiteral("DOCHDR_Sample")).isNull());
    QCOMPARE(f.header(doc, QStringLiteral("Doctorid2")).toInt(), f.doctorId);
    QCOMPARE(f.header(doc, QStringLiteral("DOCHDR_bCommission")).toInt(), 0);
    QCOMPARE(f.header(doc, QStringLiteral("HOSPTYPE")).toString(), QStringLiteral("IPD"));
    // The dates of the node have no time of day; in the header they are text with midnight added.
    QCOMPARE(f.header(doc, QStringLiteral("DOCHDR_dDate")).toString(), QStringLiteral("2025-03-04 00:00:00"));
    QCOMPARE(f.header(doc, QStringLiteral("Sample_Date")).toString(), QStringLiteral("2025-03-03 00:00:00"));
    // Nothing in this test gives the node a user or a time of saving, so the save itself supplies
    // this column and the next one.
    QCOMPARE(f.header(doc, QStringLiteral("Userid")).toString(), QStringLiteral("bench"));
    QCOMPARE(f.header(doc, QStringLiteral("CurrentDate")).toString(), QStringLiteral("2025-03-05 10:30:00"));
    // What the save never touches.
    QCOMPARE(f.header(doc, QStringLiteral("NoOfPrintOuts")).toInt(), 3);
    QCOMPARE(f.header(doc, QStringLiteral("Profileid")).toInt(), 4);
    QCOMPARE(f.header(doc, QStringLiteral("IsProfile")).toString(), QStringLiteral("Y"));
}

// SaveNode must be all or nothing. The document has rows 1 and 2 and the test has four fields, so
// a full save would add rows 3 and 4, change the header and write v1 before the trigger stops it
// at v2.
void tst_SaveNode::failureInTheValuesLeavesNothing()
{
    ResultFixture f;
    const qint32 test = f.addTest(QStringLiteral("Electrolytes"), typedFields(4));
    const qint32 patient = f.addPatient(QStringLiteral("Asha Rao"));
    const qint32 doc = f.addDocument(test, patient, {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    // The database refuses one value, after the header and the first value were written.
    QCOMPARE(addRefusingTrigger(f.db(), QStringLiteral("refuse_value"), QStringLiteral("BEFORE UPDATE"),
                                QStringLiteral("DOCDET"), QStringLiteral("value refused"),
                                QStringLiteral("NEW.DOCDET_tFieldValue = 'v2'")),
             QString());
    clsNode node = nodeFor(f, doc, test, patient, 4);
    // These two values differ from the stored header, Y and 34, so a header write that outlived
    // the failure would be visible.
    node.MarkComplete = false;
    node.Age = QStringLiteral("99");
    const Result<> saved = node.SaveNode();
    QVERIFY(saved.isFailed());
    QVERIFY2(saved.message().contains(QLatin1String("value refused")), qPrintable(saved.message()));
    // Neither v1 nor the added rows 3 and 4 may remain. The extra parentheses keep the commas
    // inside the braces from splitting the macro's arguments.
    QCOMPARE(f.results(doc), (QMap<int, QString>{{1, QStringLiteral("a")}, {2, QStringLiteral("b")}}));
    QCOMPARE(f.header(doc, QStringLiteral("MarkComplete")).toString(), QStringLiteral("Y"));
    QCOMPARE(f.header(doc, QStringLiteral("DOCHDR_Age")).toString(), QStringLiteral("34"));
    QCOMPARE(f.header(doc, QStringLiteral("NoOfPrintOuts")).toInt(), 3);
}

void tst_SaveNode::documentGoneIsAFailure()
{
    ResultFixture f;
    const qint32 test = f.addTest(QStringLiteral("Sugar"), typedFields(2));
    const qint32 patient = f.addPatient(QStringLiteral("Asha Rao"));
    // No document is added in this test, so the node asks to update number 77, which has no
    // header.
    clsNode node = nodeFor(f, 77, test, patient, 2);
    const Result<> saved = node.SaveNode();
    QVERIFY(saved.isFailed());
    QCOMPARE(saved.message(), ResultDocumentStore::documentGoneMessage(77));
    // The rows the save would have completed went with it.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCDET")).toInt(), 0);
}

void tst_SaveNode::newDocumentBecomesExisting()
{
    ResultFixture f;
    const qint32 test = f.addTest(QStringLiteral("Sugar"), typedFields(3));
    const qint32 patient = f.addPatient(QStringLiteral("Asha Rao"));
    // An earlier document of the same test gives the new one a known next id, and shows at the end
    // that saving one document does not reach into another.
    const qint32 older = f.addDocument(test, patient, {{1, QStringLiteral("x")}});
    clsNode node = nodeFor(f, 0, test, patient, 2); // the third field is not in the node
    node.AddEditFlag = clsNode::NewDocument;
    node.Docno = QStringLiteral("05032025-2");
    QVERIFY(node.SaveNode().ok());
    // The save changes the node itself: the mode turns to existing and DocumentId takes the new
    // id. Without both, the second save below would add another document.
    QCOMPARE(node.AddEditFlag, clsNode::ExistingDocument);
    QCOMPARE(node.DocumentId, older + 1);
    // The rows follow the fields of the test, not those of the node, so field 3 gets a row with an
    // empty value.
    QCOMPARE(f.results(node.DocumentId),
             (QMap<int, QString>{{1, QStringLiteral("v1")}, {2, QStringLiteral("v2")}, {3, QString()}}));
    QCOMPARE(f.header(node.DocumentId, QStringLiteral("DOCHDR_sDocNo")).toString(),
             QStringLiteral("05032025-2"));
    QCOMPARE(f.header(node.DocumentId, QStringLiteral("NoOfPrintOuts")).toInt(), 0);
    // Saved again, the same document is updated.
    node.Fields[0].FieldValue = QStringLiteral("changed");
    QVERIFY(node.SaveNode().ok());
    // One older and one new header make two; a second insert would have made three.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCHDR")).toInt(), 2);
    QCOMPARE(f.results(node.DocumentId).value(1), QStringLiteral("changed"));
    QCOMPARE(f.results(older), (QMap<int, QString>{{1, QStringLiteral("x")}}));
}

// A node in neither mode reports success although nothing was written, so a caller cannot tell
// from the result alone. Row 1 keeps its text and the missing row 2 is not added.
void tst_SaveNode::otherModeWritesNothing()
{
    ResultFixture f;
    const qint32 test = f.addTest(QStringLiteral("Sugar"), typedFields(2));
    const qint32 patient = f.addPatient(QStringLiteral("Asha Rao"));
    const qint32 doc = f.addDocument(test, patient, {{1, QStringLiteral("a")}});
    clsNode node = nodeFor(f, doc, test, patient, 2);
    node.AddEditFlag = EditMode::None;
    QVERIFY(node.SaveNode().ok());
    QCOMPARE(f.results(doc), (QMap<int, QString>{{1, QStringLiteral("a")}}));
}

ORVANE_TEST(tst_SaveNode)

} // namespace orvane::test

#include "tst_savenode.moc"
