// The radiology test editor window.
#include "frmTestConfigure.h"

#include "FormattingPad.h"
#include "SpellCheckInPlace.h"
#include "WordDocumentIcon.h"
#include "masters/CatalogueNumbers.h"
#include "masters/PartyRecords.h"
#include "masters/RadiologyTestStore.h"
#include "masters/TemplateAttachRules.h"

#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"
#include "platform/word/LibreOfficeRunner.h"
#include "platform/word/WordFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Edits a radiology test on two pages, its master data and its attached Word templates with a
// formatting pad. prepareAdd empties the window for a new test and loadRecord fills it from the
// store; on Done, checkInput looks at the boxes and writeRecord gathers them into one
// RadiologyTest. A template goes from the file dialog through chooseFile into txtFileName and
// m_chosenPath, and cmdAdd_Click moves its name into lstFiles, which is itself the record of what
// is attached. The pages are addressed by index, 0 for the details and 1 for the format,
// throughout the class.
template <typename W> W *named(W *widget, const char *name, const QString &tip = {})
{
    widget->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        widget->setToolTip(tip);
    return widget;
}

// autoDefault is off so that Enter in a line edit does not press Browse, Add or Remove.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &tip = {})
{
    auto *b = named(new QPushButton(caption, parent), name, tip);
    b->setAutoDefault(false);
    return b;
}

// Browse starts here, Add checks against it and a double click opens from it. The three must
// agree, because the list keeps bare file names without a folder.
QString templateFolder()
{
    return word::WordFiles::folder(programFolder(), QStringLiteral("WORD TEMPLATE"));
}

QString number(double value)
{
    return CatalogueNumbers::generalText(value);
}

} // namespace

