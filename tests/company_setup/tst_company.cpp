// The company program: store round trip, rules, and the screens driven through the seams.
#include "company_setup/CompanyDatabase.h"
#include "company_setup/CompanyRules.h"
#include "company_setup/CompanyStore.h"
#include "company_setup/PaperSizes.h"
#include "company_setup/ui/CompanyProgram.h"
#include "company_setup/ui/frmCompany.h"
#include "company_setup/ui/frmCompanyList.h"
#include "core/ui/FolderList.h"
#include "core/ui/SchemaUpgradeWindow.h"
#include "core/ui/frmSelect.h"
#include "support/PreviousSchema.h"
#include "support/ServerSettingForms.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/Passwords.h"
#include "core/ui/Seams.h"
#include "platform/report/Report.h"
#include "platform/report/ReportSampleData.h"
#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Tests the company program from its table to its windows. Each test gets a new database file from
// init, and cleanup releases it and checks that the windows a test announced were really shown.
// Message boxes do not wait for a person: the recorder keeps their texts and supplies the answers.
// Modal windows are handled by functions queued in m_windows before the click that opens them,
// because that click returns only after the window has closed. Results are then compared in the
// window, in the recorded messages and in the table.
CompanyRecord fullRecord(const QString &tag)
{
    CompanyRecord r;
    r.COMPANY_Name = tag + QStringLiteral(" Pathology  "); // trailing blanks stay
    r.COMPANY_Address1 = tag + QStringLiteral(" 12 Park Road");
    r.COMPANY_Address2 = tag + QStringLiteral(" Shivaji Nagar");
    r.COMPANY_City = tag + QStringLiteral(" Pune");
    r.COMPANY_State = tag + QStringLiteral(" Maharashtra");
    r.COMPANY_PostalCode = tag + QStringLiteral(" 411005");
    r.COMPANY_Country = tag + QStringLiteral(" India");
    r.COMPANY_PhoneNumber = tag + QStringLiteral(" 020-1234");
    r.COMPANY_FaxNumber = tag + QStringLiteral(" 020-5678");
    r.COMPANY_Email = tag + QStringLiteral("@lab.example");
    r.COMPANY_Url = tag + QStringLiteral(".lab.example");
    r.COMPANY_DataLoc = QStringLiteral("/srv/") + tag + QStringLiteral("/data");
    // Four letters and "user" make at most 8 characters, within the 10 that the user name box
    // takes, so the value passes through the window unshortened.
    r.COMPANY_Username = tag.left(4) + QStringLiteral("user");
    // Only shaped like a password hash. The store has to write the column as it is given, without
    // hashing it again.
    r.COMPANY_Password = QStringLiteral("$argon2id$v=19$") + tag;
    r.COMPANY_ReportLoc = QStringLiteral("/srv/") + tag + QStringLiteral("/reports");
    // Both letters are valid; the small one also shows that letter case is kept.
    r.COMPANY_Series = tag.startsWith(u'A') ? QStringLiteral("a") : QStringLiteral("Y");
    r.COMPANY_Pathologist = tag + QStringLiteral(" Dr. Kulkarni");
    r.COMPANY_PathoDegree = tag + QStringLiteral(" MD (Path)");
    r.COMPANY_Radiologist = tag + QStringLiteral(" Dr. Rao");
    r.COMPANY_RadDegree = tag + QStringLiteral(" DMRD");
    r.COMPANY_SonoLogist = tag + QStringLiteral(" Dr. Sen");
    r.COMPANY_SonoDegree = tag + QStringLiteral(" MD (Radio)");
    r.COMPANY_Abnormal = tag + QStringLiteral(" *");
    // A line break and 200 letters outside ASCII show that the text is neither cut nor recoded.
    r.Remarks = tag + QStringLiteral(" line one\nline two ") + QString(200, u'é');
    // Multiples of an eighth are exact in binary, so they come back equal. The tag "Alpha" has 5
    // letters and gives 0.875 here and 1.125 below.
    r.COMPANY_TopMargin = tag.size() * 0.125 + 0.25;
    r.COMPANY_BotMargin = tag.size() * 0.125 + 0.5;
    // The paper follows the length of the tag: 14 for "Alpha", 13 for "Beta" and "Apex". Both
    // codes are in the paper list.
    r.COMPANY_PaperSize = 9 + int(tag.size());
    r.COMPANY_DataServer =
        QStringLiteral("postgresql://db1.lab:5432/") + tag.toLower() + QStringLiteral("?sslmode=require");
    return r;
}

} // namespace

// The fixture keeps one folder for the whole run and one open database for each test. Members that
// hold the connection must let go of it before the connection is closed.
class tst_Company : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // A handle on the program's named connection. It has to be reset before closeDatabase, since
    // Qt can not cleanly remove a connection that a handle still uses.
    QSqlDatabase m_db;
    orvane::test::MessageRecorder m_recorder;
    // This and the next member refer into m_recorder, so they must be declared after it: members
    // are initialised in the order of their declaration.
    QList<orvane::MessageRequest> &m_messages = m_recorder.shown;
    QList<QMessageBox::StandardButton> &m_answers = m_recorder.answers;
    orvane::test::WindowDriver m_windows; // drivers of the next modal windows, in order

    // The same file name that the program looks for, so a test can point the program at this
    // folder.
    QString dbPath() const { return m_dir.filePath(QStringLiteral("RerereRuzedor.mdb")); }

    // Made anew on each call, so it uses the handle that m_db holds at that moment, also after a
    // test has reopened the file.
    CompanyStore store() const { return CompanyStore(m_db); }

    int countRows()
    {
        // Counts in the table itself, so the result does not depend on the store under test.
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("SELECT count(*) FROM COMPANY"));
        q.next();
        return q.value(0).toInt();
    }

    // Adds one company through the store and returns its key.
    qint32 addCompany(const QString &name, int paperCode = 0)
    {
        CompanyRecord r;
        r.COMPANY_Name = name;
        // A valid letter, so a window that loads this record can save it without being refused for
        // its series.
        r.COMPANY_Series = QStringLiteral("M");
        r.COMPANY_PaperSize = paperCode;
        const auto id = store().add(r);
        if (!id)
            qWarning() << id.message();
        // Keys start at 1, so 0 stands for a company that could not be added.
        return id.valueOr(0);
    }

    // Gives null for a window of another class; the drivers then return 0 instead of touching it.
    static frmCompany *asRecordWindow(QWidget *w) { return qobject_cast<frmCompany *>(w); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTripEveryColumn();
    void keysAreMaxPlusOne();
    void updateOfAVanishedRowFails();
    void databaseOfTheProgramFolder();

    void paperList_data();
    void paperList();
    void seriesLetter_data();
    void seriesLetter();
    void margins_data();
    void margins();
    void marginsWithinThePaper_data();
    void marginsWithinThePaper();
    void shippedLayoutsFitTheLargestMargins_data();
    void shippedLayoutsFitTheLargestMargins();
    void storedMarginsRoundTrip_data();
    void storedMarginsRoundTrip();

    void addThroughTheScreens();
    void editThroughTheScreens();
    void unknownPaperCodeIsWrittenBack();
    void unreadableRowsAreReported();
    void doneRefusesBlankNameAndBadSeries_data();
    void doneRefusesBlankNameAndBadSeries();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void noRecordSelected();
    void dataServerBox_data();
    void dataServerBox();
    void testButtonSaysWhatItFound();
    void quickSearch_data();
    void quickSearch();

    void folderPickerCancelChangesNothing();
    void driveNotReadyKeepsTheFolder();
    void createFolder_data();
    void createFolder();

    void recordWindowFromTheKeyboard_data();
    void recordWindowFromTheKeyboard();
    void programEndsWithItsConnectionFree();
    void earlierCompanyListIsBroughtUpToDateInAWindow();
};

