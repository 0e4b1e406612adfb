// The report e-mails over a laboratory day: the list as a table over the fixture, the attachment
// names, and the runs against a real mail server with the PDFs received read back.
#include "EmailFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/StoredSecret.h"
#include "core/ui/AccessKeys.h"
#include "core/ui/Seams.h"
#include "messaging/EmailAttachmentNames.h"
#include "messaging/EmailReportStore.h"
#include "messaging/MailScratchFolder.h"
#include "messaging/MailServerStore.h"
#include "messaging/ui/EmailReportRun.h"
#include "messaging/ui/frmEmailSmartReport.h"
#include "messaging/ui/frmEmailSmartReportRadio.h"
#include "messaging/ui/frmMailServer.h"
#include "result_printing/WordReportFiles.h"
#include "result_printing/ui/ResultReportPrinting.h"

#include "support/MessageRecorder.h"
#include "support/PdfText.h"
#include "support/TabWalk.h"
#include "support/TestRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orvane;
using orvane::test::EmailFixture;
using orvane::test::MessageRecorder;
using orvane::test::RefusedPort;
using orvane::test::SmtpSink;

// These let the enums be used as test data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(orvane::ReportFamily)
Q_DECLARE_METATYPE(orvane::MailGrouping)
Q_DECLARE_METATYPE(orvane::MailState)