frmTestConfigure::frmTestConfigure(QWidget *parent)
    : MasterEdit(QStringLiteral("frmTestConfigure"), QStringLiteral("Radiology Configure Test"), 1017, parent)
{
    lblTitle = named(new QLabel(QStringLiteral("Test Master X-Ray / Sonography"), this), "lblTitle");
    setHeadingFont(lblTitle, 1.4);
    SSTestDet = named(new QTabWidget(this), "SSTestDet");

    auto *details = new QWidget(SSTestDet);
    txtTestName = named(new QLineEdit(details), "txtTestName",
                        QStringLiteral("Enter the Name of the Test to be show on report"));
    txtReportHeading =
        named(new QLineEdit(details), "txtReportHeading", QStringLiteral("Enter the Name of the Report"));
    txtAlias = named(new QLineEdit(details), "txtAlias", QStringLiteral("Enter the alias name of the test."));
    txtRate = named(new QLineEdit(details), "txtRate", QStringLiteral("Enter the Rate of test."));
    cboTestType = named(new QComboBox(details), "cboTestType",
                        QStringLiteral("Select the type of test (eg. X-ray or Sonography)"));
    // Filled before the handler is connected: the first item added gets selected and emits
    // currentIndexChanged, while txtPrintFormat, which the handler reads, is created only further
    // down.
    cboTestType->addItems(RadiologyTestStore::typeNames());
    // A new test takes its type's letterhead, unless another one was typed into the box.
    connect(cboTestType, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A stored test keeps its own format, and index -1, as set by clearControls, stands for no
        // type.
        if (AddEditFlag != AddMode || index < 0)
            return;
        const QString shown = txtPrintFormat->text();
        // Only the two standard names are replaced. With FORMATXRAY in the box, picking
        // histopathology puts FORMATHISTO there and picking X-ray again brings FORMATXRAY back,
        // while a name typed by hand stays. The letter is found by position, so typeNames() and
        // typeLetters() must keep the same order.
        if (shown == newPrintFormat(QStringLiteral("X")) || shown == newPrintFormat(QStringLiteral("H")))
            txtPrintFormat->setText(newPrintFormat(RadiologyTestStore::typeLetters().mid(index, 1)));
    });
    txtPrintFormat = named(new QLineEdit(details), "txtPrintFormat",
                           QStringLiteral("Enter the name of the file in printable format."));
    txtTestCost = named(new QLineEdit(details), "txtTestCost", QStringLiteral("Enter the cost of test."));
    txtPercentage =
        named(new QLineEdit(details), "txtPercentage", QStringLiteral("Enter Commission in percentage."));
    txtLumsum =
        named(new QLineEdit(details), "txtLumsum", QStringLiteral("Enter Commission / Lumsum amount."));
    txtTestType = named(new QLineEdit(details), "txtTestType", QStringLiteral("Enter test type."));
    cboCategory = named(new QComboBox(details), "cboCategory", QStringLiteral("Select Category for test"));
    cboCategory->addItems({QStringLiteral("Regular"), QStringLiteral("Special"),
                           QStringLiteral("Microbiology"), QStringLiteral("Outside"),
                           QStringLiteral("Histo / Cyto")});
    chkSpecialTets = named(new QCheckBox(QStringLiteral("Special Test"), details), "chkSpecialTets");
    // A child of the window and not of the details page, since it sits below the tabs next to Done
    // and stays visible on both pages.
    chkActiveInactive =
        named(new QCheckBox(QStringLiteral("Active/ Inactive"), this), "chkActiveInactive",
              QStringLiteral("Select to make the entered test visible in patient entry form."));
    auto *form = new QGridLayout(details);
    // A label takes column c and its box column c + 1, so calls with c = 0 and c = 2 lay two pairs
    // side by side in four columns. The buddy lets a mnemonic in the label lead to the box.
    const auto row = [details, form](int r, int c, const QString &label, QWidget *box) {
        auto *l = new QLabel(label, details);
        l->setBuddy(box);
        form->addWidget(l, r, c);
        form->addWidget(box, r, c + 1);
    };
    row(0, 0, QStringLiteral("Test Short Name"), txtTestName);
    row(0, 2, QStringLiteral("Alias"), txtAlias);
    row(1, 0, QStringLiteral("Report Heading"), txtReportHeading);
    row(1, 2, QStringLiteral("Print Format"), txtPrintFormat);
    row(2, 0, QStringLiteral("Test Type"), cboTestType);
    row(2, 2, QStringLiteral("Rate"), txtRate);
    row(3, 0, QStringLiteral("Test Cost"), txtTestCost);
    row(3, 2, QStringLiteral("Percentage (%)"), txtPercentage);
    row(4, 0, QStringLiteral("Commission( Lumsum)"), txtLumsum);
    row(4, 2, QStringLiteral("Test Type"), txtTestType);
    row(5, 0, QStringLiteral("Test Category"), cboCategory);
    form->addWidget(chkSpecialTets, 5, 3);
    // The empty row 6 takes up the spare height, which keeps the rows above together at the top.
    form->setRowStretch(6, 1);

    auto *format = new QWidget(SSTestDet);
    fraTemplates =
        named(new QGroupBox(QStringLiteral("Attached MS Word Files as Templates"), format), "fraTemplates");
    // Filled by Browse only: the name attached is always that of a file chosen in the folder.
    txtFileName = named(new QLineEdit(fraTemplates), "txtFileName");
    txtFileName->setReadOnly(true);
    cmdOpenDialog = button(fraTemplates, "cmdOpenDialog", QStringLiteral("&Browse ..."));
    cmdAdd = button(fraTemplates, "cmdAdd", QStringLiteral("&Add"));
    cmdRemove = button(fraTemplates, "cmdRemove", QStringLiteral("&Remove"));
    lstFiles = named(new QTreeWidget(fraTemplates), "lstFiles");
    lstFiles->setColumnCount(2);
    lstFiles->setHeaderLabels({QStringLiteral("FileName"), QStringLiteral("FileId")});
    lstFiles->setRootIsDecorated(false);
    lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFiles->header()->resizeSection(0, 240);
    // Lets eventFilter see the Delete key pressed in the list.
    lstFiles->installEventFilter(this);
    auto *frame = new QGridLayout(fraTemplates);
    frame->addWidget(txtFileName, 0, 0);
    frame->addWidget(cmdOpenDialog, 0, 1);
    frame->addWidget(cmdAdd, 0, 2);
    frame->addWidget(cmdRemove, 0, 3);
    frame->addWidget(lstFiles, 1, 0, 1, 4);
    pad = new FormattingPad(format);
    txtFormat = pad->txtFormat;
    tbToolbar = pad->tbToolbar;
    // The pad asks through this callback whether its page is the one in front. Index 1 follows
    // from the order of the addTab calls below; changing that order means changing every place
    // that uses a page index.
    pad->active = [this] { return SSTestDet->currentIndex() == 1; };
    pad->spellCheck = [this] { spellCheckPad(); };
    auto *formatLayout = new QVBoxLayout(format);
    formatLayout->addWidget(fraTemplates);
    formatLayout->addWidget(pad, 1);

    SSTestDet->addTab(details, QStringLiteral("Test Details"));
    SSTestDet->addTab(format, QStringLiteral("Format"));
    SSTestDet->setCurrentIndex(1);

    cmdDone->setToolTip(QStringLiteral("Click here to Save the radiology test."));
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));
    auto *actions = new QHBoxLayout;
    actions->addWidget(chkActiveInactive);
    actions->addStretch();
    actions->addWidget(cmdDone);
    actions->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(SSTestDet, 1);
    layout->addLayout(actions);
    resize(860, 620);

    // Done tells its own refusals and outcome; the base's Done is not used.
    disconnect(cmdDone, &QPushButton::clicked, this, nullptr);
    // Must follow the disconnect, which drops every connection from this button's click to the
    // window and would take this one with it.
    connect(cmdDone, &QPushButton::clicked, this, &frmTestConfigure::cmdDone_Click);
    connect(cmdOpenDialog, &QPushButton::clicked, this, &frmTestConfigure::cmdOpenDialog_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmTestConfigure::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmTestConfigure::cmdRemove_Click);
    connect(lstFiles, &QTreeWidget::itemDoubleClicked, this, &frmTestConfigure::lstFiles_DblClick);
    // Comes last because it touches boxes from both pages, which must exist by now.
    clearControls();
}

