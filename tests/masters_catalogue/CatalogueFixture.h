// A fresh installation with gDataConnection open on its data file, and the seams recorded.
#pragma once

#include "installation/TestInstallation.h"

#include "masters/clsTest.h"

#include "core/ui/Seams.h"
#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"

#include <QSqlDatabase>
#include <QVariant>

#include <functional>

namespace orvane::test {

class Catalogue
{
public:
    Catalogue();
    ~Catalogue();
    QSqlDatabase db() const;
    // The data file a second workstation opens.
    QString dataFile() const { return m_installation.dataFile(); }

    // Runs a statement with bound values; fails the test run on an error.
    void exec(const QString &sql, const QVariantList &values = {}) const;
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    QStringList column(const QString &sql, const QVariantList &values = {}) const;

    // A saved pathology test with typed fields of these names (and formulas "=..." ).
    qint32 addTest(const QString &name, const QStringList &fields = {});
    // A TESTMST row of another kind ('R', 'X' ...).
    qint32 addItem(const QString &name, const QString &type);
    // A result document of a test with values for fields 1..n.
    qint32 addDocument(qint32 testId, const QStringList &values);
    // Field number -> value of one document.
    QMap<int, QString> results(qint32 documentId) const;

private:
    static InstallationOptions options();

    TestInstallation m_installation;
};

// A field of the given name; a name "X=formula" makes a formula field X.
clsField makeField(const QString &entry);

} // namespace orvane::test
