// The edit screen's mode, fetch, save and Done.
#include "MasterEdit.h"

#include "FormUtilities.h"
#include "Help.h"
#include "core/Connections.h"

#include <QPushButton>

namespace orvane {

// Base dialog for editing one record: it owns Done and Cancel and leaves checking, loading and
// writing to checkInput, loadRecord and writeRecord. AddEditFlag and m_key carry the state between
// them: fetch sets both, save reads both and stores the key that comes back. Done goes through
// check, save, the saved signal and accept in that order and stops at the first refusal.
MasterEdit::MasterEdit(const QString &formName, const QString &caption, int helpTopic, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(formName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    cmdDone->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdDone, &QPushButton::clicked, this, &MasterEdit::cmdDone_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &MasterEdit::cmdCancel_Click);
    setEnterAndEscapeButtons(this, cmdDone, cmdCancel);
    if (helpTopic > 0)
        installHelp(this, helpTopic);
}

void MasterEdit::showEvent(QShowEvent *event)
{
    // The boxes of the derived screen exist only now; the base's buttons were made first.
    if (!m_tabOrderSet) {
        // A dialog gets a show event each time it is shown again; the flag keeps later ones from
        // rebuilding the chain and moving the focus back to its first control.
        m_tabOrderSet = true;
        setTabOrderByLayout(this);
    }
    QDialog::showEvent(event);
}

Result<> MasterEdit::fetch(qint32 key)
{
    m_key = key;
    AddEditFlag = EditingMode;
    Result<> o = withData([&](QSqlDatabase db) { return loadRecord(db, key); }, AfterData::LeaveOpen);
    // The failure is shown here and also returned, so a caller can react without showing it again.
    if (!o)
        showMessage(o.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
    return o;
}

Result<> MasterEdit::save()
{
    const bool adding = AddEditFlag == AddMode;
    const Result<qint32> written =
        withData([&](QSqlDatabase db) { return writeRecord(db, adding, m_key); }, AfterData::LeaveOpen);
    if (!written)
        return written.outcome(); // a refusal stays a refusal
    // The key returned by the write replaces the old one: if adding a record gives 57, m_key
    // becomes 57 and saved carries 57.
    m_key = written.value();
    return {};
}

void MasterEdit::cmdDone_Click()
{
    if (const auto refusal = checkInput()) {
        showMessage(refusal->text, QMessageBox::Ok, refusal->icon, {}, this);
        // Focus moves only after the message, and only when the refusal names a control.
        if (refusal->focus)
            refusal->focus->setFocus();
        return;
    }
    // A failed save keeps the screen open with what was typed.
    if (const Result<> o = save(); !o) {
        showMessage(o.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Emitted before accept(), so directly connected slots run with the new key while the dialog
    // is still open.
    emit saved(m_key);
    accept();
}

void MasterEdit::cmdCancel_Click()
{
    reject();
}

} // namespace orvane
