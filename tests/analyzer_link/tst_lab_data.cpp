// The pending data screen on a real SETTINGS.mdb and data database: the list, its ticks, Update and Delete.
#include "installation/TestInstallation.h"
#include "support/MessageRecorder.h"
#include "support/TestRunner.h"

#include "analyzer_link/LinkSettingsFile.h"
#include "analyzer_link/ui/frmAutomation.h"
#include "analyzer_link/ui/frmLabData.h"
#include "core/Connections.h"
#include "core/LinkConnection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace orvane::test {

using namespace orvane::hemalink;

// Each test starts from a freshly seeded installation: init fills the settings database with two
// companies and three waiting rows, and the data database with one document, and cleanup takes it
// all down. The tests then drive frmLabData through its widgets and click handlers, and check the
// outcome in its grid, in the recorded message boxes and in the two databases. Only lab number 77
// has a document, so 78 serves as the row without a match and 79 as the one with an older date.
class tst_LabData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refreshUpdateDelete();
    void updateKeepsResultsTheRowLacks();
    void missingSettingsDatabaseIsSaid();

private:
    std::unique_ptr<TestInstallation> m_inst;
    // Looked up by name on each call rather than kept in a member, because Qt warns when a
    // connection is removed while a QSqlDatabase copy of it is still held.
    QSqlDatabase settings() const { return QSqlDatabase::database(QStringLiteral("seedSettings")); }
};

// Qt Test runs this before every test function and skips that function when a check here fails, so
// the tests can rely on the seed.
void tst_LabData::init()
{
    InstallationOptions o;
    o.connections = DataConnection;
    m_inst = std::make_unique<TestInstallation>(o);
    QVERIFY2(m_inst->ok(), qPrintable(m_inst->message()));
    QVERIFY(openLinkConnection(QLatin1String(LabConnectionName), m_inst->dataFile()));
    // A second connection beside the link's own one, so the tests can seed and read the settings
    // database without going through the screen.
    QVERIFY(openDatabaseFile(QStringLiteral("seedSettings"),
                             m_inst->filePath(QLatin1String(SettingsDatabaseName)), DatabaseKind::Settings));
    QSqlQuery q(settings());
    // Company 2 goes in before company 1, so a screen that listed them in insertion order would
    // show Riverside first and fail the test.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Company VALUES (2, 'Riverside', '/lab/Templates')")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Company VALUES (1, 'Hillside', '/hill/Templates')")));
    // Row 77 fills only some of its result columns and leaves the others as empty strings. Its
    // date and that of 78 are 1 July, while 79 has 20 June, which lets the from date decide
    // between two and three listed rows.
    for (const char *row :
         {"(77, '2025-07-01', '7600', '4.5', '13.2', '40', '89', '29', '33', '250', '30', '8', "
          "'62', '', '', '', '91', '', '', '', '14')",
          "(78, '2025-07-01', '1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '11', '', '', '', "
          "'', '', '', '', '')",
          "(79, '2025-06-20', '1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '11', '', '', '', "
          "'', '', '', '', '')"})
        QVERIFY(q.exec(QStringLiteral("INSERT INTO UNMATCH VALUES ") + QLatin1String(row)));
    m_inst->exec(
        QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_dDate, "
                       "DOCHDR_TestCatID, MarkComplete, labno) VALUES (20, 1, '2025-07-01 00:00:00', 162, "
                       "'N', 77)"));
    // Every field starts as '-', so a value found there later was put there by the test or by
    // Update.
    for (int field = 1; field <= 12; ++field)
        m_inst->exec(
            QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                           "DOCDET_lTestCatId) VALUES (20, ?, '-', 162)"),
            {field});
    QVERIFY(m_inst->ok());
}

void tst_LabData::cleanup()
{
    // The connections go before the installation whose database files they have open. Their names
    // are shared by the whole process, and the next init opens the same ones again.
    dropConnection(QStringLiteral("seedSettings"));
    dropConnection(QLatin1String(LabConnectionName));
    m_inst.reset();
}

