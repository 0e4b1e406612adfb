// A second patient's documents beside the first one's day.
#include "PrintRunFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "support/ToolOutput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace orvane::test {

// Fills the day the base fixture has set up with a second patient's data, in order of use:
// patient, tests and their fields, then documents and values that refer to them by id. It then
// puts one Word report on disk and opens the report connection last.
PrintRunFixture::PrintRunFixture()
{
    // When the base setup failed, nothing is inserted and the report connection stays closed, but
    // the destructor still runs on this object.
    if (!ok())
        return;
    exec(QStringLiteral(
             "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Age, PATIENT_Gender, PATIENT_Date, "
             "Sample_Date, PATIENT_Doctorid, labno) VALUES (?, ?, '52 Y', 'M', '2025-04-27 10:40:00', "
             "'2025-04-27', 1, 8)"),
         {SecondPatient, QLatin1String(SecondPatientName)});
    const QString test =
        QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_PrintFormat, "
                       "TESTMST_ReportHeading, TESTMST_TestType) VALUES (?, ?, ?, ?, ?, ?)");
    exec(test, {20, QStringLiteral("X-Ray Chest PA View"), QStringLiteral("X"), QStringLiteral("FORMATXRAY"),
                QStringLiteral("X-RAY CHEST PA VIEW"), QString()});
    exec(test, {21, QStringLiteral("USG Abdomen and Pelvis"), QStringLiteral("S"),
                QStringLiteral("FORMATSONO"), QStringLiteral("ULTRASONOGRAPHY"), QString()});
    exec(test,
         {22, QStringLiteral("Diabetic Profile"), QStringLiteral("R"), QString(), QString(), QString()});
    exec(test, {23, QStringLiteral("Glycated Haemoglobin"), QStringLiteral("P"), QStringLiteral("FORMAT01"),
                QStringLiteral("BIOCHEMISTRY"), QStringLiteral("G")});
    exec(test, {24, QStringLiteral("Blood Group and Rh Type"), QStringLiteral("P"), QString(),
                QStringLiteral("IMMUNOHAEMATOLOGY"), QStringLiteral("I")});
    const QString field =
        QStringLiteral("INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName, "
                       "TESTDET_sUnit, TESTDET_NormalValue, TESTDET_MinValue, TESTDET_MaxValue, "
                       "TESTDET_FieldStyle) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    exec(field, {23, 1, QStringLiteral("HbA1c"), QStringLiteral("%"), QStringLiteral("4.0 - 6.0"), 4, 6, 1});
    exec(field, {23, 2, QStringLiteral("Mean Blood Glucose"), QStringLiteral("mg/dL"),
                 QStringLiteral("70 - 126"), 70, 126, 1});
    exec(field, {24, 1, QStringLiteral("ABO Group"), QString(), QString(), 0, 0, 0});
    // The date is fixed in the statement and has to agree with day().
    const QString document = QStringLiteral(
        "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
        "DOCHDR_dDate, "
        "DOCHDR_TestCatID, DOCHDR_Sample, DOCHDR_lEmployeeid, labno, Sample_Date, Profileid, IsProfile, "
        "MarkComplete) VALUES (?, ?, ?, 1, '2025-04-27', ?, 1, 1, 8, '2025-04-27', ?, ?, ?)");
    const QString value =
        QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                       "DOCDET_lTestCatId) VALUES (?, ?, ?, ?)");
    // The number is built from the day and the id, so 201 becomes 27042025-201. A profile of 0
    // marks a document that stands alone.
    auto add = [&](qint32 id, int testId, int profile, const char *isProfile, const char *complete) {
        exec(document, {id, QStringLiteral("27042025-%1").arg(id), SecondPatient, testId, profile,
                        QLatin1String(isProfile), QLatin1String(complete)});
    };
    add(ChestXray, 20, 0, "N", "Y");
    add(Sonography, 21, 0, "N", "N");
    // The header carries -1 as its profile, while its member below carries 22, the header's own
    // test id; both are flagged Y.
    add(ProfileHeader, 22, -1, "Y", "N");
    add(Glycated, 23, 22, "Y", "N");
    // Both values lie above the ranges set for test 23: 6.8 against a maximum of 6, and 148
    // against 126.
    exec(value, {Glycated, 1, QStringLiteral("6.8"), 23});
    exec(value, {Glycated, 2, QStringLiteral("148"), 23});
    add(BloodGroup, 24, 0, "N", "N");
    exec(value, {BloodGroup, 1, QStringLiteral("B Positive"), 24});
    add(EmptyGlycated, 23, 0, "N", "N");
    // The value rows exist but hold null strings, so this document differs from one with no rows
    // at all.
    exec(value, {EmptyGlycated, 1, QString(), 23});
    exec(value, {EmptyGlycated, 2, QString(), 23});

    // The X-ray's report was built before; the run only prints it.
    QDir().mkpath(QDir(reportFolder()).filePath(QStringLiteral("WORD REPORTS")));
    // QFile::copy creates no folders, hence the mkpath before it. Only the X-ray gets a file; the
    // sonography is left without one.
    QFile::copy(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports/FORMATXRAY.docx"), wordReport(ChestXray));

    // The passes read on the report connection, as the program's do.
    if (Result<> o = openDataDatabase(QLatin1String(ReportConnectionName), dataFile()); !o)
        qFatal("report connection: %s", qPrintable(o.message()));
}

PrintRunFixture::~PrintRunFixture()
{
    // The check covers a constructor that returned early. This body runs before the base
    // destructor, so the connection is gone before the base is torn down.
    if (QSqlDatabase::contains(QLatin1String(ReportConnectionName)))
        dropConnection(QLatin1String(ReportConnectionName));
}

QString PrintRunFixture::dataFile() const
{
    // Built from the shared login state at every call, so it follows any change of gDataLocation.
    return QDir(loginState().gDataLocation).filePath(QLatin1String(DataDatabaseName));
}

QString PrintRunFixture::wordReport(qint32 documentId) const
{
    // The id is padded with zeros to eight digits, so 201 gives 00000201.docx. The path is
    // returned whether or not the file exists.
    return QDir(reportFolder())
        .filePath(QStringLiteral("WORD REPORTS/%1.docx").arg(documentId, 8, 10, QLatin1Char('0')));
}

double firstWordTop(const QString &pdf)
{
    // Both page limits are 1, and the final dash sends the result to standard output instead of a
    // file.
    const QString html = toolOutput(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral("<word [^>]*yMin=\"([0-9.]+)\""));
    // Stands for no word found, and is returned as it is when nothing matches.
    double top = -1;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const double y = it.next().captured(1).toDouble();
        // yMin grows downwards from the top of the page, so the smallest is the highest: 72.5 then
        // 40.1 gives 40.1. Words need not come in order of height, so all matches are compared.
        if (top < 0 || y < top)
            top = y;
    }
    return top;
}

} // namespace orvane::test
