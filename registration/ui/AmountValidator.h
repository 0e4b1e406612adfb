// What the amount boxes and the rate cells accept, typed or pasted: a number and nothing else.
#pragma once

#include <QValidator>

namespace orvane {

class AmountValidator : public QValidator
{
    Q_OBJECT
public:
    // Amount boxes: digits with at most one ".". Rate cells also take a leading "-", at most two
    // decimals and no more than `maximum` either way.
    struct Rules
    {
        bool negativeAllowed = false;
        int decimals = -1;  // -1: any number of decimals
        double maximum = 0; // 0: no limit
    };
    explicit AmountValidator(QObject *parent = nullptr);
    AmountValidator(Rules rules, QObject *parent);

    // The rules of the grid's rate cells: -9999999.99 to 9999999.99 with two decimals.
    static Rules rateCell();

    State validate(QString &input, int &pos) const override;

private:
    Rules m_rules;
};

} // namespace orvane
