// The radiology list's Preview: any test in the first format's layout, in the report window.
#include "DocxFixture.h"
#include "ReportFixture.h"
#include "support/TestRunner.h"

#include "core/ui/frmViewer.h"
#include "masters/ui/frmXTestList.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QTableWidget>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

class RadiologyPreviewTest : public QObject
{
    Q_OBJECT
private slots:
    void everyTestInTheFirstFormat();
};

void RadiologyPreviewTest::everyTestInTheFirstFormat()
{
    ReportFixture f;
    // The test is set up with a letterhead and kind of its own, yet the preview is expected to use
    // FORMAT01.rpt.
    f.addTest(QStringLiteral("USG Abdomen"), {QStringLiteral("USG ABDOMEN.docx")},
              QStringLiteral("FORMATXRAY"), QStringLiteral("S"));
    QStringList shown;
    QString pdf;
    // Set before the click, because the report window is handled while cmdPreview_Click runs. The
    // PDF is exported inside the callback, while the viewer and its report surely exist.
    f.drive = [&](QWidget *w) {
        if (auto *viewer = qobject_cast<frmViewer *>(w); viewer && viewer->objRep) {
            shown << viewer->objRep->fileName();
            pdf = QDir(f.folder()).filePath(QStringLiteral("preview.pdf"));
            // A failed export clears the path, which the check on pdf below then reports.
            if (!viewer->objRep->exportPdf(pdf).ok())
                pdf.clear();
        }
        return 0;
    };
    frmXTestList list;
    // With one row in the list, row 0 selected next must be the test added above.
    QCOMPARE(list.grdTestList->rowCount(), 1);
    list.selectRowBlock(0);
    list.cmdPreview_Click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].endsWith(QLatin1String("/Reports/FORMAT01.rpt")), qPrintable(shown[0]));
    QVERIFY(!pdf.isEmpty());
    QVERIFY2(pdfPlainText(pdf).contains(QLatin1String("USG Abdomen")), qPrintable(pdfPlainText(pdf)));
}

ORVANE_TEST(RadiologyPreviewTest)
#include "tst_preview.moc"
