// Reads RTF into a QTextDocument: bold, italic, underline, strikethrough, font, size, colour,
// paragraph alignment, line breaks and tabs, \'hh and \uN escapes, tables (rows of cells, their
// widths and borders; a table inside a cell comes in as its text) and list items (bullets, numbers
// and letters, by the mark of \listtext or \pntext). Pictures, tables of styles,
// document information and every other destination it does not know are skipped whole; what
// follows the closing brace (a stored text carries one blank there) is ignored. A text that does
// not start with "{\rtf" is taken as plain text.
#pragma once

#include <QString>
#include <QStringView>

class QTextCursor;
class QTextDocument;

namespace orvane::rtf {

class RtfReader
{
public:
    static bool isRtf(QStringView text);
    // Replaces the document's content with the text, RTF or plain.
    static void setText(QTextDocument *document, const QString &text);
    // Replaces the cursor's selection with the text: RTF keeps its formatting, any other text goes
    // in as it is.
    static void insert(QTextCursor &cursor, const QString &text);
};

} // namespace orvane::rtf
