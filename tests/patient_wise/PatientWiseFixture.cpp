// The patient-wise entry's program folder.
#include "PatientWiseFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace orvane::test {

// Builds a throwaway program folder with TestInstallation, fills the process-wide LoginState and
// writes one company, doctor and collection centre, then lets a test add its own tests, patients,
// payments and documents. The add methods write through exec and scalar, which pass straight on to
// the installation, and addTest, addPatient and addDocument return the id they gave out. Order
// matters: addDocument takes ids that addTest and addPatient returned. exec hands no result back,
// so a test asks ok() once its rows are written and before it relies on them.
InstallationOptions PatientWiseFixture::options()
{
    InstallationOptions o;
    o.layout = InstallationOptions::Layout::Bare;
    o.dataFolder = QStringLiteral("Data");
    o.copyReportLayouts = true;
    // The system connection is needed by the constructor, which writes the COMPANY row through it.
    o.connections = DataConnection | ReportConnection | SystemConnection;
    // The constructor fills LoginState by itself, with values that match the COMPANY row it
    // writes.
    o.logIn = false;
    o.setHome = false;
    o.now = {};
    return o;
}

// The installation is made first, with options() as its plan. If that fails, the constructor
// returns before it touches LoginState or a table, and the test learns of it through ok() and
// message().
PatientWiseFixture::PatientWiseFixture() : m_installation(options())
{
    const QString reports = m_installation.reportFolder();
    const QString data = m_installation.dataFolder();
    if (!ok())
        return;

    LoginState &s = loginState();
    // The state is shared by the whole process, so it is reset before it is filled. Without this,
    // fields not set below would keep what an earlier test case left in them.
    s = LoginState{};
    s.gCompanyId = 1;
    s.gCompanyName = QStringLiteral("Riverside Pathology Laboratory");
    s.gDataLocation = data;
    s.gReportLocation = reports;
    s.gTopMargin = 0.5;
    s.gBottomMargin = 0.5;
    s.gPaperSize = 9;
    s.gUserName = QStringLiteral("admin");
    s.gSmsSignature = QStringLiteral("Riverside Lab");
    // The period covers day(), 27 April 2025; a document dated 2 March 2025 lies outside it.
    s.gFromDate = QDate(2025, 4, 1);
    s.gToDate = QDate(2025, 4, 30);

    {
        // COMPANY is written through the system connection, not through exec. The block ends the
        // query first and then the connection's use, before the next statements run.
        ConnectionUse use(SystemConnectionName);
        QSqlQuery q(use.database());
        q.prepare(
            QStringLiteral("INSERT INTO COMPANY (COMPANY_Setupid, COMPANY_Name, COMPANY_Address1, "
                           "COMPANY_City, COMPANY_DataLoc, COMPANY_ReportLoc, COMPANY_Series, "
                           "COMPANY_Pathologist, COMPANY_TopMargin, COMPANY_BotMargin, COMPANY_PaperSize) "
                           "VALUES (1, ?, '14 Station Road', 'Lakeside', ?, ?, 'M', 'Dr. S. Iyer', 0.5, "
                           "0.5, 9)"));
        // Name and folders are bound from the values LoginState got above, so the stored company
        // and the logged-in one agree.
        q.addBindValue(s.gCompanyName);
        q.addBindValue(data);
        q.addBindValue(reports);
        // This query goes round the installation's exec, so its error is handed over here for
        // message() to show.
        if (!q.exec())
            m_installation.fail(q.lastError().text());
    }
    // Doctor 1 is the default doctor of addPatient and the fixed doctor of addDocument, so this
    // row must exist for both to point at.
    exec(
        QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_Telno) VALUES (1, 'Dr. A. Mehta', "
                       "'98220 11111')"));
    exec(QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (1, 'Main Centre')"));
}

PatientWiseFixture::~PatientWiseFixture() = default;

QString PatientWiseFixture::dataFile() const
{
    return m_installation.dataFile();
}

void PatientWiseFixture::exec(const QString &sql, const QVariantList &values)
{
    m_installation.exec(sql, values);
}

QVariant PatientWiseFixture::scalar(const QString &sql, const QVariantList &values)
{
    return m_installation.scalar(sql, values);
}

