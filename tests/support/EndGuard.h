// Stands in for ending the program for a scope: the request is recorded instead, and the previous
// end handler is back afterwards, however the scope is left.
#pragma once

#include "core/ui/Seams.h"

#include <QList>

namespace orvane::test {

class EndGuard
{
public:
    EndGuard();
    ~EndGuard();
    EndGuard(const EndGuard &) = delete;
    EndGuard &operator=(const EndGuard &) = delete;
    QList<int> codes; // every end requested, in order

private:
    EndHandler m_previous;
};

} // namespace orvane::test