namespace {

// The date of the fixture's documents; both ends of the range in listed().
const QDate Day(2025, 7, 1);

// Keeps the order of the rows, so comparing ids also checks the sorting.
QList<qint32> ids(const QList<EmailReportRow> &rows)
{
    QList<qint32> list;
    for (const EmailReportRow &r : rows)
        list << r.documentId;
    return list;
}

// Loads the list for the fixture's one day straight from the store, without a screen. Party is the
// doctor's or centre's id and stays 0 for patients. A failed load is written as a warning and
// gives an empty list, so a test that expects rows fails with the reason in its output.
QList<EmailReportRow> listed(MailGrouping grouping, MailState state, qint32 party = 0,
                             ReportFamily family = ReportFamily::Pathology)
{
    ConnectionUse use(DataConnectionName);
    const auto rows =
        EmailReportStore(use.database()).LoadReportList(family, grouping, state, party, Day, Day);
    if (!rows)
        qWarning("%s", qPrintable(rows.message()));
    return rows.valueOr({});
}

// Attachment names in the order in which the mail carries them, which the tests compare as well.
QStringList names(const test::ReceivedMail &mail)
{
    QStringList list;
    for (const auto &a : mail.attachments)
        list << a.name;
    return list;
}

// No run folder of this process is left behind in the user's scratch folder (which another test
// program may be using at the same time).
QStringList runFolders()
{
    return QDir(MailScratchFolder::base())
        .entryList({QStringLiteral("run-%1-*").arg(QCoreApplication::applicationPid())},
                   QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

// Each test sets up a laboratory day with EmailFixture and works at one of three levels: the
// store's listing, an EmailReportRun over listed rows, or the screens with their options, grid and
// buttons. The mails go to the fixture's sink, and the tests read back recipients, subjects,
// attachment names and the text of the PDFs. EMAILLOG is the state that joins the steps: it
// decides whether a document is pending or already sent. A MessageRecorder is created before
// whatever may show a message.
class EmailReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void listing_data();
    void listing();
    void partiesOnePerId();
    void attachmentNames_data();
    void attachmentNames();
    void patientWiseMailsAndLogs();
    void doctorMailThroughTheScreen();
    void mailsWhatTheListListed_data();
    void mailsWhatTheListListed();
    void nameListFollowsTheOption();
    void failedMails_data();
    void failedMails();
    void runsThatSendNothing_data();
    void runsThatSendNothing();
    void radiologyAttachesWordReports();
    void killedRunsLeftoversGo();
    void routinesNoControlReaches();
    void radiologyLayoutTakesItsNarration();
    void mailSettingsWithoutTheirKey();
    void theKeyboardLeavesTheList_data();
    void theKeyboardLeavesTheList();
};

// Each row gives the log entries to insert first and the document ids expected, in order. A log
// entry has a letter for whom it was mailed to: P patient, D doctor, C centre.
void EmailReportsTest::listing_data()
{
    QTest::addColumn<ReportFamily>("family");
    QTest::addColumn<MailGrouping>("grouping");
    QTest::addColumn<MailState>("state");
    QTest::addColumn<qint32>("party");
    QTest::addColumn<QString>("logged"); // EMAILLOG rows before the list: "id:TYPE,..."
    QTest::addColumn<QList<qint32>>("expected");
    const auto P = ReportFamily::Pathology;
    // Patients' rows by patient, biochemistry ("B") before the others; radiology, profile rows,
    // open documents, other days and patients without an address never.
    QTest::newRow("patients pending") << P << MailGrouping::Patients << MailState::Pending << 0 << ""
                                      << QList<qint32>{102, 103, 101, 109, 104};
    // Entries for a doctor or a centre do not count for the patient, so this list is the same as
    // with an empty log.
    QTest::newRow("logged for the doctor, pending for the patient")
        << P << MailGrouping::Patients << MailState::Pending << 0 << "101:D,102:C"
        << QList<qint32>{102, 103, 101, 109, 104};
    // 101 and 109 were mailed to their patients and drop out; the other three stay in order.
    QTest::newRow("logged for the patient") << P << MailGrouping::Patients << MailState::Pending << 0
                                            << "101:P,109:P" << QList<qint32>{102, 103, 104};
    // The reverse choice: the two logged with P are listed, and 103, logged for the doctor, is
    // not.
    QTest::newRow("already sent to the patient") << P << MailGrouping::Patients << MailState::AlreadySent << 0
                                                 << "101:P,109:P,103:D" << QList<qint32>{101, 109};
    // Doctor 1 also has the X-ray 106, the profile row 108 and the earlier 110, and none of these
    // belongs here.
    QTest::newRow("doctor 1") << P << MailGrouping::Doctor << MailState::Pending << 1 << ""
                              << QList<qint32>{102, 103, 101};
    // Biochemistry comes first here too, so 109 stands before 104. The open document 105 is left
    // out.
    QTest::newRow("doctor 2 of the same name")
        << P << MailGrouping::Doctor << MailState::Pending << 2 << "" << QList<qint32>{109, 104};
    // Document 107 is complete and pending, but its doctor has no address to mail to.
    QTest::newRow("doctor without an address")
        << P << MailGrouping::Doctor << MailState::Pending << 3 << "" << QList<qint32>{};
    // 102 was mailed to the patient, which says nothing about the doctor, so 101 alone is listed.
    QTest::newRow("doctor already sent")
        << P << MailGrouping::Doctor << MailState::AlreadySent << 1 << "101:D,102:P" << QList<qint32>{101};
    // 107 is listed although its patient has no address, since this mail goes to the centre.
    // Patient 2's 109 belongs here, while 104 was collected at the other one.
    QTest::newRow("centre") << P << MailGrouping::Centre << MailState::Pending << 1 << "101:C"
                            << QList<qint32>{102, 103, 109, 107};
    // Document 104 is complete and this laboratory has an address, yet an outside laboratory is
    // not mailed as a centre.
    QTest::newRow("outside laboratory")
        << P << MailGrouping::Centre << MailState::Pending << 2 << "" << QList<qint32>{};
    // Radiology does not wait for the completion mark: 106 is open and still listed.
    QTest::newRow("radiology, open or not") << ReportFamily::Radiology << MailGrouping::Patients
                                            << MailState::Pending << 0 << "" << QList<qint32>{106};
}

// Writes the log entries, loads the list and then checks how the address fields are filled for
// each grouping.
void EmailReportsTest::listing()
{
    QFETCH(ReportFamily, family);
    QFETCH(MailGrouping, grouping);
    QFETCH(MailState, state);
    QFETCH(qint32, party);
    QFETCH(QString, logged);
    QFETCH(QList<qint32>, expected);
    EmailFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // "101:D,102:C" becomes two rows, 101 with D and 102 with C. An empty text gives no entry at
    // all.
    for (const QString &entry : logged.split(u',', Qt::SkipEmptyParts))
        f.installation().exec(QStringLiteral("INSERT INTO EMAILLOG (DOCID, TYPE) VALUES (?, ?)"),
                              {entry.section(u':', 0, 0).toInt(), entry.section(u':', 1)});
    // Checked again after the inserts, so a refused log row is reported as such and not as a wrong
    // list.
    QVERIFY2(f.installation().ok(), qPrintable(f.installation().message()));
    const QList<EmailReportRow> rows = listed(grouping, state, party, family);
    QCOMPARE(ids(rows), expected);
    for (const EmailReportRow &r : rows) {
        // The store hands the date over as text for the grid, with the time cut off.
        QCOMPARE(r.date, QStringLiteral("01-Jul-2025"));
        // For a doctor the address to mail is in partyEmail and differs between the two doctors of
        // one name.
        if (grouping == MailGrouping::Doctor) {
            QCOMPARE(r.partyEmail, party == 1 ? QStringLiteral("mehta@clinic.example")
                                              : QStringLiteral("mehta@other.example"));
            QCOMPARE(r.partyName, QStringLiteral("Dr. A. Mehta"));
            // In this grouping the email field holds the patient's region, so it must not be used
            // as an address.
            QCOMPARE(r.email, QStringLiteral("North"));
        } else if (grouping == MailGrouping::Centre) {
            // For a centre both fields hold the centre's address.
            QCOMPARE(r.email, QStringLiteral("main@centre.example"));
            QCOMPARE(r.partyEmail, r.email);
        } else {
            // For patients email is the patient's own address, and there is no party.
            QVERIFY(r.partyEmail.isEmpty());
        }
    }
}

// The names offered in the drop-down must lead to documents, so they follow the same conditions as
// the listing.
void EmailReportsTest::partiesOnePerId()
{
    EmailFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    ConnectionUse use(DataConnectionName);
    EmailReportStore store(use.database());
    const auto doctors = store.parties(ReportFamily::Pathology, MailGrouping::Doctor, Day, Day);
    QVERIFY2(doctors.ok(), qPrintable(doctors.message()));
    QStringList shown;
    for (const MailParty &p : doctors.value())
        shown << QStringLiteral("%1=%2").arg(p.id).arg(p.shown);
    // Two doctors of one name stay two entries, told apart by the address shown. Doctor 3 is not
    // offered, having no address.
    QCOMPARE(shown,
             QStringList({"1=Dr. A. Mehta (mehta@clinic.example)", "2=Dr. A. Mehta (mehta@other.example)"}));
    const auto centres = store.parties(ReportFamily::Pathology, MailGrouping::Centre, Day, Day);
    QVERIFY(centres.ok());
    // The outside laboratory has a document on this day and is still not offered.
    QCOMPARE(centres.value().size(), 1);
    QCOMPARE(centres.value().first().shown, QStringLiteral("Main Centre"));
    // The listing's rule: the document's doctor and date, so another day finds nobody.
    const auto none =
        store.parties(ReportFamily::Pathology, MailGrouping::Doctor, Day.addDays(1), Day.addDays(1));
    QVERIFY(none.ok() && none.value().isEmpty());
}

// The rows pair awkward patient and test names with the file names expected of five routines.
// Patient id 12 and laboratory number 7 are fixed in the test, which explains the 12-7 and 12_7 at
// the start.
void EmailReportsTest::attachmentNames_data()
{
    QTest::addColumn<QString>("patient");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("single");
    QTest::addColumn<QString>("bioChem");
    // The per-patient and per-document routines' names, by the test's alias (here the test name).
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("routineBioChem");
    QTest::addColumn<QString>("aloneBioChem");
    // The single report turns the slash into an underscore, while the other routines turn it into
    // a hyphen. The names differ on purpose of the test, so a change to one routine's rule shows
    // up here.
    QTest::newRow("slash") << "A/B"
                           << "USG Abdomen"
                           << ".docx"
                           << "12-7-A_B-USG Abdomen.docx"
                           << "12-7-A-B-BioChem.pdf"
                           << "12_7_A-B_USG Abdomen.PDF"
                           << "12_7_A-B_BIOCHEM.PDF"
                           << "12_7_A-B_USG Abdomen.PDF";
    // The routines' example: dots become blanks in the single report's name only.
    QTest::newRow("legacy report") << "MR. A/B"
                                   << "S.GPT"
                                   << ".doc"
                                   << "12-7-MR. A_B-S.GPT.doc"
                                   << "12-7-MR. A-B-BioChem.pdf"
                                   << "12_7_MR  A-B_S GPT.PDF"
                                   << "12_7_MR. A-B_BIOCHEM.PDF"
                                   << "12_7_MR. A-B_S.GPT.PDF";
    // Colon and backslash become underscores everywhere. The slash in "T/3" is the exception:
    // underscore in the single report's name, hyphen in the alias-based ones.
    QTest::newRow("colon and backslash") << "A:B\\C"
                                         << "T/3"
                                         << ".pdf"
                                         << "12-7-A_B_C-T_3.pdf"
                                         << "12-7-A_B_C-BioChem.pdf"
                                         << "12_7_A_B_C_T-3.PDF"
                                         << "12_7_A_B_C_BIOCHEM.PDF"
                                         << "12_7_A_B_C_T-3.PDF";
    // A test name of nothing but dots disappears. The patient's dots stay, or become two blanks in
    // the name where dots are blanked; the numbers in front keep the whole from being "..".
    QTest::newRow("dots") << ".."
                          << ".."
                          << ".pdf"
                          << "12-7-..-.pdf"
                          << "12-7-..-BioChem.pdf"
                          << "12_7_  _.PDF"
                          << "12_7_.._BIOCHEM.PDF"
                          << "12_7_.._.PDF";
    // With the slashes replaced, the text is one plain file name and no longer a path; the dots
    // left in it have no effect on the folder.
    QTest::newRow("climbing out") << "../../etc"
                                  << "x"
                                  << ".pdf"
                                  << "12-7-.._.._etc-x.pdf"
                                  << "12-7-..-..-etc-BioChem.pdf"
                                  << "12_7_  -  -etc_x.PDF"
                                  << "12_7_..-..-etc_BIOCHEM.PDF"
                                  << "12_7_..-..-etc_x.PDF";
    // Tab, line break, question mark and asterisk each become one underscore, so lengths stay the
    // same.
    QTest::newRow("control characters") << "A\tB\nC"
                                        << "T?*"
                                        << ".pdf"
                                        << "12-7-A_B_C-T__.pdf"
                                        << "12-7-A_B_C-BioChem.pdf"
                                        << "12_7_A_B_C_T__.PDF"
                                        << "12_7_A_B_C_BIOCHEM.PDF"
                                        << "12_7_A_B_C_T__.PDF";
}

void EmailReportsTest::attachmentNames()
{
    QFETCH(QString, patient);
    QFETCH(QString, test);
    QFETCH(QString, suffix);
    QFETCH(QString, single);
    QFETCH(QString, bioChem);
    QFETCH(QString, routine);
    QFETCH(QString, routineBioChem);
    QFETCH(QString, aloneBioChem);
    // Only the fields the naming functions are tested on are filled in.
    EmailReportRow row;
    row.patientId = 12;
    row.labNo = QStringLiteral("7");
    row.patientName = patient;
    row.testName = test;
    // One text serves as name and alias, so the columns differ by rule and not by source text.
    row.testAlias = test;
    const QString name = documentAttachmentName(row, suffix);
    QCOMPARE(name, single);
    QCOMPARE(bioChemAttachmentName(row), bioChem);
    QCOMPARE(reportPdfName(row), routine);
    QCOMPARE(bioChemReportPdfName(row, BioChemPdf::Together), routineBioChem);
    QCOMPARE(bioChemReportPdfName(row, BioChemPdf::Alone), aloneBioChem);
    // Holds for each made name whatever the row: one path component, and not beginning with a dot.
    for (const QString &made : {name, bioChem, routine, routineBioChem, aloneBioChem})
        QVERIFY2(!made.contains(u'/') && !made.contains(u'\\') && made != QLatin1String("..") &&
                     !made.startsWith(u'.'),
                 qPrintable(made));
    // A name the mail carries already gets the document's id; a third clash a number too.
    for (const QString &first : {name, routine, routineBioChem}) {
        // With no name taken yet, the name comes back unchanged.
        QCOMPARE(distinctAttachmentName(first, 55, {}), first);
        // The taken name is given in capitals, so the comparison has to ignore case, as two such
        // names would collide in a folder that does.
        const QString second = distinctAttachmentName(first, 55, {first.toUpper()});
        // The id goes before the last suffix: "12-7-MR. A_B-S.GPT.doc" becomes "12-7-MR.
        // A_B-S.GPT-55.doc", the earlier dots being kept.
        QCOMPARE(second,
                 QFileInfo(first).completeBaseName() + QStringLiteral("-55.") + QFileInfo(first).suffix());
        // With the plain name and the one with the id both taken, a further variant has to come.
        QVERIFY(distinctAttachmentName(first, 55, {first, second}) != second);
    }
}

// Runs the pending patients' list once and follows it to the end: mails, attachments, log and the
// lists afterwards. Then it mails the same documents again from the already sent list.
void EmailReportsTest::patientWiseMailsAndLogs()
{
    EmailFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages;
    EmailReportRun run(ReportFamily::Pathology, MailGrouping::Patients, MailState::Pending);
    // Five rows go in and two mails come out, as the rows of one patient are gathered into one
    // mail.
    const EmailRunSummary summary = run.run(listed(MailGrouping::Patients, MailState::Pending));
    QCOMPARE(messages.texts(), QStringList{"2 Emails Sent Successfully!"});
    QCOMPARE(summary.sent, 2);

    const auto mails = f.sink().mails();
    QCOMPARE(mails.size(), 2);
    const auto &asha = mails.at(0);
    QCOMPARE(asha.mailFrom, QStringLiteral("lab@riverside.example"));
    QCOMPARE(asha.rcptTos, QStringList{"asha@example.org"});
    QCOMPARE(asha.subject, QStringLiteral("Pathology Reports of Asha Kulkarni"));
    // The body is the stored text in single quotes with an empty line after it.
    QCOMPARE(asha.body, QStringLiteral("'Please find your reports attached.'\r\n\r\n"));
    // The patient's reports, then her biochemistry on one report.
    QCOMPARE(names(asha),
             QStringList({"1-7-Asha Kulkarni-Thyroid Profile.pdf", "1-7-Asha Kulkarni-BioChem.pdf"}));
    // The sink keeps each attachment as a file, so the PDF can be read as the recipient would get
    // it.
    const QString thyroid = test::pdfPlainText(asha.attachments.at(0).file);
    QVERIFY2(thyroid.contains(QLatin1String("Asha Kulkarni")) && thyroid.contains(QLatin1String("2.51")),
             qPrintable(thyroid));
    // The sugar result belongs on the biochemistry report and must not slip into this one.
    QVERIFY(!thyroid.contains(QLatin1String("93.4")));
    const QString bioChem = test::pdfPlainText(asha.attachments.at(1).file);
    // The two biochemistry documents 102 and 103 share this report, so both results are in it.
    QVERIFY2(bioChem.contains(QLatin1String("93.4")) && bioChem.contains(QLatin1String("0.87")),
             qPrintable(bioChem));
    const auto &ravi = mails.at(1);
    QCOMPARE(ravi.rcptTos, QStringList{"ravi@example.org"});
    QCOMPARE(ravi.subject, QStringLiteral("Pathology Reports of Ravi/Kumar"));
    // The slash in the name becomes an underscore in the single report's name and a hyphen in the
    // biochemistry one.
    QCOMPARE(names(ravi), QStringList({"2-8-Ravi_Kumar-Thyroid Profile.pdf", "2-8-Ravi-Kumar-BioChem.pdf"}));

    // The log is kept per document and not per attachment: the shared report gives an entry for
    // each document on it.
    QCOMPARE(f.log(), QStringList({"101|P", "102|P", "103|P", "104|P", "109|P"}));
    // The PDFs are made in a folder of this run, which has to be gone once the mails are out.
    QVERIFY(runFolders().isEmpty());
    // An export is not a print.
    QCOMPARE(f.installation().scalar(QStringLiteral("SELECT SUM(NoOfPrintOuts) FROM DOCHDR")).toInt(), 0);
    // The log entries alone move the documents from one list to the other; they keep their order
    // there.
    QVERIFY(listed(MailGrouping::Patients, MailState::Pending).isEmpty());
    QCOMPARE(ids(listed(MailGrouping::Patients, MailState::AlreadySent)),
             QList<qint32>({102, 103, 101, 109, 104}));

    // Mailed again from "Already Sent": the log gains nothing.
    EmailReportRun again(ReportFamily::Pathology, MailGrouping::Patients, MailState::AlreadySent);
    const EmailRunSummary second = again.run(listed(MailGrouping::Patients, MailState::AlreadySent));
    QCOMPARE(second.sent, 2);
    // The sink has kept the first two mails, so four in all means that both patients were mailed
    // again.
    QCOMPARE(f.sink().mails().size(), 4);
    // Still five entries: a document already logged with P is not entered twice.
    QCOMPARE(f.log().size(), 5);
}

// The same path through the window, for a doctor: options, drop-down, GO, ticks, Email, and the
// refilled list.
void EmailReportsTest::doctorMailThroughTheScreen()
{
    EmailFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages;
    frmEmailSmartReport screen;
    // The screen opens on doctors and on pending documents, so no option has to be clicked here.
    QVERIFY(screen.Option2->isChecked() && screen.Option4->isChecked());
    QCOMPARE(screen.dtpstartdate->date(), Day);
    // The names are loaded when the box is dropped down; before that there is none to select.
    screen.Combo1_DropDown();
    // Doctor 3 has a document on this day but no address, which leaves two.
    QCOMPARE(screen.Combo1->count(), 2);
    screen.Combo1->setCurrentIndex(0);
    screen.Command1_Click();
    QCOMPARE(ids(screen.listedRows()), QList<qint32>({102, 103, 101}));
    // Only two of three ticked.
    screen.grdTests->item(0, frmEmailSmartReport::TickColumn)->setCheckState(Qt::Checked);
    screen.grdTests->item(2, frmEmailSmartReport::TickColumn)->setCheckState(Qt::Checked);
    screen.cmdPrint_Click();
    // The letter that the log entries of this run carry.
    QCOMPARE(screen.strMailType(), QStringLiteral("D"));
    QCOMPARE(messages.texts(), QStringList{"1 Emails Sent Successfully!"});
    const auto mails = f.sink().mails();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.first().rcptTos, QStringList{"mehta@clinic.example"});
    // The doctor's subject has a colon and two blanks before the name, unlike the patient's.
    QCOMPARE(mails.first().subject, QStringLiteral("Pathology Reports:  Dr. A. Mehta"));
    // The file names still carry the patient's numbers and name, as a doctor may get reports of
    // several patients.
    QCOMPARE(names(mails.first()),
             QStringList({"1-7-Asha Kulkarni-Thyroid Profile.pdf", "1-7-Asha Kulkarni-BioChem.pdf"}));
    // 0.87 is the creatinine of the unticked 103. The shared report is made from the ticked
    // documents alone.
    QVERIFY(!test::pdfPlainText(mails.first().attachments.at(1).file).contains(QLatin1String("0.87")));
    QCOMPARE(f.log(), QStringList({"101|D", "102|D"}));
    // The refill lists what is still pending, none of it ticked.
    QCOMPARE(ids(screen.listedRows()), QList<qint32>{103});
    QCOMPARE(screen.grdTests->item(0, frmEmailSmartReport::TickColumn)->checkState(), Qt::Unchecked);
    // Both buttons can be used again once the run is over.
    QVERIFY(screen.Command1->isEnabled() && screen.cmdPrint->isEnabled());
}

// What the options say when Email is pressed against what the list was made for: a changed
// option empties the list until GO, and a run mails and logs only as its listing listed.
void EmailReportsTest::mailsWhatTheListListed_data()
{
    QTest::addColumn<QString>("logged"); // EMAILLOG rows before: "id:TYPE,..."
    QTest::addColumn<int>("kind");       // Option1 to Option3 of the first listing
    QTest::addColumn<int>("state");      // Option4 or Option5
    QTest::addColumn<int>("switchTo");   // the option clicked after GO
    QTest::addColumn<bool>("goAgain");
    QTest::addColumn<QStringList>("message");
    QTest::addColumn<QStringList>("recipients"); // of the mails the peer got, in order
    QTest::addColumn<QStringList>("log");
    // Emailing from an emptied list ends like emailing with nothing ticked: no mail and no log
    // entry.
    const QStringList none{"No Record Selected"};
    QTest::newRow("doctor, then centre")
        << "" << 2 << 4 << 3 << false << none << QStringList{} << QStringList{};
    // The first centre is Main Centre with five documents, 107 among them. They go out as one mail
    // and are logged with C, so the new option counts in full after GO.
    QTest::newRow("doctor, then centre and GO")
        << "" << 2 << 4 << 3 << true << QStringList{"1 Emails Sent Successfully!"}
        << QStringList{"main@centre.example"} << QStringList{"101|C", "102|C", "103|C", "107|C", "109|C"};
    QTest::newRow("centre, then patients")
        << "" << 3 << 4 << 1 << false << none << QStringList{} << QStringList{};
    // Five documents for two addresses, so two mails, and the log takes P for every one.
    QTest::newRow("centre, then patients and GO")
        << "" << 3 << 4 << 1 << true << QStringList{"2 Emails Sent Successfully!"}
        << QStringList{"asha@example.org", "ravi@example.org"}
        << QStringList{"101|P", "102|P", "103|P", "104|P", "109|P"};
    QTest::newRow("patients, then doctor")
        << "" << 1 << 4 << 2 << false << none << QStringList{} << QStringList{};
    // The first doctor offered is doctor 1, whose three documents go out as one mail.
    QTest::newRow("patients, then doctor and GO")
        << "" << 1 << 4 << 2 << true << QStringList{"1 Emails Sent Successfully!"}
        << QStringList{"mehta@clinic.example"} << QStringList{"101|D", "102|D", "103|D"};
    // The log keeps its one old entry: 102 and 103 were listed and ticked before the switch, and
    // they must not be mailed.
    QTest::newRow("pending, then already sent")
        << "101:D" << 2 << 4 << 5 << false << none << QStringList{} << QStringList{"101|D"};
    // The list now holds 101 alone. It is mailed again and its entry is not doubled.
    QTest::newRow("pending, then already sent and GO")
        << "101:D" << 2 << 4 << 5 << true << QStringList{"1 Emails Sent Successfully!"}
        << QStringList{"mehta@clinic.example"} << QStringList{"101|D"};
    QTest::newRow("already sent, then pending")
        << "101:D" << 2 << 5 << 4 << false << none << QStringList{} << QStringList{"101|D"};
    // Now 102 and 103 are listed and mailed, and they join the old entry in the log.
    QTest::newRow("already sent, then pending and GO")
        << "101:D" << 2 << 5 << 4 << true << QStringList{"1 Emails Sent Successfully!"}
        << QStringList{"mehta@clinic.example"} << QStringList{"101|D", "102|D", "103|D"};
}

// Clicks the starting options, lists and ticks, clicks one other option and presses Email, with or
// without GO in between. The recorder and the sink then show what that press did.
void EmailReportsTest::mailsWhatTheListListed()
{
    QFETCH(QString, logged);
    QFETCH(int, kind);
    QFETCH(int, state);
    QFETCH(int, switchTo);
    QFETCH(bool, goAgain);
    QFETCH(QStringList, message);
    QFETCH(QStringList, recipients);
    QFETCH(QStringList, log);
    EmailFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    for (const QString &entry : logged.split(u',', Qt::SkipEmptyParts))
        f.installation().exec(QStringLiteral("INSERT INTO EMAILLOG (DOCID, TYPE) VALUES (?, ?)"),
                              {entry.section(u':', 0, 0).toInt(), entry.section(u':', 1)});
    MessageRecorder messages;
    frmEmailSmartReport screen;
    // The option buttons are found by object name, so the data can give them as numbers 1 to 5.
    auto option = [&](int n) { return screen.findChild<QRadioButton *>(QStringLiteral("Option%1").arg(n)); };
    // Lists for the checked options, the first name of the drop-down, everything ticked.
    auto listAll = [&] {
        // The names are loaded anew each time, because a change of option may have emptied the
        // box.
        screen.Combo1_DropDown();
        screen.Combo1->setCurrentIndex(0);
        screen.Command1_Click();
        for (int r = 0; r < screen.grdTests->rowCount(); ++r)
            screen.grdTests->item(r, frmEmailSmartReport::TickColumn)->setCheckState(Qt::Checked);
    };
    // Real clicks and not setChecked, so that the handlers for a changed option run as they do for
    // a user.
    option(kind)->click();
    option(state)->click();
    listAll();
    // Guards the test itself: if nothing was listed at first, the emptied list below would prove
    // nothing.
    QVERIFY(!screen.listedRows().isEmpty());
    option(switchTo)->click();
    // Without GO the change of option alone must have cleared the rows, ticks included.
    if (goAgain)
        listAll();
    else
        QCOMPARE(screen.grdTests->rowCount(), 0);
    screen.cmdPrint_Click();
    QCOMPARE(messages.texts(), message);
    QStringList got;
    // Appends each mail's recipients to one flat list, in the order in which the mails arrived.
    for (const auto &mail : f.sink().mails())
        got << mail.rcptTos;
    QCOMPARE(got, recipients);
    QCOMPARE(f.log(), log);
}

// The drop-down's names are of the kind chosen: a doctor's id never lists a centre's documents.
void EmailReportsTest::nameListFollowsTheOption()
{
    // Walks through the three options in turn and looks at the drop-down after each, with no mail
    // sent.
    EmailFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages;
    frmEmailSmartReport screen;
    screen.Combo1_DropDown();
    QCOMPARE(screen.Combo1->count(), 2);
    screen.Combo1->setCurrentIndex(0);
    screen.Option3->click();
    // Doctors and centres both count their ids from 1, so a doctor left in the box would pass for
    // the centre of the same id.
    QCOMPARE(screen.Combo1->count(), 0);
    QVERIFY(screen.Combo1->currentText().isEmpty());
    // GO without a centre chosen lists no centre.
    screen.Command1_Click();
    QVERIFY(screen.listedRows().isEmpty());
    // The next drop-down loads names of the new kind.
    screen.Combo1_DropDown();
    QCOMPARE(screen.Combo1->itemText(0), QStringLiteral("Main Centre"));
    screen.Option1->click();
    // The screen is never shown here, so isVisible would be false in any case; isHidden tells that
    // the box itself was hidden.
    QVERIFY(screen.Combo1->isHidden());
    screen.Option2->click();
    // Coming back to doctors does not bring the old names back; they have to be loaded again.
    QCOMPARE(screen.Combo1->count(), 0);
    // GO with no centre chosen gives an empty list and no message.
    QVERIFY(messages.texts().isEmpty());
}

// One failure per mail, one at login and one before any connection. Each row says how many mails
// still get through and who has to be named.
void EmailReportsTest::failedMails_data()
{
    QTest::addColumn<QString>("refuse");
    QTest::addColumn<bool>("unreachable"); // the settings name a port nobody listens on
    QTest::addColumn<QString>("login");    // what the server requires
    QTest::addColumn<QString>("password"); // what the settings hold
    QTest::addColumn<int>("sent");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("saying");
    QTest::addColumn<QStringList>("named"); // every mail not sent, tried or not
    // The server refuses one recipient and the run goes on: the other patient's mail is sent, and
    // his two documents are logged.
    QTest::newRow("refused recipient") << "asha@example.org" << false << ""
                                       << "" << 1 << QStringList({"104|P", "109|P"})
                                       << "Recipient address rejected" << QStringList{"Asha Kulkarni"};
    // The login fails for the whole run, so both patients are named although no mail was tried for
    // each.
    QTest::newRow("refused login") << "" << false << "lab:right-one"
                                   << "Wrong-Pass-42" << 0 << QStringList{} << "refused the login"
                                   << QStringList{"Asha Kulkarni", "Ravi/Kumar"};
    // No connection can be made at all, and again every patient is named.
    QTest::newRow("unreachable server") << "" << true << ""
                                        << "" << 0 << QStringList{} << "Could not reach the mail server"
                                        << QStringList{"Asha Kulkarni", "Ravi/Kumar"};
}

void EmailReportsTest::failedMails()
{
    QFETCH(QString, refuse);
    QFETCH(bool, unreachable);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(int, sent);
    QFETCH(QStringList, log);
    QFETCH(QString, saying);
    QFETCH(QStringList, named);
    // Filled before the fixture is made, because its constructor starts the sink with these
    // options.
    SmtpSink::Options o;
    if (!refuse.isEmpty())
        o.refuse = {refuse};
    o.login = login;
    // A login is tested over STARTTLS, so the sink has to offer it.
    if (!login.isEmpty())
        o.startTls = true;
    EmailFixture f(o);
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Lives until the end of the test, so its port stays the refused one while the run tries it.
    const RefusedPort gone;
    if (unreachable) {
        f.setMailServer(QStringLiteral("127.0.0.1"), gone.port());
    } else if (!login.isEmpty()) {
        f.setMailServer(QStringLiteral("127.0.0.1"), f.sink().port(), QStringLiteral("STARTTLS"),
                        QStringLiteral("lab"), password);
        // The sink has a certificate of its own. This variable names it to the program, so the run
        // gets past the encryption and fails at the login, which is the case wanted.
        qputenv("ORVANE_MAIL_CA_FILE", f.sink().certificate().toLocal8Bit());
    }
    MessageRecorder messages;
    EmailReportRun run(ReportFamily::Pathology, MailGrouping::Patients, MailState::Pending);
    const EmailRunSummary summary = run.run(listed(MailGrouping::Patients, MailState::Pending));
    // Removed before the checks, as a failing check leaves the function at once and the setting
    // would carry over to later tests.
    qunsetenv("ORVANE_MAIL_CA_FILE");
    QCOMPARE(summary.sent, sent);
    QCOMPARE(f.log(), log);
    // Several failures are gathered in one message instead of a box for each.
    QCOMPARE(messages.texts().size(), 1);
    const QString text = messages.texts().first();
    // Nothing sent never reads as a success; anything not sent is a warning.
    QVERIFY2(text.startsWith(sent == 0
                                 ? QStringLiteral("No mail was sent.\n")
                                 : QString::number(sent) + QStringLiteral(" Emails Sent Successfully!\n")),
             qPrintable(text));
    // The warning icon appears even in the row where one mail did go out.
    QCOMPARE(messages.shown.first().icon, MessageIcon::Exclamation);
    QVERIFY2(text.contains(saying), qPrintable(text));
    for (const QString &who : named)
        QVERIFY2(text.contains(who), qPrintable(text));
    // After the first line comes one line for each mail not sent, so the number of line breaks
    // equals the number of names.
    QCOMPARE(text.count(u'\n'), named.size());
    // The login failure is explained without repeating the password that was tried.
    if (!password.isEmpty())
        QVERIFY(!text.contains(password));
    // What was not sent stays pending.
    QVERIFY(ids(listed(MailGrouping::Patients, MailState::Pending)).contains(EmailFixture::AshaThyroid));
    // The run's folder is removed after a failure too.
    QVERIFY(runFolders().isEmpty());
}

// Two runs that end before any connection: one has no rows, the other has no host to send to.
void EmailReportsTest::runsThatSendNothing_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing ticked") << false << "127.0.0.1"
                                    << "No Record Selected";
    QTest::newRow("no mail server") << true << ""
                                    << "Please set the mail server first.";
}

