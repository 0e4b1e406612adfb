// The registration controls and their handling.
#include "RegistrationPanel.h"

#include "AmountValidator.h"
#include "NumberBoxes.h"
#include "RateCellDelegate.h"

#include "registration/TestPricing.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/NumberSeries.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"
#include "masters/ui/frmDoctor.h"
#include "value_picker/clsValpick.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Columns of grdTestList.
constexpr int LetterColumn = 0;
constexpr int IdColumn = 1;
constexpr int NameColumn = 2;
constexpr int RateColumn = 3;

// Item roles of the list items and grid cells.
constexpr int TestIdRole = Qt::UserRole;
constexpr int TickedRole = Qt::UserRole + 1; // the tick the handling last saw
constexpr int ActiveRole = Qt::UserRole + 2; // false for a stored item the lists no longer offer

QLineEdit *makeBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

QLabel *makeLabel(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

QDateEdit *makeDatePicker(QWidget *parent, const char *name)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setLocale(QLocale::c());
    picker->setDisplayFormat(QLatin1String(ShortDateFormat));
    picker->setDate(Clock::today());
    passWindowKeys(picker); // Tab moves on rather than through day, month and year
    return picker;
}

// A multi-line address box of at most `maxLength` characters; Tab moves on.
QPlainTextEdit *makeAddressBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 2 + 12);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength)
            return;
        const QSignalBlocker quiet(box);
        box->setPlainText(text.left(maxLength));
        box->moveCursor(QTextCursor::End);
    });
    return box;
}

void showFailure(const QString &message)
{
    showMessage(message, QMessageBox::Ok, MessageIcon::None);
}

bool boxHasText(const QLineEdit *box)
{
    return !box->text().trimmed().isEmpty();
}

} // namespace

RegistrationPanel::RegistrationPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RegistrationPanel"));
    buildLayout();
    showAmounts();
    markUnchanged();
}

