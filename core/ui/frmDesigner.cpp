// The report designer window.
#include "frmDesigner.h"

#include "Help.h"
#include "Seams.h"

#include "core/LoginState.h"
#include "platform/report/ReportLayoutReader.h"
#include "platform/report/ReportSampleData.h"
#include "platform/report/ui/ReportPreview.h"
#include "platform/report_designer/ReportDesigner.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Runs the report designer window, in which one editor holds the layout and m_preview holds a
// separate copy bound to sample rows. New and Open first clear unsaved work through mayLeave, then
// reset the editor and call DisplayReport, which copies the layout across and lays the preview out
// again. Edits made on the Design tab reach the preview only when the user leaves that tab. Both
// save paths return whether the file was written, and mayLeave relies on that answer before it
// lets work go.
const QString ErrorSource = QStringLiteral("Report Designer");

// The number an error is shown with: the engine's kind of failure.
int errorNumber(const ReportError &e)
{
    return int(e.kind());
}

} // namespace

frmDesigner::frmDesigner(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDesigner"));
    auto *layout = new QVBoxLayout(this);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto *buttons = new QHBoxLayout(Picture1);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto button = [this, buttons](const char *name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, Picture1);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    cmdNew = button("cmdNew", QStringLiteral("&New Report"),
                    QStringLiteral("Click here to To design new report."));
    cmdOpen = button("cmdOpen", QStringLiteral("&Open Report"),
                     QStringLiteral("Click here to Open the existing reports."));
    cmdSave = button("cmdSave", QStringLiteral("&Save"), QStringLiteral("Click here to Save the report."));
    cmdSaveAs = button("cmdSaveAs", QStringLiteral("Save &As"),
                       QStringLiteral("Click here to Save the report under another name."));
    buttons->addStretch(1);
    cmdExit = button("cmdExit", QStringLiteral("E&xit"), QStringLiteral("Click here to Quit"));
    layout->addWidget(Picture1);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    CRDesignerCtrl1 = new ReportDesigner(SSTab1);
    CRDesignerCtrl1->setObjectName(QStringLiteral("CRDesignerCtrl1"));
    CRViewer1 = new ReportPreview(SSTab1);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    SSTab1->addTab(CRDesignerCtrl1, QStringLiteral("Design"));
    SSTab1->addTab(CRViewer1, QStringLiteral("Preview"));
    layout->addWidget(SSTab1, 1);
    SSTab1->setCurrentIndex(0);

    CRDesignerCtrl1->editor()->setFolder(loginState().gReportLocation);
    // An empty string tells the designer that no picture was chosen; a cancelled dialog and an
    // empty selection both end that way.
    CRDesignerCtrl1->setImageChooser([this] {
        QFileDialog dialog(this, QStringLiteral("Picture"), CRDesignerCtrl1->editor()->folder(),
                           QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp)"));
        dialog.setObjectName(QStringLiteral("CommonDialog1"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    });

    connect(cmdNew, &QPushButton::clicked, this, &frmDesigner::cmdNew_Click);
    connect(cmdOpen, &QPushButton::clicked, this, &frmDesigner::cmdOpen_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmDesigner::cmdSave_Click);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmDesigner::cmdSaveAs_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmDesigner::cmdExit_Click);
    // Connected only after both tabs exist: adding the first tab to an empty QTabWidget emits
    // currentChanged, and with m_reportFile still empty that would show "Please Select Report"
    // while the window is being built. The signal carries only the new index, so m_shownTab
    // remembers the one before it.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        const int previous = m_shownTab;
        m_shownTab = index;
        SSTab1_Click(previous);
    });
    connect(CRDesignerCtrl1, &ReportDesigner::refused, this, [this](const QString &message) {
        showMessage(message, QMessageBox::Ok, MessageIcon::Exclamation, {}, this);
    });
    // The undo stack can become clean or dirty without any button here, for instance when the last
    // edit is undone, and the asterisk in the title has to follow.
    connect(CRDesignerCtrl1->editor()->undoStack(), &QUndoStack::cleanChanged, this,
            &frmDesigner::updateCaption);
    installHelp(this, 1043);
    updateCaption();
    resize(1200, 760);
}

// Members are destroyed before the QWidget base deletes its children, so without this m_preview
// would be gone while CRViewer1 still pointed at it.
frmDesigner::~frmDesigner()
{
    // The preview shows our report: let it go first.
    CRViewer1->setReport(nullptr);
}

// The name comes from the editor, not from m_reportFile, which keeps the earlier path after New. A
// changed daily.rpt gives "Report Designer - daily.rpt*"; a layout without a file and without
// changes gives just "Report Designer".
void frmDesigner::updateCaption()
{
    QString caption = QStringLiteral("Report Designer");
    const QString file = CRDesignerCtrl1->editor()->fileName();
    if (!file.isEmpty())
        caption += QStringLiteral(" - ") + QFileInfo(file).fileName();
    if (CRDesignerCtrl1->editor()->isModified())
        caption += u'*';
    setWindowTitle(caption);
}

// The source becomes the title of the box; number 3 with the text "Bad file" reads "Error # 3 Bad
// file".
void frmDesigner::showError(int number, const QString &description, const QString &source)
{
    showMessage(QStringLiteral("Error # ") + QString::number(number) + u' ' + description, QMessageBox::Ok,
                MessageIcon::Critical, source, this);
}