void tst_LabData::refreshUpdateDelete()
{
    frmLabData screen(m_inst->folder());
    QCOMPARE(screen.windowTitle(), QStringLiteral("Lab Data"));
    QCOMPARE(screen.cbocompany->count(), 2);
    QCOMPARE(screen.cbocompany->currentText(), QStringLiteral("Hillside"));
    QCOMPARE(screen.lblpath->text(), QStringLiteral("/hill/Templates"));
    QCOMPARE(screen.dtpFromDate->date(), QDate(2025, 7, 1));
    // Opening the screen fills the company and the date but not the list; that takes a click on
    // cmdUploadUpdatedData.
    QCOMPARE(screen.fpPendingData->rowCount(), 0);

    screen.cmdUploadUpdatedData_Click();
    // From 1 July on, 77 and 78 are listed and 79 is left out.
    QCOMPARE(screen.fpPendingData->rowCount(), 2);
    QCOMPARE(screen.fpPendingData->item(0, 1)->text(), QStringLiteral("77"));
    QCOMPARE(screen.fpPendingData->item(0, 2)->text(), QStringLiteral("01-Jul-2025"));
    // Column 0 holds the tick, so grid columns sit one to the right of the UNMATCH columns: '91'
    // is the 17th value of the seeded row and shows in column 17 when counted from 0.
    QCOMPARE(screen.fpPendingData->item(0, 17)->text(), QStringLiteral("91"));
    screen.chkSelectAll->setChecked(true);
    QCOMPARE(screen.fpPendingData->item(1, 0)->checkState(), Qt::Checked);
    // A new list starts without ticks, so Update never acts on rows nobody ticked.
    screen.dtpFromDate->setDate(QDate(2025, 6, 1));
    screen.cmdUploadUpdatedData_Click();
    QCOMPARE(screen.fpPendingData->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(screen.fpPendingData->item(row, 0)->checkState(), Qt::Unchecked);

    // With 79 now listed first because of its older date, 77 has moved from row 0 to row 1 and 78
    // to row 2.
    screen.fpPendingData->item(1, 0)->setCheckState(Qt::Checked); // 77
    screen.fpPendingData->item(2, 0)->setCheckState(Qt::Checked); // 78: no document
    // Created before the click, since it has to be in place when the screen shows its message.
    MessageRecorder messages;
    screen.cmdUpdate_Click();
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("1 written into their documents, 1 found no document.")});
    QCOMPARE(m_inst->scalar(QStringLiteral("SELECT DOCDET_tFieldValue FROM DOCDET WHERE DOCDET_lFieldNo = 9"))
                 .toString(),
             QStringLiteral("7600")); // Hillside: setup 1, test 162
    // Update writes the results but leaves the document's completion mark as it was.
    QCOMPARE(m_inst->scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR")).toString(),
             QStringLiteral("N"));

    messages.clear();
    // Row 0 is still 79, as Update leaves the waiting rows in the list. Only this tick may count
    // now: if those of 77 and 78 had outlived Update, Delete would take three rows instead of one.
    screen.fpPendingData->item(0, 0)->setCheckState(Qt::Checked); // 79
    // The answer is queued before the click, because the question is asked and answered inside
    // cmdDelete_Click.
    messages.answers << QMessageBox::No;
    screen.cmdDelete_Click();
    QCOMPARE(messages.shown.size(), 1); // No: nothing more
    messages.answers << QMessageBox::Yes;
    screen.cmdDelete_Click();
    // One question answered No, a second one answered Yes, then the report of the deletion at
    // index 2.
    QCOMPARE(messages.shown.size(), 3);
    QCOMPARE(messages.shown[0].text, QStringLiteral("records will be deleted, Are you sure to continue?"));
    QCOMPARE(messages.shown[0].title, QStringLiteral("Torvik Softwares"));
    QCOMPARE(messages.shown[2].text, QStringLiteral("Record Deleted Successfully.\n1 deleted."));
    QCOMPARE(messages.shown[2].title, QStringLiteral("Record Deleted"));
    QSqlQuery left(settings());
    QVERIFY(left.exec(QStringLiteral("SELECT LABNO FROM UNMATCH ORDER BY LABNO")));
    QStringList labs;
    while (left.next())
        labs << left.value(0).toString();
    QCOMPARE(labs, QStringList({"77", "78"}));
}

void tst_LabData::updateKeepsResultsTheRowLacks()
{
    // Results entered by hand where the waiting row has no WBC and no PLT.
    QSqlQuery q(settings());
    // One value is empty and the other a single blank; both must count as no result.
    QVERIFY(q.exec(QStringLiteral("UPDATE UNMATCH SET WBC = '', PLT = ' ' WHERE LABNO = 77")));
    m_inst->exec(QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue = '6100' WHERE DOCDET_lFieldNo = 9"));
    m_inst->exec(QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue = '240000' WHERE DOCDET_lFieldNo = 8"));

    frmLabData screen(m_inst->folder());
    screen.cmdUploadUpdatedData_Click();
    // The row is found by its lab number, so this test does not depend on the order of the list.
    for (int row = 0; row < screen.fpPendingData->rowCount(); ++row)
        if (screen.fpPendingData->item(row, 1)->text() == QLatin1String("77"))
            screen.fpPendingData->item(row, 0)->setCheckState(Qt::Checked);
    MessageRecorder messages;
    screen.cmdUpdate_Click();
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("1 written into their documents, 0 found no document.")});
    const QMap<int, QString> results = m_inst->documentResults(20);
    QCOMPARE(results.value(9), QStringLiteral("6100"));   // WBC kept
    QCOMPARE(results.value(8), QStringLiteral("240000")); // PLT kept
    QCOMPARE(results.value(2), QStringLiteral("4.5"));    // RBC written
    QCOMPARE(results.value(10), QStringLiteral("62"));    // GRAN% written
    // A save of its results: a record of the link that waited meanwhile does not go over them.
    QCOMPARE(
        m_inst->scalar(QStringLiteral("SELECT Saves FROM DOCSAVES WHERE DOCHDR_lDocumentId = 20")).toInt(),
        1);
}

void tst_LabData::missingSettingsDatabaseIsSaid()
{
    // The test's own connection is closed first, so that nothing here holds the file open when it
    // is removed.
    dropConnection(QStringLiteral("seedSettings"));
    QVERIFY(QFile::remove(m_inst->filePath(QLatin1String(SettingsDatabaseName))));
    frmLabData screen(m_inst->folder());
    // The constructor must cope with the missing file and name it in the status label; the click
    // afterwards reports it in exactly one message.
    QVERIFY(screen.lblStatus->text().contains(QLatin1String("SETTINGS.mdb")));
    MessageRecorder messages;
    screen.cmdUploadUpdatedData_Click();
    QCOMPARE(messages.shown.size(), 1);
    // Trying to open the database must not leave a new file in place of the missing one.
    QVERIFY(!QFileInfo::exists(m_inst->filePath(QLatin1String(SettingsDatabaseName))));
}

ORVANE_TEST(tst_LabData)

} // namespace orvane::test

#include "tst_lab_data.moc"
