// Amount boxes: the numeric key filter and the amount validator, with the window's keys kept.
#pragma once

class QLineEdit;

namespace orvane {

// Digits and one "." only, typed or pasted; Tab, Shift+Tab, Enter and Escape still reach the
// window (focus moves on, the window's default and cancel keys work).
void makeAmountBox(QLineEdit *box);

} // namespace orvane
