// A folder list: the open folder with the folders above it, then its subfolders.
#pragma once

#include <QListWidget>

class DirectoryList : public QListWidget
{
    Q_OBJECT
public:
    explicit DirectoryList(QWidget *parent = nullptr);

    // The open folder: no final "/" except at the root.
    QString path() const { return m_path; }
    // Opens a folder; false (and nothing changes) when it cannot be listed.
    bool setPath(const QString &path);
    // Lists the open folder again (after a folder was created in it).
    void refresh();

signals:
    void pathChanged(const QString &path);

private:
    QString m_path;
};