void frmTestConfigure::clearControls()
{
    for (QLineEdit *box : {txtTestName, txtReportHeading, txtAlias, txtRate, txtPrintFormat, txtTestCost,
                           txtPercentage, txtLumsum, txtTestType, txtFileName})
        box->clear();
    // Filling the box had selected its first entry; -1 makes the user choose a type, and
    // checkInput refuses to go on without one.
    cboTestType->setCurrentIndex(-1);
    cboCategory->setCurrentIndex(-1);
    chkSpecialTets->setChecked(false);
    chkActiveInactive->setChecked(true);
    lstFiles->clear();
    // Goes together with txtFileName, cleared above: a path left behind would belong to no name
    // shown.
    m_chosenPath.clear();
}

// Every letter other than H gets the X-ray name. Sonography therefore shares it, and prepareAdd
// can ask for a format before a type has been chosen.
QString frmTestConfigure::newPrintFormat(const QString &typeLetter)
{
    return typeLetter == QLatin1String("H") ? QStringLiteral("FORMATHISTO") : QStringLiteral("FORMATXRAY");
}

void frmTestConfigure::prepareAdd()
{
    clearControls();
    AddEditFlag = AddMode;
    // Set after clearControls, which empties the box. As this is a standard name, the type handler
    // may still swap it once a type is picked.
    txtPrintFormat->setText(newPrintFormat(QString()));
    SSTestDet->setCurrentIndex(1);
}

// The item is appended to lstFiles, which owns it. Both columns show the name, but column 0 is the
// one that attachedTemplates and lstFiles_DblClick read back.
void frmTestConfigure::addTemplateItem(const QString &name)
{
    auto *item = new QTreeWidgetItem(lstFiles, {name, name});
    item->setIcon(0, wordDocumentIcon(this));
}

QStringList frmTestConfigure::attachedTemplates() const
{
    QStringList names;
    for (int i = 0; i < lstFiles->topLevelItemCount(); ++i)
        names << lstFiles->topLevelItem(i)->text(0);
    return names;
}

Result<> frmTestConfigure::loadRecord(QSqlDatabase db, qint32 key)
{
    // A failed read and a record that no longer exists are told apart, and both return before
    // clearControls, so the window keeps what it showed.
    const Result<std::optional<RadiologyTest>> read = RadiologyTestStore(db).fetch(key);
    if (!read)
        return read.outcome();
    if (!read.value())
        return Result<>::failed(vanishedRecordMessage());
    const RadiologyTest &t = *read.value();
    clearControls();
    txtTestName->setText(t.name);
    txtReportHeading->setText(t.reportHeading);
    txtAlias->setText(t.alias);
    txtRate->setText(number(t.rate));
    // The position of the letter in typeLetters() is the index in the box; an unknown letter gives
    // -1, which selects nothing.
    cboTestType->setCurrentIndex(int(RadiologyTestStore::typeLetters().indexOf(t.type.left(1))));
    // Only a type of exactly one letter counts. An empty one would be found at position 0 and pass
    // for the first type, and a longer one such as "XY" would pass by its first letter, so both
    // are reset to no selection.
    if (t.type.size() != 1)
        cboTestType->setCurrentIndex(-1);
    // Set after the type box, so that the stored format has the last word over anything the type
    // handler might put there.
    txtPrintFormat->setText(t.printFormat);
    txtTestCost->setText(number(t.testCost));
    txtPercentage->setText(number(t.percentage));
    txtLumsum->setText(number(t.lumsum));
    chkActiveInactive->setChecked(t.active);
    for (const QString &name : t.templates)
        addTemplateItem(name);
    SSTestDet->setCurrentIndex(0);
    return {};
}