void RegistrationPanel::buildLayout()
{
    // Patient details.
    fraPatient = new QGroupBox(QStringLiteral("Patient Details"), this);
    fraPatient->setObjectName(QStringLiteral("fraPatient"));
    txtLabno = makeBox(fraPatient, "txtLabno", 10);
    dtpDate = makeDatePicker(fraPatient, "dtpDate");
    txtPatientName = makeBox(fraPatient, "txtPatientName", 255);
    txtAge = makeBox(fraPatient, "txtAge", 0);
    cboGender = new QComboBox(fraPatient);
    cboGender->setObjectName(QStringLiteral("cboGender"));
    cboGender->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    cboGender->setCurrentIndex(-1);
    txtDoctorName = makeBox(fraPatient, "txtDoctorName", 50);
    txtDoctorName->setReadOnly(true);
    txtDoctorName->setPlaceholderText(QStringLiteral("Enter or F2: pick a doctor"));
    txtDoc2 = makeBox(fraPatient, "txtDoc2", 50);
    txtDoc2->setReadOnly(true);
    txtDoc2->setPlaceholderText(QStringLiteral("Enter or F2: pick a doctor"));
    setSecondDoctorId(0);
    Label4 = new QLabel(QStringLiteral("Press F5 for new doctor entry."), fraPatient);
    Label4->setObjectName(QStringLiteral("Label4"));
    chkCommission = new QCheckBox(QStringLiteral("Maintain Referral Fee"), fraPatient);
    chkCommission->setObjectName(QStringLiteral("chkCommission"));
    cboCollectionCenter = new QComboBox(fraPatient);
    cboCollectionCenter->setObjectName(QStringLiteral("cboCollectionCenter"));
    dtpSampleDate = makeDatePicker(fraPatient, "dtpSampleDate");
    txtTelNo = makeBox(fraPatient, "txtTelNo", 50);

    auto *patientGrid = new QGridLayout(fraPatient);
    patientGrid->addWidget(makeLabel(QStringLiteral("Lab No :"), txtLabno, fraPatient), 0, 0);
    patientGrid->addWidget(txtLabno, 0, 1);
    patientGrid->addWidget(makeLabel(QStringLiteral("Date"), dtpDate, fraPatient), 0, 2);
    patientGrid->addWidget(dtpDate, 0, 3);
    patientGrid->addWidget(makeLabel(QStringLiteral("Patient &Name"), txtPatientName, fraPatient), 1, 0);
    patientGrid->addWidget(txtPatientName, 1, 1, 1, 3);
    patientGrid->addWidget(makeLabel(QStringLiteral("Age"), txtAge, fraPatient), 2, 0);
    patientGrid->addWidget(txtAge, 2, 1);
    patientGrid->addWidget(makeLabel(QStringLiteral("&Gender"), cboGender, fraPatient), 2, 2);
    patientGrid->addWidget(cboGender, 2, 3);
    patientGrid->addWidget(makeLabel(QStringLiteral("Ref By (1)"), txtDoctorName, fraPatient), 3, 0);
    patientGrid->addWidget(txtDoctorName, 3, 1, 1, 3);
    patientGrid->addWidget(makeLabel(QStringLiteral("Ref By (2)"), txtDoc2, fraPatient), 4, 0);
    patientGrid->addWidget(txtDoc2, 4, 1, 1, 3);
    patientGrid->addWidget(Label4, 5, 0, 1, 2);
    patientGrid->addWidget(chkCommission, 5, 2, 1, 2);
    patientGrid->addWidget(makeLabel(QStringLiteral("Collection Center"), cboCollectionCenter, fraPatient), 6,
                           0);
    patientGrid->addWidget(cboCollectionCenter, 6, 1, 1, 3);
    patientGrid->addWidget(makeLabel(QStringLiteral("Sample Date :"), dtpSampleDate, fraPatient), 7, 0);
    patientGrid->addWidget(dtpSampleDate, 7, 1);
    patientGrid->addWidget(makeLabel(QStringLiteral("Contact No. :"), txtTelNo, fraPatient), 7, 2);
    patientGrid->addWidget(txtTelNo, 7, 3);
    patientGrid->setColumnStretch(1, 1);
    patientGrid->setColumnStretch(3, 1);

    // Hospitalization details.
    fraHospitalDetails = new QGroupBox(QStringLiteral("Hospitalization Details"), this);
    fraHospitalDetails->setObjectName(QStringLiteral("fraHospitalDetails"));
    cboOpdIpd = new QComboBox(fraHospitalDetails);
    cboOpdIpd->setObjectName(QStringLiteral("cboOpdIpd"));
    cboOpdIpd->addItems({QString(), QStringLiteral("OPD"), QStringLiteral("IPD")});
    cboOpdIpd->setCurrentIndex(-1);
    txtWardNo = makeBox(fraHospitalDetails, "txtWardNo", 255);
    auto *hospitalRow = new QHBoxLayout(fraHospitalDetails);
    hospitalRow->addWidget(makeLabel(QStringLiteral("OPD / IPD"), cboOpdIpd, fraHospitalDetails));
    hospitalRow->addWidget(cboOpdIpd, 1);
    hospitalRow->addWidget(makeLabel(QStringLiteral("Ward No"), txtWardNo, fraHospitalDetails));
    hospitalRow->addWidget(txtWardNo, 1);

    // Address details.
    Frame2 = new QGroupBox(QStringLiteral("Address Details"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    txtAddress1 = makeAddressBox(Frame2, "txtAddress1", 150);
    txtAddress2 = makeAddressBox(Frame2, "txtAddress2", 150);
    txtCity = makeBox(Frame2, "txtCity", 50);
    txtState = makeBox(Frame2, "txtState", 50);
    txtCountry = makeBox(Frame2, "txtCountry", 50);
    txtPincode = makeBox(Frame2, "txtPincode", 50);
    txtRegion = makeBox(Frame2, "txtRegion", 50);
    auto *regionLabel = makeLabel(QStringLiteral("&Region"), txtRegion, Frame2);
    txtRegion->hide();
    regionLabel->hide();
    auto *addressGrid = new QGridLayout(Frame2);
    addressGrid->addWidget(makeLabel(QStringLiteral("&Address1"), txtAddress1, Frame2), 0, 0);
    addressGrid->addWidget(txtAddress1, 0, 1, 1, 3);
    addressGrid->addWidget(makeLabel(QStringLiteral("A&ddress2"), txtAddress2, Frame2), 1, 0);
    addressGrid->addWidget(txtAddress2, 1, 1, 1, 3);
    addressGrid->addWidget(makeLabel(QStringLiteral("C&ity"), txtCity, Frame2), 2, 0);
    addressGrid->addWidget(txtCity, 2, 1);
    addressGrid->addWidget(makeLabel(QStringLiteral("S&tate"), txtState, Frame2), 2, 2);
    addressGrid->addWidget(txtState, 2, 3);
    addressGrid->addWidget(makeLabel(QStringLiteral("E&mail"), txtCountry, Frame2), 3, 0);
    addressGrid->addWidget(txtCountry, 3, 1);
    addressGrid->addWidget(makeLabel(QStringLiteral("&Pin Code"), txtPincode, Frame2), 3, 2);
    addressGrid->addWidget(txtPincode, 3, 3);
    addressGrid->addWidget(regionLabel, 4, 0);
    addressGrid->addWidget(txtRegion, 4, 1);
    addressGrid->setColumnStretch(1, 1);
    addressGrid->setColumnStretch(3, 1);

    // Test choice: five check lists, each with its quick search.
    tab1 = new QTabWidget(this);
    tab1->setObjectName(QStringLiteral("tab1"));
    // The tab bar is the one Tab stop of the tab control (the arrows turn the pages; Ctrl+Tab
    // belongs to the main window's frame, which turns its windows with it).
    tab1->setFocusPolicy(Qt::NoFocus);
    tab1->setFocusProxy(nullptr);
    tab1->addTab(buildTestPage(QStringLiteral("P"), &lstLists, "lstLists", &txtList, "txtList"),
                 QStringLiteral("Pathology"));
    tab1->addTab(buildTestPage(QStringLiteral("X"), &lstXrays, "lstXrays", &txtXList, "txtXList"),
                 QStringLiteral("X - Ray"));
    tab1->addTab(buildTestPage(QStringLiteral("S"), &lstSonography, "lstSonography", &txtSList, "txtSList"),
                 QStringLiteral("Sono"));
    tab1->addTab(buildTestPage(QStringLiteral("R"), &lstProfiles, "lstProfiles", &TxtPlist, "TxtPlist"),
                 QStringLiteral("Profiles"));
    tab1->addTab(
        buildTestPage(QStringLiteral("H"), &lstHistoPathology, "lstHistoPathology", &txtHList, "txtHList"),
        QStringLiteral("Histo"));

    tab1->tabBar()->setFocusPolicy(Qt::TabFocus);
    // A page chosen with the mouse takes the typing into its search box; the arrows on the tab
    // bar keep turning pages.
    connect(tab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (tab1->tabBar()->hasFocus())
            return;
        if (QLineEdit *search = tab1->widget(index)->findChild<QLineEdit *>())
            search->setFocus(Qt::OtherFocusReason);
    });

    grdTestList = new QTableWidget(0, 4, this);
    grdTestList->setObjectName(QStringLiteral("grdTestList"));
    grdTestList->setHorizontalHeaderLabels(
        {QString(), QString(), QStringLiteral("Test Name"), QStringLiteral("Rate")});
    grdTestList->setColumnHidden(LetterColumn, true);
    grdTestList->setColumnHidden(IdColumn, true);
    grdTestList->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    grdTestList->horizontalHeader()->setSectionResizeMode(RateColumn, QHeaderView::Fixed);
    grdTestList->setColumnWidth(RateColumn, 100);
    grdTestList->verticalHeader()->hide();
    grdTestList->verticalHeader()->setDefaultSectionSize(grdTestList->fontMetrics().height() + 6);
    grdTestList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTestList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTestList->setTabKeyNavigation(false);
    grdTestList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    grdTestList->setItemDelegateForColumn(RateColumn, new RateCellDelegate(grdTestList));
    grdTestList->installEventFilter(this);
    connect(grdTestList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_fillingGrid && item->column() == RateColumn)
            ratesChanged();
    });

    // Payment details.
    fraPayments = new QGroupBox(QStringLiteral("Payment Details"), this);
    fraPayments->setObjectName(QStringLiteral("fraPayments"));
    txtTotalAmount = makeBox(fraPayments, "txtTotalAmount", 10);
    txtTotalAmount->setReadOnly(true);
    txtEmergecyPercent = makeBox(fraPayments, "txtEmergecyPercent", 10);
    txtEmergecyPercent->setToolTip(QStringLiteral("Enter charges in %"));
    txtEmergecyPercent->setFixedWidth(
        txtEmergecyPercent->fontMetrics().horizontalAdvance(QStringLiteral("100.00")) + 16);
    txtEmgCharges = makeBox(fraPayments, "txtEmgCharges", 10);
    txtConcession = makeBox(fraPayments, "txtConcession", 10);
    txtBillAmount = makeBox(fraPayments, "txtBillAmount", 10);
    txtBillAmount->setReadOnly(true);
    txtAmountPaid = makeBox(fraPayments, "txtAmountPaid", 10);
    txtBalanceAmount = makeBox(fraPayments, "txtBalanceAmount", 10);
    txtBalanceAmount->setReadOnly(true);
    for (QLineEdit *bold : {txtBillAmount, txtBalanceAmount}) {
        QFont f = bold->font();
        f.setBold(true);
        bold->setFont(f);
    }
    for (QLineEdit *box : {txtTotalAmount, txtEmergecyPercent, txtEmgCharges, txtConcession, txtBillAmount,
                           txtAmountPaid, txtBalanceAmount}) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (box != txtEmergecyPercent)
            box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-9999999.99")) + 16);
        makeAmountBox(box);
    }
    // The computed boxes are read, not typed into: Tab passes them by.
    for (QLineEdit *box : {txtTotalAmount, txtBillAmount, txtBalanceAmount})
        box->setFocusPolicy(Qt::ClickFocus);
    lblAmountPaid = makeLabel(QStringLiteral("Amount Paid"), txtAmountPaid, fraPayments);
    lblTrueBalance = new QLabel(fraPayments);
    lblTrueBalance->setObjectName(QStringLiteral("lblTrueBalance"));
    lblTrueBalance->hide();
    auto *paymentGrid = new QGridLayout(fraPayments);
    paymentGrid->addWidget(makeLabel(QStringLiteral("Total Amount"), txtTotalAmount, fraPayments), 0, 0);
    paymentGrid->addWidget(txtTotalAmount, 0, 2);
    paymentGrid->addWidget(makeLabel(QStringLiteral("Emergency Charges"), txtEmgCharges, fraPayments), 1, 0);
    paymentGrid->addWidget(txtEmergecyPercent, 1, 1);
    paymentGrid->addWidget(txtEmgCharges, 1, 2);
    paymentGrid->addWidget(makeLabel(QStringLiteral("Concession"), txtConcession, fraPayments), 2, 0);
    paymentGrid->addWidget(txtConcession, 2, 2);
    paymentGrid->addWidget(makeLabel(QStringLiteral("Bill Amount"), txtBillAmount, fraPayments), 3, 0);
    paymentGrid->addWidget(txtBillAmount, 3, 2);
    paymentGrid->addWidget(lblAmountPaid, 4, 0, 1, 2);
    paymentGrid->addWidget(txtAmountPaid, 4, 2);
    paymentGrid->addWidget(makeLabel(QStringLiteral("Balance Amount"), txtBalanceAmount, fraPayments), 5, 0);
    paymentGrid->addWidget(txtBalanceAmount, 5, 2);
    paymentGrid->addWidget(lblTrueBalance, 6, 0, 1, 3);
    paymentGrid->setColumnStretch(2, 1);

    connect(txtEmergecyPercent, &QLineEdit::textEdited, this, [this] { amountTyped(txtEmergecyPercent); });
    connect(txtEmgCharges, &QLineEdit::textEdited, this, [this] { amountTyped(txtEmgCharges); });
    connect(txtConcession, &QLineEdit::textEdited, this, [this] { amountTyped(txtConcession); });
    connect(txtAmountPaid, &QLineEdit::textEdited, this, [this] { amountTyped(txtAmountPaid); });

    txtRemarks = makeBox(this, "txtRemarks", 150);

    // Handling of the patient details.
    connect(cboCollectionCenter, &QComboBox::currentIndexChanged, this,
            [this] { cboCollectionCenter_Click(); });
    connect(dtpDate, &QDateEdit::dateChanged, this, [this] { dtpDate_Change(); });
    txtDoctorName->installEventFilter(this);
    cboCollectionCenter->installEventFilter(this);
    txtDoc2->installEventFilter(this);

    // Two columns: who the patient is on the left, what is ordered and paid on the right.
    auto *left = new QVBoxLayout;
    left->addWidget(fraPatient);
    left->addWidget(fraHospitalDetails);
    left->addWidget(Frame2);
    left->addStretch(1);

    auto *gridAndPayments = new QHBoxLayout;
    gridAndPayments->addWidget(grdTestList, 3);
    gridAndPayments->addWidget(fraPayments, 2);
    auto *remarksRow = new QHBoxLayout;
    remarksRow->addWidget(makeLabel(QStringLiteral("Remarks"), txtRemarks, this));
    remarksRow->addWidget(txtRemarks, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(tab1, 3);
    right->addLayout(gridAndPayments, 2);
    right->addLayout(remarksRow);

    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addLayout(left, 4);
    columns->addLayout(right, 5);

    // Tab follows the layout: down the left column, then down the right one.
    const QList<QWidget *> order{txtLabno,
                                 dtpDate,
                                 txtPatientName,
                                 txtAge,
                                 cboGender,
                                 txtDoctorName,
                                 txtDoc2,
                                 chkCommission,
                                 cboCollectionCenter,
                                 dtpSampleDate,
                                 txtTelNo,
                                 cboOpdIpd,
                                 txtWardNo,
                                 txtAddress1,
                                 txtAddress2,
                                 txtCity,
                                 txtState,
                                 txtCountry,
                                 txtPincode,
                                 tab1->tabBar(),
                                 txtList,
                                 lstLists,
                                 txtXList,
                                 lstXrays,
                                 txtSList,
                                 lstSonography,
                                 TxtPlist,
                                 lstProfiles,
                                 txtHList,
                                 lstHistoPathology,
                                 grdTestList,
                                 txtEmergecyPercent,
                                 txtEmgCharges,
                                 txtConcession,
                                 txtAmountPaid,
                                 txtRemarks};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

QWidget *RegistrationPanel::buildTestPage(const QString &letter, QListWidget **list, const char *listName,
                                          QLineEdit **search, const char *searchName)
{
    auto *page = new QWidget;
    *search = makeBox(page, searchName, 0);
    *list = new QListWidget(page);
    (*list)->setObjectName(QLatin1String(listName));
    (*list)->setProperty("typeLetter", letter);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(makeLabel(QStringLiteral("Quick &Search"), *search, page));
    searchRow->addWidget(*search, 1);
    auto *column = new QVBoxLayout(page);
    column->addLayout(searchRow);
    column->addWidget(*list, 1);
    QListWidget *l = *list;
    QLineEdit *s = *search;
    connect(l, &QListWidget::itemChanged, this, [this, l](QListWidgetItem *item) { ItemCheck(l, item); });
    connect(s, &QLineEdit::textChanged, this, [this, s, l] { QuickSearch_Change(s, l); });
    return page;
}

QListWidget *RegistrationPanel::listOf(const QString &letter) const
{
    if (letter == QLatin1String("P"))
        return lstLists;
    if (letter == QLatin1String("X"))
        return lstXrays;
    if (letter == QLatin1String("S"))
        return lstSonography;
    if (letter == QLatin1String("R"))
        return lstProfiles;
    if (letter == QLatin1String("H"))
        return lstHistoPathology;
    return nullptr;
}

Result<> RegistrationPanel::loadLists()
{
    ConnectionUse use{QLatin1String(DataConnectionName)};
    if (!use.ok()) {
        showFailure(use.message());
        return Result<>::failed(use.message());
    }
    const RegistrationStore store(use.database());
    const auto items = store.orderableItems();
    if (!items) {
        showFailure(items.message());
        return items.outcome();
    }
    const auto centres = store.collectionCentres();
    if (!centres) {
        showFailure(centres.message());
        return centres.outcome();
    }
    for (QListWidget *list : {lstLists, lstXrays, lstSonography, lstProfiles, lstHistoPathology}) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
    for (const OrderableItem &item : items.value()) {
        QListWidget *list = listOf(item.type);
        if (!list)
            continue;
        const QSignalBlocker quiet(list);
        auto *entry = new QListWidgetItem(item.name);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setData(TestIdRole, item.testId);
        entry->setCheckState(Qt::Unchecked);
        entry->setData(TickedRole, false);
        list->addItem(entry);
    }
    fillCentres(centres.value());
    {
        const QSignalBlocker quiet(cboCollectionCenter);
        cboCollectionCenter->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker quiet(dtpDate);
        dtpDate->setDate(Clock::today());
    }
    dtpSampleDate->setDate(Clock::today());
    markUnchanged();
    return {};
}

void RegistrationPanel::startNewRegistration()
{
    AddEditFlag = AddMode;
    {
        const QSignalBlocker quiet(dtpDate);
        dtpDate->setDate(Clock::today());
    }
    txtLabno->clear();
    ConnectionUse use{QLatin1String(DataConnectionName)};
    if (!use.ok()) {
        showFailure(use.message());
    } else {
        const auto next = NextLabNo(loginState().gLabNoSeries, Clock::today(), use.database());
        if (next)
            txtLabno->setText(QString::number(next.value()));
        else
            showFailure(next.message());
    }
    setLaterPayments(std::nullopt);
    markUnchanged();
}

// --- Test choice and pricing ---

qint32 RegistrationPanel::selectedCentreId() const
{
    if (cboCollectionCenter->currentIndex() < 0)
        return 0;
    return cboCollectionCenter->currentData().toInt();
}

void RegistrationPanel::setTicked(QListWidgetItem *item, bool ticked)
{
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void RegistrationPanel::ItemCheck(QListWidget *list, QListWidgetItem *item)
{
    const bool ticked = item->checkState() == Qt::Checked;
    if (item->data(TickedRole).toBool() == ticked)
        return;                        // a change of the item other than its tick
    item->setData(TickedRole, ticked); // raises itemChanged again, which the line above ends
    if (blnLoading || list->count() == 0)
        return;
    const qint32 testId = item->data(TestIdRole).toInt();
    if (!ticked) {
        removeGridRowOf(testId);
        ratesChanged();
        return;
    }
    double rate = 0;
    {
        ConnectionUse use{QLatin1String(DataConnectionName)};
        const auto price = use.ok() ? TestPricing(use.database()).GetTestRate(selectedCentreId(), testId)
                                    : Result<double>::failed(use.message());
        if (!price) {
            showFailure(price.message());
            // The tick goes back, so that the lists and the grid keep agreeing.
            setTicked(item, false);
            return;
        }
        rate = price.value();
    }
    appendGridRow(TestListRow{list->property("typeLetter").toString(), testId, item->text(), rate, true});
    ratesChanged();
}

void RegistrationPanel::appendGridRow(const TestListRow &row)
{
    m_fillingGrid = true;
    const int r = grdTestList->rowCount();
    grdTestList->insertRow(r);
    auto *letter = new QTableWidgetItem(row.type);
    auto *id = new QTableWidgetItem(QString::number(row.testId));
    auto *name = new QTableWidgetItem(row.name);
    name->setData(ActiveRole, row.active);
    for (QTableWidgetItem *fixed : {letter, id, name})
        fixed->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto *rate = new QTableWidgetItem(moneyText(row.rate));
    rate->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grdTestList->setItem(r, LetterColumn, letter);
    grdTestList->setItem(r, IdColumn, id);
    grdTestList->setItem(r, NameColumn, name);
    grdTestList->setItem(r, RateColumn, rate);
    m_fillingGrid = false;
}

void RegistrationPanel::setRowRate(int row, double rate)
{
    m_fillingGrid = true;
    grdTestList->item(row, RateColumn)->setText(moneyText(rate));
    m_fillingGrid = false;
}

void RegistrationPanel::removeGridRowOf(qint32 testId)
{
    for (int r = 0; r < grdTestList->rowCount(); ++r)
        if (grdTestList->item(r, IdColumn)->text().toInt() == testId) {
            grdTestList->removeRow(r);
            return;
        }
}

QList<TestListRow> RegistrationPanel::testRows() const
{
    QList<TestListRow> rows;
    for (int r = 0; r < grdTestList->rowCount(); ++r) {
        const QTableWidgetItem *name = grdTestList->item(r, NameColumn);
        rows.append(TestListRow{grdTestList->item(r, LetterColumn)->text(),
                                grdTestList->item(r, IdColumn)->text().toInt(), name->text(),
                                RegistrationAmounts::numericValue(grdTestList->item(r, RateColumn)->text()),
                                name->data(ActiveRole).toBool()});
    }
    return rows;
}

void RegistrationPanel::cboCollectionCenter_Click()
{
    if (blnLoading || cboCollectionCenter->currentIndex() < 0)
        return;
    ConnectionUse use{QLatin1String(DataConnectionName)};
    const auto priced = use.ok() ? TestPricing(use.database()).reprice(selectedCentreId(), testRows())
                                 : Result<QList<TestListRow>>::failed(use.message());
    if (!priced) {
        showFailure(priced.message());
        return;
    }
    const QList<TestListRow> &rows = priced.value();
    for (int r = 0; r < rows.size() && r < grdTestList->rowCount(); ++r)
        setRowRate(r, rows.at(r).rate);
    ratesChanged();
}

void RegistrationPanel::grdTestList_KeyDown(int key)
{
    if (key != Qt::Key_Delete)
        return;
    const int r = grdTestList->currentRow();
    if (r < 0 || r >= grdTestList->rowCount())
        return;
    const QString letter = grdTestList->item(r, LetterColumn)->text();
    const qint32 testId = grdTestList->item(r, IdColumn)->text().toInt();
    if (QListWidget *list = listOf(letter)) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(TestIdRole).toInt() == testId) {
                setTicked(list->item(i), false); // its handling takes the row away
                return;
            }
    }
    // A stored item the lists no longer offer goes only when the user removes its row.
    if (!grdTestList->item(r, NameColumn)->data(ActiveRole).toBool()) {
        grdTestList->removeRow(r);
        ratesChanged();
    }
}

