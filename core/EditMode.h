// Whether a form's next save adds a row or rewrites the one it holds.
#pragma once

#include <QtGlobal>

namespace orvane {

// The values are the ones the screens have always used for "add" and "edit", so that a caller
// that still thinks in numbers (a test table, an older call) sees the same meaning.
enum class EditMode : qint16 { None = 0, Add = 1, Edit = 2 };

} // namespace orvane
