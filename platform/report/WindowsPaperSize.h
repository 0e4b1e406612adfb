// Windows paper codes 1..41 and the page sizes they stand for.
#pragma once

#include <QPageSize>

#include <optional>

namespace orvane {

class WindowsPaperSize
{
public:
    static constexpr int firstCode = 1;
    static constexpr int lastCode = 41;

    // The page size of a code 1..41; nothing for 0 (keep the layout's own) or an unknown code.
    static std::optional<QPageSize> pageSize(int code);
};

} // namespace orvane
