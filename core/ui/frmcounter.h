// The manual cell counter of a differential count: five tallies and their total.
#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace orvane {

class frmcounter : public QDialog
{
    Q_OBJECT

public:
    static constexpr int CounterCount = 5;
    static constexpr int MaximumTotal = 100;

    explicit frmcounter(QWidget *parent = nullptr);

    // One counter per cell kind; the object name is the array's, the index is in "index".
    std::array<QPushButton *, CounterCount> Command1{};
    std::array<QLabel *, CounterCount> Label1{};
    QLabel *lblResult = nullptr;
    QPushButton *Command2 = nullptr;

    int count(int index) const;
    int total() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Command1_Click(int index);
    void Command1_KeyDown(int index, int key);
    void Command1_RightMouseDown(int index);
    void Command2_Click();
    // Adds one when the total stays within the limit; otherwise says so and changes nothing.
    void raiseCount(int index);
    void setCount(int index, int value);
    void showTotal();
};

} // namespace orvane
