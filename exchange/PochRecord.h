// Records of the pocH-100i cell counter: cut out of the received text and taken apart by position.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

namespace orvane {

// The shortest text the link takes as a record.
inline constexpr int PochRecordMinimum = 450;
// What one record holds; anything after it belongs to the next one.
inline constexpr int PochRecordLength = 458;
inline constexpr int PochValueCount = 19;

// The names of the 19 values in record order ("WBC", "RBC" ... "P-LCR").
const std::array<const char *, PochValueCount> &pochValueNames();

struct PochRecord
{
    QString labNumberText; // as the record has it, leading zeros kept ("0012")
    qint32 labNumber = 0;
    QDate date;
    // The values as shown; "*****" for one the counter did not measure.
    std::array<QString, PochValueCount> shown;
    // Chart heights, 150 minus each point: 50 WBC, 50 RBC and 40 PLT points.
    QVector<int> wbc, rbc, plt;
};

// One record taken apart, or the reason it was refused. A refusal may still know the lab number
// and date (for the raw file's name).
struct PochParse
{
    std::optional<PochRecord> record;
    QString refusal;
    QString labNumberText;
    QDate date;
};

// Takes one record apart: bytes in, a record or a refusal out, nothing else touched. A record
// passes only with a real date, a lab number of digits, numeric value fields (or "*****"), and
// hexadecimal histograms.
PochParse parsePochRecord(const QByteArray &text);

// The received text cut into records. A record begins where the alignment's D stands second and
// a date of this century or the last stands at its 45th character; it ends where the next one
// begins, or after 458 characters. Between records, what has a record's head with a damaged date
// is a record too (one the parser refuses); the other bytes that belong to no record are
// fragments. A record still arriving is the rest, kept for the next look; once the text is `settled`
// (nothing came since the last look), a rest of 450 characters or more is taken as a record. When
// the text is `final` (nothing more will come), the rest is cut as fragments and records too.
struct PochCut
{
    QList<QByteArray> records;
    QList<QByteArray> fragments;
    QByteArray rest;
};
PochCut cutPochRecords(const QByteArray &received, bool settled = false, bool final = false);

// The stored text of a shown value for field numbers of test 94: WBC and PLT times 1000, the
// others as shown (".45" is 0.45); empty for a value not measured.
QString pochStoredValue(int index, const QString &shown);

// The value of a text read as a hexadecimal number, without regard to case; the empty text is 0,
// -1 when a character is no hexadecimal digit.
qint32 Hex2Dec(const QString &text);

} // namespace orvane
