// The formatting pad of the radiology editor: the rich-text editor's commands over a plain text box,
// whose cut, copy and paste carry plain text.
#pragma once

#include "RichTextEditor.h"

class QTextEdit;

namespace orvane {

class FormattingPad : public RichTextEditor
{
    Q_OBJECT
public:
    explicit FormattingPad(QWidget *parent = nullptr);

    QTextEdit *txtFormat = nullptr;

private:
    // The toggles show the format at the caret wherever it moves, and after every click.
    void showSelectionState();
};

} // namespace orvane
