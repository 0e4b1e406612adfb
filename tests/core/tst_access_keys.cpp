// Access keys that a button shares with a label: the label's box first, then the button.
#include "support/TestRunner.h"

#include "core/ui/AccessKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace orvane;

class AccessKeysTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sharedKey_data();
    void sharedKey();
};

void AccessKeysTest::initTestCase()
{
    installAccessKeyRule(qApp);
}

void AccessKeysTest::sharedKey_data()
{
    QTest::addColumn<QString>("buttons"); // captions, "|" between
    QTest::addColumn<bool>("secondHidden");
    QTest::addColumn<int>("presses");     // of Alt+G
    QTest::addColumn<QString>("pressed"); // caption pressed, empty: none
    QTest::addColumn<QString>("focus");   // object name of the focus afterwards
    QTest::newRow("button and label: the box first") << "&Go to Result Entry|Save && &New" << false << 1 << ""
                                                     << "gender";
    QTest::newRow("button and label: again from the box, the button")
        << "&Go to Result Entry|Save && &New" << false << 2 << "&Go to Result Entry"
        << "go";
    QTest::newRow("button and label: round to the box again")
        << "&Go to Result Entry|Save && &New" << false << 3 << "&Go to Result Entry"
        << "gender";
    QTest::newRow("two buttons keep cycling") << "&Go to Result Entry|&Go on" << false << 1 << ""
                                              << "";
    QTest::newRow("the other button hidden")
        << "&Go to Result Entry|&Go on" << true << 2 << "&Go to Result Entry"
        << "go";
}

void AccessKeysTest::sharedKey()
{
    QFETCH(QString, buttons);
    QFETCH(bool, secondHidden);
    QFETCH(int, presses);
    QFETCH(QString, pressed);
    QFETCH(QString, focus);
    QDialog window;
    auto *layout = new QVBoxLayout(&window);
    auto *gender = new QComboBox(&window);
    gender->setObjectName(QStringLiteral("gender"));
    auto *label = new QLabel(QStringLiteral("&Gender"), &window);
    label->setBuddy(gender);
    auto *name = new QLineEdit(&window);
    name->setObjectName(QStringLiteral("name"));
    layout->addWidget(name);
    layout->addWidget(label);
    layout->addWidget(gender);
    QStringList clicked;
    const QStringList captions = buttons.split(QLatin1Char('|'));
    QList<QPushButton *> made;
    for (const QString &caption : captions) {
        auto *b = new QPushButton(caption, &window);
        b->setObjectName(made.isEmpty() ? QStringLiteral("go") : QStringLiteral("other"));
        connect(b, &QPushButton::clicked, &window, [&clicked, caption] { clicked << caption; });
        layout->addWidget(b);
        made << b;
    }
    window.show();
    made.last()->setVisible(!secondHidden);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    name->setFocus();
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
        QTest::qWait(300); // a pressed button shows itself down for a moment
    }
    QCOMPARE(clicked, pressed.isEmpty() ? QStringList() : QStringList{pressed});
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    else
        QVERIFY(QApplication::focusWidget() != name); // Qt moved on to one of them
}

ORVANE_TEST(AccessKeysTest)

#include "tst_access_keys.moc"
