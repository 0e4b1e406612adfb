// A laid-out installation with a small laboratory day: patients, tests in label groups, payments, a bill.
#pragma once

#include "installation/TestInstallation.h"

#include "core/ui/Seams.h"
#include "support/MessageRecorder.h"
#include "support/PdfText.h"
#include "support/WindowDriver.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvane::test {

// What the report window was given when a routine previewed.
struct PreviewedReport
{
    QString pdf;     // the shown report exported to this file
    QString printer; // the printer the report was set to
    int pages = 0;
};

class PrintingFixture
{
public:
    PrintingFixture();
    ~PrintingFixture();
    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }

    // Patients of the data set.
    static constexpr qint32 Asha = 1;  // lab no 7: CBC, ESR (group 1 "H"), a profile and a urine test
                                       // without alias (group 40000, no prefix), an X-ray; two payments
    static constexpr qint32 Ravi = 2;  // lab no 1234: CBC; a payment and a refund
    static constexpr qint32 Meera = 3; // lab no 8: an X-ray only, in no label group
    static constexpr const char *AshaName = "Asha \"Anu\" Kulkarni";
    static constexpr const char *CompanyName = "Riverside Pathology";

    QString file(const QString &name) const { return m_installation.filePath(name); }
    QString reportFolder() const;

    // Every message shown, and the windows shown modally by object name.
    MessageRecorder recorder;
    QStringList messages;
    WindowDriver windows;
    QStringList &modalShown = windows.shown;
    // The reports previewed since the last call, in order; each exported to a PDF of its own.
    QList<PreviewedReport> previewed;

    int printCount(qint32 documentId) const;
    void exec(const QString &sql, const QVariantList &values = {});

private:
    void addData();

    static InstallationOptions options();

    TestInstallation m_installation;
};

// The barcodes zbarimg reads on each page of a PDF rendered at 300 dpi, page by page.
QStringList scannedBarcodes(const QString &pdf);

} // namespace orvane::test