void tst_Company::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The messages take this title, and the tests below compare it.
    orvane::setProgramTitle(QStringLiteral("Company"));
}

void tst_Company::init()
{
    // Removing a file that is not there is no error here, as before the first test. A file left by
    // the previous test would bring its companies and keys along.
    QFile::remove(dbPath());
    const auto db = company::createDatabase(dbPath());
    QVERIFY2(db.ok(), qPrintable(db.message()));
    m_db = db.value();
    // Messages and queued windows of an earlier test must not count in the next one.
    m_recorder.clear();
    m_windows.clear();
}

void tst_Company::cleanup()
{
    QVERIFY(m_windows.verifyNoneUnexpected());
    // A driver that is still queued means that its window never opened, so the checks inside it
    // never ran.
    QVERIFY2(m_windows.pending() == 0, "a window the test expected was not shown");
    // The handle goes first; closing the connection while it is held would leave it in use.
    m_db = QSqlDatabase();
    company::closeDatabase();
}

void tst_Company::roundTripEveryColumn()
{
    CompanyRecord first = fullRecord(QStringLiteral("Alpha"));
    const auto id = store().add(first);
    QVERIFY2(id.ok(), qPrintable(id.message()));
    // The store assigned the key, so it is filled in here for the comparison of the whole record.
    first.COMPANY_Setupid = id.value();

    // Through the file itself, not a cache: close it and open it again.
    m_db = QSqlDatabase();
    const auto reopened = company::openDatabase(dbPath());
    QVERIFY2(reopened.ok(), qPrintable(reopened.message()));
    m_db = reopened.value();
    auto fetched = store().fetch(first.COMPANY_Setupid);
    QVERIFY(fetched.ok() && fetched.value().has_value());
    QCOMPARE(*fetched.value(), first);

    // Every column of this record differs from the first, so a column that the update leaves out
    // shows up in the comparison.
    CompanyRecord second = fullRecord(QStringLiteral("Beta"));
    second.COMPANY_Setupid = first.COMPANY_Setupid;
    const auto updated = store().update(second);
    QVERIFY2(updated.ok(), qPrintable(updated.message()));
    fetched = store().fetch(first.COMPANY_Setupid);
    QVERIFY(fetched.ok() && fetched.value().has_value());
    QCOMPARE(*fetched.value(), second);

    // Empty boxes store empty texts and zeros, not nulls.
    CompanyRecord empty;
    empty.COMPANY_Setupid = first.COMPANY_Setupid;
    QVERIFY(store().update(empty).ok());
    QCOMPARE(*store().fetch(first.COMPANY_Setupid).value(), empty);
    // Asked in SQL, because a null could read back through the store as an empty text or a zero
    // and look right.
    QSqlQuery nulls(m_db);
    QVERIFY(
        nulls.exec("SELECT count(*) FROM COMPANY WHERE COMPANY_City IS NULL OR COMPANY_PaperSize IS NULL"));
    QVERIFY(nulls.next());
    QCOMPARE(nulls.value(0).toInt(), 0);
}

void tst_Company::keysAreMaxPlusOne()
{
    // An empty table gives 1 as its first key.
    QCOMPARE(CompanyStore::NextId(m_db, "COMPANY_Setupid", "COMPANY").valueOr(-1), 1);
    QCOMPARE(addCompany("One"), 1);
    QCOMPARE(addCompany("Two"), 2);
    // Key 2 still exists, so the next company gets 3 and the gap at 1 stays open.
    QVERIFY(store().remove(1).ok());
    QCOMPARE(addCompany("Three"), 3);
    QVERIFY(store().remove(3).ok());
    QCOMPARE(addCompany("Four"), 3); // Max+1, so the highest key is taken again after its delete
}

void tst_Company::updateOfAVanishedRowFails()
{
    CompanyRecord r = fullRecord("Gone");
    r.COMPANY_Setupid = 42;
    // No row has key 42. The update must report that and must not add the record instead.
    const auto outcome = store().update(r);
    QVERIFY(!outcome.ok());
    QCOMPARE(countRows(), 0);
}

void tst_Company::databaseOfTheProgramFolder()
{
    qputenv("ORVANE_HOME", m_dir.path().toUtf8());
    // The environment variable takes precedence; without it the folder of the executable is used.
    QCOMPARE(company::databasePath(), QDir(m_dir.path()).filePath("RerereRuzedor.mdb"));
    // Unset for the second comparison, and so that later tests do not inherit the folder.
    qunsetenv("ORVANE_HOME");
    QCOMPARE(company::databasePath(),
             QDir(QCoreApplication::applicationDirPath()).filePath("RerereRuzedor.mdb"));
    // The folder does not exist, so the file can not be created either. The separate connection
    // name keeps the fixture's connection out of this.
    QVERIFY(!company::openDatabase(m_dir.filePath("missing/RerereRuzedor.mdb"), "other").ok());
    company::closeDatabase("other");
}

void tst_Company::paperList_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    // The names and codes in the order of the combo box, which follows neither the codes nor
    // strictly the alphabet. Stored records hold the code, not the position.
    const QList<QPair<const char *, int>> expected = {
        {"Default", 0},
        {"Letter", 1},
        {"Small Letter", 2},
        {"Legal", 5},
        {"10x14", 16},
        {"11x17", 17},
        {"A3", 8},
        {"A4", 9},
        {"A4 Small", 10},
        {"A5", 11},
        {"B4", 12},
        {"B5", 13},
        {"C Sheet", 24},
        {"D Sheet", 25},
        {"Envelope 9", 19},
        {"Envelope 10", 20},
        {"Envelope 11", 21},
        {"Envelope 12", 22},
        {"Envelope 14", 23},
        {"Envelope B4", 33},
        {"Envelope B5", 34},
        {"Envelope B6", 35},
        {"Envelope C3", 29},
        {"Envelope C4", 30},
        {"Envelope C5", 28},
        {"Envelope C6", 31},
        {"Envelope C65", 32},
        {"Envelope DL", 27},
        {"Envelope Italy", 36},
        {"Envelope Monarch", 37},
        {"Envelope Personal", 38},
        {"E Sheet", 26},
        {"Executive", 7},
        {"Fanfold Legal German", 41},
        {"Fanfold Standard German", 40},
        {"Fanfold US", 39},
        {"Folio", 14},
        {"Ledger", 4},
        {"Note", 18},
        {"Quarto", 15},
        {"Statement", 6},
        {"Tabloid", 3},
    };
    // The rows below would not notice an additional entry in the program's list, so the sizes are
    // compared first.
    QCOMPARE(company::paperSizes().size(), expected.size());
    // The row name begins with the position in two digits, as in "07 A4", and paperList reads the
    // position back from it.
    for (int i = 0; i < expected.size(); ++i)
        QTest::addRow("%02d %s", i, expected[i].first)
            << QString::fromLatin1(expected[i].first) << expected[i].second;
}

