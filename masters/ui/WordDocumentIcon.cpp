// The desktop theme's document picture, else the style's file picture.
#include "WordDocumentIcon.h"

#include <QStyle>
#include <QWidget>

namespace orvane {

QIcon wordDocumentIcon(const QWidget *widget)
{
    return QIcon::fromTheme(QStringLiteral("x-office-document"),
                            widget->style()->standardIcon(QStyle::SP_FileIcon));
}

} // namespace orvane
