// The patient-wise grid: a block per document with its own formulas, the save of the changed
// values only (beside another writer), a failed save that keeps the grid, the values as stored,
// the empty cell never marked, and closing with values not saved.
#include "PatientWiseFixture.h"
#include "installation/TestInstallation.h"

#include "core/Connections.h"
#include "masters/ui/ResultGrid.h"
#include "registration/ui/PatientTree.h"
#include "result_entry/ui/frmDocument_All.h"

#include "support/MessageRecorder.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using namespace orvane;
using orvane::test::FieldRow;
using orvane::test::MessageRecorder;
using orvane::test::PatientWiseFixture;

namespace {

constexpr int TestNameColumn = 0;
constexpr int FieldNameColumn = 1;
constexpr int ValueColumn = 2;
constexpr int DocumentColumn = 8;

// A patient with a haemogram twice (alone and in a profile), a sugar test, a document without
// result rows and an X-ray that the grid leaves out.
struct Patient
{
    PatientWiseFixture f;
    qint32 haemogram = 0;
    qint32 sugar = 0;
    qint32 patient = 0;
    qint32 first = 0;  // haemogram
    qint32 sugars = 0; // sugar
    qint32 empty = 0;  // haemogram, no rows
    qint32 second = 0; // haemogram, field 2 missing

    Patient()
    {
        haemogram = f.addTest(QStringLiteral("Haemogram"),
                              {{QStringLiteral("Haemoglobin"), 0, 1, 12, 15},
                               {QStringLiteral("PCV"), 0, 1, 36, 46},
                               {QStringLiteral("MCHC"), 2, 1, 31, 35, QStringLiteral("B1*100/B2")}});
        sugar = f.addTest(QStringLiteral("Blood Sugar"),
                          {{QStringLiteral("Fasting"), 0, 1, 70, 110}, {QStringLiteral("Remark"), 0, 0}});
        const qint32 xray =
            f.addTest(QStringLiteral("Chest X-Ray"), {{QStringLiteral("Findings")}}, "FORMATXRAY", "X");
        patient = f.addPatient(QStringLiteral("Asha Kulkarni"), QStringLiteral("98220 12345"));
        first = f.addDocument(haemogram, patient, {{1, "13"}, {2, "39"}, {3, ""}});
        sugars = f.addDocument(sugar, patient, {{1, "95"}, {2, "fasting"}});
        empty = f.addDocument(haemogram, patient, {});
        second = f.addDocument(haemogram, patient, {{1, "10"}, {3, ""}}, QDate(2025, 1, 3));
        f.addDocument(xray, patient, {{1, "clear"}});
    }
};

// A statement of the table with its document and test ids put in.
QString filled(QString sql, qint32 document, qint32 test)
{
    return sql.replace(QStringLiteral("%1"), QString::number(document))
        .replace(QStringLiteral("%2"), QString::number(test));
}

QString cell(const frmDocument_All &screen, int row, int column)
{
    return screen.grdFields->model()->index(row, column).data().toString();
}

} // namespace

class PatientWiseScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { messages.shown.clear(); }
    void blocksPerDocument();
    void formulasInTheirOwnBlock_data();
    void formulasInTheirOwnBlock();
    void savesChangedCellsBesideAnotherWriter();
    void fieldsWithoutTheirRowAreEntered();
    void failedSaveKeepsTheGrid_data();
    void failedSaveKeepsTheGrid();
    void storedValues_data();
    void storedValues();
    void emptyCellNeverMarked();
    void closingWithValuesNotSaved_data();
    void closingWithValuesNotSaved();
    void treeOfThePeriod();
    void rootClickKeepsThePatient();
    void keysOfTheGrid();
    void gridFillsAWideWindow();

private:
    MessageRecorder messages;
};