void tst_Company::paperList()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    // The editor's list, in its order, choosing an entry keeps its code.
    frmCompany window(m_db, nullptr, nullptr);
    // findText looks for the whole text, so "A4" does not stop at "A4 Small".
    const int index = window.cboPaperSize->findText(name);
    // The first two characters of the row name are the expected position.
    QCOMPARE(index, QString(QTest::currentDataTag()).left(2).toInt());
    window.cboPaperSize->setCurrentIndex(index);
    QCOMPARE(int(window.paperCode()), code);
    // The way back: from the stored code to the position in the list.
    QCOMPARE(company::indexOfPaperCode(code), index);
}

void tst_Company::seriesLetter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    // Exactly one of four letters, large or small. Blanks around it are not trimmed away, as the
    // row "blank before" shows.
    for (const char *ok : {"D", "M", "Y", "A", "d", "m", "y", "a"})
        QTest::newRow(ok) << QString::fromLatin1(ok) << true;
    QTest::newRow("other letter") << "X" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("two letters") << "MM" << false;
    QTest::newRow("blank before") << " M" << false;
    QTest::newRow("digit") << "1" << false;
    QTest::newRow("word") << "Monthly" << false;
}

void tst_Company::seriesLetter()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QCOMPARE(company::isValidSeries(typed), valid);
}

void tst_Company::margins_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("number"); // the box holds a number of inches
    QTest::addColumn<double>("inches");
    // The text may end in an inch mark or "in" but in no other unit: "10 mm" is refused instead of
    // being taken as 10 inches.
    QTest::newRow("number") << "0.5" << true << 0.5;
    QTest::newRow("inches after the number") << "1.5 in" << true << 1.5;
    QTest::newRow("inch mark") << "2\"" << true << 2.0;
    QTest::newRow("empty") << "" << true << 0.0;
    QTest::newRow("leading blanks") << "  3" << true << 3.0;
    QTest::newRow("point first") << ".25" << true << 0.25;
    QTest::newRow("exponent, as a stored number shows") << "1e-05" << true << 1e-05;
    // Reading accepts a negative number; it is refused later, when the margins are compared with
    // the paper.
    QTest::newRow("negative") << "-3in" << true << -3.0;
    QTest::newRow("millimetres") << "10 mm" << false << 0.0;
    QTest::newRow("centimetres without a blank") << "2cm" << false << 0.0;
    QTest::newRow("no number") << "abc" << false << 0.0;
    QTest::newRow("comma is no decimal point") << "1,5" << false << 0.0;
    // The value overflows a double, so it is no usable number.
    QTest::newRow("beyond a double") << "1e999" << false << 0.0;
}

void tst_Company::margins()
{
    QFETCH(QString, typed);
    QFETCH(bool, number);
    QFETCH(double, inches);
    const std::optional<double> read = company::marginInches(typed);
    // Rows that are refused have no value to compare, so the inches in them are ignored.
    QCOMPARE(read.has_value(), number);
    if (number)
        QCOMPARE(*read, inches);
}

void tst_Company::marginsWithinThePaper_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("refusal"); // empty: saved
    QTest::addColumn<QString>("focus");
    const QString notANumber = QStringLiteral("%1 must be a number of inches, such as 0.5");
    // The places stand for the room on the paper, the name of the paper and the sum of both
    // margins as typed.
    const QString tooMuch = QStringLiteral("Top and bottom margins together may take at most %1 in on %2, so "
                                           "that every report keeps its letterhead, "
                                           "its last results and its signatures on a page; they are %3 in "
                                           "now. Margins are in inches (1 in = 25.4 mm, "
                                           "so 10 mm is 0.39 in).");
    QTest::newRow("zero") << "0"
                          << "0"
                          << "A4"
                          << ""
                          << "";
    QTest::newRow("half an inch") << "0.5"
                                  << "0.5"
                                  << "A4"
                                  << ""
                                  << "";
    // 3 and 2.19 make 5.19, the full room of A4, and the limit itself is still accepted.
    QTest::newRow("all the room of A4") << "3"
                                        << "2.19"
                                        << "A4"
                                        << ""
                                        << "";
    // A blood count's last result of three lines would leave its signatures alone.
    QTest::newRow("a little over the room of A4")
        << "3"
        << "2.59"
        << "A4" << tooMuch.arg("5.19", "the A4 paper", "5.59") << "txtTopMargin";
    // Half the page: the blood count's signatures would go over alone.
    QTest::newRow("half of A4") << "3"
                                << "2.84"
                                << "A4" << tooMuch.arg("5.19", "the A4 paper", "5.84") << "txtTopMargin";
    QTest::newRow("negative") << "-3in"
                              << "0.5"
                              << "A4"
                              << "A margin can not be less than 0 inches."
                              << "txtTopMargin";
    // The focus goes to the larger of the two margins: here the bottom one with 10, in the other
    // rows over the limit the top one.
    QTest::newRow("ten meant as millimetres")
        << "0.5"
        << "10"
        << "A4" << tooMuch.arg("5.19", "the A4 paper", "10.5") << "txtBotMargin";
    // 1 and 0.8 make 1.8, just above the 1.77 that A5 can give, though the same margins would fit
    // on A4.
    QTest::newRow("a little over on A5")
        << "1"
        << "0.8"
        << "A5" << tooMuch.arg("1.77", "the A5 paper", "1.8") << "txtTopMargin";
    QTest::newRow("default paper, measured as A4")
        << "6"
        << "0"
        << "Default" << tooMuch.arg("5.19", "the default paper (measured as A4)", "6") << "txtTopMargin";
    QTest::newRow("1e20") << "1e20"
                          << "0"
                          << "A4" << tooMuch.arg("5.19", "the A4 paper", "1e+20") << "txtTopMargin";
    // The sum is shown in short form, so the twenty digits appear as 1e+20 in the message.
    QTest::newRow("twenty digits") << "99999999999999999999.5"
                                   << "0"
                                   << "A4" << tooMuch.arg("5.19", "the A4 paper", "1e+20") << "txtTopMargin";
    QTest::newRow("text") << "0.5"
                          << "ten"
                          << "A4" << notANumber.arg("Bottom Margin") << "txtBotMargin";
    QTest::newRow("millimetres") << "12 mm"
                                 << "0"
                                 << "A4" << notANumber.arg("Top Margin") << "txtTopMargin";
}