// Writes one TESTMST row, one TESTDET row per field and one PREDEFVAL row per predefined value. An
// empty field list leaves a test without fields, as a profile has. An empty print format is stored
// as Null, not as an empty text.
qint32 PatientWiseFixture::addTest(const QString &name, const QList<FieldRow> &fields,
                                   const QString &printFormat, const QString &type, const QString &testType)
{
    // The next free id: an empty table gives 0 + 1 = 1, and a highest id of 4 gives 5.
    const qint32 id =
        scalar(QStringLiteral("SELECT COALESCE(MAX(TESTMST_CurrentId), 0) + 1 FROM TESTMST")).toInt();
    exec(QStringLiteral(
             "INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_PrintFormat, "
             "TESTMST_TestType, TESTMST_ReportHeading, TESTMST_Rate) VALUES (?, ?, ?, ?, ?, ?, 200)"),
         {id, name, type, printFormat.isEmpty() ? QVariant() : QVariant(printFormat), testType,
          name.toUpper()});
    // Field numbers start at 1 in list order. They are the keys a test later uses in the values of
    // addDocument, so reordering the list changes which field a value belongs to.
    for (int i = 0; i < fields.size(); ++i) {
        const FieldRow &f = fields.at(i);
        // Limits, normal value and unit left invalid in FieldRow are bound as Null. The group is
        // Null too; a test that needs one sets it with its own UPDATE.
        exec(QStringLiteral("INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName, "
                            "TESTDET_FieldType, TESTDET_FieldStyle, TESTDET_MinValue, TESTDET_MaxValue, "
                            "TESTDET_sFormula, TESTDET_NormalValue, TESTDET_sUnit, TESTDET_GroupName) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)"),
             {id, i + 1, f.name, f.type, f.style, f.min, f.max, f.formula.isEmpty() ? QVariant() : f.formula,
              f.normal, f.unit});
        // The insert names no TESTDET_CurrentId, so the highest one is read back as that of the
        // row just written. This must come before the next field is inserted.
        const qint32 fieldId = scalar(QStringLiteral("SELECT MAX(TESTDET_CurrentId) FROM TESTDET")).toInt();
        for (int v = 0; v < f.predefined.size(); ++v)
            exec(QStringLiteral("INSERT INTO PREDEFVAL (PREDEFVAL_Fieldid, PREDEFVAL_ValNo, PREDEFVAL_Value) "
                                "VALUES (?, ?, ?)"),
                 {fieldId, v + 1, f.predefined.at(v)});
    }
    return id;
}

// The whole bill goes into TotalAmount with charges and discount 0, so the balance is the bill
// less the payments. The lab number is 100 + id: the first patient gets 101.
qint32 PatientWiseFixture::addPatient(const QString &name, const QString &telno, double bill, qint32 doctorId)
{
    const qint32 id = scalar(QStringLiteral("SELECT COALESCE(MAX(PATIENT_id), 0) + 1 FROM PATIENT")).toInt();
    exec(QStringLiteral(
             "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Telno, PATIENT_Age, "
             "PATIENT_Gender, PATIENT_Date, Sample_Date, PATIENT_Doctorid, PATIENT_SampleCollected, "
             "labno, TotalAmount, EmergencyCharges, Discount) "
             "VALUES (?, ?, ?, '34', 'Female', ?, ?, ?, 1, ?, ?, 0, 0)"),
         {id, name, telno, day().toString(Qt::ISODate) + QStringLiteral(" 09:10:00"),
          day().toString(Qt::ISODate), doctorId, 100 + id, bill});
    return id;
}

void PatientWiseFixture::addPayment(qint32 patientId, double amount)
{
    exec(QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, AmountPaid, PayDate) VALUES (?, ?, ?)"),
         {patientId, amount, day().toString(Qt::ISODate)});
}

// Writes the header and one DOCDET row per entry of the map. A field number left out has no result
// row at all, while one given as "" has a row with an empty value. The document number joins date
// and id, as in 27042025-1. A profileId of 0 marks the document as outside a profile; other
// values, such as -1 for the profile's header, set IsProfile to Y.
qint32 PatientWiseFixture::addDocument(qint32 testId, qint32 patientId, const QMap<int, QString> &values,
                                       QDate date, qint32 profileId)
{
    const qint32 id =
        scalar(QStringLiteral("SELECT COALESCE(MAX(DOCHDR_lDocumentId), 0) + 1 FROM DOCHDR")).toInt();
    exec(
        QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, "
                       "DOCHDR_lDoctorId, DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, labno, Sample_Date, "
                       "Profileid, IsProfile) VALUES (?, ?, ?, 1, ?, ?, 1, ?, ?, ?, ?)"),
        {id, date.toString(QStringLiteral("ddMMyyyy-")) + QString::number(id), patientId,
         date.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"), testId, 100 + patientId,
         date.toString(Qt::ISODate), profileId, profileId == 0 ? QStringLiteral("N") : QStringLiteral("Y")});
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        exec(QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                            "DOCDET_lTestCatId, DOCDET_tFieldValue1) VALUES (?, ?, ?, ?, '')"),
             {id, it.key(), it.value(), testId});
    return id;
}

QMap<int, QString> PatientWiseFixture::results(qint32 documentId)
{
    return m_installation.documentResults(documentId);
}

// toInt reads a Null count as 0, so a document that was not printed yet gives 0.
int PatientWiseFixture::printCount(qint32 documentId)
{
    return scalar(QStringLiteral("SELECT NoOfPrintOuts FROM DOCHDR WHERE DOCHDR_lDocumentId = ?"),
                  {documentId})
        .toInt();
}

} // namespace orvane::test
