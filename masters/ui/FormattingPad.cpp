// The pad's toolbar actions on the selection of its rich-text box.
#include "FormattingPad.h"

#include "RichTextEditor.h"

#include "core/ui/Seams.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

namespace orvane {

FormattingPad::FormattingPad(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormattingPad"));
    tbToolbar = new QToolBar(this);
    tbToolbar->setObjectName(QStringLiteral("tbToolbar"));
    tbToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    txtFormat = new QTextEdit(this);
    txtFormat->setObjectName(QStringLiteral("txtFormat"));
    txtFormat->setToolTip(QStringLiteral("Enter test data."));
    txtFormat->setAcceptRichText(true);

    // The buttons without an action of their own ("open", "new", "save", "close", "Font",
    // "Clear", "play") are left out.
    add(QStringLiteral("bold"), QStringLiteral("B"), QStringLiteral("format-text-bold"),
        QStringLiteral("Bold Font  For selected"), true);
    add(QStringLiteral("i"), QStringLiteral("I"), QStringLiteral("format-text-italic"),
        QStringLiteral("Italic Font  For selected"), true);
    add(QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("format-text-underline"),
        QStringLiteral("Undelined Font For selected"), true);
    tbToolbar->addSeparator();
    add(QStringLiteral("left"), QStringLiteral("Left"), QStringLiteral("format-justify-left"),
        QStringLiteral("Align text left"));
    add(QStringLiteral("center"), QStringLiteral("Centre"), QStringLiteral("format-justify-center"),
        QStringLiteral("Align text in the center"));
    add(QStringLiteral("right"), QStringLiteral("Right"), QStringLiteral("format-justify-right"),
        QStringLiteral("Align text right"));
    tbToolbar->addSeparator();
    add(QStringLiteral("cut"), QStringLiteral("Cut"), QStringLiteral("edit-cut"),
        QStringLiteral("Cut selected"));
    add(QStringLiteral("copy"), QStringLiteral("Copy"), QStringLiteral("edit-copy"),
        QStringLiteral("Copy selected "));
    add(QStringLiteral("paste"), QStringLiteral("Paste"), QStringLiteral("edit-paste"),
        QStringLiteral("Paste selected"));
    add(QStringLiteral("del"), QStringLiteral("Delete"), QStringLiteral("edit-delete"),
        QStringLiteral("Delete selected"));
    add(QStringLiteral("all"), QStringLiteral("All"), QStringLiteral("edit-select-all"),
        QStringLiteral("Select All"));
    tbToolbar->addSeparator();
    add(QStringLiteral("size"), QStringLiteral("Size"), QString(), QStringLiteral("Change Font Size"));
    add(QStringLiteral("color"), QStringLiteral("Colour"), QStringLiteral("format-text-color"),
        QStringLiteral("Font Color"));
    add(QStringLiteral("end"), QStringLiteral("End"), QStringLiteral("go-bottom"),
        QStringLiteral("Go to the end of text"));
    add(QStringLiteral("home"), QStringLiteral("Home"), QStringLiteral("go-top"),
        QStringLiteral("go to the begining of text"));
    add(QStringLiteral("find"), QStringLiteral("Find"), QStringLiteral("edit-find"), QStringLiteral("Find"));
    add(QStringLiteral("d"), QStringLiteral("Spelling"), QStringLiteral("tools-check-spelling"),
        QStringLiteral("Spell Check"));

    connect(txtFormat, &QTextEdit::cursorPositionChanged, this, &FormattingPad::showSelectionState);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbToolbar);
    layout->addWidget(txtFormat, 1);
}

void FormattingPad::add(const QString &key, const QString &text, const QString &icon, const QString &tip,
                        bool checkable)
{
    QAction *a = tbToolbar->addAction(icon.isEmpty() ? QIcon() : QIcon::fromTheme(icon), text);
    a->setObjectName(key);
    a->setToolTip(tip);
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [this, key, a] {
        run(key);
        // A toggle shows what the selection is, whatever the click did.
        if (a->isCheckable())
            showSelectionState();
    });
    m_buttons.insert(key, a);
    m_keys << key;
}