// Margins the paper cannot give are refused with the reason, on the page that holds them.
void tst_Company::marginsWithinThePaper()
{
    QFETCH(QString, top);
    QFETCH(QString, bottom);
    QFETCH(QString, paper);
    QFETCH(QString, refusal);
    QFETCH(QString, focus);
    frmCompanyList list(m_db);
    // Filled by the driver while the window is open; the click on cmdAdd does not return before
    // that, so the references stay valid.
    QString focused;
    int page = -1;
    bool stillOpen = false;
    m_windows.expect({}, [&](QWidget *w) {
        frmCompany *f = asRecordWindow(w);
        if (!f)
            return 0;
        f->show();
        f->activateWindow();
        // The application reports a focus widget only for an active window, and the focus is
        // checked below.
        if (!QTest::qWaitForWindowActive(f))
            return 0;
        QTest::keyClicks(f->txtCompanyName, "Apex Labs");
        QTest::keyClicks(f->txtSeries, "M");
        QTest::keyClicks(f->txtTopMargin, top);
        QTest::keyClicks(f->txtBotMargin, bottom);
        f->cboPaperSize->setCurrentIndex(f->cboPaperSize->findText(paper));
        // Back to the first page, so that finding the third page afterwards proves that the
        // refusal switched to it.
        f->SSTab1->setCurrentIndex(0);
        QTest::mouseClick(f->cmdDone, Qt::LeftButton);
        // Done closes the window when it saves. A window that is still visible was refused and has
        // to be cancelled below to end.
        stillOpen = f->isVisible();
        page = f->SSTab1->currentIndex();
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        if (stillOpen)
            f->cmdCancel_Click();
        return f->result();
    });
    QTest::mouseClick(list.cmdAdd, Qt::LeftButton);
    if (refusal.isEmpty()) {
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.isEmpty() ? QString() : m_messages[0].text));
        // The first company of a new database has key 1.
        const CompanyRecord r = *store().fetch(1).value();
        QCOMPARE(r.COMPANY_TopMargin, *company::marginInches(top));
        QCOMPARE(r.COMPANY_BotMargin, *company::marginInches(bottom));
        return;
    }
    QVERIFY(stillOpen);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, refusal);
    QCOMPARE(m_messages[0].title, QStringLiteral("Company"));
    QCOMPARE(page, 2); // "Print Setup"
    QCOMPARE(focused, focus);
    // A refused record must not have reached the table.
    QCOMPARE(countRows(), 0);
}

void tst_Company::shippedLayoutsFitTheLargestMargins_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("paper");
    // Six layouts on four papers give 24 rows.
    for (const char *layout :
         {"FORMAT01.rpt", "FORMAT02.rpt", "FORMAT03.rpt", "FORMAT15.rpt", "rptBioChem.rpt", "rptTOG.rpt"})
        for (const auto &[name, code] :
             {std::pair{"A4", 9}, std::pair{"Letter", 1}, std::pair{"Legal", 5}, std::pair{"A5", 11}})
            QTest::addRow("%s on %s", layout, name) << QString::fromLatin1(layout) << code;
}

