// The rich-text editor: a toolbar over a rich-text box.
#include "RichTextEditor.h"

#include "RichTextBox.h"

#include "core/ui/Seams.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

namespace orvane {

namespace {

// Whether every character of the selection (or the character before the caret) has it.
template <typename Test> bool wholeSelection(const QTextCursor &cursor, Test has)
{
    if (!cursor.hasSelection())
        return has(cursor.charFormat());
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const QTextDocument *d = cursor.document();
    // Visits the blocks that the selection touches and, within each, the fragments, which are runs
    // of text sharing one format. One run that fails the test settles the answer.
    for (QTextBlock b = d->findBlock(from); b.isValid() && b.position() < to; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Skips runs of the first and last block that lie outside the selection. For a
            // selection from 5 to 10, a run covering 0 to 5 ends where it begins and a run
            // starting at 10 begins where it ends, so neither counts.
            if (f.position() + f.length() <= from || f.position() >= to)
                continue;
            if (!has(f.charFormat()))
                return false;
        }
    // A selection without any fragment, such as one over empty paragraphs, also counts as having
    // the format.
    return true;
}

} // namespace

// OK on an empty field gives an empty string and Cancel gives nothing, so a caller can tell the
// two apart.
std::optional<QString> inputBox(QWidget *parent, const QString &prompt, const QString &title)
{
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    if (showModal(&box) != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

namespace {

// One toolbar button. The key becomes the action's object name and is what run() compares, with
// case, so "Font" and "Clear" must keep their capital letters.
struct ButtonSpec
{
    const char *key;
    const char *text;
    const char *icon; // a theme icon; empty for none
    const char *tip;  // empty: the text
    int group;        // a separator stands between two groups
    bool checkable;
};

// The order here is the order on the bar. Buttons of one group must stay next to each other,
// because the constructor adds a separator wherever the group number changes.
constexpr ButtonSpec Buttons[] = {
    {"open", "Open", "", "Open Documents ,text,etc..", 0, false},
    {"new", "New", "", "New Document", 0, false},
    {"save", "Save", "", "", 0, false},
    {"close", "Close", "", "", 0, false},
    {"bold", "B", "format-text-bold", "Bold Font  For selected", 1, true},
    {"i", "I", "format-text-italic", "Italic Font  For selected", 1, true},
    {"u", "U", "format-text-underline", "Undelined Font For selected", 1, true},
    {"left", "Left", "format-justify-left", "Align text left", 2, false},
    {"center", "Centre", "format-justify-center", "Align text in the center", 2, false},
    {"right", "Right", "format-justify-right", "Align text right", 2, false},
    {"cut", "Cut", "edit-cut", "Cut selected", 3, false},
    {"copy", "Copy", "edit-copy", "Copy selected ", 3, false},
    {"paste", "Paste", "edit-paste", "Paste selected", 3, false},
    {"del", "Delete", "edit-delete", "Delete selected", 3, false},
    {"all", "All", "edit-select-all", "Select All", 3, false},
    {"Font", "Font", "", "Select Font", 4, false},
    {"size", "Size", "", "Change Font Size", 4, false},
    {"color", "Colour", "format-text-color", "Font Color", 4, false},
    {"end", "End", "go-bottom", "Go to the end of text", 4, false},
    {"home", "Home", "go-top", "go to the begining of text", 4, false},
    {"Clear", "Clear", "", "Clear Text", 4, false},
    {"find", "Find", "edit-find", "Find", 4, false},
    {"d", "Spelling", "tools-check-spelling", "Spell Check", 4, false},
    {"play", "Play", "", "", 4, false},
};

} // namespace

QStringList RichTextEditor::allKeys()
{
    QStringList keys;
    for (const ButtonSpec &b : Buttons)
        keys << QLatin1String(b.key);
    return keys;
}

RichTextEditor::RichTextEditor(const QString &boxName, QWidget *parent)
    : RichTextEditor(new RichTextBox, allKeys(), parent)
{
    // Safe to dereference: the delegated constructor has just been given a RichTextBox, so its
    // cast cannot have yielded null.
    txtText->setObjectName(boxName);
}

RichTextEditor::RichTextEditor(QTextEdit *box, const QStringList &keys, QWidget *parent)
    : QWidget(parent), m_box(box)
{
    setObjectName(QStringLiteral("RichTextEditor"));
    // Null when the caller's box is another kind of QTextEdit. run() tests this pointer to choose
    // between the RTF and the plain-text clipboard commands.
    txtText = qobject_cast<RichTextBox *>(box);
    tbToolbar = new QToolBar(this);
    tbToolbar->setObjectName(QStringLiteral("tbToolbar"));
    tbToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // -1 means that no button has been placed yet, so the bar does not begin with a separator.
    // Only buttons that are kept count: with the keys "bold" and "cut" the group goes from 1 to 3
    // and a single separator stands between them.
    int group = -1;
    for (const ButtonSpec &b : Buttons) {
        // Walking the table instead of `keys` gives the bar its fixed order, and a key the table
        // does not know is simply ignored.
        if (!keys.contains(QLatin1String(b.key)))
            continue;
        if (group >= 0 && b.group != group)
            tbToolbar->addSeparator();
        group = b.group;
        addButton(QLatin1String(b.key), QLatin1String(b.text), QLatin1String(b.icon), QLatin1String(b.tip),
                  b.checkable);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbToolbar);
    // Adding the box to the layout makes it a child of this editor, which deletes it from then on.
    // The stretch gives the box the spare height.
    layout->addWidget(m_box, 1);
}

void RichTextEditor::addButton(const QString &key, const QString &text, const QString &icon,
                               const QString &tip, bool checkable)
{
    QAction *a = tbToolbar->addAction(icon.isEmpty() ? QIcon() : QIcon::fromTheme(icon), text);
    a->setObjectName(key);
    a->setToolTip(tip.isEmpty() ? text : tip);
    a->setCheckable(checkable);
    // triggered comes from a user's click but not from setChecked(), so toggle() can correct a
    // button's state without running the command again. The key is captured by value because the
    // connection outlives this call.
    connect(a, &QAction::triggered, this, [this, key] { run(key); });
    m_buttons.insert(key, a);
    m_keys << key;
}

// Opens the font dialog on the format of the selection's first character, or of the caret, then
// compares the dialog's font before and after. Each property that differs goes into `change`, and
// merging that leaves the other properties of every run as they were.
void RichTextEditor::chooseFont()
{
    const QTextCursor cursor = m_box->textCursor();
    // A cursor reports the format of the character before it, so the first selected character is
    // read from one position past the start: for a selection from 4 to 9 that is position 5.
    // Position 4 would give the format of the text ahead of the selection.
    const QTextCharFormat start = cursor.hasSelection() ? [&] {
        QTextCursor first(cursor.document());
        first.setPosition(cursor.selectionStart() + 1);
        return first.charFormat();
    }()
                                                        : cursor.charFormat();
    QFont initial = start.font();
    // A run without a family or size of its own is drawn in the document's default font, so the
    // dialog has to start from that one. An unset point size reads as 0.
    if (start.fontFamilies().toStringList().isEmpty())
        initial.setFamily(m_box->document()->defaultFont().family());
    if (start.fontPointSize() <= 0)
        initial.setPointSizeF(m_box->document()->defaultFont().pointSizeF());
    QFontDialog dialog(initial, this);
    dialog.setObjectName(QStringLiteral("dlgFont"));
    // What the dialog shows at first (a family it lacks shown as its nearest): a change is
    // what differs from that.
    initial = dialog.currentFont();
    if (showModal(&dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.currentFont();
    // Only what was changed in the dialog is applied, so a mixed selection keeps the rest.
    QTextCharFormat change;
    if (chosen.family() != initial.family())
        change.setFontFamilies({chosen.family()});
    // A font sized in pixels reports a point size of -1, which must not be written into the text.
    if (!qFuzzyCompare(chosen.pointSizeF(), initial.pointSizeF()) && chosen.pointSizeF() > 0)
        change.setFontPointSize(chosen.pointSizeF());
    if (chosen.bold() != initial.bold())
        change.setFontWeight(chosen.bold() ? QFont::Bold : QFont::Normal);
    if (chosen.italic() != initial.italic())
        change.setFontItalic(chosen.italic());
    if (chosen.underline() != initial.underline())
        change.setFontUnderline(chosen.underline());
    if (chosen.strikeOut() != initial.strikeOut())
        change.setFontStrikeOut(chosen.strikeOut());
    // OK without a change leaves `change` empty, and the document is then not touched.
    if (!change.properties().isEmpty())
        m_box->mergeCurrentCharFormat(change);
}

void RichTextEditor::showColourDialog()
{
    QColorDialog dialog(m_box->textCursor().charFormat().foreground().color(), this);
    dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
    if (showModal(&dialog) != QDialog::Accepted || !dialog.currentColor().isValid())
        return;
    // Only the foreground is set, so merging keeps the font, size and style of each run. Without a
    // selection the colour applies to what is typed next.
    QTextCharFormat change;
    change.setForeground(dialog.currentColor());
    m_box->mergeCurrentCharFormat(change);
}

// Decides from the text and not from the button: a selection that is partly bold becomes bold
// throughout, and one that is bold throughout becomes normal. Any key other than "bold" and "i" is
// treated as underline, so callers must pass one of the three.
void RichTextEditor::toggle(const QString &key)
{
    const QTextCursor cursor = m_box->textCursor();
    QTextCharFormat change;
    bool now = false;
    if (key == QLatin1String("bold")) {
        // Every weight above Medium counts as bold, so DemiBold text is switched to Normal and not
        // raised to Bold.
        now =
            !wholeSelection(cursor, [](const QTextCharFormat &f) { return f.fontWeight() > QFont::Medium; });
        change.setFontWeight(now ? QFont::Bold : QFont::Normal);
    } else if (key == QLatin1String("i")) {
        now = !wholeSelection(cursor, [](const QTextCharFormat &f) { return f.fontItalic(); });
        change.setFontItalic(now);
    } else {
        now = !wholeSelection(cursor, [](const QTextCharFormat &f) { return f.fontUnderline(); });
        change.setFontUnderline(now);
    }
    m_box->mergeCurrentCharFormat(change);
    // A click has already flipped the button, while a direct call of run() has not. Setting it
    // from the outcome makes it agree with the text in both cases. The button exists, since run()
    // has checked the key.
    m_buttons.value(key)->setChecked(now);
}

void RichTextEditor::findText()
{
    const std::optional<QString> answer = inputBox(this, QStringLiteral("find"), QStringLiteral("input"));
    // Cancel and an empty answer are treated alike: the caret goes to the start of the text.
    if (!answer || answer->isEmpty()) {
        QTextCursor c = m_box->textCursor();
        c.setPosition(0);
        m_box->setTextCursor(c);
        return;
    }
    // The search starts at the beginning on each call and minds case. toPlainText() keeps one
    // character per document position, a paragraph end becoming one newline, so the index serves
    // as a cursor position: "two" in "one", newline, "two" is found at 4 and selected from 4 to 7.
    const int at = int(m_box->toPlainText().indexOf(*answer, 0, Qt::CaseSensitive));
    if (at < 0) {
        showMessage(QStringLiteral("Word Not Found"), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    QTextCursor c = m_box->textCursor();
    c.setPosition(at);
    // KeepAnchor leaves the anchor at the start of the match, which turns the move into a
    // selection.
    c.setPosition(at + int(answer->size()), QTextCursor::KeepAnchor);
    m_box->setTextCursor(c);
    m_box->setFocus(Qt::OtherFocusReason);
}

void RichTextEditor::copyPlainText(bool cut)
{
    QTextCursor cursor = m_box->textCursor();
    // selectedText() separates paragraphs with U+2029, which is turned into the newline that other
    // programs expect in plain text.
    QApplication::clipboard()->setText(
        cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    if (cut)
        cursor.removeSelectedText();
}

void RichTextEditor::run(const QString &key)
{
    // `active` is asked at each command, so the window holding the editor can switch the commands
    // on and off without touching the buttons.
    if (!m_buttons.contains(key) || (active && !active()))
        return;
    if (key == QLatin1String("bold") || key == QLatin1String("i") || key == QLatin1String("u")) {
        toggle(key);
    } else if (key == QLatin1String("left")) {
        // AlignAbsolute makes left mean the left side in right-to-left paragraphs too, where Qt
        // would otherwise mirror it.
        m_box->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    } else if (key == QLatin1String("center")) {
        m_box->setAlignment(Qt::AlignHCenter);
    } else if (key == QLatin1String("right")) {
        m_box->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    } else if (key == QLatin1String("cut") || key == QLatin1String("copy")) {
        if (txtText)
            txtText->copyToClipboard(key == QLatin1String("cut"));
        else
            copyPlainText(key == QLatin1String("cut"));
    } else if (key == QLatin1String("paste")) {
        if (txtText)
            txtText->pasteFromClipboard();
        else
            m_box->textCursor().insertText(QApplication::clipboard()->text());
    } else if (key == QLatin1String("del")) {
        // Without a selection this does nothing; unlike the Delete key, it does not take the
        // character after the caret.
        m_box->textCursor().removeSelectedText();
    } else if (key == QLatin1String("all")) {
        m_box->selectAll();
        // Focus returns to the box so that the next key press acts on the selected text.
        m_box->setFocus(Qt::OtherFocusReason);
    } else if (key == QLatin1String("Font")) {
        chooseFont();
    } else if (key == QLatin1String("size")) {
        const std::optional<QString> answer = inputBox(this, QStringLiteral("enter size"), programTitle());
        bool number = false;
        // A cancel leaves `number` false, as does text that is no number. So "12.5" is applied,
        // while "abc", "0" and "-3" leave the format alone.
        const double size = answer ? answer->trimmed().toDouble(&number) : 0;
        if (number && size > 0) {
            QTextCharFormat change;
            change.setFontPointSize(size);
            m_box->mergeCurrentCharFormat(change);
        }
    } else if (key == QLatin1String("color")) {
        showColourDialog();
    } else if (key == QLatin1String("end")) {
        m_box->moveCursor(QTextCursor::End);
        m_box->setFocus(Qt::OtherFocusReason);
    } else if (key == QLatin1String("home")) {
        m_box->moveCursor(QTextCursor::Start);
    } else if (key == QLatin1String("find")) {
        findText();
    } else if (key == QLatin1String("d")) {
        // The callback belongs to the window that holds the editor; while it is unset the button
        // has no effect.
        if (spellCheck)
            spellCheck();
    }
}

} // namespace orvane
