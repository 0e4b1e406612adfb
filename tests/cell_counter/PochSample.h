// pocH-100i records built field by field, as the counter lays them out.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace orvane::test {

struct PochSample
{
    QByteArray date = "20130305";
    QByteArray labNumber = "0012";
    // WBC, RBC, HGB, HCT, MCV, MCH, MCHC, PLT, LYMPH%, MXD%, NEUT%, LYMPH#, MXD#, NEUT#, RDW-SD,
    // RDW-CV, PDW, MPV, P-LCR
    QList<QByteArray> values{"00640", "04520", "01320", "04010", "08900", "02930", "03290",
                             "02505", "03050", "00800", "06150", "00200", "00050", "00400",
                             "04200", "01300", "01210", "00980", "02100"};
    QByteArray valuesTail = "    "; // the 4 characters after the 95 of the fields
    QByteArray wbc = QByteArray("0A141E28").repeated(12) + "0A14";
    QByteArray rbc = QByteArray("05").repeated(50);
    QByteArray plt = QByteArray("1020").repeated(20);
    QByteArray lead = "\x02"; // the character before the D

    // 458 characters (one more with a longer lead).
    QByteArray bytes() const
    {
        QByteArray r = lead + "D";
        r += QByteArray(44 + int(lead.size()) - 1 - int(r.size()), 'x');
        r += date.leftJustified(8, ' ', true);
        r += QByteArray(12, 'x');
        r += labNumber.leftJustified(4, ' ', true);
        r += QByteArray(7, 'x');
        QByteArray block;
        for (const QByteArray &v : values)
            block += v;
        block += valuesTail;
        r += block.leftJustified(99, ' ', true);
        r += wbc.leftJustified(100, '0', true);
        r += rbc.leftJustified(100, '0', true);
        r += "\r\n\r\n";
        r += plt.leftJustified(80, '0', true);
        return r;
    }
};

inline QStringList pochShownDefaults()
{
    return {"6.4",  "4.52", "13.2", "40.1", "89", "29.3", "32.9", "250.5", "30.5", "8",
            "61.5", "2",    "0.5",  "4",    "42", "13",   "12.1", "9.8",   "21"};
}

} // namespace orvane::test
