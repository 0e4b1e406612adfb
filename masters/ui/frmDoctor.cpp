// The doctor edit screen.
#include "frmDoctor.h"

#include "EntryGrid.h"
#include "TwoDecimalCellDelegate.h"
#include "masters/DoctorStore.h"
#include "masters/PartyRecords.h"
#include "masters/PartyValues.h"

#include "core/Checks.h"
#include "core/LoginState.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Edits one doctor through a set of text boxes, a five-row grid of commission percentages and a
// check box. The constructor pairs each DOCTOR column name with its box in m_boxes; loadRecord
// walks those pairs to fill the screen and writeRecord walks them again to collect it, so a text
// field needs its pair to take part in either. Grid rows match the record's commissions by index.
// After a successful save writeRecord leaves the id of an added doctor and the name in public
// fields, from which addFromRegistration builds its answer.
constexpr int CommissionRows = 5;

// The length limit counts characters and applies to text set from code as well as to typing.
QLineEdit *makeBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    return box;
}

// A page of labelled boxes, one row each.
QWidget *makePage(const QList<QPair<QString, QLineEdit *>> &rows)
{
    // Has no parent yet; the tab widget takes it over in addTab.
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    for (int i = 0; i < rows.size(); ++i) {
        auto *label = new QLabel(rows[i].first, page);
        label->setBuddy(rows[i].second);
        // The boxes were created as children of the screen. Moving them to the page makes them
        // show, hide and be deleted with it, while the member pointers stay valid.
        rows[i].second->setParent(page);
        grid->addWidget(label, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    // Gives spare height to the empty row after the last one, so the boxes stay together at the
    // top. The residential page fills rows 0 to 9 and stretches row 10.
    grid->setRowStretch(int(rows.size()), 1);
    return page;
}

} // namespace

frmDoctor::frmDoctor(QWidget *parent)
    : MasterEdit(QStringLiteral("frmDoctor"), QStringLiteral("Doctors"), 1012, parent)
{
    txtDoctorName = makeBox(this, "txtDoctorName", 255);
    txtQualification = makeBox(this, "txtQualification", 255);
    Label1 = new QLabel(QStringLiteral("Doctor Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(txtDoctorName);
    Label2 = new QLabel(QStringLiteral("Qualification"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBuddy(txtQualification);

    txtAddress1 = makeBox(this, "txtAddress1", 150);
    txtAddress2 = makeBox(this, "txtAddress2", 150);
    txtCity = makeBox(this, "txtCity", 50);
    txtState = makeBox(this, "txtState", 50);
    txtRegion = makeBox(this, "txtRegion", 50);
    txtCountry = makeBox(this, "txtCountry", 50);
    txtPincode = makeBox(this, "txtPincode", 50);
    txtTelNo = makeBox(this, "txtTelNo", 50);
    txtMobileNo = makeBox(this, "txtMobileNo", 50);
    txtEmail = makeBox(this, "txtEmail", 50);
    txtOfficeAddress1 = makeBox(this, "txtOfficeAddress1", 150);
    txtOfficeAddress2 = makeBox(this, "txtOfficeAddress2", 150);
    txtOfficeCity = makeBox(this, "txtOfficeCity", 50);
    txtOfficeState = makeBox(this, "txtOfficeState", 50);
    txtOfficeRegion = makeBox(this, "txtOfficeRegion", 50);
    txtOfficeCountry = makeBox(this, "txtOfficeCountry", 50);
    txtOfficePincode = makeBox(this, "txtOfficePincode", 50);
    txtOfficeTelNo = makeBox(this, "txtOfficeTelNo", 50);
    txtOfficeUrl = makeBox(this, "txtOfficeUrl", 50);

    // The row count, the captions below and the record's commissions must agree, since all three
    // are walked with the same index.
    grdCommission = new EntryGrid(CommissionRows, 2, this);
    grdCommission->setObjectName(QStringLiteral("grdCommission"));
    grdCommission->verticalHeader()->setVisible(false);
    grdCommission->setHorizontalHeaderLabels({QString(), QStringLiteral("Commission %")});
    grdCommission->horizontalHeader()->setStretchLastSection(true);
    grdCommission->setColumnWidth(0, grdCommission->fontMetrics().averageCharWidth() * 22);
    // The grid is passed as parent because setting a delegate does not transfer its ownership.
    grdCommission->setItemDelegateForColumn(1, new TwoDecimalCellDelegate(0, 99.99, grdCommission));
    // The order carries meaning: row r shows and stores commissions[r], and loadRecord treats rows
    // 3 and 4, profiles and histopathology, differently. Reordering the captions alone would put
    // percentages under the wrong kind.
    const QStringList kinds{QStringLiteral("Pathology Tests"), QStringLiteral("X Ray Tests"),
                            QStringLiteral("Sonography Tests"), QStringLiteral("Profile Tests"),
                            QStringLiteral("HistoPathology Test")};
    for (int r = 0; r < CommissionRows; ++r) {
        auto *kind = new QTableWidgetItem(kinds.at(r));
        // Enabled alone, without the selectable and editable flags, makes the caption a fixed
        // label.
        kind->setFlags(Qt::ItemIsEnabled);
        grdCommission->setItem(r, 0, kind);
        // An item is created even though it is empty, because loadRecord and writeRecord call
        // item(r, 1) without a null check.
        auto *percent = new QTableWidgetItem;
        percent->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdCommission->setItem(r, 1, percent);
    }

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *fees = new QWidget;
    auto *feesLayout = new QVBoxLayout(fees);
    feesLayout->addWidget(grdCommission);
    SSTab1->addTab(fees, QStringLiteral("Reference Fee"));
    SSTab1->addTab(makePage({{QStringLiteral("Address1"), txtAddress1},
                             {QStringLiteral("Address2"), txtAddress2},
                             {QStringLiteral("City"), txtCity},
                             {QStringLiteral("State"), txtState},
                             {QStringLiteral("Region"), txtRegion},
                             {QStringLiteral("Country"), txtCountry},
                             {QStringLiteral("Pin Code"), txtPincode},
                             {QStringLiteral("Telephone No."), txtTelNo},
                             {QStringLiteral("Mobile No."), txtMobileNo},
                             {QStringLiteral("Email Address"), txtEmail}}),
                   QStringLiteral("&Residential Address"));
    // The captions repeat those of the residential page, but the boxes are separate and belong to
    // the OFFICE_ columns.
    SSTab1->addTab(makePage({{QStringLiteral("Address1"), txtOfficeAddress1},
                             {QStringLiteral("Address2"), txtOfficeAddress2},
                             {QStringLiteral("City"), txtOfficeCity},
                             {QStringLiteral("State"), txtOfficeState},
                             {QStringLiteral("Region"), txtOfficeRegion},
                             {QStringLiteral("Country"), txtOfficeCountry},
                             {QStringLiteral("Pin Code"), txtOfficePincode},
                             {QStringLiteral("Telephone No."), txtOfficeTelNo},
                             {QStringLiteral("URL"), txtOfficeUrl}}),
                   QStringLiteral("Office Address"));
    SSTab1->setCurrentIndex(0);

    chkPermanent = new QCheckBox(QStringLiteral("Permanent / Temporary"), this);
    chkPermanent->setObjectName(QStringLiteral("chkPermanent"));
    // The starting state for a new doctor; loadRecord replaces it with the stored flag.
    chkPermanent->setChecked(true);

    // The strings are the keys under which texts are looked up in and inserted into the record, so
    // they must be spelled as the store spells its columns.
    m_boxes = {{QStringLiteral("DOCTOR_Name"), txtDoctorName},
               {QStringLiteral("DOCTOR_Qualification"), txtQualification},
               {QStringLiteral("DOCTOR_Address1"), txtAddress1},
               {QStringLiteral("DOCTOR_Address2"), txtAddress2},
               {QStringLiteral("DOCTOR_City"), txtCity},
               {QStringLiteral("DOCTOR_State"), txtState},
               {QStringLiteral("DOCTOR_Region"), txtRegion},
               {QStringLiteral("DOCTOR_Country"), txtCountry},
               {QStringLiteral("DOCTOR_Pincode"), txtPincode},
               {QStringLiteral("DOCTOR_Telno"), txtTelNo},
               {QStringLiteral("DOCTOR_MobileNo"), txtMobileNo},
               {QStringLiteral("DOCTOR_Email"), txtEmail},
               {QStringLiteral("OFFICE_Address1"), txtOfficeAddress1},
               {QStringLiteral("OFFICE_Address2"), txtOfficeAddress2},
               {QStringLiteral("OFFICE_City"), txtOfficeCity},
               {QStringLiteral("OFFICE_State"), txtOfficeState},
               {QStringLiteral("OFFICE_Region"), txtOfficeRegion},
               {QStringLiteral("OFFICE_Country"), txtOfficeCountry},
               {QStringLiteral("OFFICE_Pincode"), txtOfficePincode},
               {QStringLiteral("OFFICE_Telno"), txtOfficeTelNo},
               {QStringLiteral("OFFICE_url"), txtOfficeUrl}};
    // Compares the number of pairs, 21 here, with the store's list. It catches a forgotten box but
    // not a misspelled name, and is checked only in builds with assertions on.
    Q_ASSERT(m_boxes.size() == DoctorStore::textColumns().size());

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(txtDoctorName, 0, 1);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(txtQualification, 1, 1);
    layout->addWidget(SSTab1, 2, 0, 1, 2);
    layout->addWidget(chkPermanent, 3, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // This button and cmdCancel are not created here; they come from the base class, so its
    // constructor has to have run.
    buttons->addWidget(cmdDone);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 4, 0, 1, 2);
    setMinimumWidth(460);
}

// Runs the screen modally on the stack and copies the answer out before it is destroyed. Success
// is judged by the id, not by how the dialog was closed.
std::optional<frmDoctor::AddedDoctor> frmDoctor::addFromRegistration(QWidget *parent)
{
    frmDoctor screen(parent);
    // Set before the screen is shown, so that its save adds a doctor instead of updating one.
    screen.AddEditFlag = AddMode;
    screen.strCallingForm = QStringLiteral("frmpatient");
    showModal(&screen);
    // The id starts at 0 and writeRecord sets it only after a successful add, so 0 here means
    // nothing was added. With a new id of 42 the caller gets 42 and the trimmed name.
    if (screen.lngDoctorID == 0)
        return std::nullopt;
    return AddedDoctor{screen.lngDoctorID, screen.strDoctorName};
}

// Only the name is required. The refusal carries its box along, so the message can be tied to the
// place of the mistake.
std::optional<MasterEdit::InputRefusal> frmDoctor::checkInput()
{
    if (IsBlank(txtDoctorName->text()))
        return InputRefusal{QStringLiteral("Doctor Name Can Not be left blank"), MessageIcon::Information,
                            txtDoctorName};
    return std::nullopt;
}

// Separates a failed query, which passes on the store's message, from a query that worked but
// found no doctor. Both return before the first box is touched, so the screen keeps what it
// showed.
Result<> frmDoctor::loadRecord(QSqlDatabase db, qint32 key)
{
    const auto doctor = DoctorStore(db).fetch(key);
    if (!doctor)
        return Result<>::failed(doctor.message());
    // A doctor deleted elsewhere is not offered for editing: its save would write nothing.
    if (!doctor.value())
        return Result<>::failed(vanishedRecordMessage());
    const DoctorRecord &d = *doctor.value();
    // std::as_const keeps the loop from detaching the shared list, which a range-based for over a
    // non-const Qt container may do.
    for (const auto &[column, box] : std::as_const(m_boxes))
        box->setText(d.texts.value(column));
    // Pathology, X-ray and sonography show an empty cell for a Null; profiles and
    // histopathology show 0.
    for (int r = 0; r < CommissionRows; ++r) {
        std::optional<double> percent = d.commissions[size_t(r)];
        // For example, a Null at row 2 leaves the cell empty, while a Null at row 3 is shown as
        // zero. From then on the cell no longer tells that Null from a stored zero, and
        // writeRecord goes by the cell.
        if (!percent && r >= 3)
            percent = 0.0;
        grdCommission->item(r, 1)->setText(percent ? TwoDecimalCellDelegate::cellText(*percent) : QString());
    }
    chkPermanent->setChecked(d.permanent);
    return {};
}

// Builds a fresh record from the screen and saves it for the company of the current login. The
// public result fields change only after the store has succeeded, so a failed save leaves them as
// they were.
Result<qint32> frmDoctor::writeRecord(QSqlDatabase db, bool adding, qint32 key)
{
    // An edit screen that never fetched a doctor has nothing to update.
    if (!adding && key <= 0)
        return Result<qint32>::failed(vanishedRecordMessage());
    DoctorRecord d;
    // An id of 0 marks the record as new; an edit carries the key that was loaded.
    d.DOCTOR_id = adding ? 0 : key;
    for (const auto &[column, box] : std::as_const(m_boxes))
        d.texts.insert(column, box->text());
    // Reads the percentages back from the cell text, in the row order used by loadRecord.
    for (int r = 0; r < CommissionRows; ++r)
        d.commissions[size_t(r)] = leadingNumber(grdCommission->item(r, 1)->text());
    d.permanent = chkPermanent->isChecked();
    const Result<qint32> saved = DoctorStore(db).save(d, loginState().gCompanyId);
    if (!saved)
        return saved;
    // Guarded so that a non-zero id stays a sign of an add, which addFromRegistration depends on.
    if (adding)
        lngDoctorID = saved.value();
    // Trimmed here for whoever reads the field; the record itself was given the box's text
    // untrimmed.
    strDoctorName = txtDoctorName->text().trimmed();
    return saved;
}

} // namespace orvane
