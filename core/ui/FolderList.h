// A folder list: the open folder with the folders above it, then its subfolders.
#pragma once

#include <QListWidget>

namespace orvane {

class FolderList : public QListWidget
{
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);

    // The open folder: no final "/" except at the root.
    QString path() const { return m_path; }
    // Opens a folder; false (and nothing changes) when it cannot be listed.
    bool setPath(const QString &path);
    // Lists the open folder again.
    void refresh();

private:
    QString m_path;
};

} // namespace orvane
