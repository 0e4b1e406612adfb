// The import log viewer.
#include "frmT_TallyRep.h"

#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "exchange/TallyImportLog.h"
#include "exchange/TallySettingStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

// Shows the fields of Tally's import log in a read-only box, one to a line. The constructor builds
// the box and then calls LoadImportLog, which first reads the settings for the Tally folder and
// then the log in it. The log is read once per opening, and a failure of either step ends in the
// same message.
frmT_TallyRep::frmT_TallyRep(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmT_TallyRep"));
    setWindowTitle(QStringLiteral("Tally Generated Errors"));
    auto *layout = new QVBoxLayout(this);
    txtError = new QPlainTextEdit(this);
    txtError->setObjectName(QStringLiteral("txtError"));
    txtError->setReadOnly(true);
    txtError->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Each field keeps to one line however long it is; wide ones are scrolled.
    txtError->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(txtError, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setToolTip(QStringLiteral("Click here to Quit."));
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    connect(cmdExit, &QPushButton::clicked, this, &frmT_TallyRep::cmdExit_Click);
    installHelp(this, 1039);
    setEnterAndEscapeButtons(this, nullptr, cmdExit);
    setTabOrderByLayout(this);
    resize(640, 480);

    ResetDatePicker(this, cmdExit);
    LoadImportLog();
}

void frmT_TallyRep::LoadImportLog()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The folder as the settings hold it now: nothing is kept from an earlier opening.
    const auto settings = LoadTallySetting();
    // If the settings cannot be read, their failure is passed on and the log is not tried, since
    // the folder would be unreliable.
    const Result<QStringList> fields =
        settings ? readTallyImportLog(tallyState().gTallyPath) : Result<QStringList>(settings.outcome());
    // Restored before any message opens, and on both outcomes, as it stands ahead of the check.
    QApplication::restoreOverrideCursor();
    if (!fields) {
        txtError->clear();
        showMessage(fields.message(), QMessageBox::Ok, MessageIcon::Information, {}, this);
        return;
    }
    // Fields "a" and "b" become two lines; an empty list gives an empty box.
    txtError->setPlainText(fields.value().join(QLatin1Char('\n')));
}

void frmT_TallyRep::cmdExit_Click()
{
    close();
}

} // namespace orvane
