// Form utilities over Qt widgets.
#include "FormUtilities.h"

#include "Seams.h"

#include "core/Checks.h"
#include "core/Clock.h"
#include "core/Connections.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace orvane {

namespace {

class NumericKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Moving the cursor and deleting do not type a character; F-keys belong to the window.
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Delete:
            return false;
        default:
            break;
        }
        if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35)
            return false;
        ushort code = 0;
        if (key->key() == Qt::Key_Backspace)
            code = 8;
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            code = 13;
        else if (key->key() == Qt::Key_Tab)
            code = 9;
        else if (key->text().size() == 1)
            code = key->text().at(0).unicode();
        else if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Copy))
            code = 22;
        return NumericKeyPress(box->text(), code) == 0;
    }
};

template <typename Box> Result<> fillFromQuery(Box *box, const QString &sql, auto add)
{
    ConnectionUse use{QLatin1String(DataConnectionName)};
    if (!use.ok())
        return Result<>::failed(use.message());
    QSqlQuery q(use.database());
    if (!q.exec(sql))
        return Result<>::failed(q.lastError().text());
    box->clear();
    while (q.next())
        add(q.value(1).toString(), q.value(0));
    return {};
}

} // namespace

void installNumericKeyFilter(QLineEdit *box)
{
    box->installEventFilter(new NumericKeyFilter(box));
    box->setContextMenuPolicy(Qt::NoContextMenu); // no paste around the filter
}

void SelectComboItem(QComboBox *box, qint32 id)
{
    for (int i = 0; i < box->count(); ++i) {
        const QVariant data = box->itemData(i);
        if (data.isValid() && data.toInt() == id) {
            box->setCurrentIndex(i);
            return;
        }
    }
    box->setCurrentIndex(-1);
}

Result<> FillCombo(QComboBox *box, const QString &sql)
{
    return fillFromQuery(box, sql,
                         [box](const QString &text, const QVariant &id) { box->addItem(text, id); });
}

Result<> FillCombo(QListWidget *box, const QString &sql)
{
    return fillFromQuery(box, sql, [box](const QString &text, const QVariant &id) {
        auto *item = new QListWidgetItem(text, box);
        item->setData(Qt::UserRole, id);
    });
}

void SelectAllText(QLineEdit *box)
{
    box->setSelection(0, box->text().size());
}

void selectAllOnFocus(QLineEdit *box)
{
    class FocusFilter : public QObject
    {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::FocusIn)
                if (auto *box = qobject_cast<QLineEdit *>(watched))
                    // After the focus-in default handling, which would place the cursor.
                    QTimer::singleShot(0, box, [box] { SelectAllText(box); });
            return false;
        }
    };
    box->installEventFilter(new FocusFilter(box));
}

void StepProgress(QProgressBar *bar)
{
    if (bar->maximum() <= bar->value())
        bar->setValue(bar->minimum());
    else
        bar->setValue(bar->value() + 10);
    QApplication::processEvents();
}

void ResetDatePicker(QWidget *window, QWidget *focus)
{
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (auto *date = qobject_cast<QDateEdit *>(w)) {
            date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            date->setDate(Clock::today());
        } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
            // The line edit inside a combo box or date picker belongs to that control.
            if (!qobject_cast<QComboBox *>(line->parentWidget()) &&
                !qobject_cast<QAbstractSpinBox *>(line->parentWidget()))
                line->clear();
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            combo->clear();
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            check->setChecked(false);
        } else if (auto *option = qobject_cast<QRadioButton *>(w)) {
            option->setChecked(true);
        }
    }
    if (focus && focus->isEnabled() && focus->focusPolicy() != Qt::NoFocus)
        focus->setFocus();
}

Result<bool> CheckTestValidation(qint32 testId, const std::function<QString(int)> &cellText, QSqlDatabase db)
{
    const auto outcome = testValidationOutcome(testId, cellText, db);
    if (!outcome)
        return Result<bool>::failed(outcome.message());
    if (!outcome.value().passed)
        showMessage(outcome.value().message, QMessageBox::Ok, MessageIcon::Critical,
                    QStringLiteral("Orvane"));
    return outcome.value().passed;
}

} // namespace orvane
