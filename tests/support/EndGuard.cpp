/*
 * Installs a handler that appends each code to the guard's own list, until destruction reinstates
 * the saved handler.
 */
#include "EndGuard.h"

namespace orvane::test {

EndGuard::EndGuard() : m_previous(currentEndHandler())
{
    setEndHandler([this](int code) { codes << code; });
}

EndGuard::~EndGuard()
{
    setEndHandler(m_previous);
}

} // namespace orvane::test
