// A laboratory's program folder with one patient's day of result documents, written straight into
// real database files, the shipped result layouts in its report folder and the seams recorded.
#pragma once

#include "installation/TestInstallation.h"
#include "support/PdfText.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace orvane::test {

// A report the report window was given, exported to a PDF of its own.
struct ShownReport
{
    QString layout; // the file name of the layout
    QString pdf;
};

class ResultFixture
{
public:
    ResultFixture();
    ~ResultFixture();
    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }

    static constexpr qint32 Patient = 1;
    static constexpr const char *PatientName = "Asha Kulkarni";
    static constexpr const char *CompanyName = "Riverside Pathology Laboratory";
    static constexpr const char *Pathologist = "Dr. S. Iyer";
    static constexpr const char *Technician = "R. Patil";

    // The patient's documents, by the layout they print on.
    static constexpr qint32 BloodCount = 101;       // FORMAT15, with histograms
    static constexpr qint32 FastingSugar = 102;     // biochemistry, FORMAT01
    static constexpr qint32 Creatinine = 103;       // biochemistry, FORMAT01
    static constexpr qint32 LipidProfile = 104;     // biochemistry, FORMAT01; one field left empty
    static constexpr qint32 UrineRoutine = 105;     // FORMAT03, three sections of short fields
    static constexpr qint32 PeripheralSmear = 106;  // FORMAT02, long texts
    static constexpr qint32 Thyroid = 107;          // FORMAT01
    static constexpr qint32 Widal = 108;            // FORMAT09, which has no layout
    static constexpr qint32 EmptyThyroid = 109;     // FORMAT01, no value entered
    static constexpr qint32 LaterBloodCount = 111;  // FORMAT15, the patient's second, histograms of its own
    static constexpr qint32 EmptyBloodCount = 112;  // FORMAT15, no value entered, no histograms
    static constexpr QSize HistogramSize{256, 128}; // the pictures of BloodCount
    static constexpr QSize LaterHistogramSize{200, 100};

    QString reportFolder() const;
    QString file(const QString &name) const { return m_installation.filePath(name); }
    // Every message shown and every report shown in the report window, in order.
    QStringList messages;
    QList<ShownReport> shown;

    int printCount(qint32 documentId) const;
    void exec(const QString &sql, const QVariantList &values = {});
    // A PDF of the report folder kept for a person to look at when ORVANE_KEEP_PDF names a folder.
    static void keep(const QString &pdf, const QString &name);

private:
    void addCompany();
    void addDay();

    static InstallationOptions options();

    TestInstallation m_installation;
};

// The text runs pdftohtml reads in a bold font.
QStringList boldTexts(const QString &pdf);
QStringList plainTexts(const QString &pdf);
// The pictures of the PDF (pdfimages), by their size in pixels.
QList<QSize> pdfImages(const QString &pdf);
// The fonts of the PDF (pdffonts).
QStringList pdfFonts(const QString &pdf);
// Where a layout prints the field bound to the column in its detail band, in points from the page's
// left edge (the left margin added); null when it has none.
QRectF detailFieldBox(const QString &layoutFile, const QString &column);

} // namespace orvane::test