void PatientWiseScreenTest::blocksPerDocument()
{
    Patient p;
    QVERIFY2(p.f.ok(), qPrintable(p.f.message()));
    frmDocument_All screen;
    QVERIFY(screen.loadPatient(p.patient, QStringLiteral("Asha Kulkarni")));
    QCOMPARE(screen.Patientid, p.patient);

    // blank, haemogram, blank, sugar, blank, the haemogram without rows, blank, the second
    // haemogram: every field of its test, whether the document has its row yet or not.
    const QStringList fieldNames{"",    "Haemoglobin", "PCV", "MCHC", "", "Fasting",     "Remark",
                                 "",    "Haemoglobin", "PCV", "MCHC", "", "Haemoglobin", "PCV",
                                 "MCHC"};
    const QStringList values{"", "13", "39", "33.33", "", "95", "fasting", "", "", "", "", "", "10", "", ""};
    const QList<qint32> documents{0,       p.first, p.first, p.first, 0,        p.sugars, p.sugars, 0,
                                  p.empty, p.empty, p.empty, 0,       p.second, p.second, p.second};
    QCOMPARE(screen.grdFields->model()->rowCount(), fieldNames.size());
    for (int r = 0; r < fieldNames.size(); ++r) {
        QCOMPARE(cell(screen, r, FieldNameColumn), fieldNames.at(r));
        QCOMPARE(cell(screen, r, ValueColumn), values.at(r));
        QCOMPARE(cell(screen, r, DocumentColumn),
                 documents.at(r) ? QString::number(documents.at(r)) : QString());
    }
    QCOMPARE(cell(screen, 5, TestNameColumn), QStringLiteral("Blood Sugar"));
    QCOMPARE(screen.txtcontact->text(), QStringLiteral("98220 12345"));
    QCOMPARE(screen.LblDoctor->text(), QStringLiteral("Dr. A. Mehta 98220 11111"));
    QCOMPARE(screen.lblName->text(), QStringLiteral("Asha Kulkarni"));
    QVERIFY(!screen.hasUnsavedChanges());
}

void PatientWiseScreenTest::formulasInTheirOwnBlock_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("firstMchc");
    QTest::addColumn<QString>("secondMchc");
    QTest::newRow("first block's haemoglobin") << 1 << "12"
                                               << "30.77"
                                               << "";
    QTest::newRow("first block's PCV") << 2 << "40"
                                       << "32.50"
                                       << "";
    // The second document has no PCV value: its formula gives none, it never reads the first's.
    QTest::newRow("second block's haemoglobin") << 12 << "14"
                                                << "33.33"
                                                << "";
    QTest::newRow("a word") << 1 << "high"
                            << ""
                            << "";
}

void PatientWiseScreenTest::formulasInTheirOwnBlock()
{
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(QString, firstMchc);
    QFETCH(QString, secondMchc);
    Patient p;
    frmDocument_All screen;
    QVERIFY(screen.loadPatient(p.patient, QStringLiteral("Asha Kulkarni")));
    QVERIFY(screen.grdFields->resultModel()->editValue(row, value));
    QCOMPARE(cell(screen, 3, ValueColumn), firstMchc);
    QCOMPARE(cell(screen, 14, ValueColumn), secondMchc);
    // A formula out of range is marked as soon as it is computed.
    const double mchc = firstMchc.toDouble();
    QCOMPARE(screen.grdFields->resultModel()->isMarked(3), !firstMchc.isEmpty() && (mchc < 31 || mchc > 35));
}

void PatientWiseScreenTest::savesChangedCellsBesideAnotherWriter()
{
    Patient p;
    frmDocument_All screen;
    QVERIFY(screen.loadPatient(p.patient, QStringLiteral("Asha Kulkarni")));
    ResultGridModel *model = screen.grdFields->resultModel();
    QVERIFY(model->editValue(1, QStringLiteral("14.0"))); // haemoglobin of the first document

    // Meanwhile another workstation writes the PCV of the same document, and the sugar remark.
    {
        QVERIFY(orvane::test::openDataDatabase(QStringLiteral("other"), p.f.dataFile()).ok());
        QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other"));
        QSqlQuery q(other);
        QVERIFY(
            q.exec(QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue = '42' WHERE DOCDET_lHeaderId = %1 "
                                  "AND DOCDET_lFieldNo = 2")
                       .arg(p.first)));
        QVERIFY(q.exec(QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue = 'after food' WHERE "
                                      "DOCDET_lHeaderId = %1 AND DOCDET_lFieldNo = 2")
                           .arg(p.sugars)));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));

    screen.cmdSave->click();
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    // Its own cells: the typed value as a whole number, the formula it changed with two decimals.
    QCOMPARE(p.f.results(p.first), (QMap<int, QString>{{1, "14"}, {2, "42"}, {3, "35.90"}}));
    QCOMPARE(p.f.results(p.sugars), (QMap<int, QString>{{1, "95"}, {2, "after food"}}));
    QCOMPARE(p.f.results(p.second), (QMap<int, QString>{{1, "10"}, {3, ""}}));
    QCOMPARE(screen.grdFields->model()->rowCount(), 0);
    QCOMPARE(screen.Patientid, p.patient);
}

