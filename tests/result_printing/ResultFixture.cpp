// The program folder of a small laboratory: databases made by the program's own routine, the result
// layouts copied from the source tree, a logged-in company and one patient's day of results.
#include "ResultFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/Seams.h"
#include "core/ui/frmViewer.h"
#include "platform/report/Report.h"
#include "support/ToolOutput.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace orvane::test {

namespace {

// A histogram as the cell counter saves it: a curve over a white ground, as BMP bytes.
QByteArray histogram(QSize size, double peak, double width)
{
    // QImage leaves a new image's pixels uninitialised, so the white fill below has to come before
    // any drawing.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(4, size.height() - 4, size.width() - 4, size.height() - 4);
    QPainterPath curve;
    curve.moveTo(4, size.height() - 4);
    for (int x = 4; x < size.width() - 4; ++x) {
        const double t = double(x) / size.width();
        const double y = std::exp(-std::pow((t - peak) / width, 2) / 2);
        curve.lineTo(x, size.height() - 4 - y * (size.height() - 16));
    }
    // Brings the path back down to the base line; fillPath closes it along that line, which gives
    // a solid hump.
    curve.lineTo(size.width() - 4, size.height() - 4);
    p.fillPath(curve, QColor(70, 70, 70));
    // Painting ends here so that the image is complete and no longer in use by the painter when it
    // is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// One field of a test and the value the bench entered for it.
struct Line
{
    // The test tables further down fill these members by position, so a change of order here
    // changes the meaning of each row there.
    QString name;
    QString unit;
    QString normal;
    // Numeric limits, kept apart from the printed text in normal. Both stay 0 where the reference
    // is words or missing, and addTest takes a max of 0 to mean that there is no numeric range.
    double min = 0;
    double max = 0;
    QString value;
    QString group;
};

} // namespace

// Evaluated before m_installation exists, as its constructor argument. Both connections are
// requested because the company rows go to the system database while printCount reads from the
// data database.
InstallationOptions ResultFixture::options()
{
    InstallationOptions o;
    o.layout = InstallationOptions::Layout::Bare;
    o.dataFolder = QStringLiteral("Data");
    o.copyReportLayouts = true;
    o.connections = DataConnection | SystemConnection;
    // The constructor fills the login state itself, with values that match the company row it
    // inserts.
    o.logIn = false;
    o.setHome = false;
    o.now = {};
    return o;
}

// The order matters: the login state is filled first because addCompany copies its two folder
// paths into the COMPANY row, and the handlers are in place before any data is written.
ResultFixture::ResultFixture() : m_installation(options())
{
    const QString reports = m_installation.reportFolder();
    const QString data = m_installation.dataFolder();
    // After a failed installation nothing else is set up: no login state, no handlers and no rows.
    if (!ok())
        return;

    LoginState &s = loginState();
    // loginState() is shared by the whole program, so it is reset to defaults first and nothing
    // set by an earlier test remains in it.
    s = LoginState{};
    s.gCompanyId = 1;
    s.gCompanyName = QLatin1String(CompanyName);
    s.gDataLocation = data;
    s.gReportLocation = reports;
    // The margins and paper size repeat the 0.5, 0.5 and 9 written to the company row in
    // addCompany; change them together.
    s.gTopMargin = 0.5;
    s.gBottomMargin = 0.5;
    s.gPaperSize = 9;
    s.gUserName = QStringLiteral("admin");

    // Message boxes are answered with Ok at once and their texts collected in messages, in the
    // order they came, for the test to check.
    setMessageHandler([this](const MessageRequest &m) {
        messages << m.text;
        return QMessageBox::Ok;
    });
    // Takes the place of running a modal window. A viewer that holds a report is recorded in shown
    // together with a PDF of that report; any other window is closed with 0 and leaves no trace.
    setModalHandler([this](QWidget *w) {
        if (auto *viewer = qobject_cast<frmViewer *>(w); viewer && viewer->objRep) {
            ShownReport r;
            r.layout = QFileInfo(viewer->objRep->fileName()).fileName();
            // Numbered from the reports shown so far, so the first becomes shown-1.pdf and the
            // second shown-2.pdf, and a later report does not overwrite an earlier one.
            r.pdf = m_installation.filePath(QStringLiteral("shown-%1.pdf").arg(shown.size() + 1));
            // A failed export still adds an entry, with an empty pdf path, so a test can tell
            // "shown but not exported" from "never shown".
            if (!viewer->objRep->exportPdf(r.pdf).ok())
                r.pdf.clear();
            shown << r;
        }
        return 0; // closed without printing
    });
    addCompany();
    addDay();
}

// Both handlers capture this, so they must be cleared before the fixture is gone; otherwise the
// next message or modal window would call into a destroyed object.
ResultFixture::~ResultFixture()
{
    setMessageHandler({});
    setModalHandler({});
}

// Reads the login state and not the installation, so a test that changes gReportLocation gets the
// changed folder here.
QString ResultFixture::reportFolder() const
{
    return loginState().gReportLocation;
}

void ResultFixture::exec(const QString &sql, const QVariantList &values)
{
    m_installation.exec(sql, values);
}

// Gives -1 when the query fails or the document does not exist. A NULL counter reads as 0, so a
// document that has never been counted and one with a stored 0 look the same.
int ResultFixture::printCount(qint32 documentId) const
{
    ConnectionUse use(DataConnectionName);
    QSqlQuery q(use.database());
    q.prepare(QStringLiteral("SELECT NoOfPrintOuts FROM DOCHDR WHERE DOCHDR_lDocumentId = ?"));
    q.addBindValue(documentId);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Does nothing unless ORVANE_KEEP_PDF names a folder, and skips the empty path that a failed
// export leaves in ShownReport. The folder has to exist already, as QFile::copy does not create
// it.
void ResultFixture::keep(const QString &pdf, const QString &name)
{
    const QString folder = qEnvironmentVariable("ORVANE_KEEP_PDF");
    if (!folder.isEmpty() && !pdf.isEmpty()) {
        const QString target = QDir(folder).filePath(name + QStringLiteral(".pdf"));
        // QFile::copy refuses to overwrite, so the copy from an earlier run has to go first.
        QFile::remove(target);
        QFile::copy(pdf, target);
    }
}

void ResultFixture::addCompany()
{
    // COMPANY is written through the system connection, unlike the document counter that
    // printCount reads through the data connection.
    ConnectionUse use(SystemConnectionName);
    QSqlQuery q(use.database());
    // Fourteen values are bound by position; the series, margins and paper size are literals in
    // the statement. A new column therefore needs its placeholder and its value at the same place
    // in both lists.
    q.prepare(QStringLiteral(
        "INSERT INTO COMPANY (COMPANY_Setupid, COMPANY_Name, COMPANY_Address1, COMPANY_Address2, "
        "COMPANY_City, "
        "COMPANY_State, COMPANY_PostalCode, COMPANY_PhoneNumber, COMPANY_Email, COMPANY_DataLoc, "
        "COMPANY_ReportLoc, COMPANY_Series, COMPANY_Pathologist, COMPANY_PathoDegree, COMPANY_Abnormal, "
        "COMPANY_TopMargin, COMPANY_BotMargin, COMPANY_PaperSize) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'M', ?, ?, ?, 0.5, 0.5, 9)"));
    for (const QVariant &v : QVariantList{
             1, QLatin1String(CompanyName), QStringLiteral("14 Station Road"),
             QStringLiteral("Opp. City Hospital"), QStringLiteral("Lakeside"), QStringLiteral("Maharashtra"),
             QStringLiteral("411001"), QStringLiteral("020 2556 1100"),
             QStringLiteral("lab@riverside.example"), loginState().gDataLocation,
             loginState().gReportLocation, QLatin1String(Pathologist), QStringLiteral("MD (Pathology)"),
             QStringLiteral("Results in bold, marked H (high) or L (low), lie "
                            "outside the reference interval.")})
        q.addBindValue(v);
    // A second company of the same installation: its letterhead never reaches this one's reports.
    if (!q.exec() ||
        !q.exec(QStringLiteral("INSERT INTO COMPANY (COMPANY_Setupid, COMPANY_Name, COMPANY_Pathologist) "
                               "VALUES (2, 'Hillside Diagnostics', 'Dr. Other Person')")))
        m_installation.fail(q.lastError().text());
}

// Rows that others refer to come first: doctor, centre, employee and patient, then each test with
// its fields, then the documents of that test.
void ResultFixture::addDay()
{
    exec(QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (1, 'Dr. A. Mehta')"));
    exec(QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (1, 'Main Centre')"));
    exec(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, ?)"),
         {QLatin1String(Technician)});
    exec(QStringLiteral(
             "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Age, PATIENT_Gender, PATIENT_Date, "
             "Sample_Date, PATIENT_Doctorid, labno) VALUES (?, ?, '34 Y', 'F', '2025-04-27 09:10:00', "
             "'2025-04-27', 1, 7)"),
         {Patient, QLatin1String(PatientName)});

    // The Type column is fixed at 'P' for these tests; the caller's type letter goes into
    // TESTMST_TestType instead.
    const QString test = QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, "
                                        "TESTMST_PrintFormat, TESTMST_ReportHeading, "
                                        "TESTMST_Alias, TESTMST_TestType) VALUES (?, ?, 'P', ?, ?, ?, ?)");
    const QString field = QStringLiteral(
        "INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName, TESTDET_sUnit, "
        "TESTDET_NormalValue, TESTDET_MinValue, TESTDET_MaxValue, TESTDET_GroupName, TESTDET_FieldStyle) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The literals tie each document to the rows above: doctor 1, employee 1, and lab number 7,
    // which is also the patient's labno.
    const QString document = QStringLiteral(
        "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
        "DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, DOCHDR_lEmployeeid, labno, Sample_Date) "
        "VALUES (?, ?, ?, 1, ?, ?, 1, 1, 7, ?)");
    const QString value = QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, "
                                         "DOCDET_tFieldValue, DOCDET_lTestCatId) VALUES (?, ?, ?, ?)");

    // A test with its fields, and documents of it with the values entered (or none).
    auto addTest = [&](int id, const QString &name, const QString &format, const QString &heading,
                       const QString &type, const QList<Line> &lines) {
        exec(test, {id, name, format, heading, name.left(6).toUpper(), type});
        // Fields are numbered from 1 in list order. addDocument numbers its values the same way,
        // so a test and its documents must be given the same list.
        for (int i = 0; i < lines.size(); ++i) {
            const Line &l = lines[i];
            // The field style is 1 only where an upper limit exists. Haemoglobin with 12 to 15
            // gets 1, and so does cholesterol with 0 to 200, while Colour with 0 and 0 gets 0.
            exec(field, {id, i + 1, l.name, l.unit, l.normal, l.min, l.max, l.group, l.max > 0 ? 1 : 0});
        }
    };
    // With entered false, the header and one row per field are still written, but each value is a
    // null string: a document that was opened and never filled in.
    auto addDocument = [&](int id, int testId, const QString &day, const QList<Line> &lines, bool entered) {
        // The document number is the day without separators plus the id, so id 5 on 2025-04-27
        // would give 27042025-5. The id keeps numbers apart when several documents share a day.
        const QString code = QDate::fromString(day, Qt::ISODate).toString(QStringLiteral("ddMMyyyy"));
        exec(document, {id, code + QStringLiteral("-%1").arg(id), Patient, day, testId, day});
        for (int i = 0; i < lines.size(); ++i)
            exec(value, {id, i + 1, entered ? lines[i].value : QString(), testId});
    };
    const QString day = QStringLiteral("2025-04-27");

    // Mixes results inside and outside their limits: haemoglobin 10.2 is below 12, RDW 15.8 is
    // above 14, and basophils 0 sits exactly on the lower limit. The figures also agree with each
    // other: the differential count adds up to 100, and MCV is 33.5 * 10 / 4.10 = 81.7. Keep that
    // in mind when changing a single value.
    const QList<Line> bloodCount{
        {"Haemoglobin", "g/dL", "12.0 - 15.0", 12, 15, "10.2", ""},
        {"Total RBC Count", "million/cumm", "3.8 - 4.8", 3.8, 4.8, "4.10", ""},
        {"Packed Cell Volume (PCV)", "%", "36 - 46", 36, 46, "33.5", ""},
        {"Mean Corpuscular Volume (MCV)", "fL", "83 - 101", 83, 101, "81.7", "RBC INDICES"},
        {"Mean Corpuscular Hb (MCH)", "pg", "27 - 32", 27, 32, "24.9", "RBC INDICES"},
        {"Mean Corpuscular Hb Conc. (MCHC)", "g/dL", "31.5 - 34.5", 31.5, 34.5, "30.4", "RBC INDICES"},
        {"Red Cell Distribution Width (RDW-CV)", "%", "11.6 - 14.0", 11.6, 14, "15.8", "RBC INDICES"},
        {"Total Leucocyte Count (TLC)", "/cumm", "4000 - 10000", 4000, 10000, "7600", "LEUCOCYTES"},
        {"Neutrophils", "%", "40 - 80", 40, 80, "62", "DIFFERENTIAL LEUCOCYTE COUNT"},
        {"Lymphocytes", "%", "20 - 40", 20, 40, "30", "DIFFERENTIAL LEUCOCYTE COUNT"},
        {"Eosinophils", "%", "1 - 6", 1, 6, "4", "DIFFERENTIAL LEUCOCYTE COUNT"},
        {"Monocytes", "%", "2 - 10", 2, 10, "4", "DIFFERENTIAL LEUCOCYTE COUNT"},
        {"Basophils", "%", "0 - 2", 0, 2, "0", "DIFFERENTIAL LEUCOCYTE COUNT"},
        {"Platelet Count", "/cumm", "150000 - 410000", 150000, 410000, "135000", "PLATELETS"},
    };
    addTest(1, QStringLiteral("Complete Blood Count"), QStringLiteral("FORMAT15"),
            QStringLiteral("HAEMATOLOGY"), QStringLiteral("H"), bloodCount);
    // Three documents of one test on three days. The first two hold identical values, so only
    // date, number and histograms tell them apart; the third has neither values nor a histogram
    // row.
    addDocument(BloodCount, 1, day, bloodCount, true);
    addDocument(LaterBloodCount, 1, QStringLiteral("2025-05-02"), bloodCount, true);
    addDocument(EmptyBloodCount, 1, QStringLiteral("2025-05-03"), bloodCount, false);
    exec(QStringLiteral("INSERT INTO DOCHISTO (DOCHDR_lDocumentId, DOCHDR_lPatientId, WBC_HISTO, RBC_HISTO, "
                        "PLT_HISTO) VALUES (?, ?, ?, ?, ?)"),
         {BloodCount, Patient, histogram(HistogramSize, 0.3, 0.08), histogram(HistogramSize, 0.45, 0.1),
          histogram(HistogramSize, 0.2, 0.06)});
    // The later count gets histograms of another size and with shifted peaks, so the sizes listed
    // by pdfImages can show which document's pictures were printed.
    exec(QStringLiteral("INSERT INTO DOCHISTO (DOCHDR_lDocumentId, DOCHDR_lPatientId, WBC_HISTO, RBC_HISTO, "
                        "PLT_HISTO) VALUES (?, ?, ?, ?, ?)"),
         {LaterBloodCount, Patient, histogram(LaterHistogramSize, 0.35, 0.08),
          histogram(LaterHistogramSize, 0.5, 0.1), histogram(LaterHistogramSize, 0.25, 0.06)});

    // One high result, 126 against an upper limit of 110. This test, creatinine and the lipid
    // profile share the day, the FORMAT01 print format and the BIOCHEMISTRY heading.
    const QList<Line> sugar{{"Fasting Blood Sugar (FBS)", "mg/dL", "70 - 110", 70, 110, "126", ""}};
    addTest(2, QStringLiteral("Blood Sugar Fasting"), QStringLiteral("FORMAT01"),
            QStringLiteral("BIOCHEMISTRY"), QStringLiteral("B"), sugar);
    addDocument(FastingSugar, 2, day, sugar, true);
    // The counterpart to the sugar test: 0.9 lies within 0.6 to 1.1, so this document has nothing
    // outside its range.
    const QList<Line> creatinine{{"Serum Creatinine", "mg/dL", "0.6 - 1.1", 0.6, 1.1, "0.9", ""}};
    addTest(3, QStringLiteral("Serum Creatinine"), QStringLiteral("FORMAT01"), QStringLiteral("BIOCHEMISTRY"),
            QStringLiteral("B"), creatinine);
    addDocument(Creatinine, 3, day, creatinine, true);
    // The printed reference and the numeric limits differ in form here: "Desirable < 200" is
    // stored with 0 and 200. HDL 38 is below 40 and LDL 146.00 is above 100. The values are
    // consistent: 212 - 38 - 28 = 146, and 212 / 38 = 5.58.
    const QList<Line> lipid{
        {"Total Cholesterol", "mg/dL", "Desirable < 200", 0, 200, "212", ""},
        {"Triglycerides", "mg/dL", "< 150", 0, 150, "140", ""},
        {"HDL Cholesterol", "mg/dL", "40 - 60", 40, 60, "38", ""},
        {"LDL Cholesterol", "mg/dL", "< 100", 0, 100, "146.00", ""},
        {"VLDL Cholesterol", "mg/dL", "2 - 30", 2, 30, "28.00", ""},
        {"Total Cholesterol / HDL Ratio", "", "3.5 - 5.0", 3.5, 5, "5.58", ""},
        {"Lipaemia", "", "", 0, 0, "", ""},
    };
    addTest(4, QStringLiteral("Lipid Profile"), QStringLiteral("FORMAT01"), QStringLiteral("BIOCHEMISTRY"),
            QStringLiteral("B"), lipid);
    addDocument(LipidProfile, 4, day, lipid, true);

    // Combines worded and numeric results under three group names. Pus cells 8 exceeds 5, but
    // "Trace" against "Nil" has no numeric limits to compare with. Quantity is a number without a
    // range, so its field style is 0 as well.
    const QList<Line> urine{
        {"Quantity", "ml", "", 0, 0, "30", "PHYSICAL EXAMINATION"},
        {"Colour", "", "Pale yellow", 0, 0, "Pale yellow", "PHYSICAL EXAMINATION"},
        {"Appearance", "", "Clear", 0, 0, "Slightly turbid", "PHYSICAL EXAMINATION"},
        {"Specific Gravity", "", "1.005 - 1.030", 1.005, 1.03, "1.015", "PHYSICAL EXAMINATION"},
        {"Reaction (pH)", "", "4.6 - 8.0", 4.6, 8, "6.0", "PHYSICAL EXAMINATION"},
        {"Albumin", "", "Nil", 0, 0, "Trace", "CHEMICAL EXAMINATION"},
        {"Sugar", "", "Nil", 0, 0, "Nil", "CHEMICAL EXAMINATION"},
        {"Ketone Bodies", "", "Absent", 0, 0, "Absent", "CHEMICAL EXAMINATION"},
        {"Bile Salts", "", "Absent", 0, 0, "Absent", "CHEMICAL EXAMINATION"},
        {"Bile Pigments", "", "Absent", 0, 0, "Absent", "CHEMICAL EXAMINATION"},
        {"Urobilinogen", "", "Normal", 0, 0, "Normal", "CHEMICAL EXAMINATION"},
        {"Pus Cells", "/hpf", "0 - 5", 0, 5, "8", "MICROSCOPIC EXAMINATION"},
        {"Epithelial Cells", "/hpf", "0 - 5", 0, 5, "2", "MICROSCOPIC EXAMINATION"},
        {"Red Blood Cells", "/hpf", "Nil", 0, 0, "Nil", "MICROSCOPIC EXAMINATION"},
        {"Casts", "", "Absent", 0, 0, "Absent", "MICROSCOPIC EXAMINATION"},
        {"Crystals", "", "Absent", 0, 0, "Calcium oxalate", "MICROSCOPIC EXAMINATION"},
        {"Bacteria", "", "Absent", 0, 0, "Present", "MICROSCOPIC EXAMINATION"},
    };
    addTest(5, QStringLiteral("Urine Routine Examination"), QStringLiteral("FORMAT03"),
            QStringLiteral("CLINICAL PATHOLOGY"), QStringLiteral("C"), urine);
    addDocument(UrineRoutine, 5, day, urine, true);

    // Free-text results without unit, reference or limits. The long paragraphs give the layout
    // text that is far wider than the numbers of the other tests.
    const QList<Line> smear{
        {"RBC Morphology", "", "", 0, 0,
         "Red cells are predominantly microcytic and hypochromic with moderate anisopoikilocytosis. Pencil "
         "cells and occasional target cells are seen. No nucleated red cells are seen in the smear examined.",
         ""},
        {"WBC Morphology", "", "", 0, 0,
         "Total count is within normal limits. Differential count shows a normal distribution; no immature "
         "or atypical cells are seen.",
         ""},
        {"Platelets", "", "", 0, 0, "Mildly reduced on smear; no platelet clumps seen.", ""},
        {"Haemoparasites", "", "", 0, 0, "Not seen", ""},
        {"Impression", "", "", 0, 0,
         "Microcytic hypochromic anaemia with mild thrombocytopenia, suggestive of iron deficiency. "
         "Suggested "
         "correlation with serum iron studies and a repeat count after treatment.",
         ""},
    };
    addTest(6, QStringLiteral("Peripheral Smear Examination"), QStringLiteral("FORMAT02"),
            QStringLiteral("HAEMATOLOGY"), QStringLiteral("H"), smear);
    addDocument(PeripheralSmear, 6, day, smear, true);

    // Uses FORMAT01 like the biochemistry tests but under its own heading. Only TSH is out of
    // range, 6.80 against an upper limit of 4.2.
    const QList<Line> thyroid{
        {"Triiodothyronine (T3)", "ng/mL", "0.80 - 2.00", 0.8, 2, "1.20", ""},
        {"Thyroxine (T4)", "ug/dL", "5.10 - 14.10", 5.1, 14.1, "8.40", ""},
        {"Thyroid Stimulating Hormone (TSH)", "uIU/mL", "0.27 - 4.20", 0.27, 4.2, "6.80", ""},
    };
    addTest(7, QStringLiteral("Thyroid Function Test"), QStringLiteral("FORMAT01"),
            QStringLiteral("IMMUNOASSAY"), QStringLiteral("I"), thyroid);
    addDocument(Thyroid, 7, day, thyroid, true);
    // Falls on the same day as the empty blood count, so 2025-05-03 holds two documents and no
    // entered value.
    addDocument(EmptyThyroid, 7, QStringLiteral("2025-05-03"), thyroid, false);

    // The reference "< 1:80" and the result "1:40" are titres, kept as text, so the limits stay 0
    // and the field style is 0.
    const QList<Line> widal{{"S. typhi O", "", "< 1:80", 0, 0, "1:40", ""}};
    addTest(8, QStringLiteral("Widal Test"), QStringLiteral("FORMAT09"), QStringLiteral("SEROLOGY"),
            QStringLiteral("S"), widal);
    addDocument(Widal, 8, day, widal, true);
}

namespace {

// pdftohtml marks a run set in a bold font with <b>.
QStringList runs(const QString &pdf, bool bold)
{
    // The XML form keeps each text run in an element of its own with its bold and italic tags; -i
    // leaves out the images and -stdout returns the result instead of writing a file.
    const QString xml =
        toolOutput(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-stdout"),
                                                 QStringLiteral("-i"), QStringLiteral("-q"), pdf});
    // The dot does not match a line break, so the greedy capture stays within one line of the
    // output.
    static const QRegularExpression text(QStringLiteral("<text [^>]*>(.*)</text>"));
    QStringList out;
    for (auto it = text.globalMatch(xml); it.hasNext();) {
        QString content = it.next().captured(1);
        // A run counts as bold as a whole if any part of it is, so each run appears in either
        // boldTexts or plainTexts and never in both.
        if (content.contains(QLatin1String("<b>")) != bold)
            continue;
        // Italic tags are removed too, so callers compare bare text whatever its style.
        content.remove(QRegularExpression(QStringLiteral("</?[bi]>")));
        content.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"));
        out << content.trimmed();
    }
    return out;
}

} // namespace

QStringList boldTexts(const QString &pdf)
{
    return runs(pdf, true);
}

QStringList plainTexts(const QString &pdf)
{
    return runs(pdf, false);
}

QList<QSize> pdfImages(const QString &pdf)
{
    // page num type width height ...
    const QStringList lines =
        toolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n');
    QList<QSize> sizes;
    // The first two lines of the listing are the column titles and a rule.
    for (const QString &line : lines.mid(2)) {
        // Columns are padded with varying numbers of spaces; simplified() reduces these to one, so
        // the positions hold. A row starting "1 0 image 300 200" gives 300 x 200, in pixels of the
        // stored picture and not its printed size.
        const QStringList parts = line.simplified().split(u' ');
        // Other row types, such as the soft masks listed as smask, are passed over, so a picture
        // with transparency is counted once.
        if (parts.size() > 4 && parts[2] == u"image")
            sizes << QSize(parts[3].toInt(), parts[4].toInt());
    }
    return sizes;
}

QStringList pdfFonts(const QString &pdf)
{
    const QStringList lines = toolOutput(QStringLiteral("pdffonts"), {pdf}).split(u'\n');
    QStringList fonts;
    // Skips the two heading lines, then keeps the text up to the first space, which is the font
    // name. An embedded subset keeps its prefix, in the form ABCDEF+Name, so compare with that in
    // mind.
    for (const QString &line : lines.mid(2))
        if (!line.trimmed().isEmpty())
            fonts << line.section(u' ', 0, 0);
    return fonts;
}

// Gives the box in PDF points, with x measured from the page edge but y from the top of the detail
// band, since a row's place on the page depends on the rows before it. A null rectangle means the
// file could not be read or parsed, its unit is not mm, or no detail field shows the column.
QRectF detailFieldBox(const QString &layoutFile, const QString &column)
{
    QFile file(layoutFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDomDocument dom;
    if (!dom.setContent(&file))
        return {};
    const QDomElement report = dom.documentElement();
    // A layout without a unit attribute counts as millimetres; any other unit is turned down
    // because the conversion below holds only for mm.
    if (report.attribute(QStringLiteral("unit"), QStringLiteral("mm")) != QLatin1String("mm"))
        return {};
    // Points per millimetre. With a left margin of 10 and a field x of 5, the box starts at 15 *
    // 72 / 25.4, about 42.5 points.
    const double mm = 72.0 / 25.4;
    const double left =
        report.firstChildElement(QStringLiteral("page")).attribute(QStringLiteral("left")).toDouble();
    const QDomNodeList fields =
        report.firstChildElement(QStringLiteral("detail")).elementsByTagName(QStringLiteral("field"));
    for (int i = 0; i < fields.size(); ++i) {
        const QDomElement f = fields.at(i).toElement();
        // The attribute may list several columns separated by commas; only the first is compared,
        // and the first field that matches wins.
        if (f.attribute(QStringLiteral("column")).split(u',').first() != column)
            continue;
        // A missing attribute reads as 0, so a field without a height gives a box of zero height
        // and not a failure.
        const auto at = [&](const char *name) { return f.attribute(QLatin1String(name)).toDouble(); };
        return QRectF((left + at("x")) * mm, at("y") * mm, at("w") * mm, at("h") * mm);
    }
    return {};
}

} // namespace orvane::test
