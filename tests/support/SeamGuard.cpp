#include "SeamGuard.h"

namespace orvane::test {

SeamGuard::SeamGuard()
    : m_message(currentMessageHandler()), m_modal(currentModalHandler()), m_program(currentProgramHandler()),
      m_desktop(currentDesktopHandler()), m_help(currentHelpHandler()), m_end(currentEndHandler())
{
}

SeamGuard::~SeamGuard()
{
    setMessageHandler(m_message);
    setModalHandler(m_modal);
    setProgramHandler(m_program);
    setDesktopHandler(m_desktop);
    setHelpHandler(m_help);
    setEndHandler(m_end);
    clearProgramEndRequest();
}

} // namespace orvane::test
