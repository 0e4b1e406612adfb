// The dialog over a spell-check session.
#include "platform/spell/ui/SpellCheckDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane::spell {

// Takes the user through the doubtful words of a SpellCheckSession one at a time. The constructor
// builds the widgets and shows the first word; each handler then tells the session what to do with
// the current word and calls showCurrent, which shows the next doubt or accepts the dialog when
// there is none. The session is held by reference, so it must outlive the dialog. applyTo stands
// apart from this walk: it puts a finished list of corrections into a text document.
SpellCheckDialog::SpellCheckDialog(SpellCheckSession &session, const QString &title, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("SpellCheckDialog"));
    setWindowTitle(title);
    lblContext = new QLabel(this);
    lblContext->setObjectName(QStringLiteral("lblContext"));
    lblContext->setTextFormat(Qt::RichText);
    lblContext->setWordWrap(true);
    lblContext->setMinimumWidth(360);
    txtChangeTo = new QLineEdit(this);
    txtChangeTo->setObjectName(QStringLiteral("txtChangeTo"));
    lstSuggestions = new QListWidget(this);
    lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Buttons in a dialog are auto-default, and the focused one would take the Enter key; with
        // this off, Enter goes to Change, the default set below.
        b->setAutoDefault(false);
        return b;
    };
    cmdChange = button("cmdChange", QStringLiteral("&Change"));
    cmdChangeAll = button("cmdChangeAll", QStringLiteral("Change A&ll"));
    cmdIgnore = button("cmdIgnore", QStringLiteral("&Ignore"));
    cmdIgnoreAll = button("cmdIgnoreAll", QStringLiteral("I&gnore All"));
    cmdCancel = button("cmdCancel", QStringLiteral("Cancel"));
    cmdChange->setDefault(true);
    connect(cmdChange, &QPushButton::clicked, this, &SpellCheckDialog::cmdChange_Click);
    connect(cmdChangeAll, &QPushButton::clicked, this, &SpellCheckDialog::cmdChangeAll_Click);
    connect(cmdIgnore, &QPushButton::clicked, this, &SpellCheckDialog::cmdIgnore_Click);
    connect(cmdIgnoreAll, &QPushButton::clicked, this, &SpellCheckDialog::cmdIgnoreAll_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Selecting a suggestion copies it to the edit field, and the change handlers read only that
    // field, so picked and typed words take the same path.
    connect(lstSuggestions, &QListWidget::currentTextChanged, txtChangeTo, &QLineEdit::setText);
    connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, &SpellCheckDialog::cmdChange_Click);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Not in dictionary:"), this), 0, 0);
    grid->addWidget(lblContext, 1, 0);
    auto *changeTo = new QLabel(QStringLiteral("Change &to:"), this);
    changeTo->setBuddy(txtChangeTo);
    grid->addWidget(changeTo, 2, 0);
    grid->addWidget(txtChangeTo, 3, 0);
    auto *suggestions = new QLabel(QStringLiteral("&Suggestions:"), this);
    suggestions->setBuddy(lstSuggestions);
    grid->addWidget(suggestions, 4, 0);
    grid->addWidget(lstSuggestions, 5, 0);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdIgnore, cmdIgnoreAll, cmdChange, cmdChangeAll, cmdCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    // Spans rows 0 to 5 of the second column, so the buttons stand beside everything on the left.
    grid->addLayout(buttons, 0, 1, 6, 1);
    showCurrent();
}

void SpellCheckDialog::showCurrent()
{
    const auto &doubt = m_session.current();
    if (!doubt) {
        accept();
        return;
    }
    // The word in its line, marked.
    const QString &text = m_session.text();
    qsizetype from = text.lastIndexOf(QLatin1Char('\n'), doubt->position - 1) + 1;
    // No line break after the word gives -1, and the line then runs to the end of the text.
    qsizetype to = text.indexOf(QLatin1Char('\n'), doubt->position + doubt->length);
    if (to < 0)
        to = text.size();
    // Keeps at most 60 characters on each side of the word. For a word of 5 characters at 200 in a
    // line from 100 to 400, from becomes 140 and to becomes 265.
    from = std::max(from, qsizetype(doubt->position) - 60);
    to = std::min(to, qsizetype(doubt->position + doubt->length) + 60);
    // The label reads rich text, so the pieces are escaped; a "<" in the text would otherwise be
    // taken as markup.
    lblContext->setText(
        text.mid(from, doubt->position - from).toHtmlEscaped() + QStringLiteral("<b>") +
        doubt->word.toHtmlEscaped() + QStringLiteral("</b>") +
        text.mid(doubt->position + doubt->length, to - doubt->position - doubt->length).toHtmlEscaped());
    const QStringList suggestions = m_session.suggestions();
    lstSuggestions->clear();
    lstSuggestions->addItems(suggestions);
    // Must follow the clearing of the list, which can send an empty text to the field through
    // currentTextChanged.
    txtChangeTo->setText(suggestions.isEmpty() ? doubt->word : suggestions.first());
    if (!suggestions.isEmpty())
        lstSuggestions->setCurrentRow(0);
}

void SpellCheckDialog::cmdChange_Click()
{
    m_session.change(txtChangeTo->text());
    showCurrent();
}

void SpellCheckDialog::cmdChangeAll_Click()
{
    m_session.changeAll(txtChangeTo->text());
    showCurrent();
}

void SpellCheckDialog::cmdIgnore_Click()
{
    m_session.ignore();
    showCurrent();
}

void SpellCheckDialog::cmdIgnoreAll_Click()
{
    m_session.ignoreAll();
    showCurrent();
}

void SpellCheckDialog::applyTo(QTextDocument *document, const QList<Correction> &corrections)
{
    if (corrections.isEmpty())
        return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // Goes from the last correction to the first, so that a replacement of another length does not
    // shift the positions still to come. This relies on the list being in ascending order: with
    // corrections at 5 and 20, changing 20 first leaves 5 valid.
    for (qsizetype i = corrections.size() - 1; i >= 0; --i) {
        const Correction &c = corrections[i];
        cursor.setPosition(c.position);
        // KeepAnchor selects the old word, and insertText then replaces the selection.
        cursor.setPosition(c.position + c.length, QTextCursor::KeepAnchor);
        cursor.insertText(c.replacement);
    }
    cursor.endEditBlock();
}

} // namespace orvane::spell
