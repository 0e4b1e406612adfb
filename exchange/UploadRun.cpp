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

// A centre as a clerk can find it in the list and tell it from one of a name that looks the same.
QString centreCalled(const UploadCentreTexts &c)
{
    if (!c.listed)
        return QStringLiteral("the centre of id %1, no longer in the list").arg(c.id);
    const QString kind =
        c.collection ? QStringLiteral("the centre") : QStringLiteral("the outside laboratory");
    if (c.name.isEmpty())
        return QStringLiteral("%1 without a name (id %2)").arg(kind).arg(c.id);
    return QStringLiteral("%1 \"%2\" (id %3)").arg(kind, c.name).arg(c.id);
}

// Why a row's centre has no folder of its own to go to; empty when it has.
QString folderRefusal(const UploadRow &row)
{
    if (!row.centre)
        return QStringLiteral("its collection centre is no longer there");
    const UploadCentreTexts *owner = row.folderOwner();
    if (!owner)
        return {};
    const QString centre = centreCalled(*row.centre);
    return QStringLiteral("%1 would share the folder \"%2\", which is kept for %3; rename %1")
        .arg(centre, row.centreFolder(), centreCalled(*owner));
}

} // namespace

UploadRun::UploadRun(ftp::cFTP &ftp, UploadExports exports, QString pdfFolder)
    : m_ftp(ftp), m_exports(std::move(exports)), m_pdfFolder(std::move(pdfFolder))
{
}

QString UploadRun::centreFolder(const UploadRow &row) const
{
    const QString folder = QDir(m_pdfFolder).filePath(row.centreFolder());
    if (!makeFolder(m_pdfFolder) || !makeFolder(folder))
        return {};
    return folder;
}

UploadRun::Prepared UploadRun::PrepareUploadQueue(const FtpAccount &account, const QList<UploadRow> &ticked,
                                                  const std::function<void(int)> &rowDone)
{
    Prepared prepared;
    m_account = account;
    // Nothing ticked is said as it is, before any server is asked: a laboratory without a reachable
    // server is told that it ticked nothing, not what the server did.
    if (ticked.isEmpty()) {
        prepared.nothingTicked = true;
        return prepared;
    }
    if (m_passive)
        m_ftp.SetModePassive();
    else
        m_ftp.SetModeActive();
    if (!m_ftp.OpenConnection(account.url, QStringLiteral("21"), account.userName, account.password)) {
        prepared.loginError = m_ftp.GetLastErrorMessage();
        return prepared;
    }
    prepared.loggedIn = true;
    m_readyFolders.clear();
    m_ftp.SetFTPDirectory(QStringLiteral("/"));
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
            m_batch.row = row;
            m_batch.name = nameOf({QString::number(row.patientId), row.labNo, row.patientName,
                                   row.centreName(), QStringLiteral("BioChem")}) +
                           QStringLiteral(".pdf");
        }
        previousPatient = row.patientId;
        if (rowDone)
            rowDone(++done);
    }
    finishBatch(prepared);
    // Back at the root, as after login: the session sits in no centre's folder while it waits.
    m_ftp.SetFTPDirectory(QStringLiteral("/"));
    return prepared;
}

void UploadRun::oneDocument(const UploadRow &row, Prepared &prepared)
{
    const QString stem = nameOf(
        {QString::number(row.patientId), row.labNo, row.patientName, row.testName(), row.centreName()});
    if (const QString refusal = folderRefusal(row); !refusal.isEmpty()) {
        prepared.skipped << stem + QStringLiteral(": ") + refusal;
        return;
    }
    const QString folder = centreFolder(row);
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
    queueOnServer(row.centreFolder(), written.value(), QFileInfo(written.value()).fileName());
}

void UploadRun::finishBatch(Prepared &prepared)
{
    if (m_batch.ids.isEmpty())
        return;
    const Batch batch = m_batch;
    m_batch = {};
    if (const QString refusal = folderRefusal(batch.row); !refusal.isEmpty()) {
        prepared.skipped << batch.name + QStringLiteral(": ") + refusal;
        return;
    }
    const QString folder = centreFolder(batch.row);
    if (folder.isEmpty()) {
        prepared.skipped << batch.name + QStringLiteral(": the folder for ") + batch.row.centreName() +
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
    queueOnServer(batch.row.centreFolder(), path, batch.name);
}

void UploadRun::queueOnServer(const QString &centreFolder, const QString &localPath, const QString &name)
{
    const QString folder = u'/' + centreFolder;
    // Entered first and made only when missing, once a run. A folder that cannot be made still
    // queues the file for that folder, never another: the send names it.
    if (!m_readyFolders.contains(folder) &&
        (m_ftp.SetFTPDirectory(folder) ||
         (m_ftp.CreateFTPDirectory(folder) && m_ftp.SetFTPDirectory(folder))))
        m_readyFolders.insert(folder);
    QueueFile(localPath, name, folder);
}

void UploadRun::QueueFile(const QString &localPath, const QString &name, const QString &remoteFolder)
{
    UploadQueueEntry entry;
    entry.name = name;
    entry.localPath = localPath;
    entry.remotePath = remoteFolder;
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
    qsizetype at = 0; // entries before it stay queued for their folder
    while (at < m_queue.size()) {
        const UploadQueueEntry entry = m_queue.at(at);
        m_ftp.SetTransferBinary();
        if (entry.remotePath != m_ftp.GetFTPDirectory() && !m_ftp.SetFTPDirectory(entry.remotePath)) {
            if (!m_ftp.refused()) {
                outcome.sent = Sent::Failed;
                outcome.error = m_ftp.GetLastErrorMessage();
                return outcome;
            }
            outcome.held << entry.remotePath + u'/' + entry.name + QStringLiteral(": ") +
                                m_ftp.GetLastErrorMessage();
            ++at;
            continue;
        }
        // The whole path: the file cannot land in whatever folder happens to be current.
        const QString remote = entry.remotePath + u'/' + entry.name;
        bool ok = m_ftp.FTPUploadFile(entry.localPath, remote);
        if (!ok && !m_passive && m_ftp.activeModeFailed() && reconnectPassively()) {
            m_ftp.SetTransferBinary();
            ok = m_ftp.SetFTPDirectory(entry.remotePath) && m_ftp.FTPUploadFile(entry.localPath, remote);
        }
        if (!ok) {
            outcome.sent = Sent::Failed;
            outcome.error = m_ftp.GetLastErrorMessage();
            if (outcome.error.isEmpty())
                outcome.error = entry.localPath + QStringLiteral(" cannot be read.");
            return outcome;
        }
        m_bytesQueued -= entry.size;
        m_queue.removeAt(at);
        ++sent;
        if (fileSent)
            fileSent(sent, total);
    }
    outcome.sent = outcome.held.isEmpty() ? Sent::Completed : Sent::Held;
    return outcome;
}

} // namespace orvane
