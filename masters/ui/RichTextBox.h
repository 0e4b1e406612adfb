// The rich-text box of a free-text result: its clipboard carries the selection as RTF beside the
// plain text, and a paste takes RTF first, so formatting survives a copy inside the program and
// other programs get text they can read.
#pragma once

#include <QTextEdit>

class QMimeData;

namespace orvane {

class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    static constexpr const char *RtfMimeType = "text/rtf";

    // The document's whole content as RTF, and back (text that is not RTF is taken as plain).
    QString richText() const;
    void setRichText(const QString &text);

    // The clipboard's content in place of the selection; with nothing on the clipboard the
    // selection is removed.
    void pasteFromClipboard();
    void copyToClipboard(bool cut);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace orvane
