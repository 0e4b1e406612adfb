// The list fixture: the program's own installation routine, then the month's rows written straight
// into the data file.
#include "ListFixture.h"
#include "support/PdfText.h"
#include "support/PrintQueueLock.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/ScreenRegistry.h"
#include "core/ui/Seams.h"
#include "core/ui/frmViewer.h"
#include "platform/report/Report.h"
#include "platform/word/LibreOfficeRunner.h"
#include "result_entry/ui/ResultEntryScreens.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

// Converted legacy files are cached per user; pathology prints go to the default printer, which
// is the "Bill" test queue here.
ORVANE_TEST_SETUP
{
    static QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    qputenv("PRINTER", "Bill");
    registerScreens(orvane::resultEntryScreens());
}

namespace orvane::test {

// Static because the constructor calls it to build m_installation, when the fixture's own members
// are not all there yet; it must not come to depend on one.
InstallationOptions ListFixture::options()
{
    InstallationOptions o;
    o.subfolder = QStringLiteral("lab");
    o.adminPassword = QStringLiteral("secret");
    o.companyName = QStringLiteral("My Laboratory");
    o.connections = DataConnection | SystemConnection;
    // The constructor fills the login state by hand instead, so a test starts with a known user,
    // company and period.
    o.logIn = false;
    o.now = {};
    o.fatal = true;
    return o;
}

// The installation is built in the initialiser list, so its paths exist when the body fills the
// login state from them. The handlers capture this, so the fixture must outlive the screens that
// call them: a test declares it before its screen, which makes it the last to go.
ListFixture::ListFixture() : m_installation(options())
{
    LoginState &s = loginState();
    s.gCompanyId = 1;
    s.gCompanyName = QStringLiteral("My Laboratory");
    s.gDataLocation = m_installation.filePath(QStringLiteral("Templates"));
    s.gReportLocation = m_installation.filePath(QStringLiteral("Reports"));
    s.gRadiologist = QStringLiteral("Dr. S. Deshmukh");
    s.gSonologist = QStringLiteral("Dr. V. Rao");
    s.gPaperSize = 9;
    s.gTopMargin = 0.3;
    s.gBottomMargin = 0.3;
    s.gUserName = QStringLiteral("admin");
    // The document list takes its period from here: 1 to 31 December 2026. The rows of addDay()
    // are dated around these two days, so moving the period means moving the rows as well.
    s.gFromDate = periodStart();
    s.gToDate = periodEnd();

    // Records each message instead of showing it, so that no test waits for a click. Title and
    // text are kept in the order of arrival.
    setMessageHandler([this](const MessageRequest &m) {
        messages.append({m.text, m.title});
        // A message with nothing but an OK button uses up no answer. With answers set to {No}, an
        // OK message followed by a question still gives the question its No; the question after
        // that gets Yes.
        if (m.buttons == QMessageBox::Ok)
            return QMessageBox::Ok;
        return answers.isEmpty() ? QMessageBox::Yes : answers.takeFirst();
    });
    // Stands in for running a modal window: its object name is noted and 0 is returned at once. A
    // report has to be exported in here, while the viewer and its objRep are certainly still
    // alive.
    setModalHandler([this](QWidget *w) {
        modalShown << w->objectName();
        if (auto *viewer = qobject_cast<frmViewer *>(w); viewer && viewer->objRep) {
            ViewedReport v;
            v.layout = QFileInfo(viewer->objRep->fileName()).fileName();
            // The number is taken before the entry is appended, so the first report becomes
            // viewed-1.pdf and the second viewed-2.pdf. A failed export leaves the path empty but
            // is still listed, so viewed.size() counts report windows and not successful files.
            v.pdf = m_installation.dir().filePath(QStringLiteral("viewed-%1.pdf").arg(viewed.size() + 1));
            if (!viewer->objRep->exportPdf(v.pdf).ok())
                v.pdf.clear();
            viewed << v;
        }
        return 0;
    });
    // No program is run; the caller gets true and the command line is kept for the test to
    // compare.
    setProgramHandler([this](const QString &program, const QStringList &arguments) {
        started.append({program, arguments});
        return true;
    });
    setChildWindowHost([this](QWidget *w) { hosted << w; });
    // Comes last because the rows go through m_installation into tables the installation has made.
    addDay();
}

// The fixture owns the hosted screens, so a test must not delete one itself. They go in the body,
// before the members are destroyed, while the installation is still in place.
ListFixture::~ListFixture()
{
    // Taken away first: a screen opened during the deletes would otherwise be appended to the list
    // the loop is walking through.
    setChildWindowHost({});
    for (QWidget *w : std::as_const(hosted))
        delete w;
}

QString ListFixture::reports() const
{
    return m_installation.filePath(QStringLiteral("Reports"));
}

QString ListFixture::wordReports() const
{
    return m_installation.filePath(QStringLiteral("Reports/WORD REPORTS"));
}

void ListFixture::exec(const QString &sql, const QVariantList &values) const
{
    m_installation.exec(sql, values);
}

// Gives -1 when the query fails or the document does not exist, which keeps a wrong id apart from
// a document with no printouts. A NULL count reads as 0.
int ListFixture::printCount(qint32 documentId) const
{
    QSqlDatabase db = gDataConnection();
    // The program's own connection is used, and it may be closed at this point. The copy shares
    // that connection, so it stays open afterwards.
    if (!db.isOpen())
        db.open();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT NoOfPrintOuts FROM DOCHDR WHERE DOCHDR_lDocumentId = ?"));
    q.addBindValue(documentId);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Drops the titles but keeps order and repeats, so comparing the whole list also catches a message
// too many.
QStringList ListFixture::messageTexts() const
{
    QStringList texts;
    for (const ShownMessage &m : messages)
        texts << m.text;
    return texts;
}

// Writes doctors, centre and patients first, then the catalogue of tests, then the documents that
// refer to them by id. The expected lists, colours and print counts of the tests rest on these
// rows.
void ListFixture::addDay()
{
    // There is deliberately no doctor 9, the id that Chitra and her document carry.
    exec(QStringLiteral(
        "INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (1, 'Dr. A. Mehta'), (2, 'Dr. B. Rao')"));
    // Id 3 is the literal 3 in the patient and document inserts below.
    exec(QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (3, 'Main Lab')"));
    const QString patient = QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Age, "
                                           "PATIENT_Gender, PATIENT_Date, PATIENT_Doctorid, "
                                           "PATIENT_SampleCollected, labno) VALUES (?, ?, ?, ?, ?, ?, 3, ?)");
    exec(patient, {Asha, QStringLiteral("Asha Kulkarni"), QStringLiteral("34 Y"), QStringLiteral("Female"),
                   QStringLiteral("2026-12-05 09:10:00"), 1, 7});
    exec(patient, {Bhavesh, QStringLiteral("Bhavesh Shah"), QStringLiteral("45"), QStringLiteral("Male"),
                   QStringLiteral("2026-12-06 11:00:00"), 2, 8});
    // Her doctor, and her document's, are gone from the list of doctors.
    exec(patient, {Chitra, QStringLiteral("Chitra Nair"), QStringLiteral("8"), QStringLiteral("Female"),
                   QStringLiteral("2026-12-31 23:00:00"), 9, 9});
    // The apostrophe is harmless because values are bound and not pasted into the SQL. Age and
    // doctor are NULL, and no document below is hers.
    exec(patient, {Rita, QStringLiteral("D'Souza Rita"), QVariant(), QStringLiteral("Female"),
                   QStringLiteral("2026-12-08 10:00:00"), QVariant(), 10});
    // One minute before 1 December, so a period that starts a day early would show this patient.
    exec(patient, {Early, QStringLiteral("Early Patient"), QStringLiteral("50"), QStringLiteral("Male"),
                   QStringLiteral("2026-11-30 23:59:00"), 1, 3});

    const QString test =
        QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_PrintFormat, "
                       "TESTMST_ReportHeading, TESTMST_TestType, Active) VALUES (?, ?, ?, ?, ?, ?, 'Y')");
    // The normal range is stored twice, as text for reading and as numbers. Thyroid Stimulating
    // Hormone has "0.27 - 4.20" beside 0.27 and 4.2; keep both in step.
    const QString field = QStringLiteral(
        "INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName, TESTDET_sUnit, "
        "TESTDET_NormalValue, TESTDET_MinValue, TESTDET_MaxValue) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // The serial number is fixed at 1, so a test can be given one template here.
    const QString format = QStringLiteral(
        "INSERT INTO TEST_Format_DET (TEST_TestMasterID, TEST_FormatSrNo, TEST_FieldName) VALUES (?, 1, ?)");
    exec(test, {Sugar, QStringLiteral("Blood Sugar Fasting"), QStringLiteral("P"), QStringLiteral("FORMAT01"),
                QStringLiteral("BIOCHEMISTRY"), QStringLiteral("B")});
    exec(field, {Sugar, 1, QStringLiteral("Fasting Blood Sugar"), QStringLiteral("mg/dL"),
                 QStringLiteral("70 - 110"), 70, 110});
    exec(test, {Thyroid, QStringLiteral("Thyroid Function Test"), QStringLiteral("P"),
                QStringLiteral("FORMAT01"), QStringLiteral("IMMUNOASSAY"), QStringLiteral("I")});
    exec(field, {Thyroid, 1, QStringLiteral("Triiodothyronine (T3)"), QStringLiteral("ng/mL"),
                 QStringLiteral("0.80 - 2.00"), 0.8, 2});
    exec(field, {Thyroid, 2, QStringLiteral("Thyroid Stimulating Hormone"), QStringLiteral("uIU/mL"),
                 QStringLiteral("0.27 - 4.20"), 0.27, 4.2});
    exec(test, {Widal, QStringLiteral("Widal Test"), QStringLiteral("P"), QStringLiteral("FORMAT09"),
                QStringLiteral("SEROLOGY"), QStringLiteral("S")});
    exec(field, {Widal, 1, QStringLiteral("S. typhi O"), QString(), QStringLiteral("< 1:80"), 0, 0});
    // The print format is NULL, so a document of this test has a value but nothing to print it
    // with.
    exec(test, {Calcium, QStringLiteral("Serum Calcium"), QStringLiteral("P"), QVariant(),
                QStringLiteral("BIOCHEMISTRY"), QStringLiteral("C")});
    exec(field, {Calcium, 1, QStringLiteral("Serum Calcium"), QStringLiteral("mg/dL"),
                 QStringLiteral("8.5 - 10.5"), 8.5, 10.5});
    exec(test, {ChestXRay, QStringLiteral("X-Ray Chest PA"), QStringLiteral("X"),
                QStringLiteral("FORMATXRAY"), QStringLiteral("X-RAY CHEST PA"), QVariant()});
    exec(format, {ChestXRay, QStringLiteral("XRAY CHEST PA.docx")});
    exec(test, {Abdomen, QStringLiteral("USG Abdomen"), QStringLiteral("S"), QStringLiteral("FORMATSONO"),
                QStringLiteral("ULTRASOUND ABDOMEN"), QVariant()});
    exec(format, {Abdomen, QStringLiteral("USG ABDOMEN.docx")});
    // No fields and no members are written for the profile. What ties a document to it is the
    // Profileid of that document.
    exec(test, {ThyroidProfile, QStringLiteral("Thyroid Profile"), QStringLiteral("R"),
                QStringLiteral("FORMAT01"), QStringLiteral("IMMUNOASSAY"), QVariant()});
    exec(test, {Biopsy, QStringLiteral("Biopsy"), QStringLiteral("H"), QStringLiteral("FORMATSONO"),
                QStringLiteral("HISTOPATHOLOGY"), QVariant()});
    exec(format, {Biopsy, QStringLiteral("HISTOPATHOLOGY.docx")});
    exec(test,
         {OddItem, QStringLiteral("Odd Item"), QStringLiteral("Q"), QVariant(), QVariant(), QVariant()});
    // Shares type, print format, heading and test type with Sugar, so both can land on one merged
    // biochemistry report.
    exec(test, {Creatinine, QStringLiteral("Serum Creatinine"), QStringLiteral("P"),
                QStringLiteral("FORMAT01"), QStringLiteral("BIOCHEMISTRY"), QStringLiteral("B")});
    exec(field, {Creatinine, 1, QStringLiteral("Serum Creatinine"), QStringLiteral("mg/dL"),
                 QStringLiteral("0.6 - 1.1"), 0.6, 1.1});

    const QString document = QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, "
                                            "DOCHDR_lPatientId, DOCHDR_lDoctorId, DOCHDR_dDate, "
                                            "DOCHDR_TestCatID, DOCHDR_Sample, labno, MarkComplete, "
                                            "Profileid, IsProfile) VALUES (?, ?, ?, ?, ?, ?, 3, ?, ?, ?, ?)");
    const QString value =
        QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                       "DOCDET_lTestCatId, DOCDET_tFieldValue1) VALUES (?, ?, ?, ?, ?)");
    // One document with its value lines. profile is 0 for a plain document, -1 for the profile's
    // own document, and otherwise the test id of the profile it belongs to, as 7 for Asha's second
    // thyroid document.
    struct Doc
    {
        qint32 id, patient;
        QVariant doctor;
        QString moment;
        qint32 test;
        qint32 labNo;
        QString complete;
        qint32 profile;
        // The length decides how many lines are written: {} gives none, while {""} gives one line
        // with an empty value.
        QStringList values; // DOCDET_tFieldValue per field
        QString text = {};  // DOCDET_tFieldValue1 of field 1
    };
    // The ids do not follow the test names, so a list sorted by name can be told from one in order
    // of entry. The two x-rays differ on purpose: Asha's text is in the second value column,
    // Bhavesh's in the first.
    const QList<Doc> docs{
        {AshaSugar, Asha, 1, "2026-12-05 09:10:00", Sugar, 7, "N", 0, {"126"}},
        {AshaThyroid, Asha, 1, "2026-12-05 09:10:00", Thyroid, 7, "N", 0, {"", ""}},
        {AshaXRay, Asha, 1, "2026-12-05 09:10:00", ChestXRay, 7, "N", 0, {""}, "{\\rtf1 Chest clear}"},
        {AshaProfile, Asha, 1, "2026-12-05 09:10:00", ThyroidProfile, 7, "N", -1, {}},
        {AshaProfileThyroid,
         Asha,
         1,
         "2026-12-05 09:10:00",
         Thyroid,
         7,
         "Y",
         ThyroidProfile,
         {"1.20", "6.80"}},
        {AshaCalcium, Asha, 1, "2026-12-05 09:10:00", Calcium, 7, "N", 0, {"9.4"}},
        {AshaAbdomen, Asha, 1, "2026-12-05 09:10:00", Abdomen, 7, "N", 0, {""}},
        {AshaCreatinine, Asha, 1, "2026-12-05 09:10:00", Creatinine, 7, "N", 0, {""}},
        {BhaveshSugar, Bhavesh, 2, "2026-12-06 11:00:00", Sugar, 8, "Y", 0, {""}},
        {BhaveshXRay, Bhavesh, 2, "2026-12-06 11:00:00", ChestXRay, 8, "N", 0, {"typed"}},
        {BhaveshWidal, Bhavesh, 2, "2026-12-06 11:00:00", Widal, 8, "N", 0, {"1:40"}},
        {ChitraSugar, Chitra, 9, "2026-12-31 23:00:00", Sugar, 9, "N", 0, {"98"}},
        {EarlySugar, Early, 1, "2026-11-30 23:59:00", Sugar, 3, "N", 0, {"101"}},
    };
    for (const Doc &d : docs) {
        // Document 101 of "2026-12-05 09:10:00" gets the number "05122026-101": the first ten
        // characters are the date, written again as day, month and year.
        const QString code =
            QDate::fromString(d.moment.left(10), Qt::ISODate).toString(QStringLiteral("ddMMyyyy"));
        exec(document,
             {d.id, code + QStringLiteral("-%1").arg(d.id), d.patient, d.doctor, d.moment, d.test, d.labNo,
              d.complete, d.profile, d.profile == -1 ? QStringLiteral("Y") : QStringLiteral("N")});
        // Field numbers start at 1, so {"1.20", "6.80"} becomes field 1 and field 2. The long text
        // goes to field 1 alone; the other lines get NULL there.
        for (int i = 0; i < d.values.size(); ++i)
            exec(value, {d.id, i + 1, d.values[i], d.test,
                         i == 0 && !d.text.isEmpty() ? QVariant(d.text) : QVariant()});
    }
}

