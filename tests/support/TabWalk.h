// Walks a window with Tab as a clerk would: which controls the focus visits, once round.
#pragma once

#include <QStringList>

class QWidget;

namespace orvane::test {

// The object name of the control a focused widget belongs to (the box inside a date picker or an
// editable combo box is that control; a grid's open cell editor is the grid).
QString focusedControlName(QWidget *focus);

// From `start` (which is given the focus), the controls Tab visits (Shift+Tab when `forward` is
// false), `start` first, each once, until the focus comes back to `start` or `limit` keys are
// pressed. `modifiers` are added to each key (Ctrl for Ctrl+Tab).
QStringList tabWalk(QWidget *start, bool forward = true, int limit = 40,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace orvane::test
