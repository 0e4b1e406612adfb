// The checks and their order before a report is built, and the merge values it receives.
#include "WordReportSteps.h"

#include "WordReportEngine.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/PatientAge.h"
#include "core/ui/Seams.h"
#include "masters/ui/frmWordList.h"
#include "result_printing/WordReportFiles.h"
#include "result_printing/WordReportStore.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QStringList>

namespace orvane {

namespace {

// Takes a result document from its id to a report in a viewer. A report already on disk goes
// straight to the viewer; otherwise the header and template names are read, the gWord fields of
// the shared LoginState are filled, a template is settled on, both source files are checked and
// the engine builds. Those fields are cleared before each fill, so nothing of the previous patient
// stays behind when a step stops early. The settled template travels in gWordFormat, which is also
// how the chooser's answer comes back.
void clearMergeValues(LoginState &s)
{
    s.gWordLabNo.clear();
    s.gWordLabDate.clear();
    s.gWordPatientName.clear();
    s.gWordAge.clear();
    s.gWordSex.clear();
    s.gWordRefByDr.clear();
    s.gWordSampleCollAt.clear();
    s.gWordPathology.clear();
    s.gWordReportHeading.clear();
    s.gWordRadiology.clear();
    s.gWordRadiologyDegree.clear();
    s.gWordPathologyDegree.clear();
    s.gWordFormat.clear();
    s.gWordCompanyName.clear();
    s.gWordCompanyAddress.clear();
    s.gWordCompanyPhone.clear();
    s.gWordCompanyEmail.clear();
    s.gWordCompanyContact.clear();
}

// False after a failure, which is told.
bool setMergeValues(LoginState &s, const WordReportHeader &h)
{
    // Histopathology puts the company's pathologist in both signatory pairs; other types take the
    // sonologist and radiologist of the login state, with the degrees from the company row.
    const bool histopathology = isHistopathology(h.testType);
    // The letterhead names the company as its row stands now.
    const Result<WordCompany> read = companyOf(s.gCompanyId);
    if (!read) {
        showMessage(read.message(), QMessageBox::Ok, MessageIcon::None);
        return false;
    }
    const WordCompany &company = read.value();
    const QString pathologist = company.pathologist;
    s.gWordCompanyName = company.name;
    s.gWordCompanyAddress = company.address;
    s.gWordCompanyPhone = company.phone;
    s.gWordCompanyEmail = company.email;
    // Only the parts that exist are joined, so the separator appears just when both do: phone 555
    // alone gives "Tel. 555", with an e-mail it gives "Tel. 555  |  E-mail ...", and with neither
    // the line is empty.
    QStringList contact;
    if (!company.phone.isEmpty())
        contact << QStringLiteral("Tel. ") + company.phone;
    if (!company.email.isEmpty())
        contact << QStringLiteral("E-mail ") + company.email;
    s.gWordCompanyContact = contact.join(QStringLiteral("  |  "));
    s.gWordLabNo = h.labNo;
    // The C locale keeps the month short and English, such as Mar, whatever language the system
    // runs in.
    s.gWordLabDate = QLocale::c().toString(h.patientDate, QStringLiteral("dd-MMM-yyyy"));
    s.gWordPatientName = h.patientName;
    s.gWordAge = printedAge(h.age);
    s.gWordSex = h.sex;
    s.gWordRefByDr = h.doctorName;
    s.gWordSampleCollAt = h.centerName;
    s.gWordPathology = histopathology ? pathologist : s.gSonologist;
    s.gWordReportHeading = h.reportHeading;
    s.gWordRadiology = histopathology ? pathologist : s.gRadiologist;
    // Each signatory's own qualification, under the name the same field pair prints.
    s.gWordPathologyDegree = histopathology ? company.pathologistDegree : company.sonologistDegree;
    s.gWordRadiologyDegree = histopathology ? company.pathologistDegree : company.radiologistDegree;
    return true;
}

void message(const QString &text)
{
    showMessage(text, QMessageBox::Ok, MessageIcon::None);
}

} // namespace

WordReportSteps::WordReportSteps(WordReportEngine &engine, QLabel *busyLabel)
    : m_engine(engine), m_label(busyLabel)
{
}

// Ending the busy state also winds the progress bar back to its minimum, ready for the next
// report; starting it leaves the bar alone.
void WordReportSteps::setBusy(bool busy)
{
    if (m_label)
        m_label->setVisible(busy);
    if (!busy && m_engine.progressBar())
        m_engine.progressBar()->setValue(m_engine.progressBar()->minimum());
}

bool WordReportSteps::view(const QString &path, WordViewer viewer)
{
    switch (viewer) {
    case WordViewer::Open:
        return m_engine.OpenWordReport(path);
    case WordViewer::Preview:
        return m_engine.PreviewWordReport(path);
    case WordViewer::Print:
        return m_engine.PrintWordReport(path);
    }
    return false;
}

bool WordReportSteps::run(qint32 documentId, const QString &printFormat, WordViewer viewer)
{
    m_outName = WordReportFiles::reportFileName(documentId);
    // A report built before is used as it stands, whatever became of its templates and letterhead.
    if (const QString existing = WordReportFiles::existingReport(documentId); !existing.isEmpty()) {
        setBusy(true);
        const bool shown = view(existing, viewer);
        setBusy(false);
        return shown;
    }
    LoginState &s = loginState();
    clearMergeValues(s);
    // Stays empty when the read works but the document is gone, which keeps that case apart from a
    // failed read: the failure is told, the missing document ends in silence.
    std::optional<WordReportHeader> header;
    QStringList templates;
    const Result<> read = withData(
        [&](QSqlDatabase db) -> Result<> {
            WordReportStore store(db);
            const Result<std::optional<WordReportHeader>> found = store.header(documentId);
            if (!found)
                return found.outcome();
            header = found.value();
            if (!header)
                return {};
            const Result<QStringList> names = store.templates(header->testId);
            if (!names)
                return names.outcome();
            templates = names.value();
            return {};
        },
        AfterData::LeaveOpen);
    if (!read) {
        message(read.message());
        return false;
    }
    // The order matters: the header is only dereferenced once it is known to exist, and
    // setMergeValues has already told its own failure.
    if (!header || !setMergeValues(s, *header))
        return false;

    if (templates.isEmpty()) {
        // A caller may have set a wait cursor; one level of it is taken off so that the user meets
        // the message with the normal pointer.
        QApplication::restoreOverrideCursor();
        message(QStringLiteral("No Format are attached"));
        return false;
    }
    if (templates.size() == 1) {
        s.gWordFormat = templates.first();
    } else {
        QApplication::restoreOverrideCursor();
        frmWordList chooser(QApplication::activeWindow());
        chooser.FillDoc(templates);
        showModal(&chooser);
    }
    // clearMergeValues emptied the field and setMergeValues does not touch it, so it is still
    // empty here if the chooser closed without a choice.
    if (s.gWordFormat.isEmpty())
        return false;
    if (WordReportFiles::letterhead(printFormat).isEmpty()) {
        message(QStringLiteral("Template file does not found"));
        return false;
    }
    if (WordReportFiles::templateFile(s.gWordFormat).isEmpty()) {
        message(QStringLiteral("Data file does not found"));
        return false;
    }
    setBusy(true);
    // Looked up a second time: a report that has appeared since the first check, for instance
    // while the chooser was open, is shown and not built again.
    QString report = WordReportFiles::existingReport(documentId);
    // A failed build has said why; there is no report to show.
    if (report.isEmpty() && m_engine.BuildWordReport(m_outName, printFormat))
        report = WordReportFiles::newReportPath(documentId);
    // The viewer runs only with a path in hand, and its answer becomes the result of the whole
    // run.
    const bool shown = !report.isEmpty() && view(report, viewer);
    setBusy(false);
    return shown;
}

// Unlike run(), this loads the merge values before it looks for the file, so they describe this
// document while the viewer works. A failed read is told; a missing document or report just gives
// false.
bool WordReportSteps::showExisting(qint32 documentId, WordViewer viewer)
{
    m_outName = WordReportFiles::reportFileName(documentId);
    LoginState &s = loginState();
    clearMergeValues(s);
    const Result<std::optional<WordReportHeader>> read = withData(
        [&](QSqlDatabase db) { return WordReportStore(db).header(documentId); }, AfterData::LeaveOpen);
    if (!read) {
        message(read.message());
        return false;
    }
    if (!read.value() || !setMergeValues(s, *read.value()))
        return false;
    const QString existing = WordReportFiles::existingReport(documentId);
    return !existing.isEmpty() && view(existing, viewer);
}

} // namespace orvane
