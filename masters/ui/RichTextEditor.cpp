// The rich-text editor: a toolbar over a rich-text box.
#include "RichTextEditor.h"

#include "RichTextBox.h"

#include "core/ui/Seams.h"

#include <QAction>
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
    for (QTextBlock b = d->findBlock(from); b.isValid() && b.position() < to; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= from || f.position() >= to)
                continue;
            if (!has(f.charFormat()))
                return false;
        }
    return true;
}

} // namespace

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

RichTextEditor::RichTextEditor(const QString &boxName, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RichTextEditor"));
    tbToolbar = new QToolBar(this);
    tbToolbar->setObjectName(QStringLiteral("tbToolbar"));
    tbToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addButton(QStringLiteral("open"), QStringLiteral("Open"), QStringLiteral("Open Documents ,text,etc.."));
    addButton(QStringLiteral("new"), QStringLiteral("New"), QStringLiteral("New Document"));
    addButton(QStringLiteral("save"), QStringLiteral("Save"), QString());
    addButton(QStringLiteral("close"), QStringLiteral("Close"), QString());
    tbToolbar->addSeparator();
    addButton(QStringLiteral("bold"), QStringLiteral("B"), QStringLiteral("Bold Font  For selected"), true);
    addButton(QStringLiteral("i"), QStringLiteral("I"), QStringLiteral("Italic Font  For selected"), true);
    addButton(QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("Undelined Font For selected"), true);
    tbToolbar->addSeparator();
    addButton(QStringLiteral("left"), QStringLiteral("Left"), QStringLiteral("Align text left"));
    addButton(QStringLiteral("center"), QStringLiteral("Centre"), QStringLiteral("Align text in the center"));
    addButton(QStringLiteral("right"), QStringLiteral("Right"), QStringLiteral("Align text right"));
    tbToolbar->addSeparator();
    addButton(QStringLiteral("cut"), QStringLiteral("Cut"), QStringLiteral("Cut selected"));
    addButton(QStringLiteral("copy"), QStringLiteral("Copy"), QStringLiteral("Copy selected "));
    addButton(QStringLiteral("paste"), QStringLiteral("Paste"), QStringLiteral("Paste selected"));
    addButton(QStringLiteral("del"), QStringLiteral("Delete"), QStringLiteral("Delete selected"));
    addButton(QStringLiteral("all"), QStringLiteral("All"), QStringLiteral("Select All"));
    tbToolbar->addSeparator();
    addButton(QStringLiteral("Font"), QStringLiteral("Font"), QStringLiteral("Select Font"));
    addButton(QStringLiteral("size"), QStringLiteral("Size"), QStringLiteral("Change Font Size"));
    addButton(QStringLiteral("color"), QStringLiteral("Colour"), QStringLiteral("Font Color"));
    addButton(QStringLiteral("end"), QStringLiteral("End"), QStringLiteral("Go to the end of text"));
    addButton(QStringLiteral("home"), QStringLiteral("Home"), QStringLiteral("go to the begining of text"));
    addButton(QStringLiteral("Clear"), QStringLiteral("Clear"), QStringLiteral("Clear Text"));
    addButton(QStringLiteral("find"), QStringLiteral("Find"), QStringLiteral("Find"));
    addButton(QStringLiteral("d"), QStringLiteral("Spelling"), QStringLiteral("Spell Check"));
    addButton(QStringLiteral("play"), QStringLiteral("Play"), QString());

    txtText = new RichTextBox(this);
    txtText->setObjectName(boxName);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbToolbar);
    layout->addWidget(txtText, 1);
}

void RichTextEditor::addButton(const QString &key, const QString &text, const QString &tip, bool checkable)
{
    QAction *a = tbToolbar->addAction(text);
    a->setObjectName(key);
    a->setToolTip(tip.isEmpty() ? text : tip);
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [this, key] { run(key); });
    m_buttons.insert(key, a);
}

