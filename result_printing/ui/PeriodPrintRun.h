// The print run over the ticked documents of a period: pass by pass over each patient's rows.
#pragma once

#include "result_printing/PeriodDocumentStore.h"
#include "result_printing/ui/ResultReportPrinting.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

class WordReportEngine;

// A row of the screen's list, as the run reads it.
struct PeriodRow
{
    qint32 documentId = 0;
    qint32 patientId = 0;
    bool ticked = false;
    QString description; // how a message names the row: lab number, patient, test
};

struct PeriodRunOutcome
{
    // Documents whose report was produced and counted, in the order they came out (the
    // biochemistry report's after its pass's others).
    QList<qint32> printed;
    // Rows no pass could find in the period any more (deleted, or the dates changed): passed over.
    QList<int> passedOver;
    // The output files of the pathology reports in PDF mode, in order.
    QStringList pdfFiles;
    bool stopped = false; // an error ended the run; it has been shown
};

class PeriodPrintRun
{
public:
    // Word reports go through `word` (its printer); pathology reports to `output`: the default
    // printer, or PDF files in `pdfFolder`.
    PeriodPrintRun(const QDate &from, const QDate &to, WordReportEngine &word);
    void writePdfs(const QString &pdfFolder);

    // Walks the rows top to bottom. A ticked row starts a pass over its patient: the patient's
    // documents of the period are read again and matched in order with the consecutive ticked
    // rows; each match is printed by its own type, biochemistry gathered into one report at the
    // end of the pass. A pass that matches nothing passes its first row over and goes on, so
    // the walk always ends. Counts rise only for reports that came out.
    PeriodRunOutcome run(const QList<PeriodRow> &rows);

    // "These documents ... were passed over:" and one line per row; empty when none.
    static QString passedOverMessage(const QList<PeriodRow> &rows, const QList<int> &passedOver);

private:
    bool printPathology(const PeriodDocument &document, PeriodRunOutcome &outcome);
    bool printBioChem(const QList<qint32> &ids, PeriodRunOutcome &outcome);
    void printWord(const PeriodDocument &document, PeriodRunOutcome &outcome);
    ResultPrintOptions options(const QString &name, const PeriodRunOutcome &outcome) const;

    QDate m_from;
    QDate m_to;
    WordReportEngine &m_word;
    QString m_pdfFolder;
};

} // namespace orvane
