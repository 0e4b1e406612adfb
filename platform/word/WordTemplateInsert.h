// Puts the main text of one document in place of a bookmark of another, with the styles,
// numbering, pictures and links the inserted text needs.
#pragma once

#include "platform/base/Result.h"
#include "platform/word/WordDocument.h"

namespace orvane::word {

class WordTemplateInsert
{
public:
    // The source's body (without its section properties) replaces the content of the target's
    // bookmark (its name compared without regard to case), which goes with it. A bookmark in an
    // otherwise empty paragraph gives way to the inserted blocks; text before or after it in its
    // paragraph stays, in paragraphs of its own. A style both documents define keeps the target's
    // definition. Footnotes, endnotes, comments, charts and embedded objects are refused.
    static Result<> insertAtBookmark(WordDocument &target, WordDocument &source, const QString &bookmark);
};

} // namespace orvane::word