void RegistrationPanel::QuickSearch_Change(QLineEdit *box, QListWidget *list)
{
    const QString text = box->text();
    if (text.isEmpty()) {
        list->setCurrentRow(-1);
        return;
    }
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            list->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            list->scrollToItem(list->item(i));
            return;
        }
    // A character that matches nothing is dropped; the shorter text searches again.
    box->setText(text.left(text.size() - 1));
    box->setCursorPosition(int(box->text().size()));
}

// --- Amounts ---

void RegistrationPanel::ratesChanged()
{
    QList<double> rates;
    for (const TestListRow &row : testRows())
        rates.append(row.rate);
    m_amounts.setRates(rates);
    showAmounts();
}

void RegistrationPanel::amountTyped(QLineEdit *box)
{
    const QString text = box->text();
    if (box == txtEmergecyPercent)
        m_amounts.setEmergencyPercent(text);
    else if (box == txtEmgCharges)
        m_amounts.setEmergencyCharges(text);
    else if (box == txtConcession)
        m_amounts.setConcession(text);
    else if (box == txtAmountPaid)
        m_amounts.setAmountPaid(text);
    showAmounts();
}

void RegistrationPanel::showAmounts()
{
    if (m_paidFollowsBill && m_amounts.txtAmountPaid() != m_amounts.txtBillAmount())
        m_amounts.setAmountPaid(m_amounts.txtBillAmount());
    const QList<QPair<QLineEdit *, QString>> boxes{
        {txtTotalAmount, m_amounts.txtTotalAmount()},    {txtEmergecyPercent, m_amounts.txtEmergecyPercent()},
        {txtEmgCharges, m_amounts.txtEmgCharges()},      {txtConcession, m_amounts.txtConcession()},
        {txtBillAmount, m_amounts.txtBillAmount()},      {txtAmountPaid, m_amounts.txtAmountPaid()},
        {txtBalanceAmount, m_amounts.txtBalanceAmount()}};
    // Only a box whose text differs is written, so the caret of the box being typed in stays.
    for (const auto &[box, text] : boxes)
        if (box->text() != text)
            box->setText(text);
    showTrueBalance();
}

