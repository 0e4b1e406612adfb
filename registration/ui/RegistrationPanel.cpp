// The registration controls put together, and the registration's handling: pricing, lab numbers,
// the checks, the save, clearing and loading.
#include "RegistrationPanel.h"

#include "DoctorPicker.h"
#include "OrderedTestsModel.h"
#include "PanelControls.h"
#include "PaymentBox.h"
#include "RateCellDelegate.h"
#include "RegistrationForm.h"
#include "TestChoice.h"

#include "registration/TestPricing.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/NumberSeries.h"
#include "core/ui/Seams.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace orvane {

using panel::showFailure;

namespace {

// Runs a registration from the first tick to the save, joining the detail form, the test lists,
// the grid of ordered items and the payment box. A tick is priced for the chosen centre, becomes a
// grid row, and the grid's rates then go to the payment box, which works out the amounts.
// m_addEditFlag decides whether a date change draws a new lab number, and m_loading silences the
// handlers while a stored registration is put into the controls. The lists come from loadLists,
// and the ticks of a loaded registration are set against them. Changes are found by comparing a
// snapshot of the controls with the one kept by markUnchanged, so that call belongs after the
// controls are filled.
bool boxHasText(const QLineEdit *box)
{
    return !box->text().trimmed().isEmpty();
}

QTableView *makeTestGrid(OrderedTestsModel *model, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("grdTestList"));
    // The model goes in before the column settings below, since they act on header sections that
    // exist only once the model supplies columns.
    grid->setModel(model);
    // The letter and the id stay in the model, where they tie a row to its tick; only their
    // columns are hidden.
    grid->setColumnHidden(OrderedTestsModel::LetterColumn, true);
    grid->setColumnHidden(OrderedTestsModel::IdColumn, true);
    grid->horizontalHeader()->setSectionResizeMode(OrderedTestsModel::NameColumn, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(OrderedTestsModel::RateColumn, QHeaderView::Fixed);
    grid->setColumnWidth(OrderedTestsModel::RateColumn, 100);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the payment boxes instead of walking through the cells, which keeps
    // the window's Tab chain whole.
    grid->setTabKeyNavigation(false);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    // The view does not take ownership of a delegate, so the grid is made its parent and deletes
    // it.
    grid->setItemDelegateForColumn(OrderedTestsModel::RateColumn, new RateCellDelegate(grid));
    return grid;
}

} // namespace

// The public pointers are shortcuts to controls owned by the four parts. Members are initialised
// in the order the class declares them, not in the order written here, so the parts must stay
// declared ahead of the pointers taken from them, and m_ordered ahead of the grid.
RegistrationPanel::RegistrationPanel(QWidget *parent)
    : QWidget(parent), m_form(new RegistrationForm(this)), m_tests(new TestChoice(this)),
      m_ordered(new OrderedTestsModel(this)), m_payments(new PaymentBox(this)),
      fraPatient(m_form->fraPatient), txtLabno(m_form->txtLabno), dtpDate(m_form->dtpDate),
      txtPatientName(m_form->txtPatientName), txtAge(m_form->txtAge), cboGender(m_form->cboGender),
      txtDoctorName(m_form->doctors->txtDoctorName), txtDoc2(m_form->doctors->txtDoc2),
      Label4(m_form->doctors->Label4), chkCommission(m_form->chkCommission),
      cboCollectionCenter(m_form->cboCollectionCenter), dtpSampleDate(m_form->dtpSampleDate),
      txtTelNo(m_form->txtTelNo), fraHospitalDetails(m_form->fraHospitalDetails),
      cboOpdIpd(m_form->cboOpdIpd), txtWardNo(m_form->txtWardNo), Frame2(m_form->Frame2),
      txtAddress1(m_form->txtAddress1), txtAddress2(m_form->txtAddress2), txtCity(m_form->txtCity),
      txtState(m_form->txtState), txtCountry(m_form->txtCountry), txtPincode(m_form->txtPincode),
      txtRegion(m_form->txtRegion), fraPayments(m_payments), txtTotalAmount(m_payments->txtTotalAmount),
      txtEmergecyPercent(m_payments->txtEmergecyPercent), txtEmgCharges(m_payments->txtEmgCharges),
      txtConcession(m_payments->txtConcession), txtBillAmount(m_payments->txtBillAmount),
      lblAmountPaid(m_payments->lblAmountPaid), txtAmountPaid(m_payments->txtAmountPaid),
      txtBalanceAmount(m_payments->txtBalanceAmount), lblTrueBalance(m_payments->lblTrueBalance),
      txtRemarks(m_form->txtRemarks), tab1(m_tests), lstLists(m_tests->lstLists), lstXrays(m_tests->lstXrays),
      lstSonography(m_tests->lstSonography), lstProfiles(m_tests->lstProfiles),
      lstHistoPathology(m_tests->lstHistoPathology), txtList(m_tests->txtList), txtXList(m_tests->txtXList),
      txtSList(m_tests->txtSList), TxtPlist(m_tests->TxtPlist), txtHList(m_tests->txtHList),
      grdTestList(makeTestGrid(m_ordered, this))
{
    setObjectName(QStringLiteral("RegistrationPanel"));
    buildLayout();
    // Taken once the controls stand, so that a panel nobody has touched reports no changes.
    markUnchanged();
}

