// The e-mail fixture's rows, written straight into the data database.
#include "EmailFixture.h"

namespace orvane::test {

// Prepares the installation and starts the sink; if either failed, no rows are written and the
// caller learns of it through ok() and message(). The options must be complete before this call,
// as the sink starts with them.
EmailFixture::EmailFixture(const SmtpSink::Options &sink)
    : m_installation(InstallationOptions{}), m_sink(std::make_unique<SmtpSink>(sink))
{
    if (!m_installation.ok() || !m_sink->ok())
        return;
    addDay();
    // The port is the one the running sink reports, so the settings can be written only after the
    // sink is up.
    setMailServer(QStringLiteral("127.0.0.1"), m_sink->port());
    // The emailbody text is what the tests expect to find in the mails they receive.
    m_installation.exec(
        QStringLiteral("INSERT INTO SMS_SET (port, settings, sign, msgcenter, emailbody) "
                       "VALUES (1, '', 'Riverside', '', 'Please find your reports attached.')"));
}

// Overwrites the one settings row, ID 1, so a test can call it again to replace what the
// constructor set. An empty literal is added to user and password because a default QString is
// null: the sum is an empty text, and the columns get '' instead of NULL.
void EmailFixture::setMailServer(const QString &host, int port, const QString &security, const QString &user,
                                 const QString &password)
{
    // A plain password is read as it stands, as an older program saved it.
    m_installation.exec(
        QStringLiteral("UPDATE SMTPSETTING SET Host = ?, Port = ?, Security = ?, UserName = ?, "
                       "password = ?, FromAddress = ?, FromName = ? WHERE ID = 1"),
        {host, port, security, QString(user + QStringLiteral("")), QString(password + QStringLiteral("")),
         QStringLiteral("lab@riverside.example"), QStringLiteral("Riverside Pathology")});
}

QStringList EmailFixture::log() const
{
    return m_installation.rows(QStringLiteral("SELECT DOCID, TYPE FROM EMAILLOG ORDER BY DOCID, TYPE"));
}

// The rows refer to one another by fixed ids: documents name a patient, a doctor, a centre and a
// test inserted before them.
void EmailFixture::addDay()
{
    TestInstallation &t = m_installation;
    // Doctors 1 and 2 differ only by id and address, so a listing that went by name would mix
    // their documents. Doctor 3 has an empty address.
    t.exec(QStringLiteral(
        "INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_Email) VALUES "
        "(1, 'Dr. A. Mehta', 'mehta@clinic.example'), (2, 'Dr. A. Mehta', 'mehta@other.example'), "
        "(3, 'Dr. No Mail', '')"));
    // The address of a centre is kept in CENTER_Country, and that of a patient below in
    // PATIENT_Country.
    t.exec(
        QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name, CENTER_Country, CENTER_Status) "
                       "VALUES (1, 'Main Centre', 'main@centre.example', 0), "
                       "(2, 'Outside Lab', 'outside@lab.example', 1)"));
    // The bound values are id, name, mail address and laboratory number; every patient has doctor
    // 1 here, whatever doctor the documents name.
    const QString patient = QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Age, "
                                           "PATIENT_Gender, PATIENT_Date, PATIENT_Doctorid, "
                                           "PATIENT_SampleCollected, PATIENT_Country, PATIENT_Region, labno) "
                                           "VALUES (?, ?, '34 Y', 'F', '2025-07-01', 1, 1, ?, 'North', ?)");
    t.exec(patient, {Asha, QStringLiteral("Asha Kulkarni"), QStringLiteral("asha@example.org"), 7});
    // The slash in the name is there for the attachment names, which have to replace it.
    t.exec(patient, {Ravi, QStringLiteral("Ravi/Kumar"), QStringLiteral("ravi@example.org"), 8});
    t.exec(patient, {NoMail, QStringLiteral("Nomail Person"), QString(), 9});

    const QString test = QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, "
                                        "TESTMST_PrintFormat, TESTMST_ReportHeading, TESTMST_Alias, "
                                        "TESTMST_TestType) VALUES (?, ?, ?, ?, 'PATHOLOGY', ?, ?)");
    const QString field = QStringLiteral(
        "INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName, TESTDET_sUnit, "
        "TESTDET_NormalValue, TESTDET_MinValue, TESTDET_MaxValue, TESTDET_FieldStyle) "
        "VALUES (?, 1, ?, ?, ?, 0, 0, 0)");
    // Adds a test with one result line. The alias is the first six letters in capitals, so
    // "Fasting Sugar" gives FASTIN and "Thyroid Profile" gives THYROI, which reappear in the file
    // names made from aliases.
    auto addTest = [&](int id, const QString &name, const QString &type, const QString &format,
                       const QString &category, const QString &line) {
        t.exec(test, {id, name, type, format, name.left(6).toUpper(), category});
        t.exec(field, {id, line, QStringLiteral("mg/dL"), QStringLiteral("1 - 5")});
    };
    addTest(10, QStringLiteral("Thyroid Profile"), QStringLiteral("P"), QStringLiteral("FORMAT01"),
            QStringLiteral("T"), QStringLiteral("Serum TSH"));
    // Category B marks biochemistry, whose documents are listed first and can share one report.
    addTest(11, QStringLiteral("Fasting Sugar"), QStringLiteral("P"), QStringLiteral("FORMAT01"),
            QStringLiteral("B"), QStringLiteral("Glucose Fasting"));
    addTest(12, QStringLiteral("Creatinine"), QStringLiteral("P"), QStringLiteral("FORMAT01"),
            QStringLiteral("B"), QStringLiteral("Serum Creatinine"));
    addTest(13, QStringLiteral("X-Ray Chest"), QStringLiteral("X"), QStringLiteral("FORMATXRAY"),
            QStringLiteral("X"), QStringLiteral("Narration"));
    addTest(16, QStringLiteral("Health Profile"), QStringLiteral("R"), QStringLiteral("FORMAT01"),
            QStringLiteral("T"), QStringLiteral("Profile"));

    const QString document = QStringLiteral(
        "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
        "DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, labno, MarkComplete) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "?)");
    const QString value = QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, "
                                         "DOCDET_tFieldValue, DOCDET_lTestCatId) VALUES (?, 1, ?, ?)");
    // Adds a document with one result. Its laboratory number is the patient id plus 6, which
    // matches the 7, 8 and 9 given to patients 1 to 3 above. DOCHDR_Sample takes the centre's id.
    auto addDocument = [&](int id, int patientId, int doctor, int centre, int testId, const QString &day,
                           const QString &complete, const QString &result) {
        t.exec(document, {id, QStringLiteral("D-%1").arg(id), patientId, doctor, day, testId, centre,
                          patientId + 6, complete});
        t.exec(value, {id, result, testId});
    };
    // The time of day matters: a listing from this day to this day must still find a document of
    // ten o'clock.
    const QString day = QStringLiteral("2025-07-01 10:00:00");
    addDocument(AshaThyroid, Asha, 1, 1, 10, day, "Y", "2.51");
    addDocument(AshaSugar, Asha, 1, 1, 11, day, "Y", "93.4");
    addDocument(AshaCreatinine, Asha, 1, 1, 12, day, "Y", "0.87");
    addDocument(RaviThyroid, Ravi, 2, 2, 10, day, "Y", "3.62");
    addDocument(RaviOpen, Ravi, 2, 1, 10, day, "N", "");
    addDocument(AshaXray, Asha, 1, 1, 13, day, "N", "Normal chest.");
    addDocument(NoMailThyroid, NoMail, 3, 1, 10, day, "Y", "1.11");
    addDocument(AshaProfile, Asha, 1, 1, 16, day, "Y", "");
    addDocument(RaviSugar, Ravi, 2, 1, 11, day, "Y", "101.2");
    // The same patient and test on an earlier day: outside a one-day listing, and a clash of names
    // when both days are mailed together.
    addDocument(AshaEarlier, Asha, 1, 1, 10, QStringLiteral("2025-06-20 09:00:00"), "Y", "2.00");
}

} // namespace orvane::test
