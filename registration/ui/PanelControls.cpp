// Makers of the registration controls.
#include "PanelControls.h"

#include "NumberBoxes.h"

#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/ui/Seams.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace orvane::panel {

QLineEdit *makeBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // Zero or less leaves the box at QLineEdit's own default limit.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

QLabel *makeLabel(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

QDateEdit *makeDatePicker(QWidget *parent, const char *name)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    // With the C locale, month or day names in the picture are English whatever the system's
    // language.
    picker->setLocale(QLocale::c());
    picker->setDisplayFormat(QLatin1String(ShortDateFormat));
    picker->setDate(Clock::today());
    passWindowKeys(picker); // Tab moves on rather than through day, month and year
    return picker;
}

QPlainTextEdit *makeAddressBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    // Otherwise Tab would be typed into the text as a character.
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Two lines of text, with 12 pixels over for the frame and margins.
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 2 + 12);
    // QPlainTextEdit has no length limit of its own, so the text is cut after each change. The cut
    // is at the end: text inserted in the middle of a full box pushes the tail out.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength)
            return;
        // Keeps the cut from raising textChanged again from within its own slot.
        const QSignalBlocker quiet(box);
        box->setPlainText(text.left(maxLength));
        // setPlainText puts the cursor at the start, where further typing would land.
        box->moveCursor(QTextCursor::End);
    });
    return box;
}

void showFailure(const QString &message)
{
    showMessage(message, QMessageBox::Ok, MessageIcon::None);
}

} // namespace orvane::panel
