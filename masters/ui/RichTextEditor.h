// A rich-text box under a toolbar of editing commands, each button known by its key ("bold",
// "find", "d" for the spell check ...).
#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QTextEdit;
class QToolBar;

namespace orvane {

class RichTextBox;

class RichTextEditor : public QWidget
{
    Q_OBJECT
public:
    // Every button of the bar, in bar order.
    static QStringList allKeys();

    // The whole bar over a RichTextBox; `boxName` is the box's object name, as the window that
    // holds it names it.
    explicit RichTextEditor(const QString &boxName, QWidget *parent = nullptr);
    // The buttons of `keys` (in bar order) over a box of the caller's, which the editor adopts.
    // Cut, copy and paste carry RTF on a RichTextBox and plain text on any other box.
    RichTextEditor(QTextEdit *box, const QStringList &keys, QWidget *parent = nullptr);

    QToolBar *tbToolbar = nullptr;
    RichTextBox *txtText = nullptr; // the box, when it is a RichTextBox
    QTextEdit *box() const { return m_box; }

    // The toolbar's button of a key; null for a key the bar does not have.
    QAction *button(const QString &key) const { return m_buttons.value(key); }
    QStringList keys() const { return m_keys; }

    // What the spell-check button runs.
    std::function<void()> spellCheck;
    // The buttons act only while this says so; unset, always.
    std::function<bool()> active;

    // Runs the command of a key, as its button does; a key without one ("open", "play" ...) or
    // without a button on the bar does nothing.
    void run(const QString &key);
    // The font dialog on the selection (or the caret): only what is changed there is applied.
    void chooseFont();

private:
    void addButton(const QString &key, const QString &text, const QString &icon, const QString &tip,
                   bool checkable);
    void toggle(const QString &key);
    void findText();
    void showColourDialog();
    void copyPlainText(bool cut);

    QTextEdit *m_box = nullptr;
    QHash<QString, QAction *> m_buttons;
    QStringList m_keys;
};

// An input box through the modal seam; nothing when cancelled.
std::optional<QString> inputBox(QWidget *parent, const QString &prompt, const QString &title);

} // namespace orvane