void RegistrationPanel::setLaterPayments(std::optional<double> laterPayments)
{
    m_laterPayments = laterPayments;
    lblAmountPaid->setText(laterPayments ? QStringLiteral("Paid at Registration")
                                         : QStringLiteral("Amount Paid"));
    lblTrueBalance->setVisible(laterPayments.has_value());
    showTrueBalance();
}

void RegistrationPanel::showTrueBalance()
{
    if (!m_laterPayments)
        return;
    // The bill as the boxes now show it, less the registration payment and every later one.
    const double balance = RegistrationAmounts::numericValue(txtBillAmount->text()) -
                           RegistrationAmounts::numericValue(txtAmountPaid->text()) - *m_laterPayments;
    lblTrueBalance->setText(QStringLiteral("Balance after all payments : %1").arg(moneyText(balance)));
}

// --- Dates and doctors ---

void RegistrationPanel::dtpDate_Change()
{
    if (AddEditFlag != AddMode || blnLoading)
        return;
    ConnectionUse use{QLatin1String(DataConnectionName)};
    if (!use.ok()) {
        showFailure(use.message());
        return;
    }
    const auto next = NextLabNo(loginState().gLabNoSeries, dtpDate->date(), use.database());
    if (!next) {
        showFailure(next.message());
        return;
    }
    txtLabno->setText(QString::number(next.value()));
}

