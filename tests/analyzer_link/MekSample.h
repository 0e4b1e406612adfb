// MEK-6420 records built line by line, as the analyzer sends them.
#pragma once

#include <QByteArray>
#include <QList>

namespace orvane::test {

// Holds a record of 44 lines with plausible values, which a test can change one by one, and joins
// them into the bytes to send.
struct MekSample
{
    QList<QByteArray> lines = [] {
        QList<QByteArray> l(44, "x");
        l[0] = "\x02MEK6420";
        l[10] = "2015";
        l[11] = "09";
        l[12] = "02";
        l[17] = " 1234 ";
        l[18] = "7.6";
        l[29] = "4.50";
        l[30] = "13.2";
        l[31] = "40.1";
        l[32] = "89.0";
        l[33] = "29.3";
        l[34] = "32.9";
        l[35] = "42.0";
        l[36] = "250";
        l[38] = "9.8";
        l[39] = "12.1";
        l[40] = "30.5";
        l[41] = "8.0";
        l[42] = "61.5";
        l[43] = "\x03";
        return l;
    }();
    QByteArray lineEnd = "\r";

    QByteArray bytes() const
    {
        QByteArray r;
        for (int i = 0; i < lines.size(); ++i) {
            // The line end goes between lines only, so the record's last byte is the ETX in
            // lines[43].
            if (i > 0)
                r += lineEnd;
            r += lines[i];
        }
        return r;
    }
};

} // namespace orvane::test
