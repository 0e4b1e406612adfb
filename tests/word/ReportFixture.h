// A fresh installation with the shipped letterheads and templates, the login state of a logged-in
// company, radiology documents to report, and the seams recorded.
#pragma once

#include "installation/TestInstallation.h"

#include "core/ui/Seams.h"
#include "support/SeamGuard.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace orvane::test {

struct Shown
{
    QString text;
    QString title;
};

class ReportFixture
{
public:
    ReportFixture();
    ~ReportFixture();
    ReportFixture(const ReportFixture &) = delete;
    ReportFixture &operator=(const ReportFixture &) = delete;

    QString folder() const { return m_installation.dir().path(); }
    QString reports() const;     // the report folder
    QString wordReports() const; // its "WORD REPORTS"
    QString templates() const;   // the program folder's "WORD TEMPLATE"
    QSqlDatabase db() const;
    void exec(const QString &sql, const QVariantList &values = {}) const;

    // A radiology test with its attached template names (in list order) and print format.
    qint32 addTest(const QString &name, const QStringList &templateNames,
                   const QString &printFormat = QStringLiteral("FORMATXRAY"),
                   const QString &type = QStringLiteral("X"));
    // A patient with a doctor and a centre, and a document of the test.
    qint32 addDocument(qint32 testId, qint32 documentId = 0, const QString &age = QStringLiteral("34 Y"),
                       const QString &gender = QStringLiteral("Female"));

    QList<Shown> messages;
    QStringList messageTexts() const;
    QList<QPair<QString, QStringList>> started; // programs started through the seam
    // Drives each modal window; the default answers nothing (0).
    std::function<int(QWidget *)> drive;
    QStringList modalShown;

private:
    SeamGuard m_seams; // the runner's stand-ins come back after the test
    static InstallationOptions options();

    TestInstallation m_installation;
};

} // namespace orvane::test
