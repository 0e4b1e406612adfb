// The cell counter's record written into its document with its histograms, and its serial setting, on
// a real data database of each engine.
#include "PochSample.h"
#include "installation/LinkInstallation.h"
#include "support/TestRunner.h"

#include "core/Connections.h"
#include "core/LinkConnection.h"
#include "core/SqlDialect.h"
#include "exchange/CellCounterStore.h"
#include "exchange/PochLinkFormat.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QTest>

namespace orvane::test {

namespace {

// The store works through a connection of its own under this name, while several checks read
// through DataConnectionName. What they find there has been committed, not merely written in the
// store's open transaction.
constexpr const char *Link = "cellCounterData";

// The parsed result is dereferenced without a check, so the sample must be one that parses. Bytes
// that are to be refused, such as a date with month 13, cannot go through this helper.
PochRecord record(const PochSample &sample = {})
{
    return *parsePochRecord(sample.bytes()).record;
}

PochCharts charts(const PochRecord &r)
{
    return pochCharts(r);
}

} // namespace

// These tests leave out the screen and the serial port: most hand a parsed record straight to
// CellCounterStore::store, and two feed bytes to a CellCounterLink. Each starts from a fresh
// installation made by init, so document 10 can be used again and again.
class tst_CellCounterStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writesValuesAndHistograms();
    void secondRecordReplacesHistograms();
    void leadingZerosAndCompleteDocumentsMatch();
    void notFound_data();
    void notFound();
    void firstDocumentByLowestId();
    void failureLeavesNothing();
    void missingRawCopyIsSaid();
    void flaggedValuesStoreTheirNumbers();
    void restThatStandsStill();
    void comSettingFirstRow();

private:
    // The handle is fetched by name for each use and not kept in a member. A QSqlDatabase copy
    // still alive when cleanup drops the connection would leave that connection in use.
    QSqlDatabase link() const { return QSqlDatabase::database(QLatin1String(Link)); }
    // A field that has no result yet holds "-", so leaving those out lists just what a record has
    // written. Each entry reads "field|value", in the order of the field numbers; an empty list
    // means the document was not touched.
    QStringList fields(qint32 document) const
    {
        return m_inst->rows(QStringLiteral("SELECT DOCDET_lFieldNo, DOCDET_tFieldValue FROM DOCDET WHERE "
                                           "DOCDET_lHeaderId = ? AND DOCDET_tFieldValue <> '-' ORDER BY 1"),
                            {document});
    }
    std::unique_ptr<TestInstallation> m_inst;
};

void tst_CellCounterStore::init()
{
    QString failure;
    // Qt Test calls init before each test and each data row, so triggers, documents and settings
    // made by one do not reach the next.
    m_inst = openLinkInstallation(QLatin1String(Link), &failure);
    QVERIFY2(m_inst, qPrintable(failure));
}

void tst_CellCounterStore::cleanup()
{
    // The connection goes first because it is open on the installation's database, which the next
    // line takes away.
    dropConnection(QLatin1String(Link));
    m_inst.reset();
}

void tst_CellCounterStore::writesValuesAndHistograms()
{
    m_inst->addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    QVERIFY(m_inst->ok());
    const PochRecord r = record();
    const AnalyzerStored stored = CellCounterStore::store(link(), r, charts(r));
    QCOMPARE(stored.write, AnalyzerWrite::Written);
    // Of the 19 values 13 are expected: the six for LYMPH, MXD and NEUT have no field in this
    // list. WBC and PLT are stored a thousand times larger than they are shown, 6.4 as 6400 and
    // 250.5 as 250500; the others keep their shown value.
    QCOMPARE(fields(10), QStringList({"1|13.2", "2|4.52", "3|40.1", "4|89", "5|29.3", "6|32.9", "7|12.1",
                                      "8|6400", "20|250500", "21|42", "22|13", "23|9.8", "24|21"}));
    QCOMPARE(m_inst->scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR WHERE DOCHDR_lDocumentId = 10"))
                 .toString(),
             QStringLiteral("Y"));
    QSqlQuery q(QSqlDatabase::database(QLatin1String(DataConnectionName)));
    QVERIFY(
        q.exec(QStringLiteral("SELECT DOCHDR_lPatientId, WBC_HISTO, RBC_HISTO, PLT_HISTO FROM DOCHISTO WHERE "
                              "DOCHDR_lDocumentId = 10")));
    QVERIFY(q.next());
    // The record carries a lab number but no patient, so the patient id in DOCHISTO has to come
    // from the document that was matched.
    QCOMPARE(q.value(0).toInt(), 510);
    // Column 0 is the patient, and columns 1 to 3 are the WBC, RBC and PLT pictures. Naming the
    // format makes the load fail if a column holds anything but a BMP.
    for (int column = 1; column <= 3; ++column) {
        QImage picture;
        QVERIFY(picture.loadFromData(q.value(column).toByteArray(), "BMP"));
        QCOMPARE(picture.size(), QSize(HistogramWidth, HistogramHeight));
    }
}

