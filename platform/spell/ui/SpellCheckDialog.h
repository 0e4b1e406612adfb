// The spell-check dialog: each doubtful word in its line, suggestions, and Change, Change All,
// Ignore, Ignore All and Cancel. It closes accepted when the walk is done, rejected on Cancel.
#pragma once

#include "platform/spell/SpellCheckSession.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextDocument;

namespace orvane::spell {

class SpellCheckDialog : public QDialog
{
    Q_OBJECT
public:
    SpellCheckDialog(SpellCheckSession &session, const QString &title, QWidget *parent = nullptr);

    QLabel *lblContext = nullptr;     // the line with the doubtful word
    QLineEdit *txtChangeTo = nullptr; // the first suggestion, or the word itself
    QListWidget *lstSuggestions = nullptr;
    QPushButton *cmdChange = nullptr;
    QPushButton *cmdChangeAll = nullptr;
    QPushButton *cmdIgnore = nullptr;
    QPushButton *cmdIgnoreAll = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdChange_Click();
    void cmdChangeAll_Click();
    void cmdIgnore_Click();
    void cmdIgnoreAll_Click();

    // Makes the corrections in the document, as one step to undo; each replaced word keeps the
    // formatting it had.
    static void applyTo(QTextDocument *document, const QList<Correction> &corrections);

private:
    void showCurrent();

    SpellCheckSession &m_session;
};

} // namespace orvane::spell
