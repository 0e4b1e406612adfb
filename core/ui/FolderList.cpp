// The folder list of the folder picker.
#include "FolderList.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace orvane {

// Shows the open folder as an indented path from the root, followed by its subfolders one level
// deeper. Each row keeps its full path in Qt::UserRole, and activating a row passes that path to
// setPath, which checks it, stores it and has refresh rebuild the rows.
FolderList::FolderList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Double-click or Enter opens a folder, as a folder list does.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // Copied out first, because setPath clears the list and deletes this item.
        const QString target = item->data(Qt::UserRole).toString();
        if (target != m_path)
            setPath(target);
    });
}

bool FolderList::setPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir() || !QDir(path).isReadable())
        return false;
    m_path = QDir::cleanPath(info.absoluteFilePath());
    refresh();
    return true;
}

void FolderList::refresh()
{
    clear();
    QStringList above;
    for (QDir dir(m_path);;) {
        // Prepending while climbing puts the root first: /a/b gives "/", "/a", "/a/b", indented by
        // 0, 2 and 4 blanks.
        above.prepend(QDir::cleanPath(dir.absolutePath()));
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int depth = 0;
    QListWidgetItem *current = nullptr;
    for (const QString &folder : std::as_const(above)) {
        const QString name = QDir(folder).isRoot() ? folder : QFileInfo(folder).fileName();
        current = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        current->setData(Qt::UserRole, folder);
        ++depth;
    }
    const QDir here(m_path);
    for (const QString &child :
         here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto *item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + child, this);
        item->setData(Qt::UserRole, here.filePath(child));
    }
    // The last row made from the path is the open folder itself.
    if (current)
        setCurrentItem(current);
}

} // namespace orvane