void FormattingPad::showSelectionState()
{
    const QTextCharFormat f = txtFormat->currentCharFormat();
    m_buttons.value(QStringLiteral("bold"))->setChecked(f.fontWeight() >= QFont::Bold);
    m_buttons.value(QStringLiteral("i"))->setChecked(f.fontItalic());
    m_buttons.value(QStringLiteral("u"))->setChecked(f.fontUnderline());
}

void FormattingPad::run(const QString &key)
{
    if (active && !active())
        return;
    QTextCursor cursor = txtFormat->textCursor();
    const QTextCharFormat current = txtFormat->currentCharFormat();
    QTextCharFormat change;
    if (key == QLatin1String("bold")) {
        change.setFontWeight(current.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
        txtFormat->mergeCurrentCharFormat(change);
    } else if (key == QLatin1String("i")) {
        change.setFontItalic(!current.fontItalic());
        txtFormat->mergeCurrentCharFormat(change);
    } else if (key == QLatin1String("u")) {
        change.setFontUnderline(!current.fontUnderline());
        txtFormat->mergeCurrentCharFormat(change);
    } else if (key == QLatin1String("left")) {
        txtFormat->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    } else if (key == QLatin1String("center")) {
        txtFormat->setAlignment(Qt::AlignHCenter);
    } else if (key == QLatin1String("right")) {
        txtFormat->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    } else if (key == QLatin1String("cut") || key == QLatin1String("copy")) {
        // Plain text, as the pad's clipboard commands always gave.
        const QString text = cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        QApplication::clipboard()->setText(text);
        if (key == QLatin1String("cut"))
            cursor.removeSelectedText();
    } else if (key == QLatin1String("paste")) {
        cursor.insertText(QApplication::clipboard()->text());
    } else if (key == QLatin1String("del")) {
        cursor.removeSelectedText();
    } else if (key == QLatin1String("all")) {
        txtFormat->selectAll();
        txtFormat->setFocus();
    } else if (key == QLatin1String("size")) {
        const std::optional<QString> answer = inputBox(this, QStringLiteral("enter size"), programTitle());
        bool number = false;
        const double size = answer ? answer->trimmed().toDouble(&number) : 0;
        if (number && size > 0) {
            change.setFontPointSize(size);
            txtFormat->mergeCurrentCharFormat(change);
        }
    } else if (key == QLatin1String("color")) {
        QColorDialog dialog(current.foreground().color(), this);
        dialog.setObjectName(QStringLiteral("ColorDialog"));
        // A cancelled choice leaves the colour as it is.
        if (showModal(&dialog) == QDialog::Accepted && dialog.selectedColor().isValid()) {
            change.setForeground(dialog.selectedColor());
            txtFormat->mergeCurrentCharFormat(change);
        }
    } else if (key == QLatin1String("end")) {
        txtFormat->moveCursor(QTextCursor::End);
        txtFormat->setFocus();
    } else if (key == QLatin1String("home")) {
        txtFormat->moveCursor(QTextCursor::Start);
    } else if (key == QLatin1String("find")) {
        const std::optional<QString> answer = inputBox(this, QStringLiteral("find"), QStringLiteral("input"));
        if (!answer || answer->isEmpty())
            return;
        const QTextCursor found = txtFormat->document()->find(*answer, 0, QTextDocument::FindCaseSensitively);
        if (found.isNull()) {
            showMessage(QStringLiteral("Word Not Found"), QMessageBox::Ok, MessageIcon::None, {}, this);
            return;
        }
        txtFormat->setTextCursor(found);
        txtFormat->setFocus();
    } else if (key == QLatin1String("d")) {
        if (spellCheck)
            spellCheck();
    }
}

} // namespace orvane
