// Small makers of the registration controls: named boxes, labels with buddies, date pickers.
#pragma once

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QString;
class QWidget;

namespace orvane::panel {

QLineEdit *makeBox(QWidget *parent, const char *name, int maxLength);
QLabel *makeLabel(const QString &caption, QWidget *buddy, QWidget *parent);
// Today's date in the program's short date picture; Tab moves on.
QDateEdit *makeDatePicker(QWidget *parent, const char *name);
// A multi-line address box of at most `maxLength` characters; Tab moves on.
QPlainTextEdit *makeAddressBox(QWidget *parent, const char *name, int maxLength);
// A failure from the data, shown with no icon.
void showFailure(const QString &message);

} // namespace orvane::panel
