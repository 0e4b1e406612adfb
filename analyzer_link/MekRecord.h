// Records of the MEK-6420 analyzer: framed from STX to ETX and taken apart by line.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace orvane::hemalink {

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
// A half record that grows past this without its ETX is dropped.
inline constexpr int MekRecordLimit = 64 * 1024;
inline constexpr int MekValueCount = 20;
// The shortest record: lines 0 to 42.
inline constexpr int MekLineCount = 43;

struct MekRecord
{
    QString labNumberText;
    qint32 labNumber = 0;
    QDate date;
    // The shown texts by label index; empty for a label the record does not fill (it keeps its
    // design text), "*****" for a value the analyzer did not measure.
    std::array<QString, MekValueCount> shown;
};

struct MekParse
{
    std::optional<MekRecord> record;
    QString refusal;
    QString labNumberText; // known from a refused record too, for the raw file's name
    QDate date;
};

// Takes one record (STX ... ETX) apart: bytes in, a record or a refusal out. It passes only with a
// real date (no roll-over) and a lab number of digits; a value line gives the number it begins
// with, and one without a number is shown "*****" (not measured).
MekParse parseMekRecord(const QByteArray &record);

// Whether a value was read from the record and can be written (measured, a number).
bool isMeasured(const QString &shown);

// What one tick takes out of the received bytes: every complete record from an STX to the next
// ETX; the bytes before such an STX (noise, a half record cut short, an ETX-only tail) as
// fragments. A half record stays in `received` for the next tick, unless it passed MekRecordLimit.
struct MekCut
{
    QList<QByteArray> records;
    QList<QByteArray> fragments;
};
MekCut cutMekRecords(QByteArray &received);

// "00.00": HGB / 14.5 * 100 with at least two digits before the point.
QString hgbPercent(const QString &hgb);

} // namespace orvane::hemalink