void EmailReportsTest::runsThatSendNothing()
{
    QFETCH(bool, tick);
    QFETCH(QString, host);
    QFETCH(QString, message);
    EmailFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Replaces the constructor's settings. With an empty host the server counts as not set,
    // although the port is a real one.
    f.setMailServer(host, f.sink().port());
    MessageRecorder messages;
    EmailReportRun run(ReportFamily::Pathology, MailGrouping::Doctor, MailState::Pending);
    const QList<EmailReportRow> rows = listed(MailGrouping::Doctor, MailState::Pending, 1);
    // The rows exist in both cases, so it is the empty selection or the host that stops the run.
    QVERIFY(!rows.isEmpty());
    // An empty list is what the run gets when nothing is ticked.
    const EmailRunSummary summary = run.run(tick ? rows : QList<EmailReportRow>{});
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(summary.sent, 0);
    // The sink is listening all the while, so no mail means that none was tried.
    QCOMPARE(f.sink().mails().size(), 0);
    QVERIFY(f.log().isEmpty());
}

// Radiology mails the Word report written for the document instead of printing a PDF. The run is
// made twice, before and after that file exists.
void EmailReportsTest::radiologyAttachesWordReports()
{
    EmailFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages;
    frmEmailSmartReportRadio screen;
    QCOMPARE(screen.windowTitle(), QStringLiteral("Email Smart Report Expert (Radiology)"));
    screen.Option1->click();
    // Patients are mailed at their own addresses, so the box of doctor or centre names is put
    // away.
    QVERIFY(screen.Combo1->isHidden());
    screen.Command1_Click();
    QCOMPARE(ids(screen.listedRows()), QList<qint32>{EmailFixture::AshaXray});
    // Ticks the one row through Select All, as a user would.
    screen.chkSelectAll->click();
    // Without its report the document is named and not sent.
    screen.cmdPrint_Click();
    QCOMPARE(f.sink().mails().size(), 0);
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.texts().first().contains(QLatin1String("X-Ray Chest")),
             qPrintable(messages.texts().first()));
    // Nothing is logged, so the document stays pending and can be mailed once its report is there.
    QVERIFY(f.log().isEmpty());

    // The path the program itself uses for a new report of this document; its folder may not exist
    // yet.
    const QString report = WordReportFiles::newReportPath(EmailFixture::AshaXray);
    QVERIFY(QDir().mkpath(QFileInfo(report).absolutePath()));
    QFile file(report);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content need not be a real Word file, as it is attached and compared byte for byte.
    file.write("PK\x03\x04 the chest report");
    file.close();
    // The box may be ticked or not after the first run. One click toggles it, and the second, made
    // if needed, leaves it ticked with the row ticked along.
    screen.chkSelectAll->click();
    if (!screen.chkSelectAll->isChecked())
        screen.chkSelectAll->click();
    screen.cmdPrint_Click();
    const auto mails = f.sink().mails();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.first().subject, QStringLiteral("Radiology Reports of Asha Kulkarni"));
    // The suffix is that of the report file; the name is built by the same rule as for a single
    // PDF.
    QCOMPARE(names(mails.first()), QStringList{"1-7-Asha Kulkarni-X-Ray Chest.docx"});
    QFile received(mails.first().attachments.first().file);
    QVERIFY(received.open(QIODevice::ReadOnly));
    QCOMPARE(received.readAll(), QByteArray("PK\x03\x04 the chest report"));
    // The second run logs the document for the patient, the first having left no entry.
    QCOMPARE(f.log(), QStringList{"106|P"});
}

