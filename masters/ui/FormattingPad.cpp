// The pad: its box and the buttons it shows.
#include "FormattingPad.h"

#include <QAction>
#include <QTextEdit>

namespace orvane {

namespace {

// Builds a rich-text editor from a text box and a chosen list of button keys, and keeps its bold,
// italic and underline buttons in step with the text. The constructor hands box and keys to the
// base class, then connects caret moves and clicks on checkable buttons to one refresh. That
// refresh finds its buttons by the same key strings as the list, so both must change together.
QTextEdit *padBox()
{
    auto *box = new QTextEdit;
    box->setObjectName(QStringLiteral("txtFormat"));
    box->setToolTip(QStringLiteral("Enter test data."));
    box->setAcceptRichText(true);
    return box;
}

// The buttons without an action of their own ("open", "new", "save", "close", "Font", "Clear",
// "play") are left out.
QStringList padKeys()
{
    return {QStringLiteral("bold"),   QStringLiteral("i"),     QStringLiteral("u"),    QStringLiteral("left"),
            QStringLiteral("center"), QStringLiteral("right"), QStringLiteral("cut"),  QStringLiteral("copy"),
            QStringLiteral("paste"),  QStringLiteral("del"),   QStringLiteral("all"),  QStringLiteral("size"),
            QStringLiteral("color"),  QStringLiteral("end"),   QStringLiteral("home"), QStringLiteral("find"),
            QStringLiteral("d")};
}

} // namespace

FormattingPad::FormattingPad(QWidget *parent) : RichTextEditor(padBox(), padKeys(), parent)
{
    setObjectName(QStringLiteral("FormattingPad"));
    // Set before the connection below and before any refresh, since both use this pointer.
    txtFormat = box();
    for (const QString &key : keys())
        if (QAction *a = button(key); a->isCheckable())
            connect(a, &QAction::triggered, this, &FormattingPad::showSelectionState);
    connect(txtFormat, &QTextEdit::cursorPositionChanged, this, &FormattingPad::showSelectionState);
}

void FormattingPad::showSelectionState()
{
    const QTextCharFormat f = txtFormat->currentCharFormat();
    // Weights above Bold also count as bold. setChecked does not emit triggered, so this refresh
    // does not call itself again.
    button(QStringLiteral("bold"))->setChecked(f.fontWeight() >= QFont::Bold);
    button(QStringLiteral("i"))->setChecked(f.fontItalic());
    button(QStringLiteral("u"))->setChecked(f.fontUnderline());
}

} // namespace orvane
