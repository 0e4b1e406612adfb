// Shared routines that screens call from their event handlers.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QWidget;

namespace orvane {

// Filters the keys typed into a number box by NumericKeyPress (digits, one ".", Backspace);
// every other key, Enter and Tab included, is swallowed. Pasted text is filtered the same way.
void installNumericKeyFilter(QLineEdit *box);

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

// Clears every input control of a window, sets date pickers to today, then focuses `focus`.
void ResetDatePicker(QWidget *window, QWidget *focus = nullptr);

// The sum check of a test's result fields before a result document is saved or printed:
// true when it passes; a failed check shows its own message (critical icon, title "Orvane")
// and gives false. `cellText(n)` is the value entered for field n. A failed query is
// returned, not shown.
Result<bool> CheckTestValidation(qint32 testId, const std::function<QString(int)> &cellText, QSqlDatabase db);

} // namespace orvane
