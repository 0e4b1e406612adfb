// The fields of one story (main text, a header, a footer) in both forms a document may hold them:
// w:fldSimple, and the complex form of w:fldChar begin, instruction runs, separate, result, end.
#pragma once

#include "platform/word/XmlNode.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvane::word {

struct WordField
{
    QString instruction;         // the field's own instruction text, nested fields left out
    XmlNode *simple = nullptr;   // w:fldSimple
    XmlNode *begin = nullptr;    // the w:fldChar elements of a complex field
    XmlNode *separate = nullptr; // none when the field shows no result yet
    XmlNode *end = nullptr;
};

class WordFields
{
public:
    // The complete fields below `story`, in the order they begin; text boxes and deleted text are
    // not part of the story and are passed over, as is a field that never ends.
    static QList<WordField> find(XmlNode *story);

    // The variable a DOCVARIABLE field shows: the word after the keyword (quoted or not), as
    // written; nothing for another kind of field.
    static std::optional<QString> docVariableName(const QString &instruction);

    // Replaces what the field shows by the text (line breaks and tabs kept) in the formatting of
    // its first result run; the field stays a field. Asks it not to be updated when opened.
    static void setResult(const WordField &field, const QString &text);
    // What the field shows now.
    static QString result(const WordField &field);
};

} // namespace orvane::word