// The radiology screen is derived from the pathology one, so both go through the same keyboard
// test.
void EmailReportsTest::theKeyboardLeavesTheList_data()
{
    QTest::addColumn<bool>("radiology");
    QTest::newRow("pathology") << false;
    QTest::newRow("radiology") << true;
}

// The document list is one Tab stop: Tab goes on to Select All and the buttons after it, round to
// the list again; Alt+A ticks every document.
void EmailReportsTest::theKeyboardLeavesTheList()
{
    // Lists first, then walks with Tab from the last row, forwards all the way round and backwards
    // one step, and presses Alt+A at the end.
    QFETCH(bool, radiology);
    EmailFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    installAccessKeyRule(qApp); // as the program has it
    // Strict mode treats a message nobody announced as an error, which the last line asks about.
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    std::unique_ptr<frmEmailSmartReport> screen;
    if (radiology)
        screen = std::make_unique<frmEmailSmartReportRadio>();
    else
        screen = std::make_unique<frmEmailSmartReport>();
    // Focus and key presses need a visible and active window, so the test waits for it before
    // sending any.
    screen->show();
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    // With patients chosen the names box is hidden, which is why Combo1 is not in the expected
    // round.
    screen->Option1->click();
    screen->Command1_Click();
    const int rows = screen->grdTests->rowCount();
    QVERIFY(rows > 0);
    // Starts from the last row, where a Tab that moved through cells would behave differently from
    // one that leaves the table.
    screen->grdTests->setCurrentCell(rows - 1, frmEmailSmartReport::TestNameColumn);
    // A group of option buttons is one stop, at the button that is checked: Option1 for the kind
    // and Option4 for the state.
    const QStringList round{"grdTests", "chkSelectAll", "cmdPrint",   "cmdCancel", "Option1",
                            "Option4",  "dtpstartdate", "dtpenddate", "Command1"};
    QCOMPARE(test::tabWalk(screen->grdTests), round);
    // Backwards from the list comes Command1, the last stop of the forward round.
    QCOMPARE(test::tabWalk(screen->grdTests, false).mid(0, 2), (QStringList{"grdTests", "Command1"}));
    // Walking round left the current row where it was.
    QCOMPARE(screen->grdTests->currentRow(), rows - 1);

    QCOMPARE(screen->chkSelectAll->text(), QStringLiteral("Select &All"));
    // The key goes to the table and not to the box, so it has to reach Select All from inside the
    // list.
    QTest::keyClick(screen->grdTests, Qt::Key_A, Qt::AltModifier);
    // Waits a while for the box to be ticked, since the access key need not act within the key
    // press itself.
    QTRY_VERIFY(screen->chkSelectAll->isChecked());
    for (int r = 0; r < rows; ++r)
        QCOMPARE(screen->grdTests->item(r, frmEmailSmartReport::TickColumn)->checkState(), Qt::Checked);
    QVERIFY(messages.verifyNoneUnexpected());
}

