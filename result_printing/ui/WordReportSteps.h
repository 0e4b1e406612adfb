// The steps a screen runs around the engine for one result document: reuse its report when it has
// one, else choose a template, check the files, build the report and show it.
#pragma once

#include <QString>

class QLabel;

namespace orvane {

class WordReportEngine;

enum class WordViewer { Open, Preview, Print };

class WordReportSteps
{
public:
    // `busyLabel` is the screen's "Please wait ..." label, shown while the viewer runs (optional).
    explicit WordReportSteps(WordReportEngine &engine, QLabel *busyLabel = nullptr);

    // The report of the document opened for editing, previewed or printed, built first when it
    // does not exist yet (its template chosen when the test has several). True when the viewer
    // produced something: the caller counts the print then. Refusals are told on the way; a
    // cancelled choice and a document that is gone end without a word.
    bool run(qint32 documentId, const QString &printFormat, WordViewer viewer);
    // Only an existing report goes to the viewer; nothing is built and nothing said otherwise.
    bool showExisting(qint32 documentId, WordViewer viewer);

    // The report's file name while the steps run (the document id in eight digits).
    const QString &outName() const { return m_outName; }

private:
    bool view(const QString &path, WordViewer viewer);
    void setBusy(bool busy);

    WordReportEngine &m_engine;
    QLabel *m_label;
    QString m_outName;
};

} // namespace orvane
