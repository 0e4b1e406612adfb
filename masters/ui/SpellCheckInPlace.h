// The spell check of a rich-text box in place, as the formatting pad and the rich-text result
// screen run it: a question first, then the box's own words through the spell-check dialog.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTextEdit;
class QWidget;

namespace orvane {

namespace spell {
class Speller;
}

// The warning asked before a spell check.
QString spellCheckQuestion();

// Walks the box's words and puts the corrections where the words stand, so that its formatting
// stays and the clipboard is not used. `checker` holds the checker while the walk runs. Gives the
// box's text after a completed walk; nothing when the checker could not be opened (shown) or the
// user stopped, and the box is then as it was.
std::optional<QString> spellCheckInPlace(QTextEdit *box, std::shared_ptr<spell::Speller> &checker,
                                         QWidget *parent);

// The spell-check button: nothing for an empty box; the question under the screen's
// `questionTitle`, and on Yes the screen's `check`; "Spell Check Completed" when it says it completed.
void askAndSpellCheck(QTextEdit *box, const QString &questionTitle, const std::function<bool()> &check,
                      QWidget *parent);

} // namespace orvane
