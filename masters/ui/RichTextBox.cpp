// The rich-text box.
#include "RichTextBox.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextDocumentFragment>

namespace orvane {

// Converts the document to RTF and back, and puts the clipboard through the same conversions. Qt's
// own copy and paste shortcuts and the two clipboard methods all end in
// createMimeDataFromSelection and insertFromMimeData, so a toolbar button and a key press act
// alike.
RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

QString RichTextBox::richText() const
{
    return rtf::RtfWriter::write(document());
}

void RichTextBox::setRichText(const QString &text)
{
    rtf::RtfReader::setText(document(), text);
    // Loading is no edit of the user's: without this, Undo could go back to the content before the
    // load.
    document()->clearUndoRedoStacks();
    moveCursor(QTextCursor::Start);
}

QMimeData *RichTextBox::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    const QTextCursor c = textCursor();
    // Latin-1 keeps one byte per character; insertFromMimeData decodes the same way, so the two
    // must change together.
    data->setData(QLatin1String(RtfMimeType), rtf::RtfWriter::writeSelection(c).toLatin1());
    data->setText(c.selection().toPlainText());
    return data;
}

bool RichTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasFormat(QLatin1String(RtfMimeType)) || source->hasText();
}

void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    QTextCursor c = textCursor();
    // The edit block makes the whole paste one undo step. A null source falls to the else branch,
    // where inserting an empty string still removes the selection.
    c.beginEditBlock();
    if (source && source->hasFormat(QLatin1String(RtfMimeType)))
        rtf::RtfReader::insert(c, QString::fromLatin1(source->data(QLatin1String(RtfMimeType))));
    else
        c.insertText(source ? source->text() : QString());
    c.endEditBlock();
    setTextCursor(c);
}

void RichTextBox::pasteFromClipboard()
{
    insertFromMimeData(QApplication::clipboard()->mimeData());
}

void RichTextBox::copyToClipboard(bool cut)
{
    if (!textCursor().hasSelection())
        return;
    // The data is built from the current selection, so a cut may remove the text only after this.
    QApplication::clipboard()->setMimeData(createMimeDataFromSelection());
    if (cut)
        textCursor().removeSelectedText();
}

} // namespace orvane
