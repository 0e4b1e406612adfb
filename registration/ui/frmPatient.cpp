// The registration screen's commands and keys.
#include "frmPatient.h"

#include "ChildWindows.h"
#include "frmPatientLIst.h"

#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/PatientPrinting.h"
#include "core/ui/Seams.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace orvane {

namespace {

// Runs the patient registration screen around a shared panel: the panel checks, stores and clears
// the entry, while this code adds the buttons, function keys, printing and the closing question.
// Save closes the screen after storing, whereas Save & New keeps it open for the next patient. The
// function keys go through Save & New first and print from the id it leaves in gLastPatientId,
// because the controls are empty by then. The saved flag lets a stored entry close without the
// question.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(true); // Enter presses the button that has the focus
    return b;
}

// Does nothing when there is no patient list instance to refresh.
void reloadPatientList()
{
    if (frmPatientLIst *list = frmPatientLIst::instance())
        list->LoadPatientlist(QString(), QString());
}

// Sees the function keys before the control that has the focus, as the screen's own keys.
class FunctionKeys : public QObject
{
public:
    explicit FunctionKeys(frmPatient *screen) : QObject(screen), m_screen(screen) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_F7 && key != Qt::Key_F8 && key != Qt::Key_F9)
            return false;
        // The filter sits on the application, so it sees events for objects that are not widgets
        // and for other windows. isAncestorOf holds only within one window, so a dialog opened
        // over the screen keeps its own function keys.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || (widget != m_screen && !m_screen->isAncestorOf(widget)))
            return false;
        m_screen->functionKey(key);
        // The key is consumed whether or not the save went through, so the focused control never
        // handles it.
        return true;
    }

private:
    frmPatient *m_screen;
};

} // namespace

// Gives 1 to 99, or 0 for an answer that should print nothing. " 2.5 x" reads as 2.5 and gives 2,
// "3.5" gives 4, and "1.2.3" stops at the second point and gives 1. "-1", "." and an empty answer
// hold no readable number and give 0.
int labelCopies(const QString &answer)
{
    // The number the answer begins with, "." the point; anything else gives none.
    int end = 0;
    while (end < answer.size() && answer.at(end) == QLatin1Char(' '))
        ++end;
    const int start = end;
    bool point = false;
    while (end < answer.size() &&
           (answer.at(end).isDigit() || (!point && answer.at(end) == QLatin1Char('.')))) {
        point = point || answer.at(end) == QLatin1Char('.');
        ++end;
    }
    bool ok = false;
    const double value = answer.mid(start, end - start).toDouble(&ok);
    if (!ok)
        return 0;
    const double copies = std::nearbyint(value); // halves to the even number
    // The range is tested after rounding: "0.6" becomes 1 and passes, while "0.5" becomes 0 and
    // "99.5" becomes 100, and both give 0.
    return copies >= 1 && copies <= 99 ? int(copies) : 0;
}