void tst_CellCounterStore::secondRecordReplacesHistograms()
{
    m_inst->addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    PochRecord r = record();
    QCOMPARE(CellCounterStore::store(link(), r, charts(r)).write, AnalyzerWrite::Written);
    PochSample other;
    // "00700" is 7 and is stored as 7000, so field 8 tells the second record from the first with
    // its 6400.
    other.values[0] = "00700";
    r = record(other);
    // Pictures of 5 by 5 cannot be mistaken for the first record's, which have the full histogram
    // size. Finding that size in the only DOCHISTO row proves it was replaced, not kept or
    // doubled.
    PochCharts blank{QImage(5, 5, QImage::Format_RGB32), QImage(5, 5, QImage::Format_RGB32),
                     QImage(5, 5, QImage::Format_RGB32)};
    QCOMPARE(CellCounterStore::store(link(), r, blank).write, AnalyzerWrite::Written);
    QCOMPARE(m_inst->scalar(QStringLiteral("SELECT COUNT(*) FROM DOCHISTO")).toInt(), 1);
    QSqlQuery q(QSqlDatabase::database(QLatin1String(DataConnectionName)));
    QVERIFY(q.exec(QStringLiteral("SELECT PLT_HISTO FROM DOCHISTO")) && q.next());
    QCOMPARE(QImage::fromData(q.value(0).toByteArray()).size(), QSize(5, 5));
    QVERIFY(fields(10).contains(QStringLiteral("8|7000")));
}

void tst_CellCounterStore::leadingZerosAndCompleteDocumentsMatch()
{
    // The document is already marked complete, and its lab number is 12 where the record says
    // "0012". Neither may prevent the match, so a sample that is measured again can still be
    // stored.
    m_inst->addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12, QStringLiteral("Y"));
    const PochRecord r = record(); // lab number "0012"
    const AnalyzerStored stored = CellCounterStore::store(link(), r, charts(r));
    QCOMPARE(stored.write, AnalyzerWrite::Written);
    QCOMPARE(stored.document.documentId, 10);
}

void tst_CellCounterStore::notFound_data()
{
    QTest::addColumn<qint32>("test");
    QTest::addColumn<QString>("date");
    QTest::addColumn<qint32>("labno");
    // Each row differs from the record in one of the three things a document is matched by: its
    // date, its lab number or its test. A match that ignored one of them would fail the row for
    // it.
    QTest::newRow("registered the day before") << CellCounterTestId << "2013-03-04" << 12;
    QTest::newRow("another lab number") << CellCounterTestId << "2013-03-05" << 13;
    QTest::newRow("another test") << 67 << "2013-03-05" << 12;
}

void tst_CellCounterStore::notFound()
{
    QFETCH(qint32, test);
    QFETCH(QString, date);
    QFETCH(qint32, labno);
    m_inst->addWaitingDocument(10, test, date, labno);
    // The whole DOCDET table is compared before and after, not just fields(10), so a stray write
    // to another field or document would be seen too.
    const QStringList before = m_inst->rows(QStringLiteral("SELECT * FROM DOCDET ORDER BY 1, 2"));
    const PochRecord r = record();
    QCOMPARE(CellCounterStore::store(link(), r, charts(r)).write, AnalyzerWrite::NotFound);
    QCOMPARE(m_inst->rows(QStringLiteral("SELECT * FROM DOCDET ORDER BY 1, 2")), before);
    QCOMPARE(m_inst->scalar(QStringLiteral("SELECT COUNT(*) FROM DOCHISTO")).toInt(), 0);
    QCOMPARE(m_inst->scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR")).toString(),
             QStringLiteral("N"));
}

