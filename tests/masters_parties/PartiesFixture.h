// A laid-out installation logged in as a login would, with the message and modal seams recorded.
#pragma once

#include "installation/TestInstallation.h"

#include "core/ui/Seams.h"
#include "support/GridText.h"
#include "support/MessageRecorder.h"
#include "support/PdfText.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace orvane::test {

class PartiesFixture
{
public:
    PartiesFixture();
    ~PartiesFixture();
    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }
    QString file(const QString &name) const { return m_installation.filePath(name); }

    // Messages shown, in order. Questions take `answers` in turn, then `answer` (Yes).
    MessageRecorder recorder;
    QList<MessageRequest> &messages = recorder.shown;
    QStringList texts() const { return recorder.texts(); }
    QList<QMessageBox::StandardButton> &answers = recorder.answers;
    QMessageBox::StandardButton &answer = recorder.answer;

    // Windows shown modally, by object name; `drive` runs each instead of blocking.
    WindowDriver windows;
    QStringList &modalShown = windows.shown;
    std::function<int(QWidget *)> &drive = windows.each;

    // A connection of the test's own to the data file ("another workstation").
    QSqlDatabase other();
    void exec(const QString &sql, const QVariantList &values = {});
    int count(const QString &sql, const QVariantList &values = {});
    QVariant value(const QString &sql, const QVariantList &values = {});
    // Rows as "a|b|c" texts (rowsOf), numbers as numbers whichever engine holds them.
    QStringList rows(const QString &sql, const QVariantList &values = {});

    qint32 addDoctor(const QString &name);
    qint32 addCenter(const QString &name, int status = 0);
    qint32 addEmployee(const QString &name);
    qint32 addTest(const QString &name, const QString &type, const QVariant &rate);

private:
    static InstallationOptions options();

    TestInstallation m_installation;
    QString m_other;
};

} // namespace orvane::test