// Plants the folder of a dead process twice and shows two occasions on which it is cleared:
// opening the screen and making a new run folder.
void EmailReportsTest::killedRunsLeftoversGo()
{
    // A run folder whose process is gone, with a patient's file in it.
    const QString dead = MailScratchFolder::base() +
                         QStringLiteral("/run-999999-dead%1").arg(QCoreApplication::applicationPid());
    // Creates the folder with one file in it, so that removing it takes more than deleting an
    // empty folder. The process number at the end of its name keeps two test programs apart.
    auto leave = [&] {
        QVERIFY(QDir().mkpath(dead));
        QFile left(dead + QStringLiteral("/1-7-x.pdf"));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
    };
    leave();
    {
        // Opening the screen is enough: no run has to mail first.
        EmailFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        frmEmailSmartReport screen;
        // The screen's constructor has done the clearing already.
        QVERIFY(!QFileInfo::exists(dead));
    }
    // Planted again, as the first occasion has removed it.
    leave();
    {
        Result<std::unique_ptr<MailScratchFolder>> folder = MailScratchFolder::make();
        QVERIFY2(folder.ok(), qPrintable(folder.message()));
        QVERIFY(!QFileInfo::exists(dead));
        // The new folder exists as long as the object does, and it is the only one of this
        // process.
        QCOMPARE(runFolders().size(), 1);
        // Neither the group nor others may read the base folder, since patients' reports lie
        // beneath it.
        QCOMPARE(QFileInfo(MailScratchFolder::base()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
    }
    // The folder object has gone out of scope, and its folder went with it.
    QVERIFY(runFolders().isEmpty());
}

// Calls three mailing routines directly on the same five rows and compares how they group and name
// the reports. The fixed order 102, 103, 101, 109, 104 decides what each of them attaches. The
// sink keeps every mail of the test, so the indexes go on counting from one routine to the next.
void EmailReportsTest::routinesNoControlReaches()
{
    EmailFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages;
    const QList<EmailReportRow> rows = listed(MailGrouping::Patients, MailState::Pending);
    QCOMPARE(ids(rows), QList<qint32>({102, 103, 101, 109, 104}));
    EmailReportRun run(ReportFamily::Pathology, MailGrouping::Patients, MailState::Pending);

    // One mail per address, each with its own patient's reports only; every biochemistry document on a
    // report of its own, named by its test's alias.
    QCOMPARE(run.MailTickedReports(rows).sent, 2);
    auto mails = f.sink().mails();
    QCOMPARE(mails.size(), 2);
    QCOMPARE(mails.at(0).rcptTos, QStringList{"asha@example.org"});
    QCOMPARE(mails.at(0).subject, QStringLiteral("Pathalogy Reports"));
    // The attachments follow the rows 102, 103 and 101; FASTIN, CREATI and THYROI are the
    // six-letter aliases.
    QCOMPARE(names(mails.at(0)), QStringList({"1_7_Asha Kulkarni_FASTIN.PDF", "1_7_Asha Kulkarni_CREATI.PDF",
                                              "1_7_Asha Kulkarni_THYROI.PDF"}));
    const QString sugar = test::pdfPlainText(mails.at(0).attachments.at(0).file);
    // The sugar report carries its own result and not the creatinine's, so the two are separate
    // here.
    QVERIFY2(sugar.contains(QLatin1String("93.4")) && !sugar.contains(QLatin1String("0.87")),
             qPrintable(sugar));
    QCOMPARE(mails.at(1).rcptTos, QStringList{"ravi@example.org"});
    QCOMPARE(names(mails.at(1)), QStringList({"2_8_Ravi-Kumar_FASTIN.PDF", "2_8_Ravi-Kumar_THYROI.PDF"}));
    QCOMPARE(messages.texts(), QStringList{"Email Sent Sucecessfully"});

    // The B copy passes over the row after each one it takes: 102, 101 and 104.
    messages.clear();
    QCOMPARE(run.MailTickedReportsB(rows).sent, 2);
    mails = f.sink().mails();
    QCOMPARE(mails.size(), 4);
    // Creatinine, row 103, is passed over after 102 was taken.
    QCOMPARE(names(mails.at(2)),
             QStringList({"1_7_Asha Kulkarni_FASTIN.PDF", "1_7_Asha Kulkarni_THYROI.PDF"}));
    // 109 is passed over after 101, so the second patient's mail has the thyroid report alone.
    QCOMPARE(names(mails.at(3)), QStringList{"2_8_Ravi-Kumar_THYROI.PDF"});

    // Per patient: the single reports, then the patient's biochemistry together.
    messages.clear();
    messages.answer = QMessageBox::Ok; // its closing box asks OK or Cancel; the answer is not used
    QCOMPARE(run.MailPatientReports(rows).sent, 2);
    mails = f.sink().mails();
    QCOMPARE(mails.size(), 6);
    // The thyroid report comes first although the biochemistry rows stand before it in the list.
    QCOMPARE(names(mails.at(4)),
             QStringList({"1_7_Asha Kulkarni_THYROI.PDF", "1_7_Asha Kulkarni_BIOCHEM.PDF"}));
    const QString together = test::pdfPlainText(mails.at(4).attachments.at(1).file);
    // Both biochemistry results are on the one report, unlike with the first routine.
    QVERIFY2(together.contains(QLatin1String("93.4")) && together.contains(QLatin1String("0.87")),
             qPrintable(together));
    QCOMPARE(mails.at(5).subject, QStringLiteral("Pathology Reports of Ravi/Kumar"));
    QCOMPARE(names(mails.at(5)), QStringList({"2_8_Ravi-Kumar_THYROI.PDF", "2_8_Ravi-Kumar_BIOCHEM.PDF"}));
    // The closing box adds the addresses on a second line, parted by commas.
    QCOMPARE(messages.texts(), QStringList{"2 Emails Sent Successfully!\nasha@example.org,ravi@example.org"});

    // Two reports of one name in one mail: the second is told apart by its document id, and both
    // arrive with their own results.
    QList<EmailReportRow> twoWeeks;
    {
        ConnectionUse use(DataConnectionName);
        // Fourteen days back reaches 17 June, so the document of 20 June is in the list.
        twoWeeks = EmailReportStore(use.database())
                       .LoadReportList(ReportFamily::Pathology, MailGrouping::Patients, MailState::Pending, 0,
                                       Day.addDays(-14), Day)
                       .valueOr({});
    }
    // Keeps one patient's two thyroid documents, which would get the same file name.
    QList<EmailReportRow> ashaThyroids;
    for (const EmailReportRow &r : twoWeeks)
        if (r.documentId == EmailFixture::AshaThyroid || r.documentId == EmailFixture::AshaEarlier)
            ashaThyroids << r;
    // Document 101 comes before 110, so it is 110 that has to take a different name.
    QCOMPARE(ids(ashaThyroids), QList<qint32>({EmailFixture::AshaThyroid, EmailFixture::AshaEarlier}));
    messages.clear();
    messages.answer = QMessageBox::Ok;
    QCOMPARE(run.MailPatientReports(ashaThyroids).sent, 1);
    mails = f.sink().mails();
    // The document id is put before the suffix, giving THYROI-110.
    QCOMPARE(names(mails.last()),
             QStringList({"1_7_Asha Kulkarni_THYROI.PDF", "1_7_Asha Kulkarni_THYROI-110.PDF"}));
    // 2.51 is the result of 101 and 2.00 that of 110. Had the second export overwritten the first,
    // both files would show the same number.
    QVERIFY(test::pdfPlainText(mails.last().attachments.at(0).file).contains(QLatin1String("2.51")));
    QVERIFY(test::pdfPlainText(mails.last().attachments.at(1).file).contains(QLatin1String("2.00")));
    QCOMPARE(run.MailTickedReports(ashaThyroids).sent, 1);
    // The other routine settles the clash in the same way. Here mails is the earlier copy, and the
    // sink is asked again for the newest mail.
    QCOMPARE(names(f.sink().mails().last()), names(mails.last()));
    // None of them logs.
    QVERIFY(f.log().isEmpty());
    QVERIFY(runFolders().isEmpty());
}

// Follows a narration from the database into the printed PDF, first through a mail run and then by
// printing the document directly with two layouts.
void EmailReportsTest::radiologyLayoutTakesItsNarration()
{
    EmailFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages;
    // The X-ray on the radiology layout, as a pathology document, so that the e-mail lists it; its
    // narration was written in the rich-text editor.
    f.installation().exec(QStringLiteral("UPDATE TESTMST SET Type = 'P' WHERE TESTMST_CurrentId = 13"));
    // The pathology list takes complete documents only, and the fixture leaves this one open.
    f.installation().exec(QStringLiteral("UPDATE DOCHDR SET MarkComplete = 'Y' WHERE DOCHDR_lDocumentId = ?"),
                          {EmailFixture::AshaXray});
    // The formatted narration goes into DOCDET_tFieldValue1, beside the plain result that the
    // fixture wrote.
    f.installation().exec(
        QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue1 = ? WHERE DOCDET_lHeaderId = ?"),
        {QStringLiteral("{\\rtf1\\ansi Both lung fields are {\\b clear}.\\par}"), EmailFixture::AshaXray});
    // Picks the row out of the real listing, so the run gets it with the fields the listing fills
    // in.
    QList<EmailReportRow> xray;
    for (const EmailReportRow &r : listed(MailGrouping::Patients, MailState::Pending))
        if (r.documentId == EmailFixture::AshaXray)
            xray << r;
    QCOMPARE(xray.size(), 1);
    EmailReportRun run(ReportFamily::Pathology, MailGrouping::Patients, MailState::Pending);
    QCOMPARE(run.run(xray).sent, 1);
    QCOMPARE(messages.texts(), QStringList{"1 Emails Sent Successfully!"});
    const auto mails = f.sink().mails();
    QCOMPARE(names(mails.first()), QStringList{"1-7-Asha Kulkarni-X-Ray Chest.pdf"});
    const QString text = test::pdfPlainText(mails.first().attachments.first().file);
    // The words must come out joined as typed, "clear" included although it was bold, and without
    // the codes of the rich text.
    QVERIFY2(text.contains(QLatin1String("Both lung fields are clear.")) &&
                 text.contains(QLatin1String("X-Ray Chest")) &&
                 text.contains(QLatin1String("Asha Kulkarni")) && !text.contains(QLatin1String("rtf1")),
             qPrintable(text));

    // Each export carries its own document's narration, and no shared file is written for it.
    QTemporaryDir out;
    // Both passes write to the same file name, so the second text can be found only if the export
    // was made anew from the database.
    for (const QString &narration :
         {QStringLiteral("First narration."), QStringLiteral("Second narration.")}) {
        // Plain text is stored this time; the layout has to take it as well as rich text.
        f.installation().exec(
            QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue1 = ? WHERE DOCDET_lHeaderId = ?"),
            {narration, EmailFixture::AshaXray});
        ResultPrintOptions o;
        o.output = ResultOutput::Pdf;
        o.pdfFile = out.filePath(QStringLiteral("xray.pdf"));
        QVERIFY(PrintResultDocument(EmailFixture::AshaXray, QStringLiteral("FORMATXRAY"), o));
        const QString printed = test::pdfPlainText(o.pdfFile);
        QVERIFY2(printed.contains(narration), qPrintable(printed));
    }
    // The narration reaches the layout without passing through a common document in the report
    // folder, which a second export could overwrite.
    QVERIFY(!QFileInfo::exists(QDir(loginState().gReportLocation).filePath(QStringLiteral("Narration.doc"))));
    // Another layout gets no narration: the formula is the radiology layout's alone.
    ResultPrintOptions o;
    // The document still has its second narration stored, so the text is absent because of the
    // layout.
    o.output = ResultOutput::Pdf;
    o.pdfFile = out.filePath(QStringLiteral("standard.pdf"));
    QVERIFY(PrintResultDocument(EmailFixture::AshaXray, QStringLiteral("FORMAT01"), o));
    QVERIFY(!test::pdfPlainText(o.pdfFile).contains(QLatin1String("Second narration.")));
    // The one message is that of the mail run: the direct exports said nothing.
    QCOMPARE(messages.texts().size(), 1);
}

// The key file gone: only the password is lost. The screen shows every other setting as stored
// and says where to type the password; saving it again makes the server usable.
void EmailReportsTest::mailSettingsWithoutTheirKey()
{
    // Saves settings, removes the key file and then looks at the same row three ways: through the
    // store, through the screen, and through the store again after a new password was saved.
    EmailFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Every value differs from what the fixture wrote, except the sender's name, so what is read
    // back must come from this save.
    MailServerSettings stored;
    stored.host = QStringLiteral("mail.riverside.example");
    stored.port = 2525;
    stored.security = QStringLiteral("SSL/TLS");
    stored.userName = QStringLiteral("lab");
    stored.password = QStringLiteral("first-pw");
    stored.fromAddress = QStringLiteral("reports@riverside.example");
    stored.fromName = QStringLiteral("Riverside Pathology");
    {
        ConnectionUse use(DataConnectionName);
        QVERIFY(MailServerStore(use.database()).save(stored).ok());
        // Removed after the save, so the stored password was written with a key that is no longer
        // there.
        QVERIFY(QFile::remove(StoredSecret::keyFilePath(StoredSecret::dataFolderOf(use.database()))));
        const Result<mail::Server> server = MailServerStore(use.database()).server();
        // A server without its password is reported as a failure, with a pointer to the screen,
        // and is not handed out with an empty password.
        QVERIFY(server.isFailed());
        QVERIFY2(server.message().contains(QLatin1String("Set Mail Server")), qPrintable(server.message()));
    }
    {
        // Made before the screen, because the message comes while the screen is being opened.
        MessageRecorder messages;
        frmMailServer screen;
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().contains(QLatin1String("Set Mail Server")),
                 qPrintable(messages.texts().first()));
        // The other settings do not depend on the key and are shown as saved.
        QCOMPARE(screen.txtHost->text(), stored.host);
        QCOMPARE(screen.txtPort->text(), QStringLiteral("2525"));
        QCOMPARE(screen.cboSecurity->currentText(), stored.security);
        QCOMPARE(screen.txtUserName->text(), stored.userName);
        QCOMPARE(screen.txtFromAddress->text(), stored.fromAddress);
        QCOMPARE(screen.txtFromName->text(), stored.fromName);
        // The password box is left empty, so nothing unreadable can be saved back by accident.
        QCOMPARE(screen.txtPassword->text(), QString());
        // The password is the one thing typed again before saving.
        screen.txtPassword->setText(QStringLiteral("second-pw"));
        screen.cmdSave_Click();
        QCOMPARE(messages.texts().last(), QStringLiteral("Record Saved"));
    }
    ConnectionUse use(DataConnectionName);
    const MailServerSettings back = MailServerStore(use.database()).read().value();
    // The new password can be read back, so the save did not need the old key.
    QVERIFY(back.passwordProblem.isEmpty());
    QCOMPARE(back.password, QStringLiteral("second-pw"));
    // Saving from the screen has kept the other settings, which passed through its boxes
    // unchanged.
    QCOMPARE(back.host, stored.host);
    QCOMPARE(back.port, stored.port);
    QCOMPARE(back.security, stored.security);
    QCOMPARE(back.userName, stored.userName);
    QCOMPARE(back.fromAddress, stored.fromAddress);
    QCOMPARE(back.fromName, stored.fromName);
    // The call that failed before now gives a usable server.
    QVERIFY(MailServerStore(use.database()).server().ok());
}

ORVANE_TEST(EmailReportsTest)
#include "tst_email_reports.moc"
