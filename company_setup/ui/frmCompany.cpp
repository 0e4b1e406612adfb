// The company record window: its boxes, the checks of Done, and the save.
#include "frmCompany.h"

#include "core/ui/frmSelect.h"
#include "frmCompanyList.h"

#include "company_setup/CompanyRules.h"
#include "company_setup/PaperSizes.h"
#include "core/DataServer.h"
#include "core/Passwords.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <tuple>

namespace {

// Builds the record window, fills it from one stored company and writes it back. FetchCompany
// loads a row and switches to editing; Done runs its checks, calls SaveCompany, reloads the
// company list and closes the window. AddEditFlag decides whether a save inserts or updates. Two
// values live outside the boxes: m_passwordHash, because the password box shows only newly typed
// text, and m_paperCode, because a stored code may be absent from the combo box.
constexpr int kRemarksLimit = 255;

// A maxLength of 0 sets no limit of its own, so the line edit keeps Qt's default. The parent owns
// the box.
QLineEdit *makeBox(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

void informCompany(const QString &text, QWidget *parent)
{
    orvane::showMessage(text, QMessageBox::Ok, orvane::MessageIcon::Information, QStringLiteral("Company"),
                        parent);
}

} // namespace

// Builds the three tabs in a fixed order, which the checks of Done rely on when they bring a tab
// forward by number. The picker and the list may be null: chooseFolder and cmdDone_Click test them
// before use.
frmCompany::frmCompany(QSqlDatabase db, orvane::frmSelect *picker, frmCompanyList *list, QWidget *parent)
    : QDialog(parent), m_store(std::move(db)), m_picker(picker), m_list(list)
{
    // Paired with the restore at the end of the constructor; a return added in between would leave
    // the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    setObjectName(QStringLiteral("frmCompany"));
    setWindowTitle(QStringLiteral("Company Information"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    lblHeading = new QLabel(QStringLiteral("Company Information"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    orvane::setHeadingFont(lblHeading, 1.4);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    auto *general = new QWidget(SSTab1);
    auto *generalForm = new QFormLayout(general);
    txtCompanyName = makeBox(general, "txtCompanyName");
    txtAddress1 = makeBox(general, "txtAddress1");
    txtAddress2 = makeBox(general, "txtAddress2");
    txtCity = makeBox(general, "txtCity");
    txtState = makeBox(general, "txtState");
    txtPostalCode = makeBox(general, "txtPostalCode");
    txtCountry = makeBox(general, "txtCountry");
    txtPhoneNumber = makeBox(general, "txtPhoneNumber");
    txtFaxNumber = makeBox(general, "txtFaxNumber");
    txtEmail = makeBox(general, "txtEmail");
    txtUrl = makeBox(general, "txtUrl");
    generalForm->addRow(QStringLiteral("Company Name"), txtCompanyName);
    generalForm->addRow(QStringLiteral("Address1"), txtAddress1);
    generalForm->addRow(QStringLiteral("Address2"), txtAddress2);
    generalForm->addRow(QStringLiteral("City"), txtCity);
    generalForm->addRow(QStringLiteral("State"), txtState);
    generalForm->addRow(QStringLiteral("Postal Code"), txtPostalCode);
    generalForm->addRow(QStringLiteral("Country"), txtCountry);
    generalForm->addRow(QStringLiteral("Telephone No."), txtPhoneNumber);
    generalForm->addRow(QStringLiteral("Fax Number"), txtFaxNumber);
    generalForm->addRow(QStringLiteral("Email Address"), txtEmail);
    generalForm->addRow(QStringLiteral("URL"), txtUrl);
    SSTab1->addTab(general, QStringLiteral("General"));

    auto *location = new QWidget(SSTab1);
    auto *locationGrid = new QGridLayout(location);
    txtPathologist = makeBox(location, "txtPathologist", 100);
    txtPathoDegree = makeBox(location, "txtPathoDegree", 100);
    txtRadiologist = makeBox(location, "txtRadiologist", 100);
    txtRadDegree = makeBox(location, "txtRadDegree", 100);
    txtSonologist = makeBox(location, "txtSonologist", 100);
    txtSonoDegree = makeBox(location, "txtSonoDegree", 100);
    txtUsername = makeBox(location, "txtUsername", 10);
    txtUsername->setToolTip(QStringLiteral("Enter user name up to 8 character"));
    txtPassword = makeBox(location, "txtPassword", 10);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setToolTip(QStringLiteral("Enter Password upto 8 Char only"));
    txtAbnormal = makeBox(location, "txtAbnormal", 100);
    txtAbnormal->setToolTip(
        QStringLiteral("Enter text to highlight the abnormal values ( Like * Indicates Abnormal Values )"));
    txtSeries = makeBox(location, "txtSeries", 100);
    txtSeries->setToolTip(QStringLiteral("Lab No Series (D - Daily, M - Monthly, Y - Yearly )"));
    txtRemarks = new QPlainTextEdit(location);
    txtRemarks->setObjectName(QStringLiteral("txtRemarks"));
    txtRemarks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtRemarks->setMaximumHeight(60);
    txtRemarks->setTabChangesFocus(true); // Tab goes on to the next box, as in every other box
    connect(txtRemarks, &QPlainTextEdit::textChanged, this, [this] {
        // The box takes at most 255 characters, as a typed limit would.
        const QString text = txtRemarks->toPlainText();
        // setPlainText sends textChanged again, so this handler runs a second time inside itself;
        // the text is then exactly at the limit and the test ends it. A paste that makes 300
        // characters is cut to the first 255.
        if (text.size() > kRemarksLimit) {
            txtRemarks->setPlainText(text.left(kRemarksLimit));
            // Replacing the whole text puts the cursor at the start, so it is moved to the end for
            // typing to go on there.
            txtRemarks->moveCursor(QTextCursor::End);
        }
    });
    txtDataLoc = makeBox(location, "txtDataLoc");
    // Read-only for the user, so a folder comes from the picker or the stored row; setText from
    // code still works.
    txtDataLoc->setReadOnly(true);
    cmdDataLoc = new QPushButton(QStringLiteral("...."), location);
    cmdDataLoc->setObjectName(QStringLiteral("cmdDataLoc"));
    txtReportLoc = makeBox(location, "txtReportLoc");
    txtReportLoc->setReadOnly(true);
    cmdReportLoc = new QPushButton(QStringLiteral("...."), location);
    cmdReportLoc->setObjectName(QStringLiteral("cmdReportLoc"));
    for (QPushButton *b : {cmdDataLoc, cmdReportLoc}) {
        // In a dialog a push button is auto-default and could take the Enter key; that key is
        // meant for Done.
        b->setAutoDefault(false);
        b->setFixedWidth(40);
    }
    txtDataServer = makeBox(location, "txtDataServer");
    txtDataServer->setToolTip(QStringLiteral(
        "Empty: the data file of the data folder. A PostgreSQL server for several workstations: "
        "postgresql://host:5432/database or a service name of pg_service.conf (no password here)"));
    cmdTestServer = new QPushButton(QStringLiteral("&Test"), location);
    cmdTestServer->setObjectName(QStringLiteral("cmdTestServer"));
    cmdTestServer->setAutoDefault(false);
    cmdTestServer->setToolTip(QStringLiteral("Connect to the server and say what it holds"));

    // Both helpers below capture this counter by reference. addPair leaves it alone so that two
    // pairs can share a row, and the caller steps it; folderRow steps it itself.
    int row = 0;
    // The label goes into the given column and the box into the next: column 0 fills 0 and 1,
    // column 2 fills 2 and 3.
    auto addPair = [&](const QString &label, QWidget *box, int column) {
        locationGrid->addWidget(new QLabel(label, location), row, column);
        locationGrid->addWidget(box, row, column + 1);
    };
    addPair(QStringLiteral("Pathologist"), txtPathologist, 0);
    addPair(QStringLiteral("User Name"), txtUsername, 2);
    ++row;
    addPair(QStringLiteral("Qualification"), txtPathoDegree, 0);
    addPair(QStringLiteral("Password"), txtPassword, 2);
    ++row;
    addPair(QStringLiteral("Radiologist"), txtRadiologist, 0);
    addPair(QStringLiteral("Abnormal Text"), txtAbnormal, 2);
    ++row;
    addPair(QStringLiteral("Qualification"), txtRadDegree, 0);
    addPair(QStringLiteral("Lab No Series"), txtSeries, 2);
    ++row;
    addPair(QStringLiteral("Sonologist"), txtSonologist, 0);
    ++row;
    addPair(QStringLiteral("Qualification"), txtSonoDegree, 0);
    ++row;
    locationGrid->addWidget(new QLabel(QStringLiteral("Remarks"), location), row, 0);
    // One row high and three columns wide, so it covers columns 1 to 3, under both pairs.
    locationGrid->addWidget(txtRemarks, row, 1, 1, 3);
    ++row;
    auto folderRow = [&](const QString &label, QLineEdit *box, QPushButton *button) {
        auto *line = new QHBoxLayout;
        line->addWidget(box);
        line->addWidget(button);
        locationGrid->addWidget(new QLabel(label, location), row, 0);
        locationGrid->addLayout(line, row, 1, 1, 3);
        ++row;
    };
    folderRow(QStringLiteral("Data Location"), txtDataLoc, cmdDataLoc);
    folderRow(QStringLiteral("Report Location"), txtReportLoc, cmdReportLoc);
    folderRow(QStringLiteral("Data Server"), txtDataServer, cmdTestServer);
    SSTab1->addTab(location, QStringLiteral("Data Location"));

    auto *print = new QWidget(SSTab1);
    auto *printGrid = new QGridLayout(print);
    txtTopMargin = makeBox(print, "txtTopMargin", 100);
    txtBotMargin = makeBox(print, "txtBotMargin", 100);
    cboPaperSize = new QComboBox(print);
    cboPaperSize->setObjectName(QStringLiteral("cboPaperSize"));
    cboPaperSize->setEditable(false);
    Image1 = new QLabel(print);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(64, 64));
    printGrid->addWidget(new QLabel(QStringLiteral("Top Margin"), print), 0, 0);
    printGrid->addWidget(txtTopMargin, 0, 1);
    printGrid->addWidget(new QLabel(QStringLiteral("Bottom Margin"), print), 1, 0);
    printGrid->addWidget(txtBotMargin, 1, 1);
    printGrid->addWidget(new QLabel(QStringLiteral("Paper Size"), print), 2, 0);
    printGrid->addWidget(cboPaperSize, 2, 1);
    printGrid->addWidget(Image1, 0, 2, 3, 1, Qt::AlignCenter);
    // The empty row 3 takes the spare height, which keeps the three rows above together at the
    // top.
    printGrid->setRowStretch(3, 1);
    SSTab1->addTab(print, QStringLiteral("Print Setup"));

    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    cmdDone->setToolTip(QStringLiteral("Click to save the information"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Exit "));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDone);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);

    // Each row carries its paper code as item data, and the rows follow paperSizes(), so
    // indexOfPaperCode gives a combo row directly.
    for (const company::PaperSize &size : company::paperSizes())
        cboPaperSize->addItem(size.name, size.code);
    // Every selection, by the user or by a fetch, sets the kept code.
    connect(cboPaperSize, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when nothing is selected; the kept code then stays as it was.
        if (index >= 0)
            m_paperCode = qint16(cboPaperSize->itemData(index).toInt());
    });
    cboPaperSize->setCurrentIndex(company::indexOfPaperCode(0));

    connect(cmdDone, &QPushButton::clicked, this, &frmCompany::cmdDone_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCompany::cmdCancel_Click);
    connect(cmdDataLoc, &QPushButton::clicked, this, &frmCompany::cmdDataLoc_Click);
    connect(cmdReportLoc, &QPushButton::clicked, this, &frmCompany::cmdReportLoc_Click);
    connect(cmdTestServer, &QPushButton::clicked, this, &frmCompany::cmdTestServer_Click);
    orvane::setEnterAndEscapeButtons(this, cmdDone, cmdCancel);
    orvane::setTabOrderByLayout(this);

    // Takes the larger of each dimension: a hint of 500 by 450 gives 560 by 450. The size is
    // worked out last, when all the tabs and buttons are in the layout.
    setFixedSize(sizeHint().expandedTo(QSize(560, 420)));
    QGuiApplication::restoreOverrideCursor();
}

// Finds the line edits by type, at any depth, so a box added to a tab later is cleared too, as are
// the password and the margins. The paper size is no line edit and keeps its selection.
void frmCompany::clearBoxes()
{
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->clear();
    txtRemarks->clear();
}

// Returns false only when the read itself fails, and the boxes then keep their text. A missing row
// counts as success with empty boxes. The id and the editing mode are set before the read, so they
// hold in each of these cases.
bool frmCompany::FetchCompany(qint32 alCompanyid)
{
    m_companyId = alCompanyid;
    AddEditFlag = orvane::EditMode::Edit;
    // Dropped before the read, so that the hash of a company shown earlier cannot be saved into
    // this one when the row is missing.
    m_passwordHash.clear();
    const auto fetched = m_store.fetch(alCompanyid);
    if (!fetched) {
        orvane::showMessage(fetched.message(), QMessageBox::Ok, orvane::MessageIcon::None, {}, this);
        return false;
    }
    // Also empties the password box; a password typed for another company would otherwise be
    // hashed and saved for this one.
    clearBoxes();
    if (!fetched.value())
        return true; // the row is gone: the boxes stay empty, and Done will say so
    const CompanyRecord &r = *fetched.value();
    txtCompanyName->setText(r.COMPANY_Name);
    txtAddress1->setText(r.COMPANY_Address1);
    txtAddress2->setText(r.COMPANY_Address2);
    txtCity->setText(r.COMPANY_City);
    txtState->setText(r.COMPANY_State);
    txtPostalCode->setText(r.COMPANY_PostalCode);
    txtCountry->setText(r.COMPANY_Country);
    txtPhoneNumber->setText(r.COMPANY_PhoneNumber);
    txtFaxNumber->setText(r.COMPANY_FaxNumber);
    txtEmail->setText(r.COMPANY_Email);
    txtUrl->setText(r.COMPANY_Url);
    txtDataLoc->setText(r.COMPANY_DataLoc);
    txtUsername->setText(r.COMPANY_Username);
    // The hash stays out of txtPassword, whose emptiness tells SaveCompany that no new password
    // was typed.
    m_passwordHash = r.COMPANY_Password;
    txtReportLoc->setText(r.COMPANY_ReportLoc);
    txtDataServer->setText(r.COMPANY_DataServer);
    txtSeries->setText(r.COMPANY_Series);
    txtPathologist->setText(r.COMPANY_Pathologist);
    txtPathoDegree->setText(r.COMPANY_PathoDegree);
    txtRadiologist->setText(r.COMPANY_Radiologist);
    txtRadDegree->setText(r.COMPANY_RadDegree);
    txtSonologist->setText(r.COMPANY_SonoLogist);
    txtSonoDegree->setText(r.COMPANY_SonoDegree);
    txtAbnormal->setText(r.COMPANY_Abnormal);
    txtRemarks->setPlainText(r.Remarks);
    // As stored, so that Done writes back the very number read.
    txtTopMargin->setText(company::marginText(r.COMPANY_TopMargin));
    txtBotMargin->setText(company::marginText(r.COMPANY_BotMargin));
    // A code the list lacks leaves the list's choice alone but is kept, so a save writes it back.
    m_paperCode = qint16(r.COMPANY_PaperSize);
    // The code is assigned directly above because the combo box signals only when its row changes;
    // if the right row already shows, its handler does not run. Code 9 selects row 7, while a code
    // outside the list gives -1 and the row stays.
    const int index = company::indexOfPaperCode(r.COMPANY_PaperSize);
    if (index >= 0)
        cboPaperSize->setCurrentIndex(index);
    // A notice only: the record is already loaded, and the result is still true.
    if (!r.paperSizeReadable)
        informCompany(QStringLiteral("The paper size of this company could not be read; \"Default\" is "
                                     "taken."),
                      this);
    return true;
}

// Gathers the boxes into a record and writes it by the current mode. It does not check the entries
// itself, so cmdDone_Click must have passed them first. A failure comes back as a result, with the
// window's id, mode and kept hash unchanged.
orvane::Result<> frmCompany::SaveCompany()
{
    CompanyRecord r;
    // An update finds its row by this id; an insert takes a new key in the store and returns it.
    r.COMPANY_Setupid = m_companyId;
    r.COMPANY_Name = txtCompanyName->text();
    r.COMPANY_Address1 = txtAddress1->text();
    r.COMPANY_Address2 = txtAddress2->text();
    r.COMPANY_City = txtCity->text();
    r.COMPANY_State = txtState->text();
    r.COMPANY_PostalCode = txtPostalCode->text();
    r.COMPANY_Country = txtCountry->text();
    r.COMPANY_PhoneNumber = txtPhoneNumber->text();
    r.COMPANY_FaxNumber = txtFaxNumber->text();
    r.COMPANY_Email = txtEmail->text();
    r.COMPANY_Url = txtUrl->text();
    r.COMPANY_DataLoc = txtDataLoc->text();
    r.COMPANY_Username = txtUsername->text();
    r.COMPANY_ReportLoc = txtReportLoc->text();
    // Blanks around the setting are not stored; the Test button trims in the same way, so it tries
    // the text that would be saved.
    r.COMPANY_DataServer = txtDataServer->text().trimmed();
    r.COMPANY_Series = txtSeries->text();
    r.COMPANY_Pathologist = txtPathologist->text();
    r.COMPANY_PathoDegree = txtPathoDegree->text();
    r.COMPANY_Radiologist = txtRadiologist->text();
    r.COMPANY_RadDegree = txtRadDegree->text();
    r.COMPANY_SonoLogist = txtSonologist->text();
    r.COMPANY_SonoDegree = txtSonoDegree->text();
    r.COMPANY_Abnormal = txtAbnormal->text();
    r.Remarks = txtRemarks->toPlainText();
    // Done has checked both boxes.
    r.COMPANY_TopMargin = company::marginInches(txtTopMargin->text()).value_or(0);
    r.COMPANY_BotMargin = company::marginInches(txtBotMargin->text()).value_or(0);
    // Taken from the kept code and not from the combo row, which may show a different size when
    // the stored code is not in the list.
    r.COMPANY_PaperSize = m_paperCode;

    // Only a hash is stored; an empty box keeps the password the row has.
    r.COMPANY_Password = m_passwordHash;
    if (!txtPassword->text().isEmpty()) {
        r.COMPANY_Password = orvane::hashPassword(txtPassword->text());
        // An empty hash means that hashing failed. Leaving here, before any write, keeps the
        // stored row and its password as they are.
        if (r.COMPANY_Password.isEmpty())
            return orvane::Result<>::failed(QStringLiteral("The password could not be stored."));
    }

    // The store reports an error when the row is gone, and that result goes straight back to Done.
    if (AddEditFlag != orvane::EditMode::Add)
        return m_store.update(r);
    const auto added = m_store.add(r);
    if (!added)
        return orvane::Result<>::failed(added.message());
    // From now on this window edits the row it added, so a second save cannot add it twice.
    m_companyId = added.value();
    AddEditFlag = orvane::EditMode::Edit;
    // The new hash is kept and the box emptied together: a later save then finds no typed password
    // and writes this same hash again.
    m_passwordHash = r.COMPANY_Password;
    txtPassword->clear();
    return {};
}

// The checks run in the order name, series, server, margins, and the first that fails ends the
// method with its message. Nothing is written before all of them have passed.
void frmCompany::cmdDone_Click()
{
    // Trimmed for this test alone, so a name of blanks is refused, while an accepted name is saved
    // with its blanks as typed.
    if (txtCompanyName->text().trimmed().isEmpty()) {
        informCompany(QStringLiteral("Enter Company Name"), this);
        return;
    }
    // The number series know only these letters; any other would stop every registration.
    if (!company::isValidSeries(txtSeries->text())) {
        informCompany(company::SeriesMessage, this);
        // Tabs count from 0 in the order they were added, so 1 is the one with the series and
        // server boxes. It comes forward first, since a box on a hidden tab cannot show the focus.
        SSTab1->setCurrentIndex(1);
        txtSeries->setFocus();
        return;
    }
    // A password in the setting would sit in the clear in the company list; libpq's password
    // file holds it.
    if (const orvane::Result<> server = orvane::checkServerSetting(txtDataServer->text()); !server) {
        orvane::showMessage(server.message(), QMessageBox::Ok, orvane::MessageIcon::None, {}, this);
        SSTab1->setCurrentIndex(1);
        txtDataServer->setFocus();
        return;
    }
    // Inches the paper cannot give would push every report's results off its pages.
    const auto marginBox = [this](QLineEdit *box) {
        // Tab 2 holds both margin boxes. The text is selected so that typing replaces it.
        SSTab1->setCurrentIndex(2);
        box->setFocus();
        box->selectAll();
    };
    const std::optional<double> top = company::marginInches(txtTopMargin->text());
    const std::optional<double> bottom = company::marginInches(txtBotMargin->text());
    // Top is tested before bottom, so two unreadable boxes bring one message, about the top one.
    for (const auto &[value, box, name] :
         {std::tuple{top, txtTopMargin, "Top Margin"}, std::tuple{bottom, txtBotMargin, "Bottom Margin"}}) {
        if (!value) {
            informCompany(
                QStringLiteral("%1 must be a number of inches, such as 0.5").arg(QLatin1String(name)), this);
            // The lambda returns nothing, so this both moves the focus and leaves cmdDone_Click.
            return marginBox(box);
        }
    }
    // Past the loop both margins hold a value, so they can be dereferenced here. The check gets
    // the kept paper code along with the inches, and an empty text means that the margins are
    // accepted.
    if (const QString refusal = company::marginRefusal(*top, *bottom, m_paperCode); !refusal.isEmpty()) {
        informCompany(refusal, this);
        // Picks the box to correct. A negative top goes to the top box, and so does a top not
        // below a bottom of zero or more: 6 and 5 lead to top. With 1 and -1 the bottom is the
        // negative one, and with 1 and 12 it is the larger, so both lead to the bottom box.
        return marginBox(*top < 0 || (*bottom >= 0 && *top >= *bottom) ? txtTopMargin : txtBotMargin);
    }
    const orvane::Result<> saved = SaveCompany();
    // The window stays open with its entries, so the user can try again or cancel.
    if (!saved) {
        orvane::showMessage(saved.message(), QMessageBox::Ok, orvane::MessageIcon::None, {}, this);
        return;
    }
    // Reloaded after the save, so that the list reads the row just written.
    if (m_list)
        m_list->LoadCompanylist();
    accept();
}

// Closes without saving and without asking; the typed entries never reach the store.
void frmCompany::cmdCancel_Click()
{
    reject();
}

// Shared by both folder buttons. Without a picker it does nothing. The folder is read from the
// picker right after it is accepted, since the next use of the same window can change it.
void frmCompany::chooseFolder(QLineEdit *box)
{
    if (!m_picker)
        return;
    // Cancel in the picker leaves the box as it was.
    if (orvane::showModal(m_picker) == QDialog::Accepted)
        box->setText(m_picker->DirectoryName);
}

// Tries the setting as it stands in the box, so a server can be tested before Done saves it.
// Nothing is stored.
void frmCompany::cmdTestServer_Click()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const orvane::Result<QString> found = orvane::testServerDatabase(txtDataServer->text().trimmed());
    // Restored before the message, so that the user does not answer it under a wait cursor.
    QGuiApplication::restoreOverrideCursor();
    // Either way there is one message: what the server holds on success, or the reason for the
    // failure, which comes without the information icon.
    orvane::showMessage(found ? found.value() : found.message(), QMessageBox::Ok,
                        found ? orvane::MessageIcon::Information : orvane::MessageIcon::None, {}, this);
}

void frmCompany::cmdDataLoc_Click()
{
    chooseFolder(txtDataLoc);
}

// Fills only the report box; the data folder is chosen on its own and may differ.
void frmCompany::cmdReportLoc_Click()
{
    chooseFolder(txtReportLoc);
}
