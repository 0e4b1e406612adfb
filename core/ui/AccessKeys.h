// Access keys shared by a command button and a label: the button wins.
#pragma once

class QApplication;

namespace orvane {

// Captions of several screens give a button and a box's label the same access key ("&Save" and
// "Quick &Search", "&Go to Result Entry" and "&Gender"); Qt would only move the focus between them,
// so the key would never press the button. With this rule the one visible button of the window (or
// of its frame in the main window) that carries the key is pressed; two such buttons keep Qt's
// cycling.
void installAccessKeyRule(QApplication *application);

} // namespace orvane