// Stops at the first refusal, so the user gets one message at a time, with the box that should get
// the focus.
std::optional<MasterEdit::InputRefusal> frmTestConfigure::checkInput()
{
    if (lstFiles->topLevelItemCount() == 0) {
        // Brings up the page that holds txtFileName, since cmdDone_Click sets the focus there and
        // a box on a hidden page could not show it. The price checks below turn to page 0 for the
        // same reason.
        SSTestDet->setCurrentIndex(1);
        return InputRefusal{QStringLiteral("Enter atleast one Format Details"), MessageIcon::Critical,
                            txtFileName};
    }
    if (txtTestName->text().trimmed().isEmpty())
        return InputRefusal{QStringLiteral("Test name can not be left blank"), MessageIcon::Information,
                            txtTestName};
    if (cboTestType->currentIndex() < 0)
        return InputRefusal{QStringLiteral("Test type can not be left blank"), MessageIcon::Information,
                            cboTestType};
    // A price read as 0 from a text without a number would be saved without a word.
    for (const auto &[box, name] :
         {std::pair{txtRate, "Rate"}, std::pair{txtTestCost, "Test Cost"},
          std::pair{txtPercentage, "Percentage"}, std::pair{txtLumsum, "Commission"}})
        if (!CatalogueNumbers::isNumberEntry(box->text())) {
            SSTestDet->setCurrentIndex(0);
            return InputRefusal{QStringLiteral("Please enter the %1 as a number.").arg(QLatin1String(name)),
                                MessageIcon::Information, box};
        }
    return std::nullopt;
}

Result<qint32> frmTestConfigure::writeRecord(QSqlDatabase db, bool adding, qint32 key)
{
    RadiologyTest t;
    t.name = txtTestName->text();
    t.reportHeading = txtReportHeading->text();
    t.alias = txtAlias->text();
    t.rate = CatalogueNumbers::numericValue(txtRate->text());
    // Relies on checkInput having refused an index of -1, for which mid() would yield an empty
    // type.
    t.type = RadiologyTestStore::typeLetters().mid(cboTestType->currentIndex(), 1);
    t.printFormat = txtPrintFormat->text();
    t.testCost = CatalogueNumbers::numericValue(txtTestCost->text());
    t.percentage = CatalogueNumbers::numericValue(txtPercentage->text());
    t.lumsum = CatalogueNumbers::numericValue(txtLumsum->text());
    t.active = chkActiveInactive->isChecked();
    // The whole list is passed on, whether a name was loaded or just added; no separate track of
    // changes is kept.
    t.templates = attachedTemplates();
    return RadiologyTestStore(db).save(t, adding, key);
}

void frmTestConfigure::cmdDone_Click()
{
    if (const auto refusal = checkInput()) {
        showMessage(refusal->text, QMessageBox::Ok, refusal->icon, {}, this);
        if (refusal->focus)
            refusal->focus->setFocus();
        return;
    }
    // Noted before save(), so that the closing message tells what was begun, whatever state the
    // flag is in afterwards.
    const bool adding = AddEditFlag == AddMode;
    // A refused or failed save keeps the window open with everything typed.
    if (const Result<> o = save(); !o) {
        // A refusal is worded for the user and shown as it is; other failures get the prefix.
        showMessage(o.isRefused() ? o.message() : QStringLiteral("Error saving Record ") + o.message(),
                    QMessageBox::Ok, MessageIcon::Information, {}, this);
        return;
    }
    showMessage(adding ? QStringLiteral("Record added successfully")
                       : QStringLiteral("Record modified successfully"),
                QMessageBox::Ok, MessageIcon::Information, {}, this);
    // Emitted after the save, when the key is that of the saved record, and before the window
    // closes.
    emit saved(recordKey());
    accept();
}

