// The Western Windows code page (1252), which RTF's \'hh escapes use: a byte to a character and
// back, without relying on the converters Qt happens to be built with.
#pragma once

#include <QChar>

#include <optional>

namespace orvane::rtf {

class WindowsCodePage
{
public:
    static QChar toUnicode(unsigned char byte);
    // The byte of a character the code page holds; none for any other.
    static std::optional<unsigned char> fromUnicode(QChar c);
};

} // namespace orvane::rtf
