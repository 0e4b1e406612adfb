// Shared routines that screens call from their event handlers.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

namespace orvane {

// Filters the characters typed into a number box by NumericKeyPress (digits, one ".");
// Backspace, moving, Tab, Enter, Escape and shortcuts stay with the window. Pasting is refused.
void installNumericKeyFilter(QLineEdit *box);

// Chains the Tab order of a window's controls as its layouts place them: the rows of a grid
// top to bottom and left to right in each row, a nested layout as one cell, the pages of a
// tab control after the controls above it. Tab headers take no Tab stop (Ctrl+Tab and the
// access keys turn the pages); a grid is one stop (the arrow keys move in it). The first
// control of the chain gets the focus for when the window opens; the chain is returned.
QList<QWidget *> setTabOrderByLayout(QWidget *window);

// Enter presses `defaultButton` and Escape presses `cancelButton` wherever the focus is in the
// window, unless the focused control uses the key itself (an open cell editor, a multi-line
// box); Enter on a focused button presses that button. Either button may be null.
void setEnterAndEscapeButtons(QWidget *window, QPushButton *defaultButton, QAbstractButton *cancelButton);

// A push button with its object name and tool tip that never turns into the dialog's default
// button on its own (Enter is the window's, as setEnterAndEscapeButtons says).
QPushButton *namedButton(const QString &text, const char *name, QWidget *parent, const QString &tip = {});

// Runs the list screens' quick search (core/QuickSearch) of the box's text over `names`: the
// box keeps what the rule leaves of the text (without sending its own change again) and the
// row to select is returned, -1 for none.
int quickSearchBox(QLineEdit *box, const QStringList &names);
// The texts of a grid's column, top to bottom; an empty cell gives an empty text.
QStringList columnTexts(const QTableWidget *grid, int column);

// Brings a screen that is already open to the front of its frame (or of the desktop) and
// puts the focus in `focus` when given.
void bringScreenForward(QWidget *screen, QWidget *focus = nullptr);

// A window's title line: the widget's own font, bold and `scale` times its size.
void setHeadingFont(QWidget *label, qreal scale);

// Selects the first entry whose item data equals the id; none (-1) when no entry has it.
void SelectComboItem(QComboBox *box, qint32 id);

// Clears the box and fills it from a query on the data connection: column 0 is the item
// data (id), column 1 the text shown. The query text is the caller's own, never input.
Result<> FillCombo(QComboBox *box, const QString &sql);
Result<> FillCombo(QListWidget *box, const QString &sql);

// Selects the whole text of a box (when it gets the focus).
void SelectAllText(QLineEdit *box);
// Makes a box select its whole text whenever it gets the focus.
void selectAllOnFocus(QLineEdit *box);

// One step of a cycling progress bar; pending window events then run.
void StepProgress(QProgressBar *bar);

// Clears every input control of a window (text boxes, multi-line ones too), sets date pickers to today, then
// focuses `focus`.
void ResetDatePicker(QWidget *window, QWidget *focus = nullptr);

// The sum check of a test's result fields before a result document is saved or printed:
// true when it passes; a failed check shows its own message (critical icon, title "Orvane")
// and gives false. `cellText(n)` is the value entered for field n. A failed query is
// returned, not shown.
Result<bool> CheckTestValidation(qint32 testId, const std::function<QString(int)> &cellText, QSqlDatabase db);

} // namespace orvane
