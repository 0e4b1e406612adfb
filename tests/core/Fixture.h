// A fresh installation in a temporary program folder, and the seams recorded for tests.
#pragma once

#include "core/ui/Seams.h"
#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace orvane::test {

struct ShownMessage
{
    QString text;
    QString title;
    MessageIcon icon;
};

// Records every message box and answers questions with `answer`.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    QList<ShownMessage> shown;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QStringList texts() const;
};

// A program folder laid out as orvane-setup lays it out, with ORVANE_HOME pointing at it.
class Installation
{
public:
    explicit Installation(const QString &admin = QStringLiteral("admin"),
                          const QString &password = QStringLiteral("secret"));
    ~Installation();
    QString folder() const { return m_dir.path(); }
    QString dataFile() const;
    QString sessionFile() const;
    QString systemFile() const;
    // A scratch connection to one of the files, removed with the installation.
    QSqlDatabase data();
    QSqlDatabase system();
    qint32 addUser(const QString &name, const QString &password, bool admin);
    void grant(qint32 userId, const QStringList &menuNames);
    qint32 addCompany(const QString &name, const QString &dataFolder, const QString &reportFolder);

private:
    QTemporaryDir m_dir;
    QStringList m_connections;
};

// Runs a modal window through a handler instead of blocking; records the windows shown.
class ModalDriver
{
public:
    explicit ModalDriver(std::function<int(QWidget *)> drive = {});
    ~ModalDriver();
    QStringList shown; // object names in the order shown
};

void resetSession();

} // namespace orvane::test