void frmDesigner::refreshPreview()
{
    const ReportLayoutEditor *editor = CRDesignerCtrl1->editor();
    // The viewer lets go of m_preview before its layout is replaced, so that it never shows a
    // report that is half changed. If the sample rows then fail to bind, the viewer stays without
    // a report.
    CRViewer1->setReport(nullptr);
    m_preview.setLayout(editor->layout(), editor->fileName());
    ReportError e = ReportSampleData::bind(m_preview);
    // e keeps the first failure: the viewer gets the report only when binding worked, and one
    // check below reports either error.
    if (e.ok())
        e = CRViewer1->setReport(&m_preview);
    if (!e.ok()) {
        showError(errorNumber(e), e.message(), ErrorSource);
        return;
    }
    CRViewer1->fitWidth();
}

void frmDesigner::DisplayReport()
{
    // The designer follows its editor by itself; the preview is laid out again here.
    refreshPreview();
    updateCaption();
}

// True means the caller may discard the layout: nothing has changed, the user said No, or Yes led
// to a completed save. A failed save or a cancelled Save As counts as a refusal, so New, Open and
// closing all stop and the edits stay in the editor.
bool frmDesigner::mayLeave()
{
    if (!CRDesignerCtrl1->editor()->isModified())
        return true;
    const QMessageBox::StandardButton answer = showMessage(
        QStringLiteral("The report has changed. Do you want to save the changes ?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, MessageIcon::Question, {}, this);
    if (answer == QMessageBox::Yes)
        return cmdSave_Click();
    return answer == QMessageBox::No;
}

// Returns an empty string when nothing was chosen. Saving a report that has a file starts in that
// file's own folder, which may lie outside the report folder; everything else starts in
// gReportLocation.
QString frmDesigner::chooseFile(bool save)
{
    QString folder = loginState().gReportLocation;
    if (save && !CRDesignerCtrl1->editor()->fileName().isEmpty())
        folder = QFileInfo(CRDesignerCtrl1->editor()->fileName()).absolutePath();
    QFileDialog dialog(this, save ? QStringLiteral("Save Report") : QStringLiteral("Open Report"), folder,
                       QStringLiteral("Reports (*.rpt)"));
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name typed without an extension gets one: "daily" becomes "daily.rpt", which the *.rpt
        // filter then lists.
        dialog.setDefaultSuffix(QStringLiteral("rpt"));
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void frmDesigner::cmdNew_Click()
{
    if (!mayLeave())
        return;
    CRDesignerCtrl1->editor()->reset(ReportLayoutEditor::newLayout(), {});
    // A new layout has no file whose folder could be used, so the editor is pointed at the report
    // folder.
    CRDesignerCtrl1->editor()->setFolder(loginState().gReportLocation);
    // The report file stays what the last Open set.
    DisplayReport();
}

void frmDesigner::cmdOpen_Click()
{
    if (!mayLeave())
        return;
    // A cancelled dialog keeps the report shown as it is.
    const QString path = chooseFile(false);
    if (path.isEmpty())
        return;
    // Read into a local layout first: if the file cannot be read, the editor, m_reportFile and the
    // preview still belong to the previous report.
    ReportLayout layout;
    if (ReportError e = ReportLayoutReader::readFile(path, &layout); !e.ok()) {
        showError(errorNumber(e), e.message(), ErrorSource);
        return;
    }
    m_reportFile = path;
    // The layout is moved into the editor and must not be used after this line.
    CRDesignerCtrl1->editor()->reset(std::move(layout), path);
    DisplayReport();
}

// A layout without a file goes through Save As, so the result is true only once a file has really
// been written.
bool frmDesigner::cmdSave_Click()
{
    const QString path = CRDesignerCtrl1->editor()->fileName();
    if (path.isEmpty())
        return cmdSaveAs_Click();
    if (ReportError e = CRDesignerCtrl1->editor()->save(path); !e.ok()) {
        showError(errorNumber(e), e.message(), ErrorSource);
        return false;
    }
    // Once saved, a report started with New also passes the test in SSTab1_Click.
    m_reportFile = path;
    updateCaption();
    return true;
}

bool frmDesigner::cmdSaveAs_Click()
{
    const QString path = chooseFile(true);
    if (path.isEmpty())
        return false;
    if (ReportError e = CRDesignerCtrl1->editor()->save(path); !e.ok()) {
        showError(errorNumber(e), e.message(), ErrorSource);
        return false;
    }
    m_reportFile = path;
    // Saving an unchanged layout under another name leaves the undo stack clean, so cleanChanged
    // stays silent and the title has to be refreshed here.
    updateCaption();
    return true;
}

void frmDesigner::cmdExit_Click()
{
    // The question about unsaved changes is left to closeEvent, so it is asked once, whether the
    // user takes this button or the window's own close button.
    close();
}

void frmDesigner::closeEvent(QCloseEvent *event)
{
    if (!mayLeave()) {
        event->ignore();
        return;
    }
    event->accept();
}

// From Design to Preview, previousTab is 0 and the current index 1, so the preview is rebuilt and
// then fitted. On the way back previousTab is 1 and the index 0, and neither step runs. The first
// test looks at the file last opened or saved, not at whether the editor holds a layout.
void frmDesigner::SSTab1_Click(int previousTab)
{
    if (m_reportFile.isEmpty()) {
        showMessage(QStringLiteral("Please Select Report"), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Coming from the design the preview shows the changes; the sample rows stay as they were.
    if (previousTab == 0)
        refreshPreview();
    // The page fits the width the tab has now that it shows.
    if (SSTab1->currentIndex() == 1 && m_preview.isOpen())
        CRViewer1->fitWidth();
}

} // namespace orvane
