// The narration dialog.
#include "frmNarration.h"

#include "masters/NarrationStore.h"
#include "masters/PartyRecords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

namespace orvane {

// Edits the text of one narration in a modal dialog, with the inherited Done button relabelled as
// OK. Text reaches the box by typing or from loadRecord, and either way textChanged runs
// txtNarration_Change, which holds it to MaxLength and enables OK only for a text that is not
// empty. writeRecord hands the result to NarrationStore.
frmNarration::frmNarration(QWidget *parent)
    : MasterEdit(QStringLiteral("frmNarration"), QStringLiteral("Enter Narration"), 1019, parent),
      cmdOk(cmdDone)
{
    txtNarration = new QPlainTextEdit(this);
    txtNarration->setObjectName(QStringLiteral("txtNarration"));
    txtNarration->setToolTip(QStringLiteral("Enter narration."));
    txtNarration->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character into the narration.
    txtNarration->setTabChangesFocus(true);
    Label1 =
        new QLabel(QStringLiteral("Note : Narration can be used at  result entry screen as help."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmdOk->setText(QStringLiteral("&OK"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setToolTip(QStringLiteral("Click here to Save the entered narration."));
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));
    connect(txtNarration, &QPlainTextEdit::textChanged, this, &frmNarration::txtNarration_Change);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtNarration);
    layout->addWidget(Label1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    resize(520, 260);
}

// The result tells whether the narration was loaded, not whether the user then saved or cancelled.
Result<> frmNarration::FetchNarration(qint32 id)
{
    const Result<> fetched = fetch(id);
    if (fetched)
        showModal(this);
    return fetched;
}

void frmNarration::txtNarration_Change()
{
    // The plain text box has no length limit of its own.
    const QString text = txtNarration->toPlainText();
    if (text.size() > MaxLength) {
        // Without the blocker, setPlainText would emit textChanged and run this slot again from
        // inside itself. A pasted text of 1200 characters keeps its first 1000.
        const QSignalBlocker quiet(txtNarration);
        txtNarration->setPlainText(text.left(MaxLength));
        // setPlainText puts the cursor at the start, so it is moved back to the end for further
        // typing.
        txtNarration->moveCursor(QTextCursor::End);
    }
    cmdOk->setEnabled(!txtNarration->toPlainText().isEmpty());
}

Result<> frmNarration::loadRecord(QSqlDatabase db, qint32 key)
{
    const auto text = NarrationStore(db).fetch(key);
    if (!text)
        return Result<>::failed(text.message());
    if (!text.value())
        return Result<>::failed(vanishedRecordMessage());
    // Emits textChanged, so a stored text passes through the same length limit and sets the OK
    // button.
    txtNarration->setPlainText(*text.value());
    return {};
}

Result<qint32> frmNarration::writeRecord(QSqlDatabase db, bool adding, qint32 key)
{
    // Key 0 means a new narration to save below, so an edit without a valid key is refused here
    // rather than stored as a new one.
    if (!adding && key <= 0)
        return Result<qint32>::failed(vanishedRecordMessage());
    return NarrationStore(db).save(adding ? 0 : key, txtNarration->toPlainText());
}

} // namespace orvane
