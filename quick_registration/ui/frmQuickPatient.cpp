// The quick registration window's tabs, commands and keys.
#include "frmQuickPatient.h"

#include "QuickPathologyPage.h"
#include "masters/ui/ResultGrid.h"
#include "registration/ui/ChildWindows.h"
#include "registration/ui/PatientTree.h"
#include "registration/ui/RegistrationPanel.h"
#include "registration/ui/frmPatientLIst.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/NumberSeries.h"
#include "core/ui/Help.h"
#include "core/ui/MenuRights.h"
#include "core/ui/PatientPrinting.h"
#include "core/ui/Seams.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Runs the quick registration window: one tab takes a patient's registration, the other holds the
// pathology and radiology result pages. Tab changes drive much of the work, since their handlers
// ask about unsaved input, clear what is left behind, fetch the next lab number and fill the
// patient tree. Code that must switch tabs without those effects blocks their signals first.
// Closing the window asks the same question about typed results as leaving the result tab. A
// radiology page factory registered before the window is made can replace the placeholder page.
frmQuickPatient::RadiologyPageFactory &radiologyFactory()
{
    static frmQuickPatient::RadiologyPageFactory factory = nullptr;
    return factory;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &tip)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // With autoDefault on, Enter presses the focused button as Space does, also outside a dialog.
    b->setAutoDefault(true);
    return b;
}

// A flask, as the registration tab's picture.
QPixmap flaskPicture()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 90), 2));
    QPolygonF flask{{26, 6}, {38, 6}, {38, 24}, {54, 56}, {10, 56}, {26, 24}};
    p.setBrush(QColor(230, 240, 255));
    p.drawPolygon(flask);
    p.setBrush(QColor(80, 160, 220));
    // The liquid starts at y 40, halfway down the slope from 24 to 56, where the flask's sides
    // stand at x 18 and 46; 19 and 45 keep it just inside the outline.
    p.drawPolygon(QPolygonF{{19, 40}, {45, 40}, {54, 56}, {10, 56}});
    return pixmap;
}

// Sees F8 before the control that has the focus, as the window's own key.
class WindowKeys : public QObject
{
public:
    explicit WindowKeys(frmQuickPatient *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F8)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // The filter sits on the application and so sees the keys of other windows too.
        // isAncestorOf holds only within one window, which leaves F8 in a message box or another
        // quick window alone.
        if (!widget || (widget != m_window && !m_window->isAncestorOf(widget)))
            return false;
        m_window->functionKey(Qt::Key_F8);
        // Eating the event keeps the focused control from handling F8 as well.
        return true;
    }

private:
    frmQuickPatient *m_window;
};

} // namespace

void frmQuickPatient::registerRadiologyPage(RadiologyPageFactory factory)
{
    radiologyFactory() = factory;
}