// Fields the test gained after the patient was registered have no result row: they are shown,
// and a value typed there is stored with its row, as on the quick window.
void PatientWiseScreenTest::fieldsWithoutTheirRowAreEntered()
{
    Patient p;
    frmDocument_All screen;
    QVERIFY(screen.loadPatient(p.patient, QStringLiteral("Asha Kulkarni")));
    ResultGridModel *model = screen.grdFields->resultModel();
    QVERIFY(!screen.hasUnsavedChanges());                // empty fields without a row are nothing to save
    QVERIFY(model->editValue(13, QStringLiteral("40"))); // PCV of the second document
    QCOMPARE(cell(screen, 14, ValueColumn), QStringLiteral("25.00"));
    QVERIFY(model->editValue(8, QStringLiteral("12"))); // the document without any row
    QVERIFY(screen.SaveResultGrid());
    QCOMPARE(p.f.results(p.second), (QMap<int, QString>{{1, "10"}, {2, "40"}, {3, "25.00"}}));
    QCOMPARE(p.f.results(p.empty), (QMap<int, QString>{{1, "12"}}));
    QCOMPARE(p.f.scalar(QStringLiteral("SELECT DOCDET_tFieldValue1 || '|' || DOCDET_lTestCatId FROM DOCDET "
                                       "WHERE DOCDET_lHeaderId = ? AND DOCDET_lFieldNo = 2"),
                        {p.second})
                 .toString(),
             QStringLiteral("|%1").arg(p.haemogram));
    QVERIFY(!screen.hasUnsavedChanges());
}

void PatientWiseScreenTest::failedSaveKeepsTheGrid_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("cure");
    QTest::addColumn<QString>("message");
    // "refuse": a trigger on the second document's values, in the engine's own form.
    QTest::newRow("the database refuses") << "refuse"
                                          << "refuse"
                                          << "the disk refused";
    // Its missing PCV row would be added, but the document itself is gone.
    QTest::newRow("the document gone meanwhile")
        << "UPDATE DOCHDR SET DOCHDR_lDocumentId = -%1 WHERE DOCHDR_lDocumentId = %1"
        << "UPDATE DOCHDR SET DOCHDR_lDocumentId = %1 WHERE DOCHDR_lDocumentId = -%1"
        << "is no longer stored";
}

void PatientWiseScreenTest::failedSaveKeepsTheGrid()
{
    QFETCH(QString, fault);
    QFETCH(QString, cure);
    QFETCH(QString, message);
    Patient p;
    frmDocument_All screen;
    QVERIFY(screen.loadPatient(p.patient, QStringLiteral("Asha Kulkarni")));
    ResultGridModel *model = screen.grdFields->resultModel();
    QVERIFY(model->editValue(1, QStringLiteral("11")));   // first document, written first
    QVERIFY(model->editValue(12, QStringLiteral("9.5"))); // second document, the one that fails
    QVERIFY(model->editValue(13, QStringLiteral("38")));  // its PCV, which has no row yet
    if (fault == QLatin1String("refuse"))
        QCOMPARE(orvane::test::addRefusingTrigger(gDataConnection(), QStringLiteral("refuse"),
                                                  QStringLiteral("BEFORE UPDATE"), QStringLiteral("DOCDET"),
                                                  QStringLiteral("the disk refused"),
                                                  QStringLiteral("NEW.DOCDET_lHeaderId = %1").arg(p.second)),
                 QString());
    else
        p.f.exec(filled(fault, p.second, p.haemogram));
    QVERIFY2(p.f.ok(), qPrintable(p.f.message()));

    screen.cmdSave->click();
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown.first().text.contains(message), qPrintable(messages.shown.first().text));
    // Nothing of the save stays; the grid keeps what was typed.
    QCOMPARE(p.f.results(p.first).value(1), QStringLiteral("13"));
    QCOMPARE(model->valueText(1), QStringLiteral("11"));
    QCOMPARE(model->valueText(12), QStringLiteral("9.5"));
    QVERIFY(screen.hasUnsavedChanges());

    // Once the cause is gone the same Save writes both.
    if (cure == QLatin1String("refuse"))
        QCOMPARE(
            orvane::test::dropTrigger(gDataConnection(), QStringLiteral("refuse"), QStringLiteral("DOCDET")),
            QString());
    else
        p.f.exec(filled(cure, p.second, p.haemogram));
    messages.shown.clear();
    QVERIFY2(p.f.ok(), qPrintable(p.f.message()));
    screen.cmdSave->click();
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    QCOMPARE(p.f.results(p.first).value(1), QStringLiteral("11"));
    QCOMPARE(p.f.results(p.second).value(1), QStringLiteral("9.5"));
    QCOMPARE(p.f.results(p.second).value(2), QStringLiteral("38"));
    QCOMPARE(model->rowCount(), 0);
}

