// Symbol export of the value picker library.
#pragma once

#include <QtCore/qglobal.h>

#if defined(VALPICK_LIBRARY)
#define VALPICK_EXPORT Q_DECL_EXPORT
#else
#define VALPICK_EXPORT Q_DECL_IMPORT
#endif