namespace {

QString printedFolder()
{
    return PrintQueueLock::folder();
}

} // namespace

// Bare file names, not paths, so a list taken earlier can be compared by name.
QStringList printedFiles()
{
    return QDir(printedFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

// The caller must take `before` ahead of printing, or the new file counts as old and is never
// found. The name is matched without regard to case.
QString waitForPrinted(const QStringList &before, const QString &part)
{
    // A job's file grows while the queue's filter writes it, with pauses as long as a busy machine
    // makes them: it is taken once the filter has finished it.
    QString landed;
    const auto finished = [&] {
        for (const QString &file : printedFiles())
            if (!before.contains(file) && file.contains(part, Qt::CaseInsensitive)) {
                // Set before the file is known to be complete, which is why the result below
                // depends on the wait and not on this being filled.
                landed = QDir(printedFolder()).filePath(file);
                return pdfComplete(landed);
            }
        return false;
    };
    // Polls for up to 60 seconds while events go on being handled. On a timeout the half-written
    // file is dropped and the result is empty.
    return QTest::qWaitFor(finished, 60000) ? landed : QString();
}

// Tests that really print ask this first and skip themselves when the queue is absent.
bool printQueueInstalled()
{
    return QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Bill"));
}

// Lets a test lower its expectations where Word files cannot be printed.
bool hasLibreOffice()
{
    return word::LibreOfficeRunner::shared().program().ok();
}

} // namespace orvane::test
