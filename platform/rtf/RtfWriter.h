// Writes a QTextDocument as RTF: a font table and a colour table, then one paragraph per block
// with its alignment and runs carrying bold, italic, underline, strikethrough, font, size and
// colour; line breaks and tabs as control words, characters outside the Western code page as \uN.
// Tables go as rows of cells (\trowd ... \row), list items with their mark in \listtext, so that
// word processors without list tables still show them.
#pragma once

#include <QString>

class QTextCursor;
class QTextDocument;

namespace orvane::rtf {

class RtfWriter
{
public:
    static QString write(const QTextDocument *document);
    // The cursor's selection alone, as a document of its own.
    static QString writeSelection(const QTextCursor &cursor);
};

} // namespace orvane::rtf
