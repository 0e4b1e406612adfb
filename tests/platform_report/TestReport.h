// The report engine's test cases; kept apart from their bodies so that moc reads only declarations.
#pragma once

#include <QObject>
#include <QTemporaryDir>

namespace orvane {
class Report;
}
struct PdfWord;

class TestReport : public QObject
{
    Q_OBJECT

private:
    QString write(const QString &name, const QString &xml);
    // A layout in points on a 300 x 200 page unless a <page> is given.
    QString layout(const QString &body, const QString &page = QString());
    QString pdfOf(orvane::Report &report);
    static orvane::Report opened(const QString &path);
    // The texts a detail band of the one field prints for one row holding the value, joined with
    // '|'; the words of its PDF that fall outside the field's box go to outside.
    QString printedField(const QString &field, const QString &column, const QString &value,
                         QStringList &outside);
    // What is wrong with the words of the rendered report's first and last page, printed to a PDF
    // and read back: a word over another, off the page or outside the text that printed it. The
    // words of each page read go to pageWords.
    QStringList firstAndLastPageFaults(orvane::Report &report, QList<QList<PdfWord>> *pageWords = nullptr);

    QTemporaryDir m_dir;
    int m_serial = 0;

private slots:
    void initTestCase();
    void fileThatCannotBeOpened_data();
    void fileThatCannotBeOpened();
    void bandsAndPageBreaks_data();
    void bandsAndPageBreaks();
    void groupTotals();
    void groupOnNewPage();
    void groupHeaderKeptWithItsFirstRow();
    void pageNumbersPerGroup_data();
    void pageNumbersPerGroup();
    void labelSheet();
    void barcodes_data();
    void barcodes();
    void paperCodes_data();
    void paperCodes();
    void everyPaperCodeHasASize();
    void margins_data();
    void margins();
    void formulasAndParameters();
    void textPrintedUnchanged_data();
    void textPrintedUnchanged();
    void formats_data();
    void formats();
    void tablesFromQueriesAndByName();
    void employeeList();
    void commandLine();
    void pictures();
    void printerOutput();
    void previewPages();
    void layoutValuesOutOfRange_data();
    void layoutValuesOutOfRange();
    void labelCountsDoNotOverflow();
    void layoutTooDeepOrLarge_data();
    void layoutTooDeepOrLarge();
    void barcodeMessageCutsTheValue_data();
    void barcodeMessageCutsTheValue();
    void commandLineRefusesBadData_data();
    void commandLineRefusesBadData();
    void growingTexts();
    void growingTextLongerThanAPage();
    void stylesChosenPerRow_data();
    void stylesChosenPerRow();
    void emptyGroupsSkipped();
    void shippedLayoutsDoNotOverlap_data();
    void shippedLayoutsDoNotOverlap();
    void labelSheetKeepsWholeLabels();
    void listCutWithItsMark_data();
    void listCutWithItsMark();
    void textCutWithItsMark_data();
    void textCutWithItsMark();
    void textsHiddenPerRow_data();
    void textsHiddenPerRow();
    void shippedLayoutsKeepLongTexts_data();
    void shippedLayoutsKeepLongTexts();
    void namesCutBetweenWholeCharacters_data();
    void namesCutBetweenWholeCharacters();
    void radiologyReportSignedByTheRadiologist();
    void richTextPrintsAsWritten();
    void richTextRunsOverPages_data();
    void richTextRunsOverPages();
    void reportFooterKeptWithTheLastRow_data();
    void reportFooterKeptWithTheLastRow();
    void narrowerPaperShrinksTheLayout();
    void paperTooNarrowIsRefused_data();
    void paperTooNarrowIsRefused();
    void shippedLayoutsOnEveryPaper_data();
    void shippedLayoutsOnEveryPaper();
};
