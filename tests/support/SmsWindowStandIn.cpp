#include "SmsWindowStandIn.h"

#include <QWidget>

namespace orvane::test {

namespace {

QWidget *makeSmsWindow(QWidget *parent, const QVariant &argument)
{
    smsBoxes() = argument.toMap();
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("frmSMSMain"));
    return w;
}

constexpr ScreenEntry smsScreens[] = {{"frmSMSMain", ShowMode::Modal, makeSmsWindow}};

} // namespace

const ScreenTable &smsStandIn()
{
    static const ScreenTable table{smsScreens, {}};
    return table;
}

QVariantMap &smsBoxes()
{
    static QVariantMap boxes;
    return boxes;
}

} // namespace orvane::test
