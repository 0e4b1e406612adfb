// The small Word-document picture that lists of templates show beside each file name.
#pragma once

#include <QIcon>

class QWidget;

namespace orvane {

QIcon wordDocumentIcon(const QWidget *widget);

} // namespace orvane
