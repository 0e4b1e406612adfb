// An upload run of the upload screen: ticked documents written to files under PDF/<centre>/ of the
// program folder, queued per centre folder on the server, and the queue sent file by file.
#pragma once

#include "exchange/FtpAccountStore.h"
#include "exchange/UploadListStore.h"
#include "platform/base/Result.h"
#include "platform/ftp/FtpClient.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvane {

// How a document becomes a file. `document` writes one listed document to a path it is given
// without its extension and returns the path written (a Word report keeps its own extension);
// `bioChem` writes a patient's biochemistry documents as one PDF to the path given. Refused when
// there is nothing to write (a Word report never built); failed with the reason otherwise.
struct UploadExports
{
    std::function<Result<QString>(const UploadRow &row, const QString &pathWithoutExtension)> document;
    std::function<Result<>(const QList<qint32> &documentIds, const QString &pdfPath)> bioChem;
};

struct UploadQueueEntry
{
    QString name; // the file's name on the server
    QString localPath;
    QString remotePath; // the server's folder
    QString host;
    qint64 size = 0; // when queued
    QString command = QStringLiteral("Upload");
};

class UploadRun
{
public:
    UploadRun(ftp::cFTP &ftp, UploadExports exports, QString pdfFolder);

    struct Prepared
    {
        bool loggedIn = false;
        QString loginError; // the server's reply when the login failed
        bool nothingTicked = false;
        // Rows that gave no file, and rows of a centre whose folder is another centre's:
        // "<file name>: <reason>".
        QStringList skipped;
    };
    // Logs in, then writes and queues the ticked rows (in grid order: a patient's biochemistry
    // documents go into one PDF, queued after that patient's other files). A failed login
    // exports and queues nothing. `rowDone` is told after each row.
    Prepared PrepareUploadQueue(const FtpAccount &account, const QList<UploadRow> &ticked,
                                const std::function<void(int)> &rowDone = {});

    // Held: everything else was sent, but files whose folder the server refused stay queued.
    enum class Sent { NothingQueued, Completed, Held, Failed };
    struct SendOutcome
    {
        Sent sent = Sent::NothingQueued;
        QString error; // the client's text of the failed transfer
        // Files left queued because their folder could not be entered: "<folder>/<name>: <reply>".
        QStringList held;
    };
    // Sends the queue from its first entry; a failure stops with that entry and the rest queued.
    // A file goes only into its own centre's folder: when the server refuses that folder the file
    // stays queued and the others go on. Active mode first; when the server cannot make the data
    // connection actively, the file is sent again passively and later ones stay passive.
    // `fileSent` is told after each file.
    SendOutcome ProcessQueue(const std::function<void(int sent, int total)> &fileSent = {});

    const QList<UploadQueueEntry> &queue() const { return m_queue; }
    qint64 bytesQueued() const { return m_bytesQueued; }
    bool passive() const { return m_passive; }

    // The local folder of a row's centre, created for its owner and group when missing.
    QString centreFolder(const UploadRow &row) const;

private:
    struct Batch
    {
        QList<qint32> ids;
        QString path;
        QString name;
        UploadRow row; // the last one added: its centre's
    };

    void oneDocument(const UploadRow &row, Prepared &prepared);
    void finishBatch(Prepared &prepared);
    void queueOnServer(const QString &centreFolder, const QString &localPath, const QString &name);
    void QueueFile(const QString &localPath, const QString &name, const QString &remoteFolder);
    bool reconnectPassively();

    ftp::cFTP &m_ftp;
    UploadExports m_exports;
    QString m_pdfFolder;
    FtpAccount m_account;
    QList<UploadQueueEntry> m_queue;
    qint64 m_bytesQueued = 0;
    Batch m_batch;
    bool m_passive = false;
    QSet<QString> m_readyFolders; // the server's centre folders known to exist in this run
};

} // namespace orvane
