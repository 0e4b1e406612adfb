// The folder list of the folder picker.
#include "DirectoryList.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

// Shows one open folder as an indented path from the root down, followed by its subfolders, and
// moves when a row is activated. An activated row goes through setPath, which checks the folder,
// stores it and rebuilds the rows; only then is pathChanged sent. A call to setPath from outside
// sends no signal.
DirectoryList::DirectoryList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click or Enter opens a folder, as the list's user expects of a folder list.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // Copied out first, because the rebuild in setPath deletes the item; its text is indented
        // and is no path.
        const QString target = item->data(Qt::UserRole).toString();
        if (target != m_path && setPath(target))
            emit pathChanged(m_path);
    });
}

bool DirectoryList::setPath(const QString &path)
{
    const QFileInfo info(path);
    // Tested before m_path changes, so a refusal keeps the old rows.
    if (!info.isDir() || !info.isReadable() || !QDir(path).isReadable())
        return false;
    m_path = QDir::cleanPath(info.absoluteFilePath());
    refresh();
    return true;
}

void DirectoryList::refresh()
{
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    QStringList chain;
    // Climbs from the open folder, prepending each parent, so the root ends up first.
    for (QDir dir(m_path);;) {
        chain.prepend(QDir::cleanPath(dir.absolutePath()));
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    int depth = 0;
    QListWidgetItem *open = nullptr;
    for (const QString &folder : chain) {
        const QString name = QDir(folder).isRoot() ? folder : QFileInfo(folder).fileName();
        // Two blanks a level: /data/lab gives "/", then "data" after two and "lab" after four.
        auto *item = new QListWidgetItem(openIcon, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, folder);
        open = item;
        ++depth;
    }
    const QStringList children =
        QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &child : children) {
        auto *item = new QListWidgetItem(closedIcon, QString(depth * 2, QLatin1Char(' ')) + child, this);
        item->setData(Qt::UserRole, QDir(m_path).filePath(child));
    }
    if (open)
        setCurrentItem(open);
}