frmPatient::frmPatient(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPatient"));
    setWindowTitle(QStringLiteral("Patient Entry Register"));

    Label1 = new QLabel(QStringLiteral("Patient Entry Register"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setHeadingFont(Label1, 1.3);
    Label1->setAlignment(Qt::AlignCenter);

    panel = new RegistrationPanel(this);

    cmdSave = makeButton(this, "cmdSave", QStringLiteral("&Save"));
    cmdSaveNew = makeButton(this, "cmdSaveNew", QStringLiteral("Save && &New"));
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdBarcode = makeButton(this, "cmdBarcode", QStringLiteral("&Barcode"));
    Label3 = new QLabel(QStringLiteral("Press F7 for SAVE & NEW and Print Barcodes"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label5 = new QLabel(QStringLiteral("Press F8 for SAVE & NEW and Print patient slip"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6 = new QLabel(QStringLiteral("Press F9 for Save & New and Print patient slip And Barcodes"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    for (QLabel *hint : {Label3, Label5, Label6})
        hint->setTextFormat(Qt::PlainText); // the captions' "&&" show as one "&"

    auto *hints = new QVBoxLayout;
    hints->setSpacing(0);
    hints->addWidget(Label3);
    hints->addWidget(Label5);
    hints->addWidget(Label6);
    auto *commands = new QHBoxLayout;
    commands->addLayout(hints, 1);
    for (QPushButton *b : {cmdSave, cmdSaveNew, cmdCancel, cmdBarcode})
        commands->addWidget(b);
    auto *page = new QVBoxLayout(this);
    page->addWidget(Label1);
    page->addWidget(panel, 1);
    page->addLayout(commands);

    setTabOrder(panel->txtRemarks, cmdSave);
    setTabOrder(cmdSave, cmdSaveNew);
    setTabOrder(cmdSaveNew, cmdCancel);
    setTabOrder(cmdCancel, cmdBarcode);

    connect(cmdSave, &QPushButton::clicked, this, &frmPatient::cmdSave_Click);
    connect(cmdSaveNew, &QPushButton::clicked, this, [this] { cmdSaveNew_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmPatient::cmdCancel_Click);
    connect(cmdBarcode, &QPushButton::clicked, this, &frmPatient::cmdBarcode_Click);

    // Owned by the screen, so the filter is destroyed with it and m_screen never outlives its
    // target.
    QCoreApplication::instance()->installEventFilter(new FunctionKeys(this));
    installHelp(this, 1011);
}

// Returns whether the lists loaded; the name box gets the focus either way.
bool frmPatient::load()
{
    const bool loaded = panel->loadLists().ok();
    panel->txtPatientName->setFocus();
    return loaded;
}

void frmPatient::cmdSave_Click()
{
    if (!panel->checksPass(true))
        return;
    if (!panel->SavePatient())
        return; // the screen stays as it was
    // Must be set before closing: the controls still hold the entry, and closeEvent would
    // otherwise ask about a patient already stored.
    m_saved = true;
    reloadPatientList();
    closeScreen(this);
}

// Leaves m_saved alone because the screen stays open, and the next patient's entry still needs the
// closing question.
bool frmPatient::cmdSaveNew_Click()
{
    return panel->saveAndStartNew();
}

void frmPatient::cmdCancel_Click()
{
    if (!closeScreen(this))
        return;
    // Patients stored through Save & New have not refreshed the list yet, so it is reloaded here
    // once the screen has closed.
    QCoreApplication::processEvents();
    reloadPatientList();
}

// Takes the label's data from the controls as they stand, without saving or checking them.
void frmPatient::cmdBarcode_Click()
{
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("InputBox"));
    ask.setWindowTitle(QStringLiteral("Orvane"));
    ask.setLabelText(QStringLiteral("Please Enter the No Of Copies..."));
    ask.setTextValue(QStringLiteral("1"));
    if (showModal(&ask) != QDialog::Accepted)
        return;
    const int copies = labelCopies(ask.textValue());
    if (copies < 1)
        return;
    PrintPatientLabel(panel->txtLabno->text(), panel->dtpDate->date(), panel->txtPatientName->text(),
                      qint16(copies), false, this);
}

// Prints only after a completed Save & New; a failed check or save ends here with the entry still
// in the controls.
void frmPatient::functionKey(int key)
{
    if (!cmdSaveNew_Click())
        return;
    // The save resets this id before storing, so a value below 1 means there is no new patient to
    // print for.
    const qint32 saved = gLastPatientId;
    if (saved < 1)
        return;
    if (key == Qt::Key_F7) {
        PrintBarcodeLabels(saved, false, this);
    } else if (key == Qt::Key_F8) {
        PrintInvoice(saved, false, this);
    } else if (key == Qt::Key_F9) {
        PrintInvoice(saved, false, this);
        PrintBarcodeLabels(saved, false, this);
    }
}

// Escape gets here only when the focused control has not used it, and then acts as Cancel, closing
// question included.
void frmPatient::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancel_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmPatient::closeEvent(QCloseEvent *event)
{
    // A loaded registration already has a name, so isBegun would ask on every close in edit mode;
    // there only a difference from the loaded state counts. In add mode a name alone is enough to
    // ask.
    const bool entered = panel->AddEditFlag() == EditMode::Edit ? panel->hasChanges() : panel->isBegun();
    if (!m_saved && entered &&
        showMessage(
            QStringLiteral("The patient details are not saved. Do you want to close without saving ?"),
            QMessageBox::Yes | QMessageBox::No, MessageIcon::Question) != QMessageBox::Yes) {
        // Every answer but Yes keeps the screen open with its entry.
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace orvane