// At the largest margins the program accepts, a result report of any length still keeps its
// signatures with its last results: they never stand alone on the last page.
void tst_Company::shippedLayoutsFitTheLargestMargins()
{
    QFETCH(QString, layout);
    QFETCH(int, paper);
    // Converts the room to 1440 units per inch and rounds down, so the margins never exceed it. A
    // room of 5.19 in is 7473.6 units and becomes 7473.
    const qint32 room = qint32(std::floor(company::marginRoomInches(paper) * 1440));
    // The halves are made as room / 2 and the remainder, 3736 and 3737 in that example, so an odd
    // unit is not lost. The check confirms that the program accepts these margins.
    QVERIFY(company::marginRefusal(room / 2 / 1440.0, (room - room / 2) / 1440.0, paper).isEmpty());
    // Each number of results fills the last page differently, and a break between results and
    // signatures shows only at some of them. Each round opens a new report.
    for (int rows = 1; rows <= 40; ++rows) {
        orvane::Report r;
        QVERIFY(r.open(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports/") + layout).ok());
        std::array<orvane::ReportTable, 3> tables = orvane::ReportSampleData::tables(r.layout());
        for (int t = 0; t < 3; ++t) {
            const QStringList columns = tables[std::size_t(t)].columns();
            // A table without columns is not used by this layout and gets no data.
            if (columns.isEmpty())
                continue;
            orvane::ReportTable filled(columns);
            // The first table gets one line for each result, the other two get a single line.
            for (int row = 0; row < (t == 0 ? rows : 1); ++row) {
                // The last result's name takes two lines.
                const QString field =
                    QStringLiteral("Field %1").arg(row + 1) +
                    (row == rows - 1 ? QStringLiteral(" Glycosylated Haemoglobin (HbA1c) by HPLC, "
                                                      "Whole Blood EDTA")
                                     : QString());
                // The order of the choices matters: the name of the pathologist is tested before
                // the rule that leaves the third table empty, so it is filled in whichever table
                // holds it.
                QVariantList values;
                for (const QString &c : columns)
                    values << (c == u"TESTDET_FieldName"     ? QVariant(field)
                               : c == u"COMPANY_Pathologist" ? QVariant(QStringLiteral("Dr. Signatory"))
                               : c == u"DOCHDR_lDocumentId"  ? QVariant(1)
                               : t == 2 || c.contains(u"GroupName") ? QVariant()
                                                                    : QVariant(QStringLiteral("x")));
                filled.appendRow(values);
            }
            // Tables are counted from 0 here, data sources from 1.
            QVERIFY(r.setDataSource(filled, t + 1).ok());
        }
        QVERIFY(r.setPaperSize(paper).ok());
        r.setTopMargin(room / 2);
        r.setBottomMargin(room - room / 2);
        QVERIFY(r.render().ok());
        // The underscore is needed because signed is a keyword of the language.
        bool signed_ = false, withResult = false;
        // Only the last page is searched. The signature is found by its exact text, a result by
        // the beginning "Field " given above.
        for (const orvane::PagePrimitive &p : r.document()->pages.back().items) {
            signed_ = signed_ || p.text == u"Dr. Signatory";
            withResult = withResult || p.text.startsWith(u"Field ");
        }
        // The message names the missing part: if the page is signed, it must be the result that is
        // absent.
        QVERIFY2(signed_ && withResult, qPrintable(QStringLiteral("%1 results: the last of %2 pages %3")
                                                       .arg(rows)
                                                       .arg(r.document()->pages.size())
                                                       .arg(signed_ ? "holds no result" : "is not signed")));
    }
}

void tst_Company::storedMarginsRoundTrip_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("fits");
    QTest::newRow("half an inch") << 0.5 << "0.5" << true;
    // The sum is not exactly 0.3. A text rounded to 0.3 would save another number than the one
    // stored, so all digits have to appear.
    QTest::newRow("a sum with float noise") << 0.1 + 0.2 << "0.30000000000000004" << true;
    QTest::newRow("a hundred-thousandth") << 1e-05 << "1e-05" << true;
    QTest::newRow("zero") << 0.0 << "0" << true;
    QTest::newRow("1e20") << 1e20 << "1e+20" << false;
    // Margins saved when half the page was allowed: shown and kept as they are, refused only if saved.
    QTest::newRow("half of A4, saved before") << 2.92 << "2.92" << false;
}

// A stored margin is shown as the number it is: Edit then Done writes it back unchanged, or
// refuses what no paper allows rather than saving another number.
void tst_Company::storedMarginsRoundTrip()
{
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(bool, fits);
    CompanyRecord r;
    r.COMPANY_Name = QStringLiteral("Apex Labs");
    r.COMPANY_Series = QStringLiteral("M");
    r.COMPANY_TopMargin = stored;
    r.COMPANY_BotMargin = stored;
    r.COMPANY_PaperSize = 9;
    // Written through the store, which takes margins that the window would refuse.
    const qint32 id = store().add(r).valueOr(0);
    QVERIFY(id > 0);
    frmCompany window(m_db, nullptr, nullptr);
    QVERIFY(window.FetchCompany(id));
    window.show();
    QCOMPARE(window.txtTopMargin->text(), shown);
    QCOMPARE(window.txtBotMargin->text(), shown);
    window.cmdDone_Click();
    // Refused margins give one message, accepted ones none. In both cases the row must hold the
    // same numbers afterwards.
    QCOMPARE(m_messages.size(), fits ? 0 : 1);
    const CompanyRecord after = *store().fetch(id).value();
    QCOMPARE(after.COMPANY_TopMargin, stored);
    QCOMPARE(after.COMPANY_BotMargin, stored);
}

void tst_Company::addThroughTheScreens()
{
    frmCompanyList list(m_db);
    QCOMPARE(list.grdCompanyList->rowCount(), 0);
    // Queued before the click on cmdAdd below, which opens the window and waits for its end.
    m_windows.expect({}, [](QWidget *w) {
        frmCompany *f = asRecordWindow(w);
        if (!f)
            return 0;
        // The trailing blank is typed on purpose of the check below: the name is saved with it.
        QTest::keyClicks(f->txtCompanyName, "Apex Labs ");
        QTest::keyClicks(f->txtCity, "Pune");
        QTest::keyClicks(f->txtSeries, "d");
        QTest::keyClicks(f->txtUsername, "frontdesk1234"); // the box takes 10
        QTest::keyClicks(f->txtPassword, "s3cret");
        QTest::keyClicks(f->txtTopMargin, "1.5in");
        f->cboPaperSize->setCurrentIndex(f->cboPaperSize->findText("A4"));
        QTest::mouseClick(f->cmdDone, Qt::LeftButton);
        return f->result();
    });
    QTest::mouseClick(list.cmdAdd, Qt::LeftButton);

    QVERIFY(m_messages.isEmpty());
    QCOMPARE(list.grdCompanyList->rowCount(), 1);
    // Column 1 of the grid holds the name. The list has to show the new company without being
    // reopened.
    QCOMPARE(list.grdCompanyList->item(0, 1)->text(), QStringLiteral("Apex Labs "));
    const auto row = store().fetch(1);
    QVERIFY(row.ok() && row.value().has_value());
    const CompanyRecord &r = *row.value();
    QCOMPARE(r.COMPANY_Name, QStringLiteral("Apex Labs "));
    QCOMPARE(r.COMPANY_City, QStringLiteral("Pune"));
    QCOMPARE(r.COMPANY_Series, QStringLiteral("d"));
    QCOMPARE(r.COMPANY_Username, QStringLiteral("frontdesk1"));
    QCOMPARE(r.COMPANY_TopMargin, 1.5);
    // The box was left empty, which is saved as zero.
    QCOMPARE(r.COMPANY_BotMargin, 0.0);
    QCOMPARE(r.COMPANY_PaperSize, 9);
    // The password is never stored as typed.
    QVERIFY(!r.COMPANY_Password.contains("s3cret"));
    QVERIFY(orvane::verifyPassword("s3cret", r.COMPANY_Password));
}

void tst_Company::editThroughTheScreens()
{
    CompanyRecord original = fullRecord("Apex");
    // A real hash, which must survive an edit in which the password box stays empty.
    original.COMPANY_Password = orvane::hashPassword("keepme");
    const qint32 id = store().add(original).valueOr(0);
    QVERIFY(id > 0);
    // A second company shows that the edit changes the selected row and adds none.
    addCompany("Berry");
    frmCompanyList list(m_db);
    QCOMPARE(list.grdCompanyList->rowCount(), 2);
    list.grdCompanyList->setCurrentCell(0, 1);

    // Starts with a text that is not expected, so the empty password below can only come from the
    // driver having read the box.
    QString shownPassword = "?";
    QString shownName;
    QString shownPaper;
    orvane::EditMode shownFlag = orvane::EditMode::None;
    m_windows.expect({}, [&](QWidget *w) {
        frmCompany *f = asRecordWindow(w);
        if (!f)
            return 0;
        shownPassword = f->txtPassword->text();
        shownName = f->txtCompanyName->text();
        shownFlag = f->AddEditFlag;
        shownPaper = f->cboPaperSize->currentText();
        f->txtCity->setText("Nashik");
        QTest::mouseClick(f->cmdDone, Qt::LeftButton);
        return f->result();
    });
    QTest::mouseClick(list.cmdEdit, Qt::LeftButton);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(shownName, original.COMPANY_Name);
    QCOMPARE(shownFlag, orvane::EditMode::Edit);
    QCOMPARE(shownPaper, QStringLiteral("B5")); // code 13
    QCOMPARE(shownPassword, QString());         // the stored hash is never put into a box

    // Only the city changes; comparing the whole record finds any other column that the window
    // fails to write back.
    CompanyRecord expected = original;
    expected.COMPANY_Setupid = id;
    expected.COMPANY_City = "Nashik";
    QCOMPARE(*store().fetch(id).value(), expected); // every other column, the hash too, as it was
    QCOMPARE(countRows(), 2);
}

void tst_Company::unknownPaperCodeIsWrittenBack()
{
    const qint32 id = addCompany("Odd Paper", 99);
    frmCompany window(m_db, nullptr, nullptr);
    QVERIFY(window.FetchCompany(id));
    // Code 99 is not in the list, so the window shows "Default", whose own code is 0. Saving what
    // is shown would turn 99 into 0, so the window has to remember the stored code.
    QCOMPARE(window.cboPaperSize->currentText(), QStringLiteral("Default"));
    window.cmdDone_Click();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(store().fetch(id).value()->COMPANY_PaperSize, 99);
}

void tst_Company::unreadableRowsAreReported()
{
    // A paper size that is no number: reported, "Default" taken.
    const qint32 id = addCompany("Text Paper");
    QSqlQuery q(m_db);
    // SQLite accepts text in this column, so such a row can exist. There is one company, so the
    // statement needs no condition.
    QVERIFY(q.exec("UPDATE COMPANY SET COMPANY_PaperSize = 'A4'"));
    frmCompany window(m_db, nullptr, nullptr);
    QVERIFY(window.FetchCompany(id));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].title, QStringLiteral("Company"));
    QCOMPARE(int(window.paperCode()), 0);

    // A row deleted meanwhile: Done says so, keeps the input and adds nothing.
    m_messages.clear();
    frmCompany gone(m_db, nullptr, nullptr);
    // Loading a key without a row still succeeds; the missing row is reported when Done is
    // pressed.
    QVERIFY(gone.FetchCompany(77));
    gone.show();
    gone.txtCompanyName->setText("Vanished");
    gone.txtSeries->setText("M");
    gone.cmdDone_Click();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(gone.isVisible());
    QCOMPARE(gone.txtCompanyName->text(), QStringLiteral("Vanished"));
    // The one row is the company added at the start of this test.
    QCOMPARE(countRows(), 1);
}

