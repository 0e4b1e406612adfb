// The employee edit screen.
#include "frmEmployee.h"

#include "masters/EmployeeStore.h"
#include "masters/PartyRecords.h"
#include "masters/PartyValues.h"

#include "core/Checks.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace orvane {

namespace {

// Builds the employee edit screen and moves one employee between its controls and EmployeeStore.
// The constructor makes the boxes and lists the plain text ones in m_boxes, which loadRecord and
// writeRecord both walk, so each column is read and written through the same box. Dates, the two
// choices, the salary and the check box are converted one by one. checkInput names the control to
// correct, and writeRecord reads the dates again through the same readDateBox, so both judge a
// date alike.
QLineEdit *makeBox(const char *name, int maxLength, const QString &tip)
{
    auto *box = new QLineEdit;
    box->setObjectName(QLatin1String(name));
    // A length of 0 leaves QLineEdit's own limit in place; the date, qualification and salary
    // boxes are made that way.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    box->setToolTip(tip);
    return box;
}

// Lays out one tab page, with the place in the list as the grid row: label in column 0, control in
// column 1. The controls come in without a parent, and adding them to the page's layout makes the
// page their owner. An empty label text leaves column 0 free, as for the salary check box, which
// carries its own caption.
QWidget *makePage(const QList<QPair<QString, QWidget *>> &rows)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].first.isEmpty()) {
            auto *label = new QLabel(rows[i].first, page);
            label->setBuddy(rows[i].second);
            grid->addWidget(label, i, 0);
        }
        grid->addWidget(rows[i].second, i, 1);
    }
    // The row after the last one takes the spare height, so the controls stay together at the top:
    // with 7 rows, that is row 7.
    grid->setRowStretch(int(rows.size()), 1);
    return page;
}

// A typed date, or the refusal that names its box.
struct TypedDate
{
    std::optional<QDate> date;
    bool ok = true;
};
// Tells three cases apart. A blank box gives no date with ok true, so both dates are optional; a
// readable text gives its date; any other text gives no date with ok false. Callers must test ok,
// since a missing date alone does not mean a mistake.
TypedDate readDateBox(const QLineEdit *box)
{
    if (box->text().trimmed().isEmpty())
        return {};
    const std::optional<QDate> date = parseTypedDate(box->text());
    return {date, date.has_value()};
}

} // namespace