void frmTestConfigure::cmdOpenDialog_Click()
{
    // The dialog only starts in the template folder and the user can leave it, which is why
    // cmdAdd_Click checks the folder again.
    QFileDialog dialog(this, QString(), templateFolder(), TemplateAttachRules::fileFilter());
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog leaves the name and the chosen file as they were.
    if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    chooseFile(dialog.selectedFiles().first());
}

// Keeps the full path beside the name shown, because the name alone does not tell the folder:
// /data/other/chest.doc appears as chest.doc, and only m_chosenPath shows that it lies elsewhere.
void frmTestConfigure::chooseFile(const QString &path)
{
    m_chosenPath = path;
    txtFileName->setText(QFileInfo(path).fileName());
}

void frmTestConfigure::cmdAdd_Click()
{
    const QString name = txtFileName->text();
    // The names already attached are passed in as well, so the rules can judge the new one against
    // them.
    if (const std::optional<QString> refused =
            TemplateAttachRules::refusal(name, m_chosenPath, templateFolder(), attachedTemplates())) {
        showMessage(*refused, QMessageBox::Ok, MessageIcon::None, {}, this);
        // A file from the wrong folder is dropped, so that the user browses again; after any other
        // refusal the choice stays in the box.
        if (*refused == TemplateAttachRules::wrongFolderMessage()) {
            txtFileName->clear();
            m_chosenPath.clear();
        }
        return;
    }
    addTemplateItem(name);
    // Name and path are cleared together, so the next Add starts without a file.
    txtFileName->clear();
    m_chosenPath.clear();
}

void frmTestConfigure::cmdRemove_Click()
{
    const QList<QTreeWidgetItem *> selected = lstFiles->selectedItems();
    if (lstFiles->topLevelItemCount() == 0 || selected.isEmpty())
        return;
    // Deleting a QTreeWidgetItem also takes it out of its tree. The list allows a single
    // selection, so the first item is the only one; the file on disk is not touched.
    delete selected.first();
}

void frmTestConfigure::lstFiles_DblClick()
{
    const QList<QTreeWidgetItem *> selected = lstFiles->selectedItems();
    if (lstFiles->topLevelItemCount() == 0 || selected.isEmpty())
        return;
    // The list holds names only, so the path is rebuilt from the template folder.
    const QString path = QDir(templateFolder()).filePath(selected.first()->text(0));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<word::ProgramCommand> command = word::LibreOfficeRunner::shared().editCommand(path);
    // The && keeps value() from being read when no command could be made; the message below then
    // uses the command's own error, and otherwise says that the start failed.
    bool started = command && startProgram(command.value().program, command.value().arguments);
    // Override cursors stack up, so each set needs one restore. It is done before the message,
    // which would otherwise appear under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!started)
        showMessage(QStringLiteral("Error : ") +
                        (command ? QStringLiteral("LibreOffice Writer could not be started for %1").arg(path)
                                 : command.message()),
                    QMessageBox::Ok, MessageIcon::None, {}, this);
}

bool frmTestConfigure::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstFiles && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        cmdRemove_Click();
        // True ends the handling of the key here, so the tree does not see it too; everything else
        // goes on to the base class.
        return true;
    }
    return MasterEdit::eventFilter(watched, event);
}

QString frmTestConfigure::spellCheckQuestion()
{
    // The namespace must be spelled out: the bare name would find this member first and call
    // itself without end.
    return orvane::spellCheckQuestion();
}

void frmTestConfigure::spellCheckPad()
{
    askAndSpellCheck(
        txtFormat, QStringLiteral("Test Report Card Spell Checker"),
        [this] {
            // The returned text is ignored, because it cannot tell a cancelled check from one that
            // changed nothing; m_spellCompleted carries that answer to askAndSpellCheck.
            SpellChecker(txtFormat->toPlainText());
            return m_spellCompleted;
        },
        this);
}

QString frmTestConfigure::SpellChecker(const QString &text)
{
    // Reset first, so that leaving early reports an unfinished check even if the one before was
    // completed.
    m_spellCompleted = false;
    const std::optional<QString> checked = spellCheckInPlace(txtFormat, SpellCheck, this);
    if (!checked)
        return text;
    // Reached only after a completed check; a cancelled one leaves the earlier NewText in place.
    NewText = *checked;
    m_spellCompleted = true;
    return NewText;
}

} // namespace orvane