frmQuickPatient::frmQuickPatient(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQuickPatient"));
    setWindowTitle(QStringLiteral("Patient Entry Register"));

    QuickPatientTab = new QTabWidget(this);
    QuickPatientTab->setObjectName(QStringLiteral("QuickPatientTab"));

    // The registration tab: the registration controls with the window's own additions.
    auto *registration = new QWidget;
    panel = new RegistrationPanel(registration);
    panel->setNewDoctorHint(QStringLiteral("F5 Add New Doctor"));
    panel->setRemarksCaption(QStringLiteral("Enter Patient Remarks"));
    // The tick sits beside the amounts it changes, so that nobody stores a full payment unawares.
    CheckAmtPaid = new QCheckBox(QStringLiteral("Bill Amount as paid Amt"));
    CheckAmtPaid->setObjectName(QStringLiteral("CheckAmtPaid"));
    CheckAmtPaid->setChecked(true);
    panel->addPaymentOption(CheckAmtPaid);
    // Passed by hand because the tick was set before its signal is connected; from here on the
    // signal keeps the panel in step.
    panel->setPaidFollowsBill(true);
    connect(CheckAmtPaid, &QCheckBox::toggled, panel, &RegistrationPanel::setPaidFollowsBill);
    setTabOrder(panel->txtAmountPaid, CheckAmtPaid);
    setTabOrder(CheckAmtPaid, panel->txtRemarks);

    lblF8 = new QLabel(QStringLiteral("Press F8 to Save & Print"), registration);
    lblF8->setObjectName(QStringLiteral("lblF8"));
    lblF8->setTextFormat(Qt::PlainText);
    Picture1 = new QLabel(registration);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(flaskPicture());
    cmdSave = makeButton(registration, "cmdSave", QStringLiteral("&Go to Result Entry"),
                         QStringLiteral("Click here to Save patient entry and open test detail form."));
    // The doubled ampersand shows as one, and the single one makes N the shortcut: the button
    // reads "Save & New".
    cmdSaveNew =
        makeButton(registration, "cmdSaveNew", QStringLiteral("Save && &New"),
                   QStringLiteral("Click here to Save patient entry and  allow to enter new entry."));
    cmdCancel = makeButton(registration, "cmdCancel", QStringLiteral("Go to Pa&tient List"),
                           QStringLiteral("Click here to Quit."));
    auto *commands = new QHBoxLayout;
    commands->addWidget(Picture1);
    commands->addWidget(lblF8, 1);
    for (QPushButton *b : {cmdSave, cmdSaveNew, cmdCancel})
        commands->addWidget(b);
    auto *registrationLayout = new QVBoxLayout(registration);
    registrationLayout->addWidget(panel, 1);
    registrationLayout->addLayout(commands);
    setTabOrder(panel->txtRemarks, cmdSave);
    setTabOrder(cmdSave, cmdSaveNew);
    setTabOrder(cmdSaveNew, cmdCancel);
    QuickPatientTab->addTab(registration, QStringLiteral("&Quick Patient Registration"));

    // The result-entry tab.
    ResultEntryTab = new QTabWidget;
    ResultEntryTab->setObjectName(QStringLiteral("ResultEntryTab"));
    pathology = new QuickPathologyPage;
    // However the window is reached, results are entered here only by whom the menu lets do so.
    pathology->setResultEntryAllowed(mayUseMenuItems(PathologyResultItems, this));
    ResultEntryTab->addTab(pathology, QStringLiteral("Pathalogy"));
    // Holds the radiology tab's place until setRadiologyPage swaps it. The tabs must be added in
    // the order of the page constants, which are used as indexes.
    FrameRadiology = new QWidget;
    FrameRadiology->setObjectName(QStringLiteral("FrameRadiology"));
    auto *placeholder = new QVBoxLayout(FrameRadiology);
    placeholder->addWidget(
        new QLabel(QStringLiteral("Radiology reports are not available yet in this version.")), 0,
        Qt::AlignCenter);
    ResultEntryTab->addTab(FrameRadiology, QStringLiteral("Radiology"));
    QuickPatientTab->addTab(ResultEntryTab, QStringLiteral("&Result Entry"));

    auto *page = new QVBoxLayout(this);
    page->addWidget(QuickPatientTab);

    connect(cmdSave, &QPushButton::clicked, this, &frmQuickPatient::cmdSave_Click);
    connect(cmdSaveNew, &QPushButton::clicked, this, [this] { cmdSaveNew_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmQuickPatient::cmdCancel_Click);
    connect(pathology->LaVolpeButton2, &QPushButton::clicked, this, &frmQuickPatient::LaVolpeButton2_Click);
    pathology->setLeaveCheck([this] { return mayLeaveResults(); });
    connect(pathology, &QuickPathologyPage::resultEntryPageWanted, this,
            [this] { QuickPatientTab->setCurrentIndex(ResultEntryPage); });
    // Connected only after the tabs are added, since adding the first page already changes the
    // current index and would run the handlers on a half-built window.
    connect(QuickPatientTab, &QTabWidget::currentChanged, this, &frmQuickPatient::QuickPatientTab_Click);
    connect(ResultEntryTab, &QTabWidget::currentChanged, this, &frmQuickPatient::ResultEntryTab_Click);

    // The window is the filter's parent, so the filter is destroyed with it and stops receiving
    // the application's events.
    QCoreApplication::instance()->installEventFilter(new WindowKeys(this));
    installHelp(this, 1000);

    if (RadiologyPageFactory factory = radiologyFactory())
        if (QWidget *made = factory(this))
            setRadiologyPage(made);
}

void frmQuickPatient::setRadiologyPage(QWidget *page)
{
    // The page already in place must not go further: it would be deleted below as the old one.
    if (!page || page == FrameRadiology)
        return;
    // Removing and inserting a tab can move the current index, which would otherwise fill the
    // pathology tree or announce the radiology page.
    const QSignalBlocker quiet(ResultEntryTab);
    const bool shown = ResultEntryTab->currentIndex() == RadiologyTab;
    QWidget *old = FrameRadiology;
    ResultEntryTab->removeTab(RadiologyTab);
    ResultEntryTab->insertTab(RadiologyTab, page, QStringLiteral("Radiology"));
    if (shown)
        ResultEntryTab->setCurrentIndex(RadiologyTab);
    FrameRadiology = page;
    // removeTab takes the page out of the tab widget without deleting it, so the old one is
    // deleted here.
    delete old;
}

QWidget *frmQuickPatient::open(QWidget *, const QVariant &)
{
    auto *window = new frmQuickPatient;
    window->load();
    window->startNewRegistration();
    return window;
}

// Goes on when the lists fail to load, so the window still opens on the registration tab; the
// caller learns of it from the result. The blocked signals keep the tab handler from asking
// questions or fetching a lab number.
bool frmQuickPatient::load()
{
    const bool loaded = panel->loadLists().ok();
    panel->hideHospitalDetails();
    const QSignalBlocker quiet(QuickPatientTab);
    QuickPatientTab->setCurrentIndex(RegistrationTab);
    return loaded;
}

void frmQuickPatient::startNewRegistration()
{
    panel->startNewRegistration();
    panel->txtPatientName->setFocus();
}

// On a failure the message is shown and the lab number already in the panel stays as it was.
void frmQuickPatient::putNextLabNumber()
{
    const Result<qint32> next =
        withData([&](QSqlDatabase db) { return NextLabNo(loginState().gLabNoSeries, Clock::today(), db); },
                 AfterData::LeaveOpen);
    if (!next) {
        showMessage(next.message(), QMessageBox::Ok, MessageIcon::Critical, {}, this);
        return;
    }
    panel->setLabNo(next.value());
}

void frmQuickPatient::cmdSave_Click()
{
    if (!panel->isComplete()) {
        // The tab change asks whether to go on without the registration.
        QuickPatientTab->setCurrentIndex(ResultEntryPage);
        return;
    }
    // A refused or failed save has been shown; the registration stays in the boxes for another
    // try rather than being cleared as if it had been stored.
    if (!panel->SavePatient())
        return;
    // Cleared before the tab changes, because the tab handler asks about a registration it finds
    // begun, and this one is already stored.
    panel->clearForNewRegistration();
    QuickPatientTab->setCurrentIndex(ResultEntryPage);
}

bool frmQuickPatient::cmdSaveNew_Click()
{
    return panel->saveAndStartNew();
}

void frmQuickPatient::closeAndReloadList()
{
    if (frmPatientLIst *list = frmPatientLIst::instance())
        list->LoadPatientlist(QString(), QString());
    closeScreen(this);
}

// Only a filled patient name brings the question. Yes saves and keeps the window open, whether or
// not the save succeeds; No closes without saving.
void frmQuickPatient::cmdCancel_Click()
{
    if (!panel->txtPatientName->text().isEmpty()) {
        if (showMessage(QStringLiteral("Do you want to Save Patient details"),
                        QMessageBox::Yes | QMessageBox::No, MessageIcon::None, {},
                        this) == QMessageBox::Yes) {
            cmdSaveNew_Click();
            return;
        }
        m_leaveUnsaved = true; // answered already: not asked a second time
    }
    closeAndReloadList();
    // closeEvent can still turn the close down over typed results, so the flag is taken back and a
    // later attempt asks about the registration again.
    m_leaveUnsaved = false;
}

void frmQuickPatient::LaVolpeButton2_Click()
{
    closeAndReloadList();
}

// Runs after the index has changed, so refusing a change means switching back. Entering the result
// tab settles an unfinished registration first, then fills the tree; returning to registration
// settles typed results first, then empties the result page.
void frmQuickPatient::QuickPatientTab_Click()
{
    if (QuickPatientTab->currentIndex() == ResultEntryPage) {
        if (panel->isBegun()) {
            if (showMessage(QStringLiteral(" Do you want to Proceed without entering Patient details"),
                            QMessageBox::Yes | QMessageBox::No, MessageIcon::None, {},
                            this) != QMessageBox::Yes) {
                // Runs this handler again for the registration tab; the registration stays.
                QuickPatientTab->setCurrentIndex(RegistrationTab);
                return;
            }
            panel->ClearForm();
            putNextLabNumber();
        } else {
            panel->txtPatientName->clear();
        }
        {
            // Reached through this tab, the page is always filled in name order.
            const QSignalBlocker quiet(ResultEntryTab);
            ResultEntryTab->setCurrentIndex(PathologyTab);
        }
        pathology->hidePatientLabels();
        pathology->FillPathologyTree();
        pathology->tvwDocument->setFocus();
        return;
    }
    if (!mayLeaveResults()) {
        // Back to the values as they were typed; the page is not filled again.
        const QSignalBlocker quiet(QuickPatientTab);
        QuickPatientTab->setCurrentIndex(ResultEntryPage);
        pathology->grdFields->setFocus();
        return;
    }
    pathology->tvwDocument->clear();
    // The grid goes with the tree: the next patient's registration never meets the last
    // patient's values.
    pathology->clearPatient();
    putNextLabNumber();
    if (panel->txtPatientName->isVisible())
        panel->txtPatientName->setFocus();
}

// True means the caller may go on. Yes depends on the save succeeding, No gives the values up, and
// Cancel stays. Nothing is cleared here; on a tab change the handler does that afterwards.
bool frmQuickPatient::mayLeaveResults()
{
    if (!pathology->hasUnsavedValues())
        return true;
    const QMessageBox::StandardButton answer = showMessage(
        QStringLiteral("The result values are not saved. Do you want to save them ?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, MessageIcon::Question, {}, this);
    if (answer == QMessageBox::Yes)
        return pathology->SavePathologyValues(); // a failure has been shown; the values stay
    return answer == QMessageBox::No;
}

void frmQuickPatient::ResultEntryTab_Click()
{
    if (ResultEntryTab->currentIndex() == RadiologyTab) {
        // The window fills nothing itself for radiology; the signal leaves that to whoever is
        // connected.
        emit radiologyPageSelected();
        return;
    }
    pathology->hidePatientLabels();
    if (pathology->chkSort->isChecked())
        pathology->FillPathologyTree(true);
    else
        pathology->FillPathologyTree();
}

void frmQuickPatient::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Goes through closeEvent, so Escape brings the same questions as closing the window any
        // other way.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmQuickPatient::closeEvent(QCloseEvent *event)
{
    // Typed results are asked about whichever way the window goes, as on the tab change.
    if (!mayLeaveResults()) {
        event->ignore();
        return;
    }
    // m_leaveUnsaved skips only this question, which cmdCancel_Click has already asked; the one
    // about typed results above is still put. Ignoring the event keeps the window open with its
    // input.
    if (!m_leaveUnsaved && panel->isBegun() &&
        showMessage(
            QStringLiteral("The patient details are not saved. Do you want to close without saving ?"),
            QMessageBox::Yes | QMessageBox::No, MessageIcon::Question) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    event->accept();
}

void frmQuickPatient::functionKey(int key)
{
    if (key != Qt::Key_F8)
        return;
    // A save that did not succeed ends here, so no invoice is printed for a registration that was
    // not stored.
    if (!cmdSaveNew_Click())
        return;
    if (gLastPatientId > 0)
        PrintInvoice(gLastPatientId, false, this);
}

} // namespace orvane