void RichTextEditor::chooseFont()
{
    const QTextCursor cursor = txtText->textCursor();
    const QTextCharFormat start = cursor.hasSelection() ? [&] {
        QTextCursor first(cursor.document());
        first.setPosition(cursor.selectionStart() + 1);
        return first.charFormat();
    }()
                                                        : cursor.charFormat();
    QFont initial = start.font();
    if (start.fontFamilies().toStringList().isEmpty())
        initial.setFamily(txtText->document()->defaultFont().family());
    if (start.fontPointSize() <= 0)
        initial.setPointSizeF(txtText->document()->defaultFont().pointSizeF());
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
    if (!change.properties().isEmpty())
        txtText->mergeCurrentCharFormat(change);
}

void RichTextEditor::showColourDialog()
{
    QColorDialog dialog(txtText->textCursor().charFormat().foreground().color(), this);
    dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
    if (showModal(&dialog) != QDialog::Accepted || !dialog.currentColor().isValid())
        return;
    QTextCharFormat change;
    change.setForeground(dialog.currentColor());
    txtText->mergeCurrentCharFormat(change);
}

void RichTextEditor::toggle(const QString &key)
{
    const QTextCursor cursor = txtText->textCursor();
    QTextCharFormat change;
    bool now = false;
    if (key == QLatin1String("bold")) {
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
    txtText->mergeCurrentCharFormat(change);
    m_buttons.value(key)->setChecked(now);
}

void RichTextEditor::findText()
{
    const std::optional<QString> answer = inputBox(this, QStringLiteral("find"), QStringLiteral("input"));
    if (!answer || answer->isEmpty()) {
        QTextCursor c = txtText->textCursor();
        c.setPosition(0);
        txtText->setTextCursor(c);
        return;
    }
    const int at = int(txtText->toPlainText().indexOf(*answer, 0, Qt::CaseSensitive));
    if (at < 0) {
        showMessage(QStringLiteral("Word Not Found"), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    QTextCursor c = txtText->textCursor();
    c.setPosition(at);
    c.setPosition(at + int(answer->size()), QTextCursor::KeepAnchor);
    txtText->setTextCursor(c);
    txtText->setFocus(Qt::OtherFocusReason);
}

void RichTextEditor::run(const QString &key)
{
    if (key == QLatin1String("bold") || key == QLatin1String("i") || key == QLatin1String("u")) {
        toggle(key);
    } else if (key == QLatin1String("left")) {
        txtText->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    } else if (key == QLatin1String("center")) {
        txtText->setAlignment(Qt::AlignHCenter);
    } else if (key == QLatin1String("right")) {
        txtText->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    } else if (key == QLatin1String("cut") || key == QLatin1String("copy")) {
        txtText->copyToClipboard(key == QLatin1String("cut"));
    } else if (key == QLatin1String("paste")) {
        txtText->pasteFromClipboard();
    } else if (key == QLatin1String("del")) {
        txtText->textCursor().removeSelectedText();
    } else if (key == QLatin1String("all")) {
        txtText->selectAll();
        txtText->setFocus(Qt::OtherFocusReason);
    } else if (key == QLatin1String("Font")) {
        chooseFont();
    } else if (key == QLatin1String("size")) {
        const std::optional<QString> answer = inputBox(this, QStringLiteral("enter size"), programTitle());
        bool number = false;
        const double size = answer ? answer->trimmed().toDouble(&number) : 0;
        if (number && size > 0) {
            QTextCharFormat change;
            change.setFontPointSize(size);
            txtText->mergeCurrentCharFormat(change);
        }
    } else if (key == QLatin1String("color")) {
        showColourDialog();
    } else if (key == QLatin1String("end")) {
        txtText->moveCursor(QTextCursor::End);
        txtText->setFocus(Qt::OtherFocusReason);
    } else if (key == QLatin1String("home")) {
        txtText->moveCursor(QTextCursor::Start);
    } else if (key == QLatin1String("find")) {
        findText();
    } else if (key == QLatin1String("d")) {
        if (spellCheck)
            spellCheck();
    }
}

} // namespace orvane