void tst_Company::doneRefusesBlankNameAndBadSeries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << ""
                                << "M"
                                << "Enter Company Name";
    // A name of blanks counts as empty, although the blanks around a real name are kept.
    QTest::newRow("blanks only") << "   "
                                 << "M"
                                 << "Enter Company Name";
    QTest::newRow("unknown series") << "Apex"
                                    << "Q" << company::SeriesMessage;
    QTest::newRow("no series") << "Apex"
                               << "" << company::SeriesMessage;
}

void tst_Company::doneRefusesBlankNameAndBadSeries()
{
    QFETCH(QString, name);
    QFETCH(QString, series);
    QFETCH(QString, message);
    frmCompanyList list(m_db);
    bool stillOpen = false;
    m_windows.expect({}, [&](QWidget *w) {
        frmCompany *f = asRecordWindow(w);
        if (!f)
            return 0;
        // Shown explicitly, because the visibility after Done tells whether it was refused.
        f->show();
        f->txtCompanyName->setText(name);
        f->txtSeries->setText(series);
        QTest::mouseClick(f->cmdDone, Qt::LeftButton);
        stillOpen = f->isVisible();
        // The refused window stays open, so the driver has to cancel it; otherwise the click on
        // cmdAdd would have no result to return with.
        f->cmdCancel_Click();
        return f->result();
    });
    QTest::mouseClick(list.cmdAdd, Qt::LeftButton);
    QVERIFY(stillOpen);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, message);
    QCOMPARE(m_messages[0].title, QStringLiteral("Company"));
    QCOMPARE(m_messages[0].icon, orvane::MessageIcon::Information);
    QCOMPARE(countRows(), 0);
}

void tst_Company::dataServerBox_data()
{
    QTest::addColumn<QString>("setting");
    // One row for each form in which a setting can carry a password.
    for (const orvane::test::SettingWithPassword &form : orvane::test::settingsWithPassword())
        QTest::newRow(form.name) << form.setting;
}

// A setting with a password, in any of its forms, is refused before anything is written, by "Test"
// as by Done, and neither repeats it; a plain one is kept as typed.
void tst_Company::dataServerBox()
{
    QFETCH(QString, setting);
    frmCompany f(m_db, nullptr, nullptr);
    f.show();
    f.activateWindow();
    // The window must be active for the focus check after the refusal.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.txtCompanyName->setText(QStringLiteral("Apex Labs"));
    f.txtSeries->setText(QStringLiteral("M"));
    f.txtDataServer->setText(setting);
    QTest::mouseClick(f.cmdTestServer, Qt::LeftButton);
    QTest::mouseClick(f.cmdDone, Qt::LeftButton);
    // One message from each of the two buttons.
    QCOMPARE(m_messages.size(), 2);
    for (const auto &shown : std::as_const(m_messages)) {
        QVERIFY2(shown.text.contains(QLatin1String("holds a password")), qPrintable(shown.text));
        QVERIFY2(!shown.text.contains(QLatin1String(orvane::test::SettingSecret)), qPrintable(shown.text));
    }
    QCOMPARE(countRows(), 0);
    // The refusal opens the second page, which holds the box, and puts the focus into it.
    QCOMPARE(f.SSTab1->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), f.txtDataServer);

    m_messages.clear();
    // The same window is used again after the refusal. The blanks around the setting are trimmed,
    // unlike those of the company name.
    f.txtDataServer->setText(QStringLiteral(" postgresql://db1.lab/apex "));
    QTest::mouseClick(f.cmdDone, Qt::LeftButton);
    QVERIFY(m_messages.isEmpty());
    // After saving, the window knows the key of the row it added.
    const auto row = store().fetch(f.companyId());
    QVERIFY(row.ok() && row.value().has_value());
    QCOMPARE(row.value()->COMPANY_DataServer, QStringLiteral("postgresql://db1.lab/apex"));
    QVERIFY(f.FetchCompany(f.companyId()));
    QCOMPARE(f.txtDataServer->text(), QStringLiteral("postgresql://db1.lab/apex"));
}

void tst_Company::testButtonSaysWhatItFound()
{
    frmCompany f(m_db, nullptr, nullptr);
    QTest::mouseClick(f.cmdTestServer, Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].text.startsWith(QLatin1String("No server is set")),
             qPrintable(m_messages[0].text));
    // The part above needs no server and runs on any machine; the rest is skipped without one.
    if (!orvane::test::onTestServer())
        QSKIP("no test server was started (scripts/start-test-services)");
    m_messages.clear();
    // A new database has no tables yet, so the button must connect and report that it is empty, as
    // information and not as an error.
    f.txtDataServer->setText(orvane::test::freshServerDatabase(QStringLiteral("company")));
    QTest::mouseClick(f.cmdTestServer, Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].text.contains(QLatin1String("it is empty")), qPrintable(m_messages[0].text));
    QCOMPARE(m_messages[0].icon, orvane::MessageIcon::Information);
}

void tst_Company::deleteAsksFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("Yes") << QMessageBox::Yes << QStringList{"Apex", "Berry"};
    QTest::newRow("No") << QMessageBox::No << QStringList{"Apex", "Berry", "Cedar"};
}

void tst_Company::deleteAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, left);
    // Added out of order: the list sorts by name, so Cedar has key 1 but stands in the last row.
    // Deleting by position instead of by key would remove another company.
    addCompany("Cedar");
    addCompany("Apex");
    addCompany("Berry");
    frmCompanyList list(m_db);
    list.grdCompanyList->setCurrentCell(2, 1); // Cedar
    // The answer is queued first, since the question is asked during the click.
    m_answers.append(answer);
    QTest::mouseClick(list.cmdDelete, Qt::LeftButton);

    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QStringLiteral("Do you want to delete this record ?"));
    QCOMPARE(m_messages[0].icon, orvane::MessageIcon::Question);
    QCOMPARE(m_messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(m_messages[0].title, QStringLiteral("Company"));
    // The grid and the table are checked separately: the row has to leave both, or with the answer
    // No stay in both.
    QStringList grid;
    for (int r = 0; r < list.grdCompanyList->rowCount(); ++r)
        grid.append(list.grdCompanyList->item(r, 1)->text());
    QCOMPARE(grid, left);
    QStringList table;
    for (const auto &e : store().list().value())
        table.append(e.COMPANY_Name);
    QCOMPARE(table, left);
}