void PatientWiseScreenTest::storedValues_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("whole with a decimal") << "12.0"
                                          << "12";
    QTest::newRow("decimals kept") << "5.50"
                                   << "5.50";
    QTest::newRow("leading zero kept") << "0.0"
                                       << "0.0";
    QTest::newRow("word") << "Reactive"
                          << "Reactive";
    QTest::newRow("single quote") << "O'Neil's"
                                  << "O'Neil's";
    QTest::newRow("emptied") << ""
                             << "";
}

void PatientWiseScreenTest::storedValues()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Patient p;
    frmDocument_All screen;
    QVERIFY(screen.loadPatient(p.patient, QStringLiteral("Asha Kulkarni")));
    QVERIFY(screen.grdFields->resultModel()->editValue(6, typed)); // the sugar remark
    QVERIFY(screen.SaveResultGrid());
    QCOMPARE(p.f.results(p.sugars).value(2), stored);
}

void PatientWiseScreenTest::emptyCellNeverMarked()
{
    Patient p;
    frmDocument_All screen;
    QVERIFY(screen.loadPatient(p.patient, QStringLiteral("Asha Kulkarni")));
    ResultGridModel *model = screen.grdFields->resultModel();
    QVERIFY(model->editValue(5, QStringLiteral("250"))); // fasting sugar, 70 - 110
    QVERIFY(model->isMarked(5));
    screen.grdFields->setActiveCell(5, ValueColumn);
    QTest::keyClick(screen.grdFields, Qt::Key_F11);
    QCOMPARE(model->valueText(5), QString());
    QVERIFY(!model->isMarked(5));
    QVERIFY(model->editValue(5, QStringLiteral("50")));
    QVERIFY(model->isMarked(5));
}

void PatientWiseScreenTest::closingWithValuesNotSaved_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("answer"); // 0: no question expected
    QTest::addColumn<bool>("closed");
    QTest::newRow("nothing changed") << false << 0 << true;
    QTest::newRow("changed, stays") << true << int(QMessageBox::No) << false;
    QTest::newRow("changed, closes") << true << int(QMessageBox::Yes) << true;
}

void PatientWiseScreenTest::closingWithValuesNotSaved()
{
    QFETCH(bool, change);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    Patient p;
    frmDocument_All screen;
    screen.show();
    QVERIFY(screen.loadPatient(p.patient, QStringLiteral("Asha Kulkarni")));
    if (change)
        QVERIFY(screen.grdFields->resultModel()->editValue(1, QStringLiteral("16")));
    if (answer)
        messages.answers = {QMessageBox::StandardButton(answer)};
    screen.cmdCancel->click();
    QCOMPARE(messages.shown.size(), answer ? 1 : 0);
    if (answer)
        QCOMPARE(messages.shown.first().text,
                 QStringLiteral("The values entered are not saved. Close without saving them?"));
    QCOMPARE(screen.isVisible(), !closed);
    QCOMPARE(p.f.results(p.first).value(1), QStringLiteral("13")); // nothing written either way
}

