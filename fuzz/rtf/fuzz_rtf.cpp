// The RTF reader on any text: stored result documents and pastes come from outside.
#include "fuzz/support/FuzzSupport.h"
#include "platform/rtf/RtfReader.h"

#include <QTextCursor>
#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    orvane::fuzz::ensureGuiApplication();
    // Stored texts are read as Latin-1 by the result screens; every byte is one character.
    const QString text = QString::fromLatin1(orvane::fuzz::bytes(data, size));
    QTextDocument document;
    orvane::rtf::RtfReader::setText(&document, text);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    orvane::rtf::RtfReader::insert(cursor, text);
    return 0;
}
