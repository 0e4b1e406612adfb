// The cell counter screen.
#include "frmcounter.h"

#include "Help.h"
#include "Seams.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace orvane {

namespace {
// A dialog counts five kinds of blood cells by click, key or right click, up to 100 cells in all.
// The numbers live in the label texts alone: count() parses a label, total() adds the five up, and
// setCount() writes one back. Clicks arrive through signals, while keys and right clicks arrive
// through the event filter set on each button. Whoever changes a count must refresh the total's
// label afterwards, since setCount() leaves it as it was.
struct CellKind
{
    // The ampersand makes the next letter the button's Alt shortcut, so these five letters and the
    // R of Reset must stay different from each other.
    const char *caption;
    const char *name;
};
constexpr CellKind Kinds[frmcounter::CounterCount] = {
    {"&Baso", "Baso"}, {"&Eosin", "Eosin"}, {"&Mono", "Mono"}, {"&Lymph", "Lymph"}, {"&Poly", "Poly"}};
} // namespace

frmcounter::frmcounter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmcounter"));
    setWindowTitle(QStringLiteral("Counter"));
    auto *layout = new QGridLayout(this);
    for (int i = 0; i < CounterCount; ++i) {
        const QString kind = QString::fromLatin1(Kinds[i].name);
        auto *button = new QPushButton(QString::fromLatin1(Kinds[i].caption), this);
        button->setObjectName(QStringLiteral("Command1"));
        button->setProperty("index", i);
        button->setToolTip(QStringLiteral("Click here to Count %1.").arg(kind));
        // A push button in a dialog is an auto-default button unless told otherwise, and Enter
        // would then click it and add a cell.
        button->setAutoDefault(false);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[i] = button;

        auto *label = new QLabel(QStringLiteral("0"), this);
        label->setObjectName(QStringLiteral("Label1"));
        label->setProperty("index", i);
        label->setToolTip(QStringLiteral("Display %1 count.").arg(kind));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        Label1[i] = label;

        layout->addWidget(button, 0, i);
        layout->addWidget(label, 1, i);
    }
    lblResult = new QLabel(QStringLiteral("0"), this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setToolTip(QStringLiteral("Display total count."));
    lblResult->setAlignment(Qt::AlignCenter);
    lblResult->setFrameShape(QFrame::Panel);
    lblResult->setFrameShadow(QFrame::Sunken);
    layout->addWidget(lblResult, 2, 0, 1, CounterCount - 1);

    Command2 = new QPushButton(QStringLiteral("&Reset"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setToolTip(QStringLiteral("Click here to Reset count."));
    Command2->setAutoDefault(false);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    layout->addWidget(Command2, 2, CounterCount - 1);

    installHelp(this, 1040);
}

int frmcounter::count(int index) const
{
    return Label1[index]->text().toInt();
}

int frmcounter::total() const
{
    int sum = 0;
    for (int i = 0; i < CounterCount; ++i)
        sum += count(i);
    return sum;
}

// Returns true for the events it has dealt with, which keeps them from the button; everything else
// goes on to it, so Space and the left mouse button still produce clicks.
bool frmcounter::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = std::find(Command1.begin(), Command1.end(), watched);
    if (it == Command1.end())
        return QDialog::eventFilter(watched, event);
    const int index = int(it - Command1.begin());
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        Command1_KeyDown(index, key);
        return key == Qt::Key_U || key == Qt::Key_D;
    }
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        Command1_RightMouseDown(index);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmcounter::Command1_Click(int index)
{
    raiseCount(index);
}

void frmcounter::Command1_KeyDown(int index, int key)
{
    // The keys keep to the same bounds as the clicks: at most 100 in all, never below 0.
    if (key == Qt::Key_U)
        raiseCount(index);
    else if (key == Qt::Key_D && count(index) > 0)
        setCount(index, count(index) - 1);
    showTotal();
}

void frmcounter::Command1_RightMouseDown(int index)
{
    setCount(index, 0);
    showTotal();
}

void frmcounter::Command2_Click()
{
    for (int i = 0; i < CounterCount; ++i)
        setCount(i, 0);
    // Every label is 0 by now, so the total is written directly instead of being added up.
    lblResult->setText(QStringLiteral("0"));
}

void frmcounter::raiseCount(int index)
{
    // With 99 counted, 99 + 1 is not above 100 and the cell is added; with 100 counted, 101 is,
    // and only the message appears.
    if (total() + 1 > MaximumTotal) {
        showMessage(QStringLiteral("Exceeding maximum limit"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"), this);
        return;
    }
    setCount(index, count(index) + 1);
    showTotal();
}

void frmcounter::setCount(int index, int value)
{
    Label1[index]->setText(QString::number(value));
}

void frmcounter::showTotal()
{
    lblResult->setText(QString::number(total()));
}

} // namespace orvane
