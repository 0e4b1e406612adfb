// The centre edit screen.
#include "frmCollectionCenter.h"

#include "masters/CenterStore.h"
#include "masters/PartyRecords.h"
#include "masters/PartyValues.h"

#include "core/Checks.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace orvane {

namespace {

// Builds the edit screen of one centre and moves its data between the boxes and a CenterRecord.
// The text columns run through m_boxes, which pairs each column name with its line edit;
// loadRecord and writeRecord both walk it, so a new text column needs an entry there. The
// percentage and the check box are carried separately. checkInput turns away a blank name, and
// MasterEdit supplies the frame around these steps.
QLineEdit *makeBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

frmCollectionCenter::frmCollectionCenter(QWidget *parent)
    : MasterEdit(QStringLiteral("frmCollectionCenter"), QStringLiteral("Collection Center"), 1014, parent)
{
    Label1 = new QLabel(QStringLiteral("Collection Center"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setHeadingFont(Label1, 1.3);

    txtCenterName = makeBox(this, "txtCenterName", 255);
    auto *nameLabel = new QLabel(QStringLiteral("&Center Name"), this);
    // The buddy lets the letter marked with & in the label move the focus to the box.
    nameLabel->setBuddy(txtCenterName);

    // Has no parent yet; addTab() below hands the page, with all its boxes, to the tab widget.
    auto *page = new QWidget;
    txtAddress1 = makeBox(page, "txtAddress1", 150);
    txtAddress2 = makeBox(page, "txtAddress2", 150);
    txtCity = makeBox(page, "txtCity", 50);
    txtState = makeBox(page, "txtState", 50);
    txtRegion = makeBox(page, "txtRegion", 50);
    txtPincode = makeBox(page, "txtPincode", 50);
    txtCountry = makeBox(page, "txtCountry", 50);
    txtTelNo = makeBox(page, "txtTelNo", 50);
    txtPercentage = makeBox(page, "txtPercentage", 50);
    installNumericKeyFilter(txtPercentage);
    chkOutLab = new QCheckBox(QStringLiteral("OutSource Lab "), page);
    chkOutLab->setObjectName(QStringLiteral("chkOutLab"));

    // The label and box of each row, from top to bottom. The box labelled Email is txtCountry,
    // which m_boxes ties to CENTER_Country, so the text typed there is kept in that column.
    const QList<QPair<QString, QLineEdit *>> rows{
        {QStringLiteral("&Address1"), txtAddress1},   {QStringLiteral("A&ddress2"), txtAddress2},
        {QStringLiteral("C&ity"), txtCity},           {QStringLiteral("S&tate"), txtState},
        {QStringLiteral("&Region"), txtRegion},       {QStringLiteral("&Pin Code"), txtPincode},
        {QStringLiteral("&Email"), txtCountry},       {QStringLiteral("Te&lephone No."), txtTelNo},
        {QStringLiteral("Percentage"), txtPercentage}};
    auto *pageGrid = new QGridLayout(page);
    for (int i = 0; i < rows.size(); ++i) {
        auto *label = new QLabel(rows[i].first, page);
        label->setBuddy(rows[i].second);
        pageGrid->addWidget(label, i, 0);
        pageGrid->addWidget(rows[i].second, i, 1);
    }
    // The nine boxes take rows 0 to 8, which puts the check box in row 9 under the input column.
    pageGrid->addWidget(chkOutLab, int(rows.size()), 1);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(page, QStringLiteral("Address"));

    // The keys have to be the column names used in the record's texts: a key that is not found
    // there would load as an empty box. txtPercentage is left out because the record holds it as a
    // number.
    m_boxes = {
        {QStringLiteral("CENTER_Name"), txtCenterName},   {QStringLiteral("CENTER_Address1"), txtAddress1},
        {QStringLiteral("CENTER_Address2"), txtAddress2}, {QStringLiteral("CENTER_City"), txtCity},
        {QStringLiteral("CENTER_Country"), txtCountry},   {QStringLiteral("CENTER_Region"), txtRegion},
        {QStringLiteral("CENTER_State"), txtState},       {QStringLiteral("CENTER_Pincode"), txtPincode},
        {QStringLiteral("CENTER_Telno"), txtTelNo}};
    // Compares the number of entries only, and only in builds with assertions; a misspelt column
    // name passes unnoticed.
    Q_ASSERT(m_boxes.size() == CenterStore::textColumns().size());

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(nameLabel, 1, 0);
    layout->addWidget(txtCenterName, 1, 1);
    layout->addWidget(SSTab1, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // cmdDone and cmdCancel are not created here; they come from the base class and are only
    // placed.
    buttons->addWidget(cmdDone);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
    setMinimumWidth(420);
}

void frmCollectionCenter::showEvent(QShowEvent *event)
{
    MasterEdit::showEvent(event);
    // Set after the base class has handled the event, so the name box has the focus each time the
    // screen is shown.
    txtCenterName->setFocus();
}

// The name is the only field that must be filled; every other one, the percentage included, may
// stay empty.
std::optional<MasterEdit::InputRefusal> frmCollectionCenter::checkInput()
{
    // This screen's message has no icon and leaves the focus where it is.
    if (IsBlank(txtCenterName->text()))
        return InputRefusal{QStringLiteral("Center Name field can not be left blank."), MessageIcon::None,
                            nullptr};
    return std::nullopt;
}

Result<> frmCollectionCenter::loadRecord(QSqlDatabase db, qint32 key)
{
    const auto center = CenterStore(db).fetch(key);
    if (!center)
        return Result<>::failed(center.message());
    // The fetch can succeed and still hold no record, when the centre no longer exists. That is
    // reported differently from a failed query, which brings its own message.
    if (!center.value())
        return Result<>::failed(vanishedRecordMessage());
    const CenterRecord &c = *center.value();
    // Every box is set, so no text of an earlier record stays behind.
    for (const auto &[column, box] : std::as_const(m_boxes))
        box->setText(c.texts.value(column));
    // A percentage that is not set shows as an empty box and not as 0.
    txtPercentage->setText(c.Percentage ? QString::number(*c.Percentage) : QString());
    chkOutLab->setChecked(c.outsideLaboratory);
    return {};
}

Result<qint32> frmCollectionCenter::writeRecord(QSqlDatabase db, bool adding, qint32 key)
{
    // A change needs the positive key of a stored centre. Since 0 is the id given to a new record
    // below, a change with key 0 would otherwise reach the store looking like an addition.
    if (!adding && key <= 0)
        return Result<qint32>::failed(vanishedRecordMessage());
    CenterRecord c;
    c.CENTER_id = adding ? 0 : key;
    // The texts go into the record as typed, without trimming.
    for (const auto &[column, box] : std::as_const(m_boxes))
        c.texts.insert(column, box->text());
    c.Percentage = leadingNumber(txtPercentage->text());
    c.outsideLaboratory = chkOutLab->isChecked();
    // The record carries no company, so the one of the current login is passed beside it.
    return CenterStore(db).save(c, loginState().gCompanyId);
}

} // namespace orvane
