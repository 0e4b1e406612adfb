// A laboratory over four days around a two-day period (S-1, S, E, E+1): three doctors, two
// collection centres and an outside laboratory, tests with and without aliases, a profile,
// an X-ray, payments on both sides of each midnight and a refund; the seams recorded and every
// report shown in the report window exported to a PDF.
#pragma once

#include "installation/TestInstallation.h"

#include "reports/RegisterPeriod.h"
#include "support/PdfText.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane::test {

struct ShownRegister
{
    QString layout;
    QString pdf;
};

struct ShownMessage
{
    QString text;
    QString title;
};

class RegisterFixture
{
public:
    RegisterFixture();
    ~RegisterFixture();
    RegisterFixture(const RegisterFixture &) = delete;
    RegisterFixture &operator=(const RegisterFixture &) = delete;

    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }

    static QDate dayBefore() { return QDate(2025, 6, 30); }
    static QDate start() { return QDate(2025, 7, 1); }
    static QDate end() { return QDate(2025, 7, 2); }
    static QDate dayAfter() { return QDate(2025, 7, 3); }
    static RegisterPeriod period() { return {start(), end()}; }

    // Doctors, centres, tests and patients of the fixture.
    enum : qint32 {
        Mehta = 1,
        Rao = 2,
        Shah = 3, // Shah has no documents
        CityCentre = 1,
        NorthCentre = 2,
        OutsideLab = 3,
        Haemoglobin = 10,
        SugarFasting = 11,
        LipidProfile = 12,
        Cholesterol = 13,
        Triglycerides = 14,
        ChestXray = 15,
        OddName = 16, // "100% Test_A": no alias, never ordered
        Asha = 1,     // registered on S at the city centre: Hb, sugar, the lipid profile; pays on S
        Ravi = 2,     // registered on E at the north centre, IPD: Hb (Rao) and the X-ray (Mehta); a refund
        Meena = 3,    // registered on S-1, her sugar test dated S; pays on S and at E+1's midnight
        Kiran = 4,    // registered on E+1
        Sunil = 5,    // registered on S through the outside laboratory
        GenomePanel = 17, // an eight-digit rate and lump sum, ordered only on the large day
    };

    // A large laboratory's day on S: LargeDay more registrations at the city centre, referred by
    // Mehta, each of one genome panel, charged LargeAmount with as much again in emergency charges
    // and concession; the first half paid in full (a quarter paid twice and refunded once), the rest
    // owing all. Every money total of the period then runs to ten digits before the point.
    static constexpr int LargeDay = 99;
    static constexpr double LargeAmount = 99999999.99;
    void addLargeDay();

    QStringList messageTexts() const;
    QList<ShownMessage> messages;
    QList<ShownRegister> shown;

    void exec(const QString &sql, const QVariantList &values = {}) { m_installation.exec(sql, values); }
    TestInstallation &installation() { return m_installation; }
    QString reportFolder() const { return m_installation.reportFolder(); }

private:
    void addLaboratory();

    TestInstallation m_installation;
};

// The first page as a picture (pdftoppm) for a person to look at when ORVANE_KEEP_PDF names a folder.
void keepPdf(const QString &pdf, const QString &name);

} // namespace orvane::test
