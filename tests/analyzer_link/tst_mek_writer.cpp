// The analyzer record written into its document, and the pending rows written by the company's field
// layout, on a real data database of each engine.
#include "MekSample.h"
#include "installation/LinkInstallation.h"
#include "support/TestRunner.h"

#include "analyzer_link/MekResultStore.h"
#include "analyzer_link/PendingDataStore.h"
#include "core/Connections.h"
#include "core/LinkConnection.h"
#include "core/SqlDialect.h"

#include <QSqlQuery>
#include <QTest>

namespace orvane::test {

using namespace orvane::hemalink;

namespace {

// Checks what reaches the database when an analyzer record or a pending row is written into a
// waiting document. Before each test init() opens a fresh installation and a named link
// connection; the test adds documents, calls storeMekRecord or
// PendingDataStore::writeIntoDocuments over that connection, and reads the field rows and the
// completion mark back through m_inst. The two ways of writing differ: an analyzer record needs an
// open document and completes it, while a pending row leaves the mark alone and places its values
// by the layout of a setup id.
constexpr const char *Link = "hemalinkData";

// Goes through the parser, so the stores get a record in the form the link would hand them. The
// arguments must give a valid date and lab number, because the parse result is dereferenced at
// once. The month is written without a leading zero, September as 9.
MekRecord record(qint32 labno = 1234, QDate date = QDate(2015, 9, 2))
{
    MekSample sample;
    sample.lines[17] = QByteArray::number(labno);
    sample.lines[10] = QByteArray::number(date.year());
    sample.lines[11] = QByteArray::number(date.month());
    sample.lines[12] = QByteArray::number(date.day());
    return *parseMekRecord(sample.bytes()).record;
}

} // namespace

class tst_MekWriter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writesBloodCount();
    void writesHaemoglobinOnly();
    void notFound_data();
    void notFound();
    void firstOpenDocumentByLowestId();
    void notMeasuredKeepsTheField();
    void failureLeavesNothing();
    void flaggedValuesStoreTheirNumbers();
    void pendingByFieldLayout_data();
    void pendingByFieldLayout();
    void pendingWithoutDocumentOrLayout();

private:
    QSqlDatabase link() const { return QSqlDatabase::database(QLatin1String(Link)); }
    // Gives one "number|value" text for each filled field, in order of field number. A field still
    // holding '-' is left out, so an empty list means that nothing was written.
    QStringList fields(qint32 document) const
    {
        return m_inst->rows(QStringLiteral("SELECT DOCDET_lFieldNo, DOCDET_tFieldValue FROM DOCDET WHERE "
                                           "DOCDET_lHeaderId = ? AND DOCDET_tFieldValue <> '-' ORDER BY 1"),
                            {document});
    }
    // A document that does not exist gives an empty text, which equals neither Y nor N, so the
    // comparison fails instead of reading past the list.
    QString complete(qint32 document) const
    {
        return m_inst
            ->rows(QStringLiteral("SELECT MarkComplete FROM DOCHDR WHERE DOCHDR_lDocumentId = ?"), {document})
            .value(0);
    }
    std::unique_ptr<TestInstallation> m_inst;
};

void tst_MekWriter::init()
{
    QString failure;
    m_inst = openLinkInstallation(QLatin1String(Link), &failure);
    QVERIFY2(m_inst, qPrintable(failure));
}

void tst_MekWriter::cleanup()
{
    // The link connection goes first, while the installation whose database it uses still exists;
    // resetting m_inst before it would leave the connection open on a database being taken down.
    dropConnection(QLatin1String(Link));
    m_inst.reset();
}

void tst_MekWriter::writesBloodCount()
{
    m_inst->addWaitingDocument(10, BloodCountTestId, QStringLiteral("2015-09-02"), 1234);
    QVERIFY(m_inst->ok());
    const AnalyzerStored stored = storeMekRecord(link(), record());
    QCOMPARE(stored.write, AnalyzerWrite::Written);
    QCOMPARE(stored.document.documentId, 10);
    // Field numbers do not follow the order of the record's values: WBC, first in the record, goes
    // to field 8, HGB to field 1 and PLT to field 14. The percentage worked out from HGB, 91.03,
    // is not stored at all.
    QCOMPARE(fields(10),
             QStringList({"1|13.2", "2|4.5", "3|40.1", "4|89", "5|29.3", "6|32.9", "7|42", "8|7600", "9|61.5",
                          "10|30.5", "11|8", "14|250000", "15|12.1", "21|9.8"}));
    QCOMPARE(complete(10), QStringLiteral("Y"));
    // Sent again: the document is complete now, so nothing matches.
    QCOMPARE(storeMekRecord(link(), record()).write, AnalyzerWrite::NotFound);
}

void tst_MekWriter::writesHaemoglobinOnly()
{
    m_inst->addWaitingDocument(11, HaemoglobinTestId, QStringLiteral("2015-09-02"), 1234);
    QCOMPARE(storeMekRecord(link(), record()).write, AnalyzerWrite::Written);
    QCOMPARE(fields(11), QStringList({"1|13.2"}));
    QCOMPARE(complete(11), QStringLiteral("Y"));
}

