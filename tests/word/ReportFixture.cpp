// The report fixture.
#include "ReportFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

// Converted legacy files are cached per user; the tests keep theirs to themselves.
ORVANE_TEST_SETUP
{
    static QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
}

namespace orvane::test {

// Prepares the surroundings of one report test and gives short ways to fill and inspect them. The
// constructor creates the installation from these options, then sets the global login state and
// routes messages, modal windows and program starts into the fixture's lists. A test then adds
// rows, usually passing the id from addTest() on to addDocument(), runs the code under test and
// reads the lists. Since the login state is global, a test that needs other values sets them after
// constructing the fixture.
InstallationOptions ReportFixture::options()
{
    InstallationOptions o;
    o.subfolder = QStringLiteral("lab");
    o.adminPassword = QStringLiteral("secret");
    o.companyName = QStringLiteral("My Laboratory");
    o.connections = DataConnection | SystemConnection;
    o.logIn = false;
    o.now = {};
    o.fatal = true;
    return o;
}

// The handlers capture this, so they must not outlive the fixture. m_seams is declared after the
// lists and is therefore destroyed before them, while they can still be written to.
ReportFixture::ReportFixture() : m_installation(options())
{
    LoginState &s = loginState();
    s.gCompanyId = 1;
    s.gDataLocation = m_installation.filePath(QStringLiteral("Templates"));
    s.gReportLocation = m_installation.filePath(QStringLiteral("Reports"));
    s.gRadiologist = QStringLiteral("Dr. S. Deshmukh");
    s.gSonologist = QStringLiteral("Dr. V. Rao");
    // The builder test pairs 9 with A4 and expects a margin of 0.5 as 720 twentieths of a point,
    // so the margins are in inches.
    s.gPaperSize = 9;
    s.gTopMargin = 0.3;
    s.gBottomMargin = 0.3;
    // Each message is answered with Ok, so the calling code carries on and a test checks
    // afterwards what was said.
    setMessageHandler([this](const MessageRequest &m) {
        messages.append({m.text, m.title});
        return QMessageBox::Ok;
    });
    // The name is recorded before drive runs, so windows opened from within it are listed in the
    // order they appear. An empty drive is tested for first because calling it would throw.
    setModalHandler([this](QWidget *w) {
        modalShown << w->objectName();
        return drive ? drive(w) : 0;
    });
    // Reports success without starting anything.
    setProgramHandler([this](const QString &program, const QStringList &arguments) {
        started.append({program, arguments});
        return true;
    });
}

ReportFixture::~ReportFixture() = default;

QString ReportFixture::reports() const
{
    return m_installation.filePath(QStringLiteral("Reports"));
}

QString ReportFixture::wordReports() const
{
    return m_installation.filePath(QStringLiteral("Reports/WORD REPORTS"));
}

QString ReportFixture::templates() const
{
    return m_installation.filePath(QStringLiteral("WORD TEMPLATE"));
}

// The returned object is a handle on the shared connection, not a second one; opening it here
// opens it for other holders too.
QSqlDatabase ReportFixture::db() const
{
    QSqlDatabase d = gDataConnection();
    if (!d.isOpen())
        d.open();
    return d;
}

void ReportFixture::exec(const QString &sql, const QVariantList &values) const
{
    m_installation.exec(sql, values);
}

QStringList ReportFixture::messageTexts() const
{
    QStringList texts;
    for (const Shown &m : messages)
        texts << m.text;
    return texts;
}

qint32 ReportFixture::addTest(const QString &name, const QStringList &templateNames,
                              const QString &printFormat, const QString &type)
{
    QSqlQuery q(db());
    // MAX over an empty table is NULL, which COALESCE turns into 0, so the first id is 1.
    q.exec(QStringLiteral("SELECT COALESCE(MAX(TESTMST_CurrentId), 0) + 1 FROM TESTMST"));
    q.next();
    const qint32 id = q.value(0).toInt();
    exec(QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_PrintFormat, "
                        "TESTMST_ReportHeading, Active) VALUES (?, ?, ?, ?, ?, 'Y')"),
         {id, name, type, printFormat, name});
    // Serial numbers start at 1 and follow the list. A null name is stored as NULL, an empty one
    // as an empty string: {"A", QString()} gives (1, 'A') and (2, NULL).
    for (int i = 0; i < templateNames.size(); ++i)
        exec(QStringLiteral("INSERT INTO TEST_Format_DET (TEST_TestMasterID, TEST_FormatSrNo, "
                            "TEST_FieldName) VALUES (?, ?, ?)"),
             {id, i + 1, templateNames[i].isNull() ? QVariant() : QVariant(templateNames[i])});
    return id;
}

qint32 ReportFixture::addDocument(qint32 testId, qint32 documentId, const QString &age, const QString &gender)
{
    QSqlQuery q(db());
    // Both next ids come back in one row: column 0 for the document, used only when the caller
    // gave no positive id, and column 1 for the patient, who is new on each call.
    q.exec(QStringLiteral("SELECT (SELECT COALESCE(MAX(DOCHDR_lDocumentId), 0) + 1 FROM DOCHDR), "
                          "(SELECT COALESCE(MAX(PATIENT_id), 0) + 1 FROM PATIENT)"));
    q.next();
    const qint32 id = documentId > 0 ? documentId : q.value(0).toInt();
    const qint32 patient = q.value(1).toInt();
    // Doctor 5 and centre 3 are shared by all documents added here, so from the second call on
    // these two inserts must pass over the existing row.
    exec(QStringLiteral(
        "INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (5, 'Dr. R. Patil') ON CONFLICT DO NOTHING"));
    exec(QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (3, 'Main Lab') ON "
                        "CONFLICT DO NOTHING"));
    // The lab number 1207 and the date stand here and again in the document row below; change them
    // together.
    exec(QStringLiteral(
             "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Age, PATIENT_Gender, PATIENT_Date, "
             "PATIENT_Doctorid, PATIENT_SampleCollected, labno) VALUES (?, ?, ?, ?, '2026-12-15 10:30:00', "
             "5, 3, ?)"),
         {patient, QStringLiteral("Asha Kulkarni"), age.isNull() ? QVariant() : QVariant(age),
          gender.isNull() ? QVariant() : QVariant(gender), 1207});
    exec(QStringLiteral(
             "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_lDoctorId, DOCHDR_dDate, "
             "DOCHDR_TestCatID, labno) VALUES (?, ?, 5, '2026-12-15 10:30:00', ?, 1207)"),
         {id, patient, testId});
    return id;
}

} // namespace orvane::test
