// The formatting pad of the radiology editor: a rich-text box and a toolbar of editing commands,
// each button known by its key ("bold", "find", "d" for the spell check ...).
#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class QAction;
class QTextEdit;
class QToolBar;

namespace orvane {

class FormattingPad : public QWidget
{
    Q_OBJECT
public:
    explicit FormattingPad(QWidget *parent = nullptr);

    QTextEdit *txtFormat = nullptr;
    QToolBar *tbToolbar = nullptr;

    // The toolbar's button of a key; null for a key without an action.
    QAction *button(const QString &key) const { return m_buttons.value(key); }
    QStringList keys() const { return m_keys; }

    // The buttons act only while this says so (the editor's "Format" page is shown).
    std::function<bool()> active;
    // What the spell-check button runs.
    std::function<void()> spellCheck;

    // Runs the action of a key, as the button does.
    void run(const QString &key);

private:
    void add(const QString &key, const QString &text, const QString &icon, const QString &tip,
             bool checkable = false);
    void showSelectionState();

    QHash<QString, QAction *> m_buttons;
    QStringList m_keys;
};

} // namespace orvane
