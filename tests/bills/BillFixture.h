// A laid-out installation logged in as an administrator on 15 July 2025 (working period July
// 2025) with three patients, their documents, bills of every category and outside laboratories.
#pragma once

#include "installation/TestInstallation.h"
#include "support/MessageRecorder.h"
#include "support/SeamGuard.h"
#include "support/WindowDriver.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

namespace orvane::test {

class BillFixture
{
public:
    BillFixture();
    ~BillFixture();
    BillFixture(const BillFixture &) = delete;
    BillFixture &operator=(const BillFixture &) = delete;
    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }

    void exec(const QString &sql, const QVariantList &values = {});
    // Rows as "a|b|c" texts, a null as "~".
    QStringList rows(const QString &sql, const QVariantList &values = {}) const;
    QString folder() const { return m_installation.folder(); }
    // The files the exports wrote.
    QStringList exports() const;

    // A bill line; the key is "id/name/labno/registration date/category" as the bill maker writes it.
    void billLine(int lineId, int billNo, const QString &billDate, int patient, const QString &category,
                  const QString &alias, const QString &testName, double amount, const QString &payMode = {});
    static QString keyOf(int patient, const QString &category);

    SeamGuard seams;
    MessageRecorder messages;
    WindowDriver windows;
    QStringList opened; // what the desktop was asked to open

    enum Patient { Asha = 1, Ravi = 2, Meera = 3, Kiran = 4 };
    enum Test { Glucose = 1, Haemoglobin = 2, ChestXray = 3, Sono = 4, Biopsy = 5, Lipid = 6 };
    enum Centre { City = 1, MetroCollection = 2, Metro = 3, Apex = 4 };

private:
    void addData();

    static InstallationOptions options();

    TestInstallation m_installation;
};

} // namespace orvane::test