qint32 RegistrationPanel::secondDoctorId() const
{
    return qint32(RegistrationAmounts::numericValue(txtDoc2->property("Tag").toString()));
}

void RegistrationPanel::setSecondDoctorId(qint32 id)
{
    txtDoc2->setProperty("Tag", QString::number(id));
}

void RegistrationPanel::txtDoctorName_KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2)
        pickDoctor(true);
    else if (key == Qt::Key_F5)
        addDoctor();
}

void RegistrationPanel::txtDoc2_KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2)
        pickDoctor(false);
}

void RegistrationPanel::pickDoctor(bool first)
{
    Result<QList<QStringList>> rows = Result<QList<QStringList>>::failed(QString());
    {
        ConnectionUse use{QLatin1String(DataConnectionName)};
        rows = use.ok() ? RegistrationStore(use.database()).doctorChoices(first)
                        : Result<QList<QStringList>>::failed(use.message());
    }
    if (!rows) {
        showFailure(rows.message());
        return;
    }
    clsValpick picker;
    picker.setCaption(QStringLiteral("Select Doctor"));
    picker.setMaxcols(2);
    picker.setColHidden(1, true);
    picker.setColWidth(2, 1000);
    picker.setColHeading(2, QStringLiteral("Doctor Name"));
    picker.PopulateValues(rows.value());
    const std::optional<QStringList> chosen = picker.Fields();
    if (!chosen || chosen->size() < 2)
        return; // cancelled: the box and the id stay
    const qint32 id = chosen->at(0).toInt();
    if (first) {
        txtDoctorName->setText(chosen->at(1));
        lngFirstDoctorId = id;
    } else {
        txtDoc2->setText(chosen->at(1));
        setSecondDoctorId(id);
    }
}

