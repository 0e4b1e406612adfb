// The CUPS test queues (scripts/start-test-services) leave every job of this user in ~/PDF, whichever
// program printed it. A test that prints on them holds this lock from before it lists the folder until
// it has found its jobs there, so that no other test's jobs land meanwhile; every other test, and the
// rest of the printing programs, run in parallel.
#pragma once

#include <QString>

namespace orvane::test {

class PrintQueueLock
{
public:
    // Waits for the test that holds it, in any process of this user.
    PrintQueueLock();
    ~PrintQueueLock();
    PrintQueueLock(const PrintQueueLock &) = delete;
    PrintQueueLock &operator=(const PrintQueueLock &) = delete;

    // Where the queues' jobs land: ~/PDF.
    static QString folder();
    // Until the print system holds no job of the laboratory's queues that has not ended, so every
    // job sent before has landed in folder(); false if that has not come within `timeoutMs`.
    static bool waitUntilIdle(int timeoutMs = 120000);

private:
    int m_fd = -1;
};

} // namespace orvane::test
