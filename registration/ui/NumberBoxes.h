// Amount boxes: the numeric key filter and the amount validator, with the window's keys kept.
#pragma once

class QLineEdit;
class QWidget;

namespace orvane {

// Tab, Shift+Tab, Enter and Escape typed in the control go to the window as if the control had not
// used them: a date picker would otherwise take Tab to step through its day, month and year.
void passWindowKeys(QWidget *control);

// Digits and one "." only, typed or pasted; Tab, Shift+Tab, Enter and Escape still reach the
// window (focus moves on, the window's default and cancel keys work).
void makeAmountBox(QLineEdit *box);

} // namespace orvane