void RegistrationPanel::addDoctor()
{
    // Closed without saving, the doctor screen leaves the box and the id as they were.
    if (const auto added = frmDoctor::addFromRegistration(this)) {
        txtDoctorName->setText(added->name);
        lngFirstDoctorId = added->id;
    }
    txtDoctorName->setFocus();
}

void RegistrationPanel::fillCentres(const QList<CentreChoice> &centres)
{
    const QVariant chosen = cboCollectionCenter->currentData();
    const QSignalBlocker quiet(cboCollectionCenter);
    cboCollectionCenter->clear();
    for (const CentreChoice &c : centres)
        cboCollectionCenter->addItem(c.CENTER_Name, c.CENTER_id);
    cboCollectionCenter->setCurrentIndex(chosen.isValid() ? cboCollectionCenter->findData(chosen) : -1);
}

// A centre added while this window is open (the master list beside it) can be chosen at once.
void RegistrationPanel::refreshCentres()
{
    ConnectionUse use{QLatin1String(DataConnectionName)};
    if (!use.ok())
        return; // the list stays as it was; a save reports the connection
    const auto centres = RegistrationStore(use.database()).collectionCentres();
    if (centres)
        fillCentres(centres.value());
}

bool RegistrationPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Not when its own list closes: the choice just made is being applied.
    if (watched == cboCollectionCenter && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        refreshCentres();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == txtDoctorName &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2 || key == Qt::Key_F5)) {
            txtDoctorName_KeyDown(key);
            return true;
        }
        if (watched == txtDoc2 && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2)) {
            txtDoc2_KeyDown(key);
            return true;
        }
        if (watched == grdTestList && key == Qt::Key_Delete) {
            grdTestList_KeyDown(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Checks, save, clearing and loading ---

bool RegistrationPanel::checksPass(bool moveFocus)
{
    struct Check
    {
        bool failed;
        const char *text;
        const char *title;
        QWidget *focus;
    };
    const Check checks[] = {
        {txtPatientName->text().trimmed().isEmpty(), "Plese enter the Patient Name", "Enter Patient Name",
         txtPatientName},
        {grdTestList->rowCount() == 0, "Plese Select tests", "Select Test ", tab1->tabBar()},
        {cboGender->currentIndex() < 0, "Some Required fields are Empty Or Select Gender", "Select Gender",
         cboGender},
        {lngFirstDoctorId == 0, "Some Required fields are Empty Or Select doctor (Ref By) ", "Select Doctor",
         txtDoctorName},
        {cboCollectionCenter->currentIndex() < 0,
         "Some Required fields are Empty Or Select Collection center", "Select Collection Center",
         cboCollectionCenter},
    };
    for (const Check &c : checks) {
        if (!c.failed)
            continue;
        showMessage(QLatin1String(c.text), QMessageBox::Ok, MessageIcon::Information, QLatin1String(c.title));
        if (moveFocus)
            c.focus->setFocus();
        return false;
    }
    return true;
}

SavePatientRequest RegistrationPanel::saveRequest() const
{
    const LoginState &login = loginState();
    SavePatientRequest r;
    r.AddEditFlag = AddEditFlag;
    r.lngPatientId = lngPatientId;
    r.grdTestList = testRows();
    r.labNoSeries = login.gLabNoSeries;
    r.userName = login.gUserName;
    PatientRecord &p = r.patient;
    p.PATIENT_Name = txtPatientName->text();
    p.PATIENT_Address1 = txtAddress1->toPlainText();
    p.PATIENT_Address2 = txtAddress2->toPlainText();
    p.PATIENT_Age = txtAge->text();
    p.PATIENT_SampleCollected = selectedCentreId();
    p.PATIENT_City = txtCity->text();
    p.PATIENT_Country = txtCountry->text();
    p.PATIENT_State = txtState->text();
    p.PATIENT_Pincode = txtPincode->text();
    p.PATIENT_Region = txtRegion->text();
    p.PATIENT_Telno = txtTelNo->text();
    p.PATIENT_Gender = cboGender->currentIndex() < 0 ? QString() : cboGender->currentText();
    p.PATIENT_Date = dtpDate->date();
    p.Sample_Date = dtpSampleDate->date();
    p.PATIENT_Doctorid = lngFirstDoctorId;
    p.PATIENT_Companyid = login.gCompanyId;
    p.Doctorid2 = secondDoctorId();
    p.labno = qint32(RegistrationAmounts::numericValue(txtLabno->text()));
    p.Wardno = txtWardNo->text();
    p.HospType = cboOpdIpd->currentIndex() < 0 ? QString() : cboOpdIpd->currentText();
    p.blnCommission = chkCommission->isChecked();
    p.TotalAmount = RegistrationAmounts::numericValue(txtTotalAmount->text());
    p.EmergencyCharges = RegistrationAmounts::numericValue(txtEmgCharges->text());
    p.EmergencyChargesPecent = RegistrationAmounts::numericValue(txtEmergecyPercent->text());
    p.Discount = RegistrationAmounts::numericValue(txtConcession->text());
    p.PATIENT_AmountPaid = RegistrationAmounts::numericValue(txtAmountPaid->text());
    p.Remarks = txtRemarks->text();
    return r;
}

std::optional<SavePatientOutcome> RegistrationPanel::SavePatient()
{
    SavePatientRequest request = saveRequest();
    for (;;) {
        Result<SavePatientOutcome> outcome = Result<SavePatientOutcome>::failed(QString());
        {
            ConnectionUse use{QLatin1String(DataConnectionName)};
            outcome = use.ok() ? RegistrationStore(use.database()).SavePatient(request)
                               : Result<SavePatientOutcome>::failed(use.message());
        }
        if (!outcome) {
            showFailure(outcome.message());
            return std::nullopt;
        }
        const SavePatientOutcome &o = outcome.value();
        if (!o.saved) {
            // Documents holding results would go: the user decides, and No changes nothing.
            if (o.toConfirm.isEmpty() ||
                showMessage(RegistrationStore::removalQuestion(o.toConfirm),
                            QMessageBox::Yes | QMessageBox::No, MessageIcon::Question) != QMessageBox::Yes)
                return std::nullopt;
            for (const RemovedDocument &d : o.toConfirm)
                if (!request.confirmedRemovals.contains(d.documentId))
                    request.confirmedRemovals.append(d.documentId);
            continue;
        }
        if (o.labNoReplaced) {
            txtLabno->setText(QString::number(o.labno));
            showMessage(RegistrationStore::labNoReplacedMessage(o.requestedLabNo, o.labno), QMessageBox::Ok,
                        MessageIcon::Information);
        }
        return o;
    }
}

bool RegistrationPanel::saveAndStartNew()
{
    if (!checksPass(false))
        return false;
    gLastPatientId = 0;
    if (!SavePatient())
        return false; // nothing cleared, no new lab number, nothing printed
    ClearForm();
    startNewRegistration();
    txtPatientName->setFocus();
    return true;
}

void RegistrationPanel::ClearForm()
{
    txtPatientName->clear();
    txtAge->clear();
    txtDoctorName->clear();
    txtDoc2->clear();
    lngFirstDoctorId = 0;
    cboCollectionCenter->setCurrentIndex(-1);
    txtAddress1->clear();
    txtAddress2->clear();
    for (QLineEdit *box : {txtCity, txtCountry, txtState, txtPincode, txtRegion, txtTelNo})
        box->clear();
    m_amounts.clear();
    setSecondDoctorId(0);
    txtLabno->clear();
    txtWardNo->clear();
    txtRemarks->clear();
    cboOpdIpd->setCurrentIndex(-1);
    showAmounts();
    for (QListWidget *list : {lstLists, lstXrays, lstSonography, lstProfiles, lstHistoPathology})
        for (int i = 0; i < list->count(); ++i)
            setTicked(list->item(i), false);
    // Rows no list holds (stored items no longer offered) go as well.
    if (grdTestList->rowCount() > 0) {
        grdTestList->setRowCount(0);
        ratesChanged();
    }
    cboGender->setCurrentIndex(-1);
    dtpDate->setDate(Clock::today());
    dtpSampleDate->setDate(Clock::today());
    setLaterPayments(std::nullopt);
}

Result<> RegistrationPanel::FetchPatient(qint32 alPatientid)
{
    Result<std::optional<LoadedRegistration>> loaded =
        Result<std::optional<LoadedRegistration>>::failed(QString());
    {
        ConnectionUse use{QLatin1String(DataConnectionName)};
        loaded = use.ok() ? RegistrationStore(use.database()).FetchPatient(alPatientid)
                          : Result<std::optional<LoadedRegistration>>::failed(use.message());
    }
    if (!loaded) {
        showMessage(loaded.message(), QMessageBox::Ok, MessageIcon::None);
        return loaded.outcome();
    }
    blnLoading = true;
    lngPatientId = alPatientid;
    AddEditFlag = EditMode;
    if (!loaded.value()) {
        blnLoading = false;
        markUnchanged();
        return {};
    }
    const LoadedRegistration &l = *loaded.value();
    const PatientRecord &p = l.patient;
    txtPatientName->setText(p.PATIENT_Name);
    txtAddress1->setPlainText(p.PATIENT_Address1);
    txtAddress2->setPlainText(p.PATIENT_Address2);
    txtAge->setText(p.PATIENT_Age);
    dtpDate->setDate(p.PATIENT_Date.isValid() ? p.PATIENT_Date : Clock::today());
    SelectComboItem(cboCollectionCenter, p.PATIENT_SampleCollected);
    txtCity->setText(p.PATIENT_City);
    txtCountry->setText(p.PATIENT_Country);
    txtState->setText(p.PATIENT_State);
    txtPincode->setText(p.PATIENT_Pincode);
    txtRegion->setText(p.PATIENT_Region);
    txtTelNo->setText(p.PATIENT_Telno);
    txtWardNo->setText(p.Wardno);
    txtLabno->setText(QString::number(p.labno));
    dtpSampleDate->setDate(p.Sample_Date.isValid() ? p.Sample_Date : dtpDate->date());
    txtRemarks->setText(p.Remarks);
    if (!p.HospType.isEmpty()) {
        const int i = cboOpdIpd->findText(p.HospType);
        if (i >= 0)
            cboOpdIpd->setCurrentIndex(i);
    }
    setSecondDoctorId(p.Doctorid2);
    if (p.Doctorid2 > 0 && !l.secondDoctorName.isEmpty())
        txtDoc2->setText(l.secondDoctorName);
    m_amounts.load(p.TotalAmount, p.EmergencyChargesPecent, p.EmergencyCharges, p.Discount,
                   p.PATIENT_AmountPaid);
    showAmounts();
    chkCommission->setChecked(p.blnCommission);
    cboGender->setCurrentIndex(p.PATIENT_Gender.isEmpty() ? -1 : cboGender->findText(p.PATIENT_Gender));
    lngFirstDoctorId = p.PATIENT_Doctorid;
    txtDoctorName->setText(l.firstDoctorName);

    // The grid and the ticks as stored, with the stored rates.
    grdTestList->setRowCount(0);
    QSet<QString> orderedKeys;
    for (const TestListRow &row : l.grdTestList) {
        appendGridRow(row);
        orderedKeys.insert(row.type + QLatin1Char(':') + QString::number(row.testId));
    }
    for (QListWidget *list : {lstLists, lstXrays, lstSonography, lstHistoPathology, lstProfiles}) {
        const QString letter = list->property("typeLetter").toString();
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            setTicked(item, orderedKeys.contains(letter + QLatin1Char(':') +
                                                 QString::number(item->data(TestIdRole).toInt())));
        }
    }
    setLaterPayments(l.paymentsTotal - p.PATIENT_AmountPaid);
    blnLoading = false;
    markUnchanged();
    return {};
}

// --- State ---

bool RegistrationPanel::isBegun() const
{
    return boxHasText(txtPatientName) || grdTestList->rowCount() > 0 || cboGender->currentIndex() >= 0 ||
           lngFirstDoctorId != 0 || cboCollectionCenter->currentIndex() >= 0;
}

bool RegistrationPanel::isComplete() const
{
    return boxHasText(txtPatientName) && grdTestList->rowCount() > 0 && cboGender->currentIndex() >= 0 &&
           lngFirstDoctorId != 0 && cboCollectionCenter->currentIndex() >= 0;
}

QStringList RegistrationPanel::snapshot() const
{
    QStringList s;
    // The quick-search boxes only move the lists' current items: they are no change.
    for (const QLineEdit *box :
         {txtLabno, txtPatientName, txtAge, txtDoctorName, txtDoc2, txtTelNo, txtWardNo, txtCity, txtState,
          txtCountry, txtPincode, txtRegion, txtTotalAmount, txtEmergecyPercent, txtEmgCharges, txtConcession,
          txtAmountPaid, txtRemarks})
        s << box->text();
    s << txtAddress1->toPlainText() << txtAddress2->toPlainText();
    for (const QComboBox *box : {cboGender, cboCollectionCenter, cboOpdIpd})
        s << QString::number(box->currentIndex());
    s << dtpDate->date().toString(Qt::ISODate) << dtpSampleDate->date().toString(Qt::ISODate);
    s << QString::number(chkCommission->isChecked()) << QString::number(lngFirstDoctorId)
      << QString::number(secondDoctorId());
    for (const TestListRow &row : testRows())
        s << row.type + QString::number(row.testId) + QLatin1Char('@') + QString::number(row.rate, 'f', 2);
    return s;
}

void RegistrationPanel::markUnchanged()
{
    m_unchanged = snapshot();
}

bool RegistrationPanel::hasChanges() const
{
    return snapshot() != m_unchanged;
}

} // namespace orvane
