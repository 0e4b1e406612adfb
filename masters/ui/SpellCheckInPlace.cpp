// The spell check in place of a rich-text box.
#include "SpellCheckInPlace.h"

#include "core/ui/Seams.h"
#include "platform/spell/SpellCheckSession.h"
#include "platform/spell/Speller.h"
#include "platform/spell/ui/SpellCheckDialog.h"

#include <QTextEdit>

namespace orvane {

// Asks the user first, then checks the text in a modal walk and corrects it at the end.
// askAndSpellCheck puts the question and runs the screen's callback, while spellCheckInPlace opens
// a speller, lets a session gather corrections and applies them to the document only once the walk
// is complete. A stopped walk therefore leaves the box unchanged. The question is a single string
// with carriage returns as its line breaks.
QString spellCheckQuestion()
{
    const QChar cr(13);
    return QStringLiteral(
               "Spell Checker requires that you have Microsoft WORD 97 or later installed on your system.") +
           cr +
           QStringLiteral(
               "Running Spell Checker on a system without WORD could result in unpredictable behaviour.") +
           cr + cr + QStringLiteral("If you are running Spell Checker for the first time") +
           QStringLiteral(" or if you DO NOT have WORD") + cr +
           QStringLiteral("installed on your system it is recommended that you Save your report ") +
           QStringLiteral("before you continue.") + cr + cr + QString(33, QLatin1Char(' ')) +
           QStringLiteral("Are You Sure You Want To Continue?");
}

std::optional<QString> spellCheckInPlace(QTextEdit *box, std::shared_ptr<spell::Speller> &checker,
                                         QWidget *parent)
{
    const Result<std::shared_ptr<spell::Speller>> speller = spell::Speller::open();
    if (!speller) {
        showMessage(QStringLiteral("Error: 1  ") + speller.message(), QMessageBox::Ok,
                    MessageIcon::Exclamation, QStringLiteral("Test Report Card Spell Check Error"), parent);
        return std::nullopt;
    }
    checker = speller.value();
    spell::SpellCheckSession session(checker, box->toPlainText());
    bool completed = true;
    // If the session has no current entry at the start, no dialog opens and the walk counts as
    // completed.
    if (session.current()) {
        spell::SpellCheckDialog dialog(session, QStringLiteral("Spell Checker"), parent);
        completed = showModal(&dialog) == QDialog::Accepted;
    }
    // Stands before the early return so that a stopped walk also clears the caller's pointer.
    checker.reset();
    if (!completed)
        return std::nullopt;
    // The session knows only the plain text it was built from, so the document must not change
    // between that point and this one.
    spell::SpellCheckDialog::applyTo(box->document(), session.corrections());
    return box->toPlainText();
}

void askAndSpellCheck(QTextEdit *box, const QString &questionTitle, const std::function<bool()> &check,
                      QWidget *parent)
{
    if (box->toPlainText().isEmpty())
        return;
    if (showMessage(spellCheckQuestion(), QMessageBox::Yes | QMessageBox::No, MessageIcon::Information,
                    questionTitle, parent) != QMessageBox::Yes)
        return;
    // False covers both a failed and a stopped check; neither gets the closing message.
    if (check())
        showMessage(QStringLiteral("Spell Check Completed"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Spell Checker"), parent);
}

} // namespace orvane
