// The FTP client: one control connection for the object's life, uploads and downloads in chunks of
// 255 bytes with progress, remote folders, renames, deletes, sizes and listings.
#pragma once

#include "platform/ftp/FtpDirectory.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace orvane::ftp {

// Every member returns a failure value and keeps a readable error text (GetLastErrorMessage):
// the operation, " error code: ", libcurl's code, " Message: " and its text, or, when the server
// refused, the server's last reply alone. No text ever holds the password. Nothing is shown.
// Remote paths are resolved from the server's root: "/" + a folder, or relative to the current
// folder (GetFTPDirectory).
class cFTP : public QObject
{
    Q_OBJECT

public:
    explicit cFTP(QObject *parent = nullptr);
    ~cFTP() override;

    // The list of the last GetDirectoryListing; an empty list when there was none.
    const cDirList &Directory();
    QString GetLastErrorMessage() const { return m_lastError; }
    void CloseConnection();

    bool SimpleFTPPutFile(const QString &sLocal, const QString &sRemote);
    bool RenameFTPFile(const QString &sExisting, const QString &sNewName);
    bool CreateFTPDirectory(const QString &sDirectory);
    bool RemoveFTPDirectory(const QString &sDirectory);
    bool DeleteFTPFile(const QString &sRemote);
    // Logs in at once, so a refusal shows here. `sServer` is a host name or address, and may end
    // in ":port", which then stands for `sPort`.
    bool OpenConnection(const QString &sServer, const QString &sPort, const QString &sUser,
                        const QString &sPassword);
    // 255 bytes per chunk, FileTransferProgress after each and once after the remainder (which may
    // be empty): a 510-byte file reports 255, 510, 510.
    bool FTPUploadFile(const QString &sLocal, const QString &sRemote);
    // The size comes from the server; the file is written under a temporary name and takes its
    // own name only when complete, so an existing file is never left half overwritten.
    bool FTPDownloadFile(const QString &sLocal, const QString &sRemote);
    bool SimpleFTPGetFile(const QString &sLocal, const QString &sRemote);
    QString GetFTPDirectory();
    bool SetFTPDirectory(const QString &sDir);
    // -1 when no such file, -2 on any other failure.
    qint64 GetFTPFileSize(const QString &sFile);
    // sFilter: a folder's entries by a pattern ("*", "*.pdf", "/centre/*") or one name. Nothing
    // (nullptr) when no entry matches, an empty folder included, or on a failure.
    const cDirList *GetDirectoryListing(const QString &sFilter);

    void SetTransferASCII() { m_binary = false; }
    void SetTransferBinary() { m_binary = true; }
    // Taken up by the next OpenConnection; the open connection keeps its mode.
    void SetModeActive() { m_passiveAsked = false; }
    void SetModePassive() { m_passiveAsked = true; }

    // The mode of the open connection.
    bool isPassive() const { return m_passiveInUse; }
    // The last failure was the data connection of active mode (the server or a firewall
    // refused PORT, or the server never connected back): passive mode may still work.
    bool activeModeFailed() const { return m_activeModeFailed; }
    // The last failure was the server refusing what was asked (its reply is the error text); the
    // connection is still good.
    bool refused() const { return m_refused; }
    // Time-outs: connecting (and, in active mode, the server's connection back), a reply of
    // the server, and a transfer that moves nothing.
    void setTimeouts(int connectMs, int replySeconds, int stalledSeconds);

signals:
    // 9 when a download begins, 10 when it is complete.
    void StateChanged(int State);
    void FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes);

private:
    struct Handle;
    struct Transfer;

    bool connectedFor(const char *operation);
    int perform(const std::function<void(void *)> &setUp, bool fresh = false);
    bool quote(const QList<QByteArray> &commands, const char *operation);
    void recordError(int code, const char *operation);
    QString absolute(const QString &path) const;
    QByteArray urlOf(const QString &absolutePath, bool folder) const;
    bool download(const QString &sLocal, const QString &sRemote, bool chunked, const char *openOperation);
    bool listInto(const QString &folder, bool mlsd, QByteArray *text, int *code);

    std::unique_ptr<Handle> m_handle;
    QString m_lastError;
    QString m_lastReply;
    std::unique_ptr<cDirList> m_directory;
    QByteArray m_host;
    int m_port = 21;
    QByteArray m_user;
    QByteArray m_password;
    QString m_cwd;
    bool m_connected = false;
    bool m_busy = false;
    bool m_binary = false;
    bool m_passiveAsked = false;
    bool m_passiveInUse = false;
    bool m_activeModeFailed = false;
    bool m_refused = false;
    int m_connectMs = 15000;
    int m_replySeconds = 30;
    int m_stalledSeconds = 30;
};

} // namespace orvane::ftp