// Builds the controls first, then the tab pages that adopt them, then m_boxes and the outer
// layout. cmdDone and cmdCancel come from the base class and are only given tips and a place here.
frmEmployee::frmEmployee(QWidget *parent)
    : MasterEdit(QStringLiteral("frmEmployee"), QStringLiteral("Employee"), 1013, parent)
{
    Label1 = new QLabel(QStringLiteral("Employees"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setHeadingFont(Label1, 1.3);

    txtEmployeeName = makeBox("txtEmployeeName", 255, QStringLiteral("Enter the name of the Employee"));
    txtEmployeeName->setParent(this);
    auto *nameLabel = new QLabel(QStringLiteral("&EmployeeName"), this);
    nameLabel->setBuddy(txtEmployeeName);

    txtDob = makeBox("txtDob", 0, QStringLiteral("Enter the Employee's Date of Birth"));
    txtDoj = makeBox("txtDoj", 0, QStringLiteral("Enter the Employee's Date of Joining"));
    cboMaritalStatus = new QComboBox;
    cboMaritalStatus->setObjectName(QStringLiteral("cboMaritalStatus"));
    // The position in the list is the number kept in EMPLOYEE_Status: Single 0, Married 1,
    // Divorced 2. Reordering the entries would change what existing records mean; new ones belong
    // at the end.
    cboMaritalStatus->addItems(
        {QStringLiteral("Single"), QStringLiteral("Married"), QStringLiteral("Divorced")});
    // Filling an empty combo box selects its first entry, so the choice is cleared again;
    // otherwise a new employee would start as Single.
    cboMaritalStatus->setCurrentIndex(-1);
    cboMaritalStatus->setToolTip(QStringLiteral("Select the Marital Status of the Employee"));
    cboGender = new QComboBox;
    cboGender->setObjectName(QStringLiteral("cboGender"));
    // Here too the position is what is stored: Female 0, Male 1.
    cboGender->addItems({QStringLiteral("Female"), QStringLiteral("Male")});
    cboGender->setCurrentIndex(-1);
    cboGender->setToolTip(QStringLiteral("Select the Gender of the Employee"));
    txtQualification =
        makeBox("txtQualification", 0, QStringLiteral("Enter the Qualification of the Employee"));
    txtSalary = makeBox("txtSalary", 0, QStringLiteral("Enter the Salary of the Employee"));
    installNumericKeyFilter(txtSalary);
    chkSalaryMode = new QCheckBox(QStringLiteral("Salary Mode ( Daily / Fixed )"));
    chkSalaryMode->setObjectName(QStringLiteral("chkSalaryMode"));
    chkSalaryMode->setToolTip(QStringLiteral("Select payment mode"));

    txtAddress1 = makeBox("txtAddress1", 150, QStringLiteral("Enter the Address1 of the Employee"));
    txtAddress2 = makeBox("txtAddress2", 150, QStringLiteral("Enter the Address2 of the Employee"));
    txtCity = makeBox("txtCity", 50, QStringLiteral("Enter the name of the city"));
    txtState = makeBox("txtState", 50, QStringLiteral("Enter the State"));
    txtRegion = makeBox("txtRegion", 50, QStringLiteral("Enter the Region"));
    txtCountry = makeBox("txtCountry", 50, QStringLiteral("Enter the Country"));
    txtPincode = makeBox("txtPincode", 50, QStringLiteral("Enter thr Pin Code"));
    txtTelNo = makeBox("txtTelNo", 50, QStringLiteral("Enter the Telephone Number"));
    txtMobileNo = makeBox("txtMobileNo", 50, QStringLiteral("Enter the Mobile Number"));
    txtEmail = makeBox("txtEmail", 150, QStringLiteral("Enter the E-mail Address of the Employee"));

    tab1 = new QTabWidget(this);
    tab1->setObjectName(QStringLiteral("tab1"));
    tab1->addTab(makePage({{QStringLiteral("Date of Birth"), txtDob},
                           {QStringLiteral("Date of Joining"), txtDoj},
                           {QStringLiteral("Marital Status"), cboMaritalStatus},
                           {QStringLiteral("Gender"), cboGender},
                           {QStringLiteral("Qualification"), txtQualification},
                           {QStringLiteral("Salary"), txtSalary},
                           {QString(), chkSalaryMode}}),
                 QStringLiteral("Personal Details"));
    tab1->addTab(makePage({{QStringLiteral("&Address1"), txtAddress1},
                           {QStringLiteral("A&ddress2"), txtAddress2},
                           {QStringLiteral("C&ity"), txtCity},
                           {QStringLiteral("S&tate"), txtState},
                           {QStringLiteral("&Region"), txtRegion},
                           {QStringLiteral("C&ountry"), txtCountry},
                           {QStringLiteral("&Pin Code"), txtPincode},
                           {QStringLiteral("Te&lephone No."), txtTelNo},
                           {QStringLiteral("&Mobile No."), txtMobileNo},
                           {QStringLiteral("Email Add&ress"), txtEmail}}),
                 QStringLiteral("Address"));
    tab1->setCurrentIndex(0);

    cmdDone->setToolTip(QStringLiteral("Click here to Save details of entered employee."));
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));

    // Pairs each plain text column with its box. It copies the pointers, so it must be filled
    // after the boxes are made. A column missing here would be neither shown nor saved, and the
    // names must match the keys that EmployeeStore uses in texts.
    m_boxes = {{QStringLiteral("EMPLOYEE_Name"), txtEmployeeName},
               {QStringLiteral("EMPLOYEE_Address1"), txtAddress1},
               {QStringLiteral("EMPLOYEE_Address2"), txtAddress2},
               {QStringLiteral("EMPLOYEE_City"), txtCity},
               {QStringLiteral("EMPLOYEE_Country"), txtCountry},
               {QStringLiteral("EMPLOYEE_State"), txtState},
               {QStringLiteral("EMPLOYEE_Email"), txtEmail},
               {QStringLiteral("EMPLOYEE_MobileNo"), txtMobileNo},
               {QStringLiteral("EMPLOYEE_Pincode"), txtPincode},
               {QStringLiteral("EMPLOYEE_Region"), txtRegion},
               {QStringLiteral("EMPLOYEE_Telno"), txtTelNo},
               {QStringLiteral("EMPLOYEE_Qualification"), txtQualification}};

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(nameLabel, 1, 0);
    layout->addWidget(txtEmployeeName, 1, 1);
    layout->addWidget(tab1, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDone);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
    setMinimumWidth(440);
}