void PatientWiseScreenTest::treeOfThePeriod()
{
    Patient p;
    const qint32 later = p.f.addPatient(QStringLiteral("Bina Rao"));
    p.f.addDocument(p.sugar, later, {{1, "88"}, {2, ""}});
    frmDocument_All screen;
    screen.show(); // becoming active fills the tree
    QTreeWidgetItem *root = screen.tvwDocument->topLevelItem(0);
    QVERIFY(root);
    QCOMPARE(root->text(0), QStringLiteral("LIST OF PATIENTS"));
    QCOMPARE(root->childCount(), 2);
    QCOMPARE(root->child(1)->text(0), QStringLiteral("Bina Rao"));
    QTest::keyClicks(screen.txtSearch, QStringLiteral("bix"));
    QCOMPARE(screen.tvwDocument->currentItem(), root->child(1));
    QCOMPARE(screen.txtSearch->text(), QStringLiteral("bi"));
    // A click loads that patient.
    emit screen.tvwDocument->itemClicked(root->child(1), 0);
    QCOMPARE(screen.Patientid, later);
    QCOMPARE(screen.grdFields->model()->rowCount(), 3);
    screen.chkSort->click();
    QCOMPARE(screen.tvwDocument->topLevelItem(0)->text(0), QStringLiteral("LIST OF LAB NO"));
    // The box names the other order.
    QCOMPARE(screen.chkSort->text(), QStringLiteral(" Sort by Patient Name"));
    QCOMPARE(screen.tvwDocument->topLevelItem(0)->child(0)->text(0), QStringLiteral("101"));
}

void PatientWiseScreenTest::rootClickKeepsThePatient()
{
    Patient p;
    frmDocument_All screen;
    screen.show();
    QTreeWidgetItem *root = screen.tvwDocument->topLevelItem(0);
    QVERIFY(root && root->childCount() == 1);
    emit screen.tvwDocument->itemClicked(root->child(0), 0);
    QCOMPARE(screen.grdFields->model()->rowCount(), 15);
    emit screen.tvwDocument->itemClicked(root, 0);
    QCOMPARE(screen.grdFields->model()->rowCount(), 15);
    QCOMPARE(screen.Patientid, p.patient);
    QCOMPARE(screen.lblName->text(), QStringLiteral("LIST OF PATIENTS"));
    QVERIFY(screen.txtcontact->text().isEmpty());
    QVERIFY(!screen.LblDoctor->isVisibleTo(&screen));
}

void PatientWiseScreenTest::keysOfTheGrid()
{
    Patient p;
    frmDocument_All screen;
    screen.show();
    QVERIFY(screen.loadPatient(p.patient, QStringLiteral("Asha Kulkarni")));
    screen.grdFields->setActiveCell(6, ValueColumn);
    QTest::keyClick(screen.grdFields, Qt::Key_F12);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("fasting")});
    // Enter on the last row hands the focus to Save, which saves nothing by itself.
    const int last = screen.grdFields->model()->rowCount() - 1;
    QVERIFY(screen.grdFields->resultModel()->editValue(last - 1, QStringLiteral("11.5")));
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.grdFields->setFocus();
    screen.grdFields->setActiveCell(last, ValueColumn);
    QTest::keyClick(screen.grdFields, Qt::Key_Return);
    QVERIFY(screen.cmdSave->hasFocus());
    QCOMPARE(p.f.results(p.second).value(1), QStringLiteral("10"));
    QVERIFY(screen.hasUnsavedChanges());
    messages.answer = QMessageBox::Yes; // closing drops the typed value
}

void PatientWiseScreenTest::gridFillsAWideWindow()
{
    Patient p;
    frmDocument_All screen;
    screen.resize(1300, 700);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QVERIFY(screen.loadPatient(p.patient, QStringLiteral("Asha Kulkarni")));
    QHeaderView *header = screen.grdFields->horizontalHeader();
    // The visible columns reach the right edge: no blank strip beside the normal values.
    QCOMPARE(header->length(), screen.grdFields->viewport()->width());
}

ORVANE_TEST(PatientWiseScreenTest)

#include "tst_patientwise_screen.moc"
