// The upload run: names, folders, the queue and the sending, on the FTP client.
#include "UploadRun.h"

#include "core/SafeFileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

namespace {

constexpr QFileDevice::Permissions FolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
    QFileDevice::ExeGroup;
constexpr QFileDevice::Permissions FilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                     QFileDevice::ReadGroup | QFileDevice::WriteGroup;

bool makeFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path) && QFile::setPermissions(path, FolderPermissions);
}

// One name for local files, remote files and centre folders.
QString nameOf(const QStringList &parts)
{
    return safeFileName(parts.join(u'-'));
}

} // namespace

UploadRun::UploadRun(ftp::cFTP &ftp, UploadExports exports, QString pdfFolder)
    : m_ftp(ftp), m_exports(std::move(exports)), m_pdfFolder(std::move(pdfFolder))
{
}

QString UploadRun::centreFolder(const QString &centreName) const
{
    const QString folder = QDir(m_pdfFolder).filePath(safeFileName(centreName));
    if (!makeFolder(m_pdfFolder) || !makeFolder(folder))
        return {};
    return folder;
}

UploadRun::Prepared UploadRun::PrepareUploadQueue(const FtpAccount &account, const QList<UploadRow> &ticked,
                                                  const std::function<void(int)> &rowDone)
{
    Prepared prepared;
    m_account = account;
    if (m_passive)
        m_ftp.SetModePassive();
    else
        m_ftp.SetModeActive();
    if (!m_ftp.OpenConnection(account.url, QStringLiteral("21"), account.userName, account.password)) {
        prepared.loginError = m_ftp.GetLastErrorMessage();
        return prepared;
    }
    prepared.loggedIn = true;
    m_ftp.SetFTPDirectory(QStringLiteral("/"));
    if (ticked.isEmpty()) {
        prepared.nothingTicked = true;
        return prepared;
    }
    m_batch = {};
    qint32 previousPatient = ticked.first().patientId;
    int done = 0;
    for (const UploadRow &row : ticked) {
        QCoreApplication::processEvents();
        if (row.patientId != previousPatient)
            finishBatch(prepared);
        if (!row.isBioChem()) {
            oneDocument(row, prepared);
        } else {
            m_batch.ids << row.documentId;
            m_batch.centre = row.centreName();
            m_batch.name = nameOf({QString::number(row.patientId), row.labNo, row.patientName,
                                   row.centreName(), QStringLiteral("BioChem")}) +
                           QStringLiteral(".pdf");
        }
        previousPatient = row.patientId;
        if (rowDone)
            rowDone(++done);
    }
    finishBatch(prepared);
    return prepared;
}

void UploadRun::oneDocument(const UploadRow &row, Prepared &prepared)
{
    const QString stem = nameOf(
        {QString::number(row.patientId), row.labNo, row.patientName, row.testName(), row.centreName()});
    const QString folder = centreFolder(row.centreName());
    if (folder.isEmpty()) {
        prepared.skipped << stem + QStringLiteral(": the folder for ") + row.centreName() +
                                QStringLiteral(" cannot be made");
        return;
    }
    const Result<QString> written = m_exports.document(row, QDir(folder).filePath(stem));
    if (!written || !QFileInfo(written.value()).isFile()) {
        prepared.skipped << stem + QStringLiteral(": ") +
                                (written ? QStringLiteral("no file was written") : written.message());
        return;
    }
    QFile::setPermissions(written.value(), FilePermissions);
    queueOnServer(row.centreName(), written.value(), QFileInfo(written.value()).fileName());
}

void UploadRun::finishBatch(Prepared &prepared)
{
    if (m_batch.ids.isEmpty())
        return;
    const Batch batch = m_batch;
    m_batch = {};
    const QString folder = centreFolder(batch.centre);
    if (folder.isEmpty()) {
        prepared.skipped << batch.name + QStringLiteral(": the folder for ") + batch.centre +
                                QStringLiteral(" cannot be made");
        return;
    }
    const QString path = QDir(folder).filePath(batch.name);
    const Result<> written = m_exports.bioChem(batch.ids, path);
    if (!written || !QFileInfo(path).isFile()) {
        prepared.skipped << batch.name + QStringLiteral(": ") +
                                (written ? QStringLiteral("no file was written") : written.message());
        return;
    }
    QFile::setPermissions(path, FilePermissions);
    queueOnServer(batch.centre, path, batch.name);
}

void UploadRun::queueOnServer(const QString &centre, const QString &localPath, const QString &name)
{
    const QString folder = safeFileName(centre);
    // An existing folder is refused quietly.
    m_ftp.CreateFTPDirectory(u'/' + folder);
    m_ftp.SetFTPDirectory(QStringLiteral("/"));
    m_ftp.SetFTPDirectory(folder);
    QueueFile(localPath, name);
    m_ftp.SetFTPDirectory(QStringLiteral("/"));
}

void UploadRun::QueueFile(const QString &localPath, const QString &name)
{
    UploadQueueEntry entry;
    entry.name = name;
    entry.localPath = localPath;
    entry.remotePath = m_ftp.GetFTPDirectory();
    entry.size = QFileInfo(localPath).size();
    // A file left queued by a failed run is queued once: it is sent whole, as it stands now.
    for (UploadQueueEntry &queued : m_queue) {
        if (queued.remotePath == entry.remotePath && queued.name == entry.name) {
            m_bytesQueued += entry.size - queued.size;
            queued = entry;
            return;
        }
    }
    m_queue << entry;
    m_bytesQueued += entry.size;
}

bool UploadRun::reconnectPassively()
{
    m_passive = true;
    m_ftp.SetModePassive();
    return m_ftp.OpenConnection(m_account.url, QStringLiteral("21"), m_account.userName, m_account.password);
}

UploadRun::SendOutcome UploadRun::ProcessQueue(const std::function<void(int, int)> &fileSent)
{
    SendOutcome outcome;
    if (m_queue.isEmpty())
        return outcome;
    const int total = int(m_queue.size());
    int sent = 0;
    while (!m_queue.isEmpty()) {
        const UploadQueueEntry entry = m_queue.first();
        m_ftp.SetTransferBinary();
        if (entry.remotePath != m_ftp.GetFTPDirectory())
            m_ftp.SetFTPDirectory(entry.remotePath);
        bool ok = m_ftp.FTPUploadFile(entry.localPath, entry.name);
        if (!ok && !m_passive && m_ftp.activeModeFailed() && reconnectPassively()) {
            m_ftp.SetTransferBinary();
            m_ftp.SetFTPDirectory(entry.remotePath);
            ok = m_ftp.FTPUploadFile(entry.localPath, entry.name);
        }
        if (!ok) {
            outcome.sent = Sent::Failed;
            outcome.error = m_ftp.GetLastErrorMessage();
            if (outcome.error.isEmpty())
                outcome.error = entry.localPath + QStringLiteral(" cannot be read.");
            return outcome;
        }
        m_bytesQueued -= entry.size;
        m_queue.removeFirst();
        ++sent;
        if (fileSent)
            fileSent(sent, total);
    }
    outcome.sent = Sent::Completed;
    return outcome;
}

} // namespace orvane