void RegistrationPanel::buildLayout()
{
    connect(m_tests, &TestChoice::tickTurned, this, &RegistrationPanel::ItemCheck);
    connect(m_ordered, &OrderedTestsModel::rateEdited, this, &RegistrationPanel::ratesChanged);
    // The filter catches Delete on the grid, and further down the focus entering the centre box;
    // both end in eventFilter.
    grdTestList->installEventFilter(this);
    connect(cboCollectionCenter, &QComboBox::currentIndexChanged, this,
            [this] { cboCollectionCenter_Click(); });
    connect(dtpDate, &QDateEdit::dateChanged, this, [this] { dtpDate_Change(); });
    cboCollectionCenter->installEventFilter(this);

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
    remarksRow->addWidget(m_form->lblRemarks);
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
    QList<QWidget *> order = m_form->tabStops();
    order << tab1->tabBar() << m_tests->tabStops() << grdTestList << m_payments->tabStops() << txtRemarks;
    // Links neighbours pair by pair from the front: for a, b, c it sets a to b and then b to c.
    // Each step builds on the one before, so the loop must run forwards.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

QListWidget *RegistrationPanel::listOf(const QString &letter) const
{
    return m_tests->listOf(letter);
}

const QList<TestListRow> &RegistrationPanel::testRows() const
{
    return m_ordered->rows();
}

qint32 RegistrationPanel::lngFirstDoctorId() const
{
    return m_form->doctors->firstDoctorId();
}

qint32 RegistrationPanel::secondDoctorId() const
{
    return m_form->doctors->secondDoctorId();
}

void RegistrationPanel::setFirstDoctor(qint32 id, const QString &name)
{
    m_form->doctors->setFirstDoctor(id, name);
}

void RegistrationPanel::setSecondDoctor(qint32 id, const QString &name)
{
    m_form->doctors->setSecondDoctor(id, name);
}

void RegistrationPanel::setLabNo(qint32 labno)
{
    m_form->setLabNo(labno);
}

const RegistrationAmounts &RegistrationPanel::amounts() const
{
    return m_payments->amounts();
}

void RegistrationPanel::setPaidFollowsBill(bool follows)
{
    m_payments->setPaidFollowsBill(follows);
}

void RegistrationPanel::setNewDoctorHint(const QString &text)
{
    Label4->setText(text);
}

void RegistrationPanel::setRemarksCaption(const QString &text)
{
    m_form->lblRemarks->setText(text);
}

void RegistrationPanel::addPaymentOption(QWidget *option)
{
    m_payments->addOption(option);
}

void RegistrationPanel::hideHospitalDetails()
{
    fraHospitalDetails->hide();
}

// Meant to run before a registration is started or fetched. On a failure the message is shown, the
// outcome is returned, and the lists, dates and snapshot stay as they were.
Result<> RegistrationPanel::loadLists()
{
    struct Lists
    {
        QList<OrderableItem> items;
        QList<CentreChoice> centres;
    };
    // Both queries run before any control is touched, so a failure of the second cannot leave new
    // items beside old centres.
    const Result<Lists> lists = withData([](QSqlDatabase db) -> Result<Lists> {
        const RegistrationStore store(db);
        auto items = store.orderableItems();
        if (!items)
            return items.outcome();
        auto centres = store.collectionCentres();
        if (!centres)
            return centres.outcome();
        return Lists{items.value(), centres.value()};
    });
    if (!lists) {
        showFailure(lists.message());
        return lists.outcome();
    }
    m_tests->setItems(lists.value().items);
    m_form->fillCentres(lists.value().centres);
    {
        const QSignalBlocker quiet(cboCollectionCenter);
        // fillCentres keeps a centre that is still offered, while freshly loaded lists are to
        // start with none chosen.
        cboCollectionCenter->setCurrentIndex(-1);
    }
    {
        // A date change in add mode would draw a lab number; here the date is only preset, and
        // startNewRegistration asks for the number.
        const QSignalBlocker quiet(dtpDate);
        dtpDate->setDate(Clock::today());
    }
    dtpSampleDate->setDate(Clock::today());
    markUnchanged();
    return {};
}

// Sets the mode, the date and the lab number but empties no other detail, so after a save
// ClearForm has to come first.
void RegistrationPanel::startNewRegistration()
{
    m_addEditFlag = EditMode::Add;
    {
        // The number is asked for explicitly below, because setting a date that is already today
        // would not signal. Blocking the signal keeps a changed date from asking a second time.
        const QSignalBlocker quiet(dtpDate);
        dtpDate->setDate(Clock::today());
    }
    // Emptied before the request, so that a failure leaves no number rather than the previous
    // patient's.
    txtLabno->clear();
    const auto next =
        withData([](QSqlDatabase db) { return NextLabNo(loginState().gLabNoSeries, Clock::today(), db); });
    if (next)
        setLabNo(next.value());
    else
        showFailure(next.message());
    m_payments->setLaterPayments(std::nullopt);
    markUnchanged();
}

// --- Test choice and pricing ---

void RegistrationPanel::ItemCheck(QListWidget *list, QListWidgetItem *item, bool ticked)
{
    // While a stored registration loads, the grid already has its rows at the stored rates;
    // handling the ticks then would add them again at today's prices.
    if (m_loading || list->count() == 0)
        return;
    const qint32 testId = TestChoice::testIdOf(item);
    if (!ticked) {
        // The item may have no row, which shows as a negative index. The amounts are worked out
        // again either way.
        const int row = m_ordered->rowOf(testId);
        if (row >= 0)
            m_ordered->removeRow(row);
        ratesChanged();
        return;
    }
    // The id is 0 while no centre is chosen, and the lookup is made with that. Choosing a centre
    // later prices the rows again.
    const qint32 centreId = m_form->selectedCentreId();
    const auto price = withData(
        [centreId, testId](QSqlDatabase db) { return TestPricing(db).GetTestRate(centreId, testId); });
    if (!price) {
        showFailure(price.message());
        // The tick goes back, so that the lists and the grid keep agreeing.
        TestChoice::setTicked(item, false);
        return;
    }
    m_ordered->append(TestListRow{TestChoice::letterOf(list), testId, item->text(), price.value(), true});
    ratesChanged();
}

void RegistrationPanel::cboCollectionCenter_Click()
{
    // Taking the choice away leaves the rates as they are; only a real centre starts a new
    // pricing.
    if (m_loading || cboCollectionCenter->currentIndex() < 0)
        return;
    const qint32 centreId = m_form->selectedCentreId();
    const auto priced =
        withData([this, centreId](QSqlDatabase db) { return TestPricing(db).reprice(centreId, testRows()); });
    if (!priced) {
        showFailure(priced.message());
        return;
    }
    const QList<TestListRow> &rows = priced.value();
    // The answer is matched to the grid by position, rate r to row r, and the loop ends with the
    // shorter of the two. The amounts are worked out once, after the last rate is in.
    for (int r = 0; r < rows.size() && r < m_ordered->rowCount(); ++r)
        m_ordered->setRate(r, rows.at(r).rate);
    ratesChanged();
}

void RegistrationPanel::grdTestList_KeyDown(int key)
{
    if (key != Qt::Key_Delete)
        return;
    // The row is -1 when the grid has no current cell.
    const int r = grdTestList->currentIndex().row();
    if (r < 0 || r >= m_ordered->rowCount())
        return;
    // A copy and not a reference: unticking leads to ItemCheck, which removes this row from the
    // model while its values are still in use.
    const TestListRow row = testRows().at(r);
    if (m_tests->untick(row.type, row.testId))
        return; // its handling takes the row away
    // A stored item the lists no longer offer goes only when the user removes its row.
    if (!row.active) {
        m_ordered->removeRow(r);
        ratesChanged();
    }
}

void RegistrationPanel::QuickSearch_Change(QLineEdit *box, QListWidget *list)
{
    m_tests->QuickSearch_Change(box, list);
}

// The one way from the grid to the amounts: ticks, removals, a new centre and rates typed by hand
// all end here. FetchPatient does not call it, since the payment box then loads the stored amounts
// instead.
void RegistrationPanel::ratesChanged()
{
    m_payments->setRates(m_ordered->rates());
}

// --- Dates and doctors ---

void RegistrationPanel::dtpDate_Change()
{
    // The lab number depends on the date only for a new registration. One being edited keeps its
    // number when its date is changed.
    if (m_addEditFlag != EditMode::Add || m_loading)
        return;
    const QDate date = dtpDate->date();
    const auto next =
        withData([date](QSqlDatabase db) { return NextLabNo(loginState().gLabNoSeries, date, db); });
    if (!next) {
        showFailure(next.message());
        return;
    }
    setLabNo(next.value());
}

void RegistrationPanel::txtDoctorName_KeyDown(int key)
{
    m_form->doctors->txtDoctorName_KeyDown(key);
}

void RegistrationPanel::txtDoc2_KeyDown(int key)
{
    m_form->doctors->txtDoc2_KeyDown(key);
}

// A centre added while this window is open (the master list beside it) can be chosen at once.
void RegistrationPanel::refreshCentres()
{
    // A failure leaves the list as it was; a save reports the connection.
    const auto centres = withData([](QSqlDatabase db) { return RegistrationStore(db).collectionCentres(); });
    // fillCentres keeps the choice and blocks the signals, so merely entering the box does not
    // price the ordered items again.
    if (centres)
        m_form->fillCentres(centres.value());
}

bool RegistrationPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Not when its own list closes: the choice just made is being applied.
    if (watched == cboCollectionCenter && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        refreshCentres();
    if (watched == grdTestList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // Handled here and then reported as consumed, so that the grid does not act on the same
        // key itself.
        grdTestList_KeyDown(Qt::Key_Delete);
        return true;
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
    // The order of the entries is the order of the checks, and only the first failure is shown.
    // With both the name and the gender missing, the user hears about the name alone and meets the
    // gender at the next try.
    const Check checks[] = {
        {txtPatientName->text().trimmed().isEmpty(), "Plese enter the Patient Name", "Enter Patient Name",
         txtPatientName},
        {m_ordered->rowCount() == 0, "Plese Select tests", "Select Test ", tab1->tabBar()},
        {cboGender->currentIndex() < 0, "Some Required fields are Empty Or Select Gender", "Select Gender",
         cboGender},
        {lngFirstDoctorId() == 0, "Some Required fields are Empty Or Select doctor (Ref By) ",
         "Select Doctor", txtDoctorName},
        {cboCollectionCenter->currentIndex() < 0,
         "Some Required fields are Empty Or Select Collection center", "Select Collection Center",
         cboCollectionCenter},
    };
    for (const Check &c : checks) {
        if (!c.failed)
            continue;
        showMessage(QLatin1String(c.text), QMessageBox::Ok, MessageIcon::Information, QLatin1String(c.title));
        // A caller that passes false gets the message but leaves the focus where the user had it.
        if (moveFocus)
            c.focus->setFocus();
        return false;
    }
    return true;
}

// The form and the payment box each fill their own fields of the same record, and the company
// comes from the login. The grid's rows travel beside the record, with the rates they show now.
SavePatientRequest RegistrationPanel::saveRequest() const
{
    const LoginState &login = loginState();
    SavePatientRequest r;
    r.AddEditFlag = m_addEditFlag;
    r.lngPatientId = m_patientId;
    r.grdTestList = testRows();
    r.labNoSeries = login.gLabNoSeries;
    r.userName = login.gUserName;
    m_form->read(r.patient);
    m_payments->read(r.patient);
    r.patient.PATIENT_Companyid = login.gCompanyId;
    return r;
}

std::optional<SavePatientOutcome> RegistrationPanel::SavePatient()
{
    // Gathered once, so that a repeated attempt saves the same contents; only the list of
    // confirmed removals grows between attempts.
    SavePatientRequest request = saveRequest();
    for (;;) {
        const Result<SavePatientOutcome> outcome =
            withData([&request](QSqlDatabase db) { return RegistrationStore(db).SavePatient(request); });
        if (!outcome) {
            showFailure(outcome.message());
            return std::nullopt;
        }
        const SavePatientOutcome &o = outcome.value();
        // Not saved, though nothing failed: either there are removals to confirm, or the list is
        // empty and the attempt ends without a message.
        if (!o.saved) {
            // Documents holding results would go: the user decides, and No changes nothing.
            if (o.toConfirm.isEmpty() ||
                showMessage(RegistrationStore::removalQuestion(o.toConfirm),
                            QMessageBox::Yes | QMessageBox::No, MessageIcon::Question) != QMessageBox::Yes)
                return std::nullopt;
            // The documents agreed to are added to the request and the save is tried again. If 12
            // and 15 are confirmed and the next attempt names 20, the user is asked about 20 while
            // 12 and 15 stay agreed. The contains test keeps an id from being entered twice.
            for (const RemovedDocument &d : o.toConfirm)
                if (!request.confirmedRemovals.contains(d.documentId))
                    request.confirmedRemovals.append(d.documentId);
            continue;
        }
        // The number actually stored differs from the one asked for, so the box is corrected
        // before the user is told.
        if (o.labNoReplaced) {
            setLabNo(o.labno);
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
    // The order matters: startNewRegistration takes the snapshot of the unchanged state, which has
    // to show the emptied controls, and it fetches the lab number that emptying has wiped.
    ClearForm();
    startNewRegistration();
    txtPatientName->setFocus();
    return true;
}

// Leaves the add or edit mode and the snapshot alone; a caller that wants the empty form to count
// as unchanged has to mark it so.
void RegistrationPanel::ClearForm()
{
    m_form->clear();
    m_payments->clear();
    // Unticking goes through ItemCheck, which takes the matching rows out of the grid and brings
    // the amounts down with them.
    m_tests->untickAll();
    // Rows no list holds (stored items no longer offered) go as well.
    if (m_ordered->rowCount() > 0) {
        m_ordered->clear();
        ratesChanged();
    }
    m_form->resetDates();
    m_payments->setLaterPayments(std::nullopt);
}

void RegistrationPanel::clearForNewRegistration()
{
    // Set before the clearing, so that a date changed by ClearForm is treated as a new
    // registration's and draws a lab number.
    m_addEditFlag = EditMode::Add;
    ClearForm();
}

Result<> RegistrationPanel::FetchPatient(qint32 alPatientid)
{
    const auto loaded =
        withData([alPatientid](QSqlDatabase db) { return RegistrationStore(db).FetchPatient(alPatientid); });
    // Checked before any member changes, so a failed load leaves the registration on screen with
    // its mode and id.
    if (!loaded) {
        showFailure(loaded.message());
        return loaded.outcome();
    }
    // Stays on until the rows and ticks are in place, so that neither the centre being set nor a
    // tick being turned looks up a price and overwrites what was stored.
    m_loading = true;
    m_patientId = alPatientid;
    m_addEditFlag = EditMode::Edit;
    // The query worked but found no such registration. That is no failure: the controls keep what
    // they show, while the panel is now in edit mode with this id.
    if (!loaded.value()) {
        m_loading = false;
        markUnchanged();
        return {};
    }
    const LoadedRegistration &l = *loaded.value();
    m_form->show(l);
    m_payments->load(l.patient);

    // The grid and the ticks as stored, with the stored rates.
    m_ordered->setRows(l.grdTestList);
    QSet<QString> orderedKeys;
    // The list's letter is part of the key, so equal ids in different lists stay apart: type T
    // with id 12 gives T:12. tickOnly looks for keys of this form.
    for (const TestListRow &row : l.grdTestList)
        orderedKeys.insert(row.type + QLatin1Char(':') + QString::number(row.testId));
    m_tests->tickOnly(orderedKeys);
    // The total includes the payment made at registration, which the paid box already shows. With
    // 500 paid in total and 300 of it at registration, 200 is passed on, so the first payment is
    // not counted twice in the true balance.
    m_payments->setLaterPayments(l.paymentsTotal - l.patient.PATIENT_AmountPaid);
    m_loading = false;
    markUnchanged();
    return {};
}

// --- State ---

bool RegistrationPanel::isBegun() const
{
    // One of the five required details is enough here, where isComplete wants them all together.
    // These are the same five that checksPass tests, so a new required field belongs in all three
    // places.
    return boxHasText(txtPatientName) || m_ordered->rowCount() > 0 || cboGender->currentIndex() >= 0 ||
           lngFirstDoctorId() != 0 || cboCollectionCenter->currentIndex() >= 0;
}

// Answers without a message or a move of the focus, unlike checksPass, so it can be asked at any
// time.
bool RegistrationPanel::isComplete() const
{
    return boxHasText(txtPatientName) && m_ordered->rowCount() > 0 && cboGender->currentIndex() >= 0 &&
           lngFirstDoctorId() != 0 && cboCollectionCenter->currentIndex() >= 0;
}

QStringList RegistrationPanel::snapshot() const
{
    QStringList s = m_form->snapshot();
    // The bill and the balance are left out, as they are worked out from the amounts listed here.
    for (const QLineEdit *box :
         {txtTotalAmount, txtEmergecyPercent, txtEmgCharges, txtConcession, txtAmountPaid})
        s << box->text();
    for (const TestListRow &row : testRows())
        s << row.type + QString::number(row.testId) + QLatin1Char('@') + QString::number(row.rate, 'f', 2);
    return s;
}

// Whatever the controls show at this moment becomes the state hasChanges compares with, so a call
// made before they are completely filled would report the rest of the filling as the user's
// changes.
void RegistrationPanel::markUnchanged()
{
    m_unchanged = snapshot();
}

bool RegistrationPanel::hasChanges() const
{
    return snapshot() != m_unchanged;
}

} // namespace orvane