void tst_Company::noRecordSelected()
{
    // The table is empty, so the list has no row to select. No window is queued, which means that
    // Edit must not open one.
    frmCompanyList list(m_db);
    QTest::mouseClick(list.cmdEdit, Qt::LeftButton);
    QTest::mouseClick(list.cmdDelete, Qt::LeftButton);
    QCOMPARE(m_messages.size(), 2);
    for (const orvane::MessageRequest &m : m_messages) {
        QCOMPARE(m.text, QStringLiteral("No Record Selected"));
        QCOMPARE(m.icon, orvane::MessageIcon::Information);
        QCOMPARE(m.title, QStringLiteral("Company"));
    }
}

void tst_Company::quickSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("selected");
    QTest::newRow("first letter") << "a"
                                  << "a"
                                  << "Apex";
    // "ap" fits both Apex and apple; the first row in the order of the list is taken.
    QTest::newRow("first match wins") << "ap"
                                      << "ap"
                                      << "Apex";
    QTest::newRow("letter case ignored") << "APP"
                                         << "APP"
                                         << "apple";
    // No name begins with "apx", so the last letter is taken out of the box and the row found with
    // "ap" stays selected.
    QTest::newRow("no match loses the letter") << "apx"
                                               << "ap"
                                               << "Apex";
    // Both letters are dropped and the box is empty again; the selection is then on the first row.
    QTest::newRow("nothing matches") << "zq"
                                     << ""
                                     << "Apex";
    QTest::newRow("later row") << "b"
                               << "b"
                               << "Berry";
}

void tst_Company::quickSearch()
{
    QFETCH(QString, typed);
    QFETCH(QString, box);
    QFETCH(QString, selected);
    addCompany("Berry");
    addCompany("apple");
    addCompany("Apex");
    frmCompanyList list(m_db);
    // Starts on Berry, the last row, so the rows that expect Apex or apple also prove that the
    // selection moved.
    list.grdCompanyList->setCurrentCell(2, 1);
    QTest::keyClicks(list.txtQs, typed);
    QCOMPARE(list.txtQs->text(), box);
    // The cursor must stand at the end, or the next typed letter would land inside the text.
    QCOMPARE(list.txtQs->cursorPosition(), int(box.size()));
    const int row = list.grdCompanyList->currentRow();
    QVERIFY(row >= 0);
    QCOMPARE(list.grdCompanyList->item(row, 1)->text(), selected);
}

void tst_Company::folderPickerCancelChangesNothing()
{
    QDir(m_dir.path()).mkpath("lab/data");
    orvane::frmSelect picker;
    picker.useCompanyProgramLook();
    frmCompany window(m_db, &picker, nullptr);
    // Cleaned, so that the path can be compared as text with the one in the box.
    const QString dataFolder = QDir::cleanPath(m_dir.filePath("lab/data"));
    // Two windows are queued for one shared picker: the first visit ends with OK, the second with
    // Cancel, in the order of the clicks below.
    m_windows.expect({}, [&](QWidget *w) {
        auto *p = qobject_cast<orvane::frmSelect *>(w);
        if (!p || !p->Dir1->setPath(dataFolder))
            return 0;
        QTest::mouseClick(p->cmdOk, Qt::LeftButton);
        return p->result();
    });
    m_windows.expect({}, [&](QWidget *w) {
        auto *p = qobject_cast<orvane::frmSelect *>(w);
        if (!p)
            return 0;
        p->Dir1->setPath(m_dir.path()); // wander off, then cancel
        QTest::mouseClick(p->cmdCancel, Qt::LeftButton);
        return p->result();
    });
    // Set beforehand, so a cancelled picker that wrote an empty or a wandered path would be
    // noticed.
    window.txtReportLoc->setText("/kept/reports");
    QTest::mouseClick(window.cmdDataLoc, Qt::LeftButton);
    QTest::mouseClick(window.cmdReportLoc, Qt::LeftButton);
    QCOMPARE(window.txtDataLoc->text(), dataFolder);
    QCOMPARE(window.txtReportLoc->text(), QStringLiteral("/kept/reports"));
    QCOMPARE(picker.DirectoryName, dataFolder); // the last OK is kept
    QVERIFY(m_messages.isEmpty());
}

void tst_Company::driveNotReadyKeepsTheFolder()
{
    orvane::frmSelect picker;
    picker.useCompanyProgramLook();
    const QString start = picker.Dir1->path();
    // A folder that does not exist stands in for a drive that can not be read.
    picker.Drive1->addItem(m_dir.filePath("no-such-drive"));
    picker.Drive1->setCurrentIndex(picker.Drive1->count() - 1);
    picker.Drive1_Change();
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].icon, orvane::MessageIcon::Information);
    QCOMPARE(m_messages[0].title, QStringLiteral("Company"));
    // The folder list must stay where it was and not point at the drive that failed.
    QCOMPARE(picker.Dir1->path(), start);
}

void tst_Company::createFolder_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("created"); // relative to the open folder; empty = nothing
    QTest::addColumn<bool>("message");
    QTest::newRow("plain name") << "Reports" << true << "Reports" << false;
    QTest::newRow("name with blanks") << "WORD REPORTS" << true << "WORD REPORTS" << false;
    // An empty answer and one of blanks create nothing and give no message, the same as Cancel.
    QTest::newRow("empty name") << "" << true << "" << false;
    QTest::newRow("blanks only") << "   " << true << "" << false;
    QTest::newRow("cancelled") << "Reports" << false << "" << false;
    QTest::newRow("parent folder") << ".." << true << "" << true;
    // The answer is a name, not a path: anything that leads out of the open folder is refused with
    // a message.
    QTest::newRow("climbs out") << "../outside" << true << "" << true;
    QTest::newRow("absolute path") << "/tmp/outside" << true << "" << true;
    QTest::newRow("exists already") << "existing" << true << "" << true;
}

void tst_Company::createFolder()
{
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, created);
    QFETCH(bool, message);
    // A separate root with the folder "lab" in it, so that a folder created beside "lab" can be
    // noticed.
    QTemporaryDir root;
    QDir(root.path()).mkpath("lab/existing");
    const QString lab = QDir::cleanPath(root.filePath("lab"));
    // Taken before the click and compared at the end: "../outside" would add an entry here.
    const auto before = QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    orvane::frmSelect picker;
    picker.useCompanyProgramLook();
    QVERIFY(picker.Dir1->setPath(lab));
    QString prompt;
    m_windows.expect({}, [&](QWidget *w) {
        auto *input = qobject_cast<QInputDialog *>(w);
        if (!input)
            return 0;
        prompt = input->labelText();
        input->setTextValue(answer);
        // The result of the input dialog is given directly. With Rejected the typed text must be
        // ignored, even when it is a usable name.
        return int(accepted ? QDialog::Accepted : QDialog::Rejected);
    });
    QTest::mouseClick(picker.cmdCreate, Qt::LeftButton);

    QCOMPARE(prompt, QStringLiteral("Enter directory name"));
    QCOMPARE(picker.Dir1->path(), lab); // the list stays on the same folder
    QCOMPARE(!m_messages.isEmpty(), message);
    if (message)
        QCOMPARE(m_messages[0].title, QStringLiteral("Company"));
    QStringList children = QDir(lab).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The folder that was there from the start is left out, so the remainder is what the click
    // created.
    children.removeAll("existing");
    QCOMPARE(children, created.isEmpty() ? QStringList{} : QStringList{created});
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (!created.isEmpty()) {
        // The new folder has to appear in the list at once. The entries keep their full path under
        // UserRole, and that path is compared.
        bool listed = false;
        for (int i = 0; i < picker.Dir1->count(); ++i)
            listed |= picker.Dir1->item(i)->data(Qt::UserRole).toString() == QDir(lab).filePath(created);
        QVERIFY(listed);
    }
}