void tst_CellCounterStore::firstDocumentByLowestId()
{
    // Document 41 is added before 40, so taking the first one inserted would give the wrong
    // answer. The lowest id must win, and the other document must stay empty.
    m_inst->addWaitingDocument(41, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    m_inst->addWaitingDocument(40, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    const PochRecord r = record();
    QCOMPARE(CellCounterStore::store(link(), r, charts(r)).document.documentId, 40);
    QVERIFY(fields(41).isEmpty());
}

void tst_CellCounterStore::failureLeavesNothing()
{
    m_inst->addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    // The histograms are written last: a refused DOCHISTO row must take the values back with it.
    QSqlQuery direct(QSqlDatabase::database(QLatin1String(DataConnectionName)));
    // Both engines get a trigger that refuses the row, each in its own form: the server needs a
    // trigger function, while SQLite takes the RAISE in the trigger itself.
    if (dialectOf(link()).isServer()) {
        QVERIFY(direct.exec(QStringLiteral("CREATE FUNCTION refuse_histo() RETURNS trigger AS $$ BEGIN "
                                           "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql")));
        QVERIFY(direct.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON DOCHISTO "
                                           "FOR EACH ROW EXECUTE FUNCTION refuse_histo()")));
    } else {
        // In SQLite, ABORT undoes only the refused statement and leaves the transaction open with
        // the values in it. The empty fields below therefore depend on the store rolling back
        // after the failure.
        QVERIFY(direct.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON DOCHISTO "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    const PochRecord r = record();
    QCOMPARE(CellCounterStore::store(link(), r, charts(r)).write, AnalyzerWrite::Failed);
    QVERIFY(fields(10).isEmpty());
    QCOMPARE(m_inst->scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR")).toString(),
             QStringLiteral("N"));
}

void tst_CellCounterStore::missingRawCopyIsSaid()
{
    m_inst->addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    // A file stands where the raw copies' folder should be.
    const QString blocked = m_inst->filePath(QStringLiteral("LogBlocked"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The link is given the path of a plain file as its folder, so making the folder fails for
    // certain and the failure text names that path.
    CellCounterLink cellCounter(QLatin1String(Link), blocked);
    QByteArray received = PochSample().bytes();
    const QList<HandledPochRecord> handled = cellCounter.tick(received);
    QCOMPARE(handled.size(), 1);
    QCOMPARE(handled[0].kind, AnalyzerRecordKind::Stored);
    // The record still counts as stored, and the trouble with the raw copy is added to the same
    // status line. All 13 fields must be in the document, as they are with a working folder.
    QVERIFY2(
        handled[0].statusText().contains(
            QStringLiteral("Lab No 0012: stored; the raw copy was not kept: The folder %1 cannot be made.")
                .arg(blocked)),
        qPrintable(handled[0].statusText()));
    QCOMPARE(fields(10).size(), 13);
}

void tst_CellCounterStore::flaggedValuesStoreTheirNumbers()
{
    m_inst->addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    PochSample flagged;
    // The flag takes the last of the five places. Without it "0640H" leaves 0640, the same 640 as
    // in "00640", so 6400 is stored; "2505*" gives 250500 in the same way.
    flagged.values[0] = "0640H"; // WBC
    flagged.values[7] = "2505*"; // PLT
    // With no digit in the field there is nothing to store. HCT, field 3, must then keep its "-",
    // while the rest of the record is written as usual.
    flagged.values[3] = "H----"; // HCT: no number
    const PochRecord r = record(flagged);
    QCOMPARE(CellCounterStore::store(link(), r, charts(r)).write, AnalyzerWrite::Written);
    const QStringList stored = fields(10);
    QVERIFY2(stored.contains(QStringLiteral("8|6400")) && stored.contains(QStringLiteral("20|250500")),
             qPrintable(stored.join(QLatin1Char(' '))));
    QCOMPARE(m_inst->documentResults(10).value(3), QStringLiteral("-")); // left as it was
}

// A short record is taken once nothing more arrives; a half record that stands still goes to a
// fragment file after a few ticks, so it never stands in front of the next record.
void tst_CellCounterStore::restThatStandsStill()
{
    m_inst->addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
    const QString folder = m_inst->filePath(QStringLiteral("Log"));
    CellCounterLink cellCounter(QLatin1String(Link), folder);
    const QByteArray record = PochSample().bytes();
    QByteArray received = record.left(452);
    // At 452 characters the record may be a short one or a whole one with 6 still to come. The
    // link waits one tick, and takes it as short when the next tick finds it no longer.
    QVERIFY(cellCounter.tick(received).isEmpty()); // it may still be arriving
    const QList<HandledPochRecord> handled = cellCounter.tick(received);
    QCOMPARE(handled.size(), 1);
    QCOMPARE(handled[0].kind, AnalyzerRecordKind::Stored);
    QVERIFY(received.isEmpty());

    // 300 characters are too few even for a short record, so the wait ends in a fragment file and
    // not in a stored record.
    received = record.left(300);
    QStringList notes;
    // The loop makes StaleTicks calls that must leave the 300 characters alone, and the call after
    // it moves them out. If StaleTicks were 3, the fourth tick would be the one that writes the
    // fragment.
    for (int tick = 0; tick <= PochLinkFormat::StaleTicks - 1; ++tick) {
        QVERIFY(cellCounter.tick(received, &notes).isEmpty());
        QCOMPARE(received.size(), 300);
        QVERIFY(notes.isEmpty());
    }
    QVERIFY(cellCounter.tick(received, &notes).isEmpty());
    QVERIFY(received.isEmpty());
    const QStringList files = QDir(folder).entryList({QStringLiteral("fragment_*")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    // The note names the full path of the file, so whoever reads the event can find the characters
    // again.
    QCOMPARE(notes, QStringList{QStringLiteral("characters that made no record were kept in ") +
                                QDir(folder).filePath(files[0])});
    QFile kept(QDir(folder).filePath(files[0]));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), record.left(300));
}

void tst_CellCounterStore::comSettingFirstRow()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(DataConnectionName));
    // Two results are nested here: the outer value says the table could be read, the inner one is
    // empty because it has no row. An empty table is therefore not an error.
    QVERIFY(!CellCounterStore::comSetting(db).value().has_value());
    QVERIFY(CellCounterStore::saveComSetting(db, {"/dev/ttyUSB0", "9600", "8", "Even", "1"}));
    // A second row is put in behind the store's back, to show that reading and saving keep to the
    // first one.
    m_inst->exec(QStringLiteral("INSERT INTO COMSETTING VALUES ('2', '2400', '7', 'Odd', '2')"));
    std::optional<ComSetting> read = CellCounterStore::comSetting(db).value();
    QVERIFY(read);
    // The text puts the parity before the data bits and shortens it to its first letter: 9600,
    // Even, 8 and 1 become "9600,E,8,1".
    QCOMPARE(read->settingsText(), QStringLiteral("9600,E,8,1"));
    QVERIFY(CellCounterStore::saveComSetting(db, {"/dev/ttyS1", "19200", "8", "None", "2"}));
    read = CellCounterStore::comSetting(db).value();
    QCOMPARE(read->port, QStringLiteral("/dev/ttyS1"));
    QCOMPARE(read->settingsText(), QStringLiteral("19200,N,8,2"));
    // Still two rows: the second save changed the first row in place. An added row would make
    // three, and clearing the table first would leave one.
    QCOMPARE(m_inst->scalar(QStringLiteral("SELECT COUNT(*) FROM COMSETTING")).toInt(), 2);
}

ORVANE_TEST(tst_CellCounterStore)

} // namespace orvane::test

#include "tst_cell_counter_store.moc"
