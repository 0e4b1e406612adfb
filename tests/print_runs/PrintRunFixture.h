// The result printing day with a second patient: radiology, a profile, a test without a print
// format and an empty document; the report connection open as the program has it.
#pragma once

#include "ResultFixture.h"

#include <QDate>

namespace orvane::test {

class PrintRunFixture : public ResultFixture
{
public:
    PrintRunFixture();
    ~PrintRunFixture();

    static constexpr qint32 SecondPatient = 2;
    static constexpr const char *SecondPatientName = "Ravi Deshmukh";
    static constexpr qint32 ChestXray = 201;     // X-ray with its Word report built
    static constexpr qint32 Sonography = 202;    // no Word report yet
    static constexpr qint32 ProfileHeader = 203; // the profile's header line, no print format
    static constexpr qint32 Glycated = 204;      // member of the profile, FORMAT01
    static constexpr qint32 BloodGroup = 205;    // valued, no print format
    static constexpr qint32 EmptyGlycated = 206; // FORMAT01, nothing entered

    static QDate day() { return QDate(2025, 4, 27); }
    QString dataFile() const;
    QString wordReport(qint32 documentId) const;
};

// The top of the highest word on the first page, in points, as pdftotext -bbox places it.
double firstWordTop(const QString &pdf);

} // namespace orvane::test