void tst_Company::recordWindowFromTheKeyboard_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("chain"); // what Tab visits from where the focus is
    QTest::newRow("general") << 0
                             << "txtCompanyName txtAddress1 txtAddress2 txtCity txtState txtPostalCode "
                                "txtCountry txtPhoneNumber txtFaxNumber txtEmail txtUrl cmdDone cmdCancel";
    // On this page Tab alternates between the two columns of boxes before it reaches the folders
    // and the server.
    QTest::newRow("data location")
        << 1
        << "txtPathologist txtUsername txtPathoDegree txtPassword txtRadiologist "
           "txtAbnormal txtRadDegree txtSeries txtSonologist txtSonoDegree txtRemarks "
           "txtDataLoc cmdDataLoc txtReportLoc cmdReportLoc txtDataServer cmdTestServer cmdDone cmdCancel";
    QTest::newRow("print setup") << 2 << "txtTopMargin txtBotMargin cboPaperSize cmdDone cmdCancel";
}

void tst_Company::recordWindowFromTheKeyboard()
{
    QFETCH(int, page);
    QFETCH(QString, chain);
    frmCompanyList list(m_db);
    frmCompany f(m_db, list.folderPicker(), &list);
    // Chosen before the window is shown, so the check of the focus covers opening on any of the
    // three pages.
    f.SSTab1->setCurrentIndex(page);
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // The first box of the page shown: the window opens on its first page.
    QWidget *first = page == 0   ? static_cast<QWidget *>(f.txtCompanyName)
                     : page == 1 ? static_cast<QWidget *>(f.txtPathologist)
                                 : static_cast<QWidget *>(f.txtTopMargin);
    QCOMPARE(QApplication::focusWidget(), first);
    QWidget *start = QApplication::focusWidget();
    QVERIFY(start);
    QStringList visited{start->objectName()};
    // Follows Tab until it returns to the first box. The limit of 40 ends the loop if the focus
    // circles without passing the start again.
    for (QWidget *at = start; visited.size() < 40;) {
        QTest::keyClick(at, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        // No focus or an unmoved focus also ends the walk; the comparison of the names then shows
        // where it stopped.
        if (!next || next == start || next == at)
            break;
        visited << next->objectName();
        at = next;
    }
    QCOMPARE(visited, chain.split(u' '));

    // Enter in a box presses Done (here refused: no name), Escape presses Cancel.
    f.txtCompanyName->setFocus();
    QTest::keyClick(f.txtCompanyName, Qt::Key_Return);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(f.isVisible());
    // Sent to the widget that has the focus after the refusal, since Escape must work from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QCOMPARE(countRows(), 0);
}

void tst_Company::programEndsWithItsConnectionFree()
{
    addCompany(QStringLiteral("Apex Labs"));
    // The program opens the same named connection itself, so the fixture has to release its own
    // first.
    m_db = QSqlDatabase();
    company::closeDatabase();
    qputenv("ORVANE_HOME", m_dir.path().toLocal8Bit());
    // Qt gives this warning when a connection is removed while a handle still uses it. From here
    // on the warning fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
    // The person opens the program and leaves it by Exit.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *list = qobject_cast<frmCompanyList *>(w); list && list->isVisible())
                QTest::mouseClick(list->cmdExit, Qt::LeftButton);
    });
    QTimer guard; // never hang the run
    guard.setSingleShot(true);
    // Code 7 differs from the 0 of a normal end, so a run that had to be stopped fails the
    // comparison below.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(10000);
    const int code = company::runCompanyProgram();
    // Unset before the checks, because a failed check leaves the function and later tests would
    // inherit the folder.
    qunsetenv("ORVANE_HOME");
    QCOMPARE(code, 0);
    // The program must also have removed its connection, not merely closed it.
    QVERIFY(!QSqlDatabase::contains(QLatin1String(company::ConnectionName)));
    QVERIFY(m_messages.isEmpty());
}

// A company list of the previous version: the program brings it up to date in the window that says
// so, then lists the companies.
void tst_Company::earlierCompanyListIsBroughtUpToDateInAWindow()
{
    m_db = QSqlDatabase();
    company::closeDatabase();
    // init made a file of the present version, which has to go before one of the previous version
    // takes its place.
    QVERIFY(QFile::remove(dbPath()));
    const QString made = orvane::test::writePreviousSchema(dbPath(), schema::DatabaseFile::System);
    // The function returns the reason of a failure; an empty text means that the file was written.
    QVERIFY2(made.isEmpty(), qPrintable(made));
    qputenv("ORVANE_HOME", m_dir.path().toLocal8Bit());
    QString text;
    m_windows.expect(QStringLiteral("SchemaUpgradeWindow"), [&](QWidget *w) {
        auto *window = qobject_cast<orvane::SchemaUpgradeWindow *>(w);
        if (!window)
            return 0;
        // Read before run, while the window still shows its opening message.
        text = window->lblMessage->text();
        return window->run() ? 1 : 0;
    });
    // The person leaves by Exit once the list is up (the upgrade's window runs the event loop first).
    bool listed = false;
    // Repeats every 10 ms until the list is visible. A single shot could fire in the event loop of
    // the upgrade window and find no list to leave.
    QTimer exitOnceListed;
    QObject::connect(&exitOnceListed, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *list = qobject_cast<frmCompanyList *>(w); list && list->isVisible() && !listed) {
                // Set, and the timer stopped, before the click, so that Exit is pressed once even
                // if the click lets other events run.
                listed = true;
                exitOnceListed.stop();
                QTest::mouseClick(list->cmdExit, Qt::LeftButton);
            }
    });
    exitOnceListed.start(10);
    QTimer guard; // never hang the run
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    // More time than in the test above, since the upgrade runs before the list appears.
    guard.start(30000);
    const int code = company::runCompanyProgram();
    qunsetenv("ORVANE_HOME");
    QCOMPARE(code, 0);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_recorder.texts().join(u'|')));
    QVERIFY(listed);
    // The upgrade window and no other modal window was shown.
    QCOMPARE(m_windows.shown, QStringList{QStringLiteral("SchemaUpgradeWindow")});
    QVERIFY2(text.startsWith(QLatin1String("The data of the company list is being brought up to date")),
             qPrintable(text));
    // The program has removed its own connection by now, so the file is examined through another
    // one with its own name.
    QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test:check"));
    check.setDatabaseName(dbPath());
    QVERIFY(check.open());
    QCOMPARE(schema::currentVersion(check),
             schema::latestVersion(schema::DatabaseFile::System, schema::Engine::SQLite));
    // The handle is reset before the connection is removed, in the same order as in cleanup.
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("test:check"));
}

ORVANE_TEST(tst_Company)
#include "tst_company.moc"