void tst_MekWriter::notFound_data()
{
    // The record stored is always lab number 1234 of 2015-09-02. Each row departs from a matching
    // open document in one respect only, so a condition dropped from the search makes exactly its
    // own row fail.
    QTest::addColumn<qint32>("test");
    QTest::addColumn<QString>("date");
    QTest::addColumn<qint32>("labno");
    QTest::addColumn<QString>("mark");
    QTest::newRow("registered the day before") << BloodCountTestId << "2015-09-01" << 1234 << "N";
    QTest::newRow("another lab number") << BloodCountTestId << "2015-09-02" << 1235 << "N";
    QTest::newRow("another test") << 95 << "2015-09-02" << 1234 << "N";
    QTest::newRow("complete already") << BloodCountTestId << "2015-09-02" << 1234 << "Y";
}

void tst_MekWriter::notFound()
{
    QFETCH(qint32, test);
    QFETCH(QString, date);
    QFETCH(qint32, labno);
    QFETCH(QString, mark);
    m_inst->addWaitingDocument(12, test, date, labno,
                               mark == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N"));
    // The whole table is compared, not just document 12, so a write that strays into some other
    // row is noticed too.
    const QStringList before = m_inst->rows(QStringLiteral("SELECT * FROM DOCDET ORDER BY 1, 2"));
    QCOMPARE(storeMekRecord(link(), record()).write, AnalyzerWrite::NotFound);
    QCOMPARE(m_inst->rows(QStringLiteral("SELECT * FROM DOCDET ORDER BY 1, 2")), before);
    QCOMPARE(complete(12), mark);
    QCOMPARE(m_inst->scalar(QStringLiteral("SELECT COUNT(*) FROM DOCHDR")).toInt(), 1); // no row created
}

void tst_MekWriter::firstOpenDocumentByLowestId()
{
    // The higher id is added first, so a search that takes documents in the order they were
    // inserted would pick 31 and fail. The two documents are of different tests, so the lowest id
    // decides across both.
    m_inst->addWaitingDocument(31, HaemoglobinTestId, QStringLiteral("2015-09-02"), 1234);
    m_inst->addWaitingDocument(30, BloodCountTestId, QStringLiteral("2015-09-02"), 1234);
    QCOMPARE(storeMekRecord(link(), record()).document.documentId, 30);
    QCOMPARE(complete(31), QStringLiteral("N"));
    // The next record finds the other one.
    QCOMPARE(storeMekRecord(link(), record()).document.documentId, 31);
}

void tst_MekWriter::notMeasuredKeepsTheField()
{
    m_inst->addWaitingDocument(13, BloodCountTestId, QStringLiteral("2015-09-02"), 1234);
    MekRecord r = record();
    r.shown[0] = QStringLiteral("*****");
    QCOMPARE(storeMekRecord(link(), r).write, AnalyzerWrite::Written);
    // Field 8 is where WBC, shown[0], would go. The search text would match field 18 as well, but
    // a blood count record does not fill that one.
    QVERIFY(!fields(13).join(QLatin1Char(' ')).contains(QLatin1String("8|")));
}

void tst_MekWriter::failureLeavesNothing()
{
    m_inst->addWaitingDocument(14, BloodCountTestId, QStringLiteral("2015-09-02"), 1234);
    // A trigger stands in for a write that fails half way (a full disk, a broken row).
    const bool server = dialectOf(link()).isServer();
    // The trigger is made over the installation's own data connection, so the link connection
    // under test has nothing to do with it beyond running into it.
    QSqlQuery direct(QSqlDatabase::database(QLatin1String(DataConnectionName)));
    if (server) {
        QVERIFY(direct.exec(QStringLiteral("CREATE FUNCTION refuse_complete() RETURNS trigger AS $$ BEGIN "
                                           "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql")));
        QVERIFY(direct.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF MarkComplete ON DOCHDR "
                                           "FOR EACH ROW EXECUTE FUNCTION refuse_complete()")));
    } else {
        // In SQLite, RAISE(ABORT) undoes only the statement that failed and leaves the transaction
        // open. Field values written earlier in it go away only if the store itself rolls back,
        // which the empty field list below shows.
        QVERIFY(direct.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF MarkComplete ON DOCHDR "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    QVERIFY2(m_inst->ok(), qPrintable(m_inst->message()));
    const AnalyzerStored stored = storeMekRecord(link(), record());
    QCOMPARE(stored.write, AnalyzerWrite::Failed);
    QVERIFY(fields(14).isEmpty());
    QCOMPARE(complete(14), QStringLiteral("N"));
}

void tst_MekWriter::flaggedValuesStoreTheirNumbers()
{
    m_inst->addWaitingDocument(15, BloodCountTestId, QStringLiteral("2015-09-02"), 1234);
    MekSample flagged;
    flagged.lines[18] = "7.6H";  // WBC
    flagged.lines[36] = "250 L"; // PLT
    flagged.lines[31] = "+++";   // HCT: no number
    const MekParse parse = parseMekRecord(flagged.bytes());
    QVERIFY2(parse.record, qPrintable(parse.refusal));
    QCOMPARE(storeMekRecord(link(), *parse.record).write, AnalyzerWrite::Written);
    // Read with documentResults() because fields() hides a '-', and the point for HCT is that its
    // '-' is still there: "+++" holds no number, so the field is not touched.
    const QMap<int, QString> results = m_inst->documentResults(15);
    QCOMPARE(results.value(8), QStringLiteral("7600"));
    QCOMPARE(results.value(14), QStringLiteral("250000"));
    QCOMPARE(results.value(3), QStringLiteral("-")); // left as it was
    QCOMPARE(complete(15), QStringLiteral("Y"));
}

void tst_MekWriter::pendingByFieldLayout_data()
{
    QTest::addColumn<qint32>("setup");
    QTest::addColumn<qint32>("test");
    QTest::addColumn<QStringList>("written");
    // Values WBC 7600, RBC 4.5, HGB 13.2, HCT 40, MCV 89, MCH 29, MCHC 33, PLT 250, LYMPH% 30, MO% 8,
    // GR% 62.
    QTest::newRow("setup 1, test 162")
        << 1 << 162 << QStringList{"1|13.2", "2|4.5",  "3|40",  "4|89",  "5|29", "6|33",
                                   "8|250",  "9|7600", "10|62", "11|30", "12|8"};
    // Against setup 1, PLT moves from field 8 to 7 and the four values after it each move down by
    // one, WBC from 9 to 8. With the wrong setup id, numbers would land in fields meant for other
    // values.
    QTest::newRow("setup 2, test 162: PLT in field 7")
        << 2 << 162 << QStringList{"1|13.2", "2|4.5",  "3|40", "4|89",  "5|29", "6|33",
                                   "7|250",  "8|7600", "9|62", "10|30", "11|8"};
    QTest::newRow("setup 3, test 164")
        << 3 << 164 << QStringList{"1|13.2", "2|4.5", "3|40",  "4|89", "5|29",  "6|33",
                                   "8|7600", "9|62",  "10|30", "11|8", "18|250"};
}

void tst_MekWriter::pendingByFieldLayout()
{
    QFETCH(qint32, setup);
    QFETCH(qint32, test);
    QFETCH(QStringList, written);
    m_inst->addWaitingDocument(20, test, QStringLiteral("2025-06-30"), 77, QStringLiteral("N"));
    PendingRow row;
    row.labNumber = 77;
    row.labDate = QDate(2025, 6, 30);
    // The layouts tried here use the first eleven of the 19 values; the 1, 2, 3, 91 and 14 behind
    // them must not turn up in any field. PLT is stored as the 250 it is, without the factor of
    // 1000 that analyzer records get.
    row.values = QStringList{"7600", "4.5", "13.2", "40", "89", "29", "33", "250", "30", "8",
                             "62",   "1",   "2",    "3",  "91", "",   "",   "",    "14"};
    const Result<PendingUpdate> update = PendingDataStore::writeIntoDocuments(link(), setup, {row});
    QVERIFY2(update, qPrintable(update.message()));
    QCOMPARE(update.value().written, 1);
    QCOMPARE(fields(20), written);
    QCOMPARE(complete(20), QStringLiteral("N"));
}

void tst_MekWriter::pendingWithoutDocumentOrLayout()
{
    // This document is already marked complete and still takes the values, unlike in
    // storeMekRecord, where the mark rules a document out.
    m_inst->addWaitingDocument(21, 162, QStringLiteral("2025-06-30"), 77, QStringLiteral("Y"));
    // The value holds a quote and a whole statement. Pasted into the SQL text it would end the
    // string early; it has to come back from the table character for character.
    PendingRow found{
        0, 77, QDate(2025, 6, 30), {}, QStringList(19, QStringLiteral("1'; DROP TABLE DOCDET; --"))};
    PendingRow missing{0, 78, QDate(2025, 6, 30), {}, QStringList(19, QStringLiteral("1"))};
    const Result<PendingUpdate> update = PendingDataStore::writeIntoDocuments(link(), 1, {found, missing});
    QVERIFY(update);
    // A row without a document is counted and passed over; it does not undo or stop the row that
    // has one.
    QCOMPARE(update.value().written, 1);
    QCOMPARE(update.value().noDocument, 1);
    // A quote is a value like any other.
    QCOMPARE(m_inst
                 ->scalar(QStringLiteral("SELECT DOCDET_tFieldValue FROM DOCDET WHERE DOCDET_lHeaderId = 21 "
                                         "AND DOCDET_lFieldNo = 1"))
                 .toString(),
             QStringLiteral("1'; DROP TABLE DOCDET; --"));
    // Setup id 4 has no layout, so the call is refused as a whole and the message names the id,
    // instead of the values going into guessed fields.
    const Result<PendingUpdate> unmapped = PendingDataStore::writeIntoDocuments(link(), 4, {found});
    QVERIFY(unmapped.isRefused());
    QVERIFY(unmapped.message().contains(QLatin1String("setup id 4")));
}

ORVANE_TEST(tst_MekWriter)

} // namespace orvane::test

#include "tst_mek_writer.moc"
