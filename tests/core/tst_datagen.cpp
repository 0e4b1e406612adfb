// orvane-datagen as a program: safe writes unless asked, and no filling of a damaged file.
#include "support/TestRunner.h"

#include "core/Connections.h"
#include "core/ScratchConnection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

namespace {

QString datagen()
{
    return QDir(QStringLiteral(ORVANE_BIN_DIR)).filePath(QStringLiteral("orvane-datagen"));
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

QString integrityOf(const QString &path)
{
    ScratchConnection db(path);
    QSqlQuery q(db.database());
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
        return QStringLiteral("not checked");
    return q.value(0).toString();
}

// A year of `patients` generated with fast writes into the new file `path`: the exit code, -1
// when the run did not end.
int generateFast(const QString &path, int patients, int seed)
{
    QProcess run;
    run.start(datagen(), {path, QStringLiteral("--patients"), QString::number(patients),
                          QStringLiteral("--years"), QStringLiteral("1"), QStringLiteral("--seed"),
                          QString::number(seed), QStringLiteral("--fast")});
    if (!run.waitForFinished(120000))
        return -1;
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

} // namespace

class DataGeneratorTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (!QFileInfo(datagen()).isExecutable())
            QSKIP("orvane-datagen is not built (ORVANE_BUILD_BENCH off)");
    }
    void aKilledRunLeavesASoundFile();
    void anExistingFileIsRefused_data();
    void anExistingFileIsRefused();
    void namesOnlyShippedLayoutsAndTemplates();
    void keepsThePatientsDues();
};

// Killed in the middle of its one transaction, the run leaves the file as it was before it.
void DataGeneratorTest::aKilledRunLeavesASoundFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quelvar.mdb"));
    QProcess run;
    run.start(datagen(), {path, QStringLiteral("--patients"), QStringLiteral("5000000"),
                          QStringLiteral("--seed"), QStringLiteral("7")});
    QVERIFY(run.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    // Well past SQLite's page cache, so rows have reached the file itself.
    while (QFileInfo(path).size() < 48 * 1024 * 1024 && run.state() == QProcess::Running &&
           clock.elapsed() < 60000)
        QTest::qWait(20);
    QCOMPARE(run.state(), QProcess::Running);
    run.kill();
    QVERIFY(run.waitForFinished());
    QCOMPARE(integrityOf(path), QStringLiteral("ok"));
    ScratchConnection db(path);
    QSqlQuery q(db.database());
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM PATIENT")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void DataGeneratorTest::anExistingFileIsRefused_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("fast writes into an existing file")
        << false << true << 2 << "--fast writes only into a new file";
    QTest::newRow("a damaged file") << true << false << 1 << "failed its integrity check";
}

void DataGeneratorTest::anExistingFileIsRefused()
{
    QFETCH(bool, damaged);
    QFETCH(bool, fast);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quelvar.mdb"));
    QVERIFY(createDatabaseFile(path, DatabaseKind::Data).ok());
    if (damaged) {
        {
            ScratchConnection db(path);
            QSqlQuery q(db.database());
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE filler (b BLOB)")));
            QVERIFY(q.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                "INSERT INTO filler SELECT randomblob(2000) FROM n")));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() - 3 * 4096)); // a page of the filler, the last table written
        f.write(QByteArray(4096, '\x5a'));
        f.close();
        QVERIFY(integrityOf(path) != QLatin1String("ok"));
    }
    const QByteArray before = fileHash(path);
    QStringList arguments{path, QStringLiteral("--patients"), QStringLiteral("10")};
    if (fast)
        arguments << QStringLiteral("--fast");
    QProcess run;
    run.start(datagen(), arguments);
    QVERIFY(run.waitForFinished(60000));
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(run.exitCode(), exitCode);
    QVERIFY2(errors.contains(path) && errors.contains(said), qPrintable(errors));
    QCOMPARE(fileHash(path), before);
}

// A generated laboratory prints every report: each print format names a layout or letterhead the
// installation ships, each template a file of its "WORD TEMPLATE".
void DataGeneratorTest::namesOnlyShippedLayoutsAndTemplates()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quelvar.mdb"));
    QCOMPARE(generateFast(path, 20, 3), 0);
    const QDir install(QStringLiteral(ORVANE_SOURCE_DIR "/install"));
    ScratchConnection db(path);
    QSqlQuery q(db.database());
    QVERIFY(q.exec(QStringLiteral("SELECT DISTINCT TESTMST_PrintFormat, Type FROM TESTMST")));
    int formats = 0;
    while (q.next()) {
        ++formats;
        const QString format = q.value(0).toString();
        const bool word = QStringList{"X", "S", "H"}.contains(q.value(1).toString());
        const QString file =
            QStringLiteral("Reports/") + format + (word ? QStringLiteral(".docx") : QStringLiteral(".rpt"));
        QVERIFY2(QFileInfo::exists(install.filePath(file)), qPrintable(file));
    }
    QVERIFY(formats > 3);
    QVERIFY(q.exec(QStringLiteral("SELECT DISTINCT TEST_FieldName FROM TEST_Format_DET")));
    int templates = 0;
    while (q.next()) {
        ++templates;
        const QString file = QStringLiteral("WORD TEMPLATE/") + q.value(0).toString();
        QVERIFY2(QFileInfo::exists(install.filePath(file)), qPrintable(file));
    }
    QCOMPARE(templates, 3);
}

// A generated laboratory's patients owe what their bills and payments say, and a payment made
// afterwards moves its patient's due as it does in any laboratory.
void DataGeneratorTest::keepsThePatientsDues()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quelvar.mdb"));
    QCOMPARE(generateFast(path, 400, 5), 0);
    ScratchConnection db(path);
    QSqlQuery q(db.database());
    const QString reckoned =
        QStringLiteral("SELECT PATIENT_id, PATIENT_Doctorid, BillAmount - TotalAmountPaid FROM QER_PAYMENTS "
                       "WHERE BillAmount - TotalAmountPaid <> 0");
    const QString kept = QStringLiteral("SELECT PATIENT_id, PATIENT_Doctorid, Due FROM PATIENTDUE");
    QVERIFY(
        q.exec(QStringLiteral("SELECT (SELECT count(*) FROM PATIENTDUE), "
                              "(SELECT count(*) FROM (%1 EXCEPT %2)), (SELECT count(*) FROM (%2 EXCEPT %1))")
                   .arg(reckoned, kept)) &&
        q.next());
    QVERIFY(q.value(0).toInt() > 0);
    QCOMPARE(q.value(1).toInt(), 0);
    QCOMPARE(q.value(2).toInt(), 0);
    QVERIFY(q.exec(QStringLiteral("SELECT PATIENT_id, Due FROM PATIENTDUE ORDER BY PATIENT_id LIMIT 1")) &&
            q.next());
    const qint32 patient = q.value(0).toInt();
    const double due = q.value(1).toDouble();
    QVERIFY(
        q.exec(QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, AmountPaid) VALUES (%1, 1)").arg(patient)));
    QVERIFY(q.exec(QStringLiteral("SELECT Due FROM PATIENTDUE WHERE PATIENT_id = %1").arg(patient)));
    QCOMPARE(q.next() ? q.value(0).toDouble() : 0.0, due - 1);
}

ORVANE_TEST(DataGeneratorTest)
#include "tst_datagen.moc"
