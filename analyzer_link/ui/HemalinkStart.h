// The link program's start: its settings file read, its data database opened, its window made.
#pragma once

#include <QString>

class QWidget;

namespace orvane::hemalink {

// The window to show, or nothing when the program ends (each reason said in a message).
QWidget *startHemalink(const QString &programFolder);

} // namespace orvane::hemalink
