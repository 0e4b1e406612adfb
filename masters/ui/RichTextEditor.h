// A rich-text box under a toolbar of editing commands, each button known by its key ("bold",
// "find", "d" for the spell check ...).
#pragma once

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QToolBar;

namespace orvane {

class RichTextBox;

class RichTextEditor : public QWidget
{
    Q_OBJECT
public:
    // `boxName` is the object name of the text box, as the window that holds it names it.
    explicit RichTextEditor(const QString &boxName, QWidget *parent = nullptr);

    QToolBar *tbToolbar = nullptr;
    RichTextBox *txtText = nullptr;

    // The toolbar's button of a key; null for another key.
    QAction *button(const QString &key) const { return m_buttons.value(key); }

    // What the spell-check button runs.
    std::function<void()> spellCheck;

    // Runs the command of a key, as its button does; a key without one ("open", "play" ...)
    // does nothing.
    void run(const QString &key);
    // The font dialog on the selection (or the caret): only what is changed there is applied.
    void chooseFont();

private:
    void addButton(const QString &key, const QString &text, const QString &tip, bool checkable = false);
    void toggle(const QString &key);
    void findText();
    void showColourDialog();

    QHash<QString, QAction *> m_buttons;
};

// An input box through the modal seam; nothing when cancelled.
std::optional<QString> inputBox(QWidget *parent, const QString &prompt, const QString &title);

} // namespace orvane
