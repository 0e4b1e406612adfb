// Narrations: the list without search or question, and the dialog that edits one text.
#include "PartiesFixture.h"

#include "masters/ui/frmNarration.h"
#include "masters/ui/frmNarrations.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace orvane::test {

// The dialogs are worked through the fixture's "drive" function, which gets the window that was
// opened and acts as the user. Results are checked both in the table NARRATIONS and in the grid,
// so a list that was not refreshed fails too.
class NarrationsTest : public QObject
{
    Q_OBJECT
private slots:
    void newAndEditedNarrationsAreStored();
    void okFollowsTheText();
    void deleteAsksNothingAndKeepsTheOtherIds();
    void nothingHappensWithoutARow();
};

void NarrationsTest::newAndEditedNarrationsAreStored()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.exec(QStringLiteral("INSERT INTO NARRATIONS VALUES (1, 'Sample haemolysed.')"));
    frmNarrations list;
    QVERIFY(list.txtQs == nullptr);
    const QString twoLines = QStringLiteral("Kindly correlate clinically.\nRepeat after two weeks.");
    bool enabledAtOpen = false;
    // Anything other than a narration dialog is answered with -1 and left alone.
    f.drive = [&](QWidget *w) {
        auto *n = qobject_cast<frmNarration *>(w);
        if (!n)
            return -1;
        // Noted here and checked after the click, because QVERIFY returns without a value and
        // cannot stand in a lambda that returns an int.
        enabledAtOpen = n->cmdOk->isEnabled();
        n->txtNarration->setPlainText(twoLines);
        n->cmdOk_Click();
        return n->result();
    };
    list.cmdNew->click();
    QVERIFY(enabledAtOpen);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('\n')));
    // The table held id 1, so the new text is looked for under id 2. The line break must come back
    // unchanged.
    QCOMPARE(f.value(QStringLiteral("SELECT NarrationText FROM NARRATIONS WHERE NarrationId = 2")).toString(),
             twoLines);
    // In id order, the new one last, its row tall enough for both lines.
    QCOMPARE(columnTexts(list.grdNarrations, 1),
             (QStringList{QStringLiteral("Sample haemolysed."), twoLines}));
    QVERIFY(list.grdNarrations->rowHeight(1) > list.grdNarrations->rowHeight(0));

    // Editing works on the selected row; row 0 holds id 1.
    list.selectRowBlock(0);
    QString shown;
    f.drive = [&](QWidget *w) {
        auto *n = qobject_cast<frmNarration *>(w);
        // Read before the text is replaced, to show that the dialog opened with the stored
        // narration.
        shown = n->txtNarration->toPlainText();
        n->txtNarration->setPlainText(QStringLiteral("Sample haemolysed; please repeat."));
        n->cmdOk_Click();
        return n->result();
    };
    list.cmdEdit_Click();
    QCOMPARE(shown, QStringLiteral("Sample haemolysed."));
    QCOMPARE(f.value(QStringLiteral("SELECT NarrationText FROM NARRATIONS WHERE NarrationId = 1")).toString(),
             QStringLiteral("Sample haemolysed; please repeat."));
    // Still two rows: the edit changed the existing one and added none.
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM NARRATIONS")), 2);
}

void NarrationsTest::okFollowsTheText()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmNarration n;
    // OK is enabled on an untouched, empty dialog and is disabled once the text has been cleared
    // after typing.
    QVERIFY(n.cmdOk->isEnabled());
    n.txtNarration->setPlainText(QStringLiteral("a"));
    QVERIFY(n.cmdOk->isEnabled());
    n.txtNarration->clear();
    QVERIFY(!n.cmdOk->isEnabled());
    // Twenty characters over the limit; the box must cut the text to exactly MaxLength.
    n.txtNarration->setPlainText(QString(frmNarration::MaxLength + 20, QLatin1Char('x')));
    QCOMPARE(n.txtNarration->toPlainText().size(), frmNarration::MaxLength);
}

void NarrationsTest::deleteAsksNothingAndKeepsTheOtherIds()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.exec(QStringLiteral("INSERT INTO NARRATIONS VALUES (1, 'One'), (2, 'Two'), (3, 'Three')"));
    frmNarrations list;
    // Rows count from 0, so row 1 is id 2, 'Two'.
    list.selectRowBlock(1);
    list.cmdDelete_Click();
    QVERIFY(f.messages.isEmpty());
    // Ids 1 and 3 remain as they were: the gap is not closed by renumbering, neither in the grid
    // nor in the table.
    QCOMPARE(columnTexts(list.grdNarrations, 0), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    QCOMPARE(f.rows(QStringLiteral("SELECT NarrationId FROM NARRATIONS ORDER BY NarrationId")),
             (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

void NarrationsTest::nothingHappensWithoutARow()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmNarrations list;
    // Nothing has been inserted or selected, so both commands must return without a message and
    // without opening the dialog.
    list.cmdEdit_Click();
    list.cmdDelete_Click();
    QVERIFY(f.messages.isEmpty());
    QVERIFY(f.modalShown.isEmpty());
}

ORVANE_TEST(NarrationsTest)

} // namespace orvane::test

#include "NarrationsTest.moc"
