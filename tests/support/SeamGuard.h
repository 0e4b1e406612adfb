// Puts every seam back as it was, however the test leaves the scope (a failed QCOMPARE returns early).
#pragma once

#include "core/ui/Help.h"
#include "core/ui/Seams.h"

#include <optional>

namespace orvane::test {

// Saves the message, modal, program, desktop, help and end handlers; restores them and clears a
// requested end on destruction.
class SeamGuard
{
public:
    SeamGuard();
    ~SeamGuard();
    SeamGuard(const SeamGuard &) = delete;
    SeamGuard &operator=(const SeamGuard &) = delete;

private:
    MessageHandler m_message;
    ModalHandler m_modal;
    ProgramHandler m_program;
    DesktopHandler m_desktop;
    HelpHandler m_help;
    EndHandler m_end;
};

} // namespace orvane::test
