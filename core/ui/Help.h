// F1 help: every screen with a topic opens the help file of the program folder at it.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace orvane {

inline constexpr const char *HelpFileName = "OrvaneHelp.chm";

// Makes F1 (with any shift keys) anywhere in the window open its topic. Safe to call again
// with another topic (a screen whose topic depends on its mode).
void installHelp(QWidget *window, int topic);
// The topic installed on a window, 0 when it has none.
int helpTopicOf(const QWidget *window);

// Opens the help file at a topic (0: its start page). A missing file is reported.
void openHelpTopic(int topic);

// Tests replace how the help file is opened: (path, topic) -> opened.
using HelpHandler = std::function<bool(const QString &, int)>;
void setHelpHandler(HelpHandler handler);
HelpHandler currentHelpHandler();

} // namespace orvane
