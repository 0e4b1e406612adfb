// A drop-down list that is filled again each time it opens.
#pragma once

#include <QComboBox>

#include <functional>

namespace orvane {

class DropDownCombo : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void setDropDown(std::function<void()> fill) { m_fill = std::move(fill); }
    void showPopup() override
    {
        if (m_fill)
            m_fill();
        QComboBox::showPopup();
    }

private:
    std::function<void()> m_fill;
};

} // namespace orvane
