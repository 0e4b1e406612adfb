// Builds a report document: a letterhead with its page set up and its document-variable fields
// filled, and a template's text at its bookmark, written to a new file.
#pragma once

#include "platform/base/Result.h"
#include "platform/word/WordPageSetup.h"

#include <QString>

#include <functional>

namespace orvane::word {

struct LetterheadMergeRequest
{
    QString letterhead;   // a ".docx", never changed
    QString templateFile; // a ".docx" whose main text goes to the bookmark
    QString output;       // written through a temporary file; its folder is made when missing
    PageSettings page;
    QString bookmark = QStringLiteral("Data");
    // The value for a DOCVARIABLE field of that name, asked for each field in the order the
    // fields are walked; an empty value leaves the field showing what it shows.
    std::function<QString(const QString &name)> variableValue;
    // One step of progress, after each field and each stage.
    std::function<void()> step;
};

class LetterheadMerge
{
public:
    // The fields are walked section by section (the primary header, then the primary footer that
    // the section shows, a header shared by several sections once for each), then in the main
    // text; the template's text is inserted afterwards, so its own fields stay as they are.
    // Every value written is also kept as a document variable of the report, so that a later
    // update of the fields shows the same. Nothing is written when a step fails.
    static Result<> build(const LetterheadMergeRequest &request);
};

} // namespace orvane::word
