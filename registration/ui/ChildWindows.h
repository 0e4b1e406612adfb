// Windows the registration screens open beside themselves inside the main window's frame.
#pragma once

class QWidget;

namespace orvane {

// Shows a new window without waiting for it: in the frame that holds `opener` when there is
// one, else on its own. The window is deleted when it closes.
void showChildWindow(QWidget *opener, QWidget *window);
// Closes a screen with the frame around it; false when the screen refused to close.
bool closeScreen(QWidget *screen);

} // namespace orvane