// Stops at the first problem and returns it with the control concerned; an empty result lets the
// input through. The name is checked before the dates.
std::optional<MasterEdit::InputRefusal> frmEmployee::checkInput()
{
    if (IsBlank(txtEmployeeName->text()))
        return InputRefusal{QStringLiteral("Employee Name Can Not be left blank"), MessageIcon::Information,
                            txtEmployeeName};
    // A date is read one strict way, never guessed from the desktop's settings.
    for (const auto &[box, name] : {std::pair{txtDob, QStringLiteral("Date of Birth")},
                                    std::pair{txtDoj, QStringLiteral("Date of Joining")}}) {
        if (!readDateBox(box).ok) {
            // Both date boxes are on the first page, which may be hidden behind the address page.
            tab1->setCurrentIndex(0);
            // All three texts go into one arg() call, so a typed "%3" is shown as it is and not
            // replaced by the hint.
            return InputRefusal{
                QStringLiteral("%1 \"%2\" is not a date. %3").arg(name, box->text(), typedDateHint()),
                MessageIcon::Information, box};
        }
    }
    return std::nullopt;
}

// Fills the controls from the stored record. A failed read and a record that no longer exists are
// separate cases: the first returns the store's message, the second arrives as a successful but
// empty value. Both return before any control is changed.
Result<> frmEmployee::loadRecord(QSqlDatabase db, qint32 key)
{
    const auto employee = EmployeeStore(db).fetch(key);
    if (!employee)
        return Result<>::failed(employee.message());
    if (!employee.value())
        return Result<>::failed(vanishedRecordMessage());
    // The reference points into employee, which must stay alive until the last control is filled.
    const EmployeeRecord &e = *employee.value();
    for (const auto &[column, box] : std::as_const(m_boxes))
        box->setText(e.texts.value(column));
    // A stored date shows in the program's picture; a text that is no date shows as stored.
    txtDob->setText(e.EMPLOYEE_DateofBirth ? formatShortDate(*e.EMPLOYEE_DateofBirth) : e.storedDateofBirth);
    txtDoj->setText(e.EMPLOYEE_DateofJoining ? formatShortDate(*e.EMPLOYEE_DateofJoining)
                                             : e.storedDateofJoining);
    // A number outside the list shows as no choice: with three entries, 0 to 2 are selected and a
    // stored 3 gives -1.
    cboMaritalStatus->setCurrentIndex(
        e.EMPLOYEE_Status >= 0 && e.EMPLOYEE_Status < cboMaritalStatus->count() ? e.EMPLOYEE_Status : -1);
    cboGender->setCurrentIndex(
        e.EMPLOYEE_Gender >= 0 && e.EMPLOYEE_Gender < cboGender->count() ? e.EMPLOYEE_Gender : -1);
    txtSalary->setText(QString::number(e.EMPLOYEE_Salary));
    chkSalaryMode->setChecked(e.dailySalary);
    return {};
}

// Collects the controls into a fresh record and hands it to the store, whose result is returned as
// it is. Every refusal comes before the save, so a refused record writes nothing.
Result<qint32> frmEmployee::writeRecord(QSqlDatabase db, bool adding, qint32 key)
{
    // An edit needs the key of a loaded record; without one it ends here and is not passed on with
    // an id that means a new employee.
    if (!adding && key <= 0)
        return Result<qint32>::failed(vanishedRecordMessage());
    // checkInput passes on no values, so the dates are read here again. A blank box leaves the
    // date empty in the record, while an unreadable one ends the save.
    const TypedDate born = readDateBox(txtDob);
    const TypedDate joined = readDateBox(txtDoj);
    if (!born.ok || !joined.ok)
        return Result<qint32>::failed(typedDateHint());
    EmployeeRecord e;
    // An id of 0 marks the record as new.
    e.EMPLOYEE_id = adding ? 0 : key;
    for (const auto &[column, box] : std::as_const(m_boxes))
        e.texts.insert(column, box->text());
    e.EMPLOYEE_DateofBirth = born.date;
    e.EMPLOYEE_DateofJoining = joined.date;
    // With nothing chosen the index is -1, and loadRecord turns a -1 back into no choice.
    e.EMPLOYEE_Status = cboMaritalStatus->currentIndex();
    e.EMPLOYEE_Gender = cboGender->currentIndex();
    e.EMPLOYEE_Salary = leadingNumber(txtSalary->text());
    e.dailySalary = chkSalaryMode->isChecked();
    return EmployeeStore(db).save(e, loginState().gCompanyId);
}

} // namespace orvane
