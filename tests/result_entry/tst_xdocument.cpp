// The rich-text result screen on a real data file: loading a test and a document, the save of a
// new and of an existing document and its refusals, the toolbar on a selection, the clipboard,
// the font dialog, the format texts and printing only after a save.
#include "ResultFixture.h"
#include "core/Connections.h"
#include "installation/TestInstallation.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "masters/ui/RichTextBox.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/spell/Speller.h"
#include "platform/spell/ui/SpellCheckDialog.h"
#include "result_entry/ui/ResultDocumentPrinting.h"
#include "result_entry/ui/ResultEntryScreens.h"
#include "result_entry/ui/frmXDocument.h"

#include "core/ui/ScreenRegistry.h"
#include "core/ui/Seams.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

namespace orvane::test {

namespace {

// The same constant is given to the test's first field and expected on the screen, both for a new
// document and for the Default entry of the format list.
const QString UltrasoundDefault = QStringLiteral("Liver is normal in size.");

// An ultrasound with three fields, two formats, and a patient's document of it.
struct RadiologyLab
{
    // Tests create the lab before the screen. Locals are destroyed in reverse order, so the screen
    // goes first and never outlives the fixture it was opened on.
    ResultFixture f;
    qint32 test = 0;
    qint32 patient = 0;
    qint32 document = 0;

    RadiologyLab()
    {
        // Only the first field has a default text. The other two are there to show that the screen
        // reads and writes the first row alone.
        test = f.addTest(QStringLiteral("USG Abdomen"),
                         {textField(QStringLiteral("Report"), UltrasoundDefault),
                          textField(QStringLiteral("Second")), textField(QStringLiteral("Third"))});
        f.exec(QStringLiteral("UPDATE TESTMST SET Type = 'S' WHERE TESTMST_CurrentId = ?"), {test});
        // The first format is RTF and the second plain text, so formatChoice can check that the
        // screen tells the two apart.
        f.exec(QStringLiteral("INSERT INTO TEST_Format_DET VALUES (?, 1, 'Normal.docx', ?)"),
               {test, QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\b NORMAL STUDY\\b0\\par}")});
        f.exec(QStringLiteral("INSERT INTO TEST_Format_DET VALUES (?, 2, 'Calculus.docx', 'Calculus seen.')"),
               {test});
        patient = f.addPatient(QStringLiteral("Ravi Kumar"), QStringLiteral("9800000002"), 800);
        // The three rows start out empty, so any text found in them later was put there by the
        // test or by a save. A new document is expected to get the id after this one.
        document = f.addDocument(test, patient, {{1, QString()}, {2, QString()}, {3, QString()}});
    }

    // Writes straight into the table, past the screen, so a loading test is not dependent on the
    // saving code.
    void storeText(const QString &text, int fieldNo = 1)
    {
        f.exec(QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue1 = ? WHERE DOCDET_lHeaderId = ? AND "
                              "DOCDET_lFieldNo = ?"),
               {text, document, fieldNo});
    }
    // A Null and an empty text both come back as an empty string, so this helper cannot tell them
    // apart.
    QString storedText(qint32 documentId, int fieldNo) const
    {
        return f
            .scalar(QStringLiteral("SELECT DOCDET_tFieldValue1 FROM DOCDET WHERE DOCDET_lHeaderId = ? AND "
                                   "DOCDET_lFieldNo = ?"),
                    {documentId, fieldNo})
            .toString();
    }
};

// A document id of 0 opens a new document. The result is null when the screen refuses to open, so
// callers check it before use. Showing the window matters as well: the tests recognise a
// successful save by the screen no longer being visible.
std::unique_ptr<frmXDocument> open(const RadiologyLab &lab, qint32 document)
{
    std::unique_ptr<frmXDocument> screen(frmXDocument::openDocument(lab.test, document));
    if (screen)
        screen->show();
    return screen;
}

// Fills what a new document needs to pass the checks.
void fillNew(frmXDocument &s, const RadiologyLab &lab)
{
    s.txtPatientName->setText(QStringLiteral("Ravi Kumar"));
    // The id of the patient travels in the dynamic property tag, beside the visible name; the
    // doctor gets only the tag.
    s.txtPatientName->setProperty("tag", lab.patient);
    s.txtDoctorName->setProperty("tag", lab.f.doctorId);
    // Entry 0 is Male, as loadsGender shows, and the save test looks for that word in the header.
    s.cboGender->setCurrentIndex(0);
    s.cboCollectionCenter->setCurrentIndex(0);
    // The lab number and the rate differ from the 17 and 350 that the fixture gives, so finding 42
    // and 650 in the header proves that the screen's values were written.
    s.txtLabno->setText(QStringLiteral("42"));
    s.txtRate->setText(QStringLiteral("650"));
}

// Positions lie between characters, so the end is not included: from 6 to 12 in "Liver normal
// size" selects "normal". Equal positions clear the selection and only place the cursor.
void select(frmXDocument &s, int from, int to)
{
    // textCursor returns a copy, so the changed cursor has to be set back on the box to have an
    // effect.
    QTextCursor c = s.txtTest->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    s.txtTest->setTextCursor(c);
}

// A picture of the screen when ORVANE_SHOTS names a folder, to look at.
void shoot(QWidget *w, const QString &name)
{
    // Without the variable no picture is written, so an ordinary run leaves no files.
    const QString folder = qEnvironmentVariable("ORVANE_SHOTS");
    if (!folder.isEmpty())
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// A cursor reports the format of the character before it, hence the step of one. Position 6 puts
// the cursor at 7 and reads the seventh character.
QTextCharFormat formatAt(const frmXDocument &s, int position)
{
    QTextCursor c(s.txtTest->document());
    c.setPosition(position + 1);
    return c.charFormat();
}

} // namespace

// The tests work the real screen through its public widgets and the button lookup by key, then
// compare the tables, the text box and the messages. A MessageRecorder takes the message boxes and
// a WindowDriver answers the dialogs, so both must be in place before the click that causes them;
// click and trigger return only when the handler is done.
class tst_XDocument : public QObject
{
    Q_OBJECT
private slots:
    void newDocumentLoadsTheTest()
    {
        RadiologyLab lab;
        auto s = open(lab, 0);
        QVERIFY(s);
        QCOMPARE(s->AddEditFlag, EditMode::Add);
        QCOMPARE(s->TestCatid, lab.test);
        QCOMPARE(s->lblname->text(), QStringLiteral("USG Abdomen"));
        // The rate of a new document comes from the test and has no decimals; a stored document
        // shows 350.00 instead, as loadsTheText checks.
        QCOMPARE(s->txtRate->text(), QStringLiteral("350"));
        QCOMPARE(s->txtTest->toPlainText(), UltrasoundDefault);
        // The list has the Default entry in front of the two stored formats.
        QCOMPARE(s->cboFormat->count(), 3);
        QCOMPARE(s->cboFormat->itemText(0), QStringLiteral("Default"));
        QCOMPARE(s->cboFormat->itemText(2), QStringLiteral("Calculus.docx"));
        // The default text is already in the box, yet no entry is chosen.
        QCOMPARE(s->cboFormat->currentIndex(), -1);
        QCOMPARE(s->cboCollectionCenter->count(), 2);
    }

    // The whole word is matched without regard to letter case. An empty or shortened value such as
    // M selects nothing, so the user has to choose.
    void loadsGender_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("entry");
        QTest::newRow("Male") << QStringLiteral("Male") << 0;
        QTest::newRow("MALE") << QStringLiteral("MALE") << 0;
        QTest::newRow("male") << QStringLiteral("male") << 0;
        QTest::newRow("Female") << QStringLiteral("Female") << 1;
        QTest::newRow("fEmale") << QStringLiteral("fEmale") << 1;
        QTest::newRow("empty: none") << QString() << -1;
        QTest::newRow("unknown: none") << QStringLiteral("M") << -1;
    }
    void loadsGender()
    {
        QFETCH(QString, stored);
        QFETCH(int, entry);
        RadiologyLab lab;
        // The spelling is written directly to the table, because the screen's own list could not
        // produce most of these.
        lab.f.exec(QStringLiteral("UPDATE DOCHDR SET DOCHDR_Sex = ? WHERE DOCHDR_lDocumentId = ?"),
                   {stored, lab.document});
        auto s = open(lab, lab.document);
        QVERIFY(s);
        QCOMPARE(s->cboGender->currentIndex(), entry);
        MessageRecorder messages;
        if (entry < 0) {
            // The save asks for it rather than writing a guess.
            messages.expect(QStringLiteral("Select gender"));
            s->cmdSave->click();
            QVERIFY(s->isVisible());
            QCOMPARE(lab.f.header(lab.document, QStringLiteral("DOCHDR_Sex")).toString(), stored);
        }
    }

    void loadsTheText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("bold");
        // Saving an existing document puts a blank after the RTF, as the save test shows. Loading
        // must still recognise the RTF and must not show that blank.
        QTest::newRow("rtf with the blank of a save")
            << QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Liver \\b normal\\b0\\par} ")
            << QStringLiteral("Liver normal") << true;
        // Braces alone do not make a text RTF; it has to come through unchanged.
        QTest::newRow("plain default")
            << QStringLiteral("No abnormality {seen}") << QStringLiteral("No abnormality {seen}") << false;
        QTest::newRow("empty") << QString() << QString() << false;
        QTest::newRow("one blank") << QStringLiteral(" ") << QStringLiteral(" ") << false;
    }
    void loadsTheText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, plain);
        QFETCH(bool, bold);
        RadiologyLab lab;
        lab.storeText(stored);
        // The second row gets a different text, so a load that took the wrong row or joined the
        // rows would fail the comparison.
        lab.storeText(QStringLiteral("not the first row"), 2);
        auto s = open(lab, lab.document);
        QVERIFY(s);
        QCOMPARE(s->AddEditFlag, EditMode::Edit);
        QCOMPARE(s->lDocHdrid, lab.document);
        QCOMPARE(s->txtTest->toPlainText(), plain);
        // Position 7 is the o of "normal", inside the bold run. The plain default text has an
        // ordinary letter there.
        QCOMPARE(formatAt(*s, 7).fontWeight() > QFont::Medium, bold);
        QCOMPARE(s->txtPatientName->text(), QStringLiteral("Ravi Kumar"));
        QCOMPARE(s->txtDoctorName->text(), QStringLiteral("Dr. Mehta"));
        QCOMPARE(s->txtRate->text(), QStringLiteral("350.00"));
        QCOMPARE(s->cboCollectionCenter->currentText(), QStringLiteral("Main Lab"));
        QCOMPARE(s->cboOpdIpd->currentText(), QStringLiteral("OPD"));
        QCOMPARE(s->txtLabno->text(), QStringLiteral("17"));
        QCOMPARE(s->dtpDate->date(), QDate(2025, 3, 4));
        QVERIFY(s->chkMarkComplete->isChecked());
        QVERIFY(s->chkCommission->isChecked());
        shoot(s.get(), QStringLiteral("frmXDocument-") + QString::fromLatin1(QTest::currentDataTag()));
    }

    void profileMemberCaption()
    {
        RadiologyLab lab;
        // A test without fields serves as the profile here. The caption puts its name in brackets
        // after the name of the test itself.
        const qint32 profile = lab.f.addTest(QStringLiteral("Antenatal Package"), {});
        lab.f.exec(
            QStringLiteral("UPDATE DOCHDR SET Profileid = ?, IsProfile = 'Y' WHERE DOCHDR_lDocumentId = ?"),
            {profile, lab.document});
        auto s = open(lab, lab.document);
        QVERIFY(s);
        QCOMPARE(s->lblname->text(), QStringLiteral("USG Abdomen [ Antenatal Package ]"));
    }

    // The number in mode is cast to EditMode: the row with 1 adds a document, the row with 2 edits
    // one, and 0 is neither.
    void save_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QString>("message");
        QTest::newRow("new") << 1 << false << QString();
        QTest::newRow("existing") << 2 << false << QString();
        // The message is the text of the trigger followed by the words of the database driver. On
        // the test server the wording differs, and the test replaces it.
        QTest::newRow("new, failed") << 1 << true << QStringLiteral("disk is full Unable to fetch row");
        QTest::newRow("existing, failed") << 2 << true << QStringLiteral("disk is full Unable to fetch row");
        QTest::newRow("no mode") << 0 << false
                                 << QStringLiteral("This document was opened neither as a new one nor for "
                                                   "editing; nothing was saved.");
    }
    void save()
    {
        QFETCH(int, mode);
        QFETCH(bool, failing);
        QFETCH(QString, message);
        // The server words the refusal its own way.
        if (failing && onTestServer())
            message =
                QStringLiteral("ERROR:  disk is full\nCONTEXT:  PL/pgSQL function refuse_refuse() line 1 "
                               "at RAISE (P0001)");
        RadiologyLab lab;
        const qint32 documentsBefore = lab.f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCHDR")).toInt();
        // The row without a mode opens a new document like the first one; its mode is overwritten
        // two lines further down.
        auto s = open(lab, mode == 2 ? lab.document : 0);
        QVERIFY(s);
        s->AddEditFlag = EditMode(mode);
        fillNew(*s, lab);
        // A possessive and formatting in the text.
        s->txtTest->setRichText(QStringLiteral("{\\rtf1\\pard\\qc\\b Patient's liver\\b0  normal}"));
        // The box writes RTF in its own form, so what was stored is compared with what the box
        // gives out and not with the literal above.
        const QString rtf = s->txtTest->richText();
        // A new document inserts its value row while an existing one updates it, so the trigger
        // has to sit on the matching operation to stop the save.
        if (failing)
            QCOMPARE(addRefusingTrigger(gDataConnection(), QStringLiteral("refuse"),
                                        mode == 1 ? QStringLiteral("BEFORE INSERT")
                                                  : QStringLiteral("BEFORE UPDATE"),
                                        QStringLiteral("DOCDET"), QStringLiteral("disk is full")),
                     QString());
        MessageRecorder messages;
        if (!message.isEmpty())
            messages.expect(message);
        s->cmdSave->click();
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        const bool saved = message.isEmpty();
        // The screen closes only after a successful save; after a failure it stays open with what
        // the user typed.
        QCOMPARE(s->isVisible(), !saved);
        const qint32 documentsAfter = lab.f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCHDR")).toInt();
        QCOMPARE(documentsAfter, documentsBefore + (saved && mode == 1 ? 1 : 0));
        if (mode == 1 && saved) {
            const qint32 id = s->lDocHdrid;
            QCOMPARE(id, lab.document + 1);
            // The screen now counts as editing the document it has just added, so a further save
            // would update it and not insert a second one.
            QCOMPARE(s->AddEditFlag, EditMode::Edit);
            QCOMPARE(lab.f.header(id, QStringLiteral("NoOfPrintOuts")).toInt(), 0);
            QCOMPARE(lab.f.header(id, QStringLiteral("Profileid")).toInt(), 0);
            QCOMPARE(lab.f.header(id, QStringLiteral("IsProfile")).toString(), QStringLiteral("N"));
            QCOMPARE(lab.f.header(id, QStringLiteral("Userid")).toString(), QStringLiteral("bench"));
            QVERIFY(!lab.f.header(id, QStringLiteral("CurrentDate")).toString().isEmpty());
            // The document number ends in the id, which exists only once the header row does.
            QVERIFY(lab.f.header(id, QStringLiteral("DOCHDR_sDocNo"))
                        .toString()
                        .endsWith(QStringLiteral("-%1").arg(id)));
            QCOMPARE(lab.f.header(id, QStringLiteral("labno")).toInt(), 42);
            // The rate was typed as text. The type is checked as well as the amount, because a
            // text in this column would still convert to 650.
            QCOMPARE(lab.f.header(id, QStringLiteral("DOCHDR_Rate")).typeId(), QMetaType::Double);
            QCOMPARE(lab.f.header(id, QStringLiteral("DOCHDR_Rate")).toDouble(), 650.0);
            QCOMPARE(lab.f.header(id, QStringLiteral("DOCHDR_Sex")).toString(), QStringLiteral("Male"));
            // The test has three fields, but a new document from this screen gets a single row for
            // its whole text.
            QCOMPARE(
                lab.f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCDET WHERE DOCDET_lHeaderId = ?"), {id})
                    .toInt(),
                1);
            // A new document stores the RTF exactly as the box gives it; the blank at the end
            // belongs to the update of an existing one.
            QCOMPARE(lab.storedText(id, 1), rtf);
        }
        if (mode == 2 && saved) {
            // Only the lowest field's row holds the text, with the blank after it.
            QCOMPARE(lab.storedText(lab.document, 1), rtf + QLatin1Char(' '));
            QCOMPARE(lab.storedText(lab.document, 2), QString());
            QCOMPARE(lab.storedText(lab.document, 3), QString());
            // The number from the fixture stays, date part and id alike, and so does the print
            // count of 3 below.
            QCOMPARE(lab.f.header(lab.document, QStringLiteral("DOCHDR_sDocNo")).toString(),
                     QStringLiteral("04032025-%1").arg(lab.document));
            QCOMPARE(lab.f.header(lab.document, QStringLiteral("NoOfPrintOuts")).toInt(), 3);
            QCOMPARE(lab.f.header(lab.document, QStringLiteral("labno")).toInt(), 42);
            QTextDocument back;
            // Reading the stored text back, blank included, must give the same words, with the
            // apostrophe intact and no blank at the end.
            rtf::RtfReader::setText(&back, lab.storedText(lab.document, 1));
            QCOMPARE(back.toPlainText(), QStringLiteral("Patient's liver normal"));
            QCOMPARE(back.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }
        if (!saved) {
            // Nothing of the attempt remains, and the screen is as it was: a new document stays
            // new with its old id, so that the next save tries again.
            QCOMPARE(s->AddEditFlag, EditMode(mode));
            QCOMPARE(s->lDocHdrid, mode == 2 ? lab.document : 0);
            // This holds for a failed new document too: the attempt must not have touched the
            // document that was already there.
            QCOMPARE(lab.storedText(lab.document, 1), QString());
        }
        if (failing) {
            // With the trigger gone, the same screen is saved once more. This proves that the
            // failure left it in a state that can be saved, and that the retry adds one document
            // at most.
            QCOMPARE(dropTrigger(gDataConnection(), QStringLiteral("refuse"), QStringLiteral("DOCDET")),
                     QString());
            MessageRecorder again;
            s->cmdSave->click();
            QCOMPARE(again.texts(), QStringList());
            QVERIFY(!s->isVisible());
            QCOMPARE(lab.f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCHDR")).toInt(),
                     documentsBefore + (mode == 1 ? 1 : 0));
        }
    }

    void checksBeforeSaving_data()
    {
        QTest::addColumn<bool>("gender");
        QTest::addColumn<bool>("centre");
        QTest::addColumn<QString>("message");
        QTest::newRow("no gender") << false << true << QStringLiteral("Select gender");
        // Gender is asked for first, and only one message appears even when both choices are
        // missing.
        QTest::newRow("no gender nor centre") << false << false << QStringLiteral("Select gender");
        // The blank at the end belongs to the message; the comparison is exact.
        QTest::newRow("no centre") << true << false << QStringLiteral("Select Collection Center ");
    }
    void checksBeforeSaving()
    {
        QFETCH(bool, gender);
        QFETCH(bool, centre);
        QFETCH(QString, message);
        RadiologyLab lab;
        auto s = open(lab, 0);
        QVERIFY(s);
        // Everything is filled in first and then taken away piece by piece, so the refusal can
        // only be due to the choice under test.
        fillNew(*s, lab);
        if (!gender)
            s->cboGender->setCurrentIndex(-1);
        if (!centre)
            s->cboCollectionCenter->setCurrentIndex(-1);
        MessageRecorder messages;
        messages.expect(message);
        s->cmdSave->click();
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(s->isVisible());
        QCOMPARE(s->lDocHdrid, 0);
        // The one document is the lab's own, so the refused save has added none.
        QCOMPARE(lab.f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCHDR")).toInt(), 1);
    }

    void toolbarOnASelection_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("bold") << QStringLiteral("bold");
        QTest::newRow("italic") << QStringLiteral("i");
        QTest::newRow("underline") << QStringLiteral("u");
    }
    void toolbarOnASelection()
    {
        QFETCH(QString, key);
        // Any weight above Medium counts as bold. Every key other than bold and i is read as
        // underline.
        auto has = [&key](const QTextCharFormat &f) {
            return key == QLatin1String("bold") ? f.fontWeight() > QFont::Medium
                   : key == QLatin1String("i")  ? f.fontItalic()
                                                : f.fontUnderline();
        };
        RadiologyLab lab;
        auto s = open(lab, 0);
        QVERIFY(s);
        // A text that is not RTF goes in as plain text, so the test starts without any formatting.
        s->txtTest->setRichText(QStringLiteral("Liver normal size"));
        QAction *button = s->button(key);
        QVERIFY(button && button->isCheckable());
        select(*s, 6, 12); // "normal"
        button->trigger();
        // Positions 6 and 11 are the first and last letter of "normal"; 5 and 12 are the blanks
        // around it, which must stay plain.
        QVERIFY(has(formatAt(*s, 6)) && has(formatAt(*s, 11)));
        QVERIFY(!has(formatAt(*s, 5)) && !has(formatAt(*s, 12)));
        QVERIFY(button->isChecked());
        // A selection only partly so becomes so throughout; then a click takes it away.
        select(*s, 0, 12);
        // The first six characters are plain and the next six formatted, so this click has to set
        // the format throughout. The one after it finds it everywhere and removes it.
        button->trigger();
        QVERIFY(has(formatAt(*s, 0)) && has(formatAt(*s, 11)));
        QVERIFY(button->isChecked());
        button->trigger();
        QVERIFY(!has(formatAt(*s, 0)) && !has(formatAt(*s, 8)));
        // The checked state of the button follows the text at the cursor, so it has to change
        // along with each click.
        QVERIFY(!button->isChecked());
    }

    void alignmentOfSelectedParagraphs()
    {
        RadiologyLab lab;
        auto s = open(lab, 0);
        QVERIFY(s);
        s->txtTest->setRichText(QStringLiteral("one\ntwo\nthree"));
        // The paragraphs start at 0, 4 and 8. The selection begins inside the first and ends after
        // one letter of the second, yet alignment belongs to whole paragraphs, so both are centred
        // and the third stays left.
        select(*s, 1, 5); // into the second paragraph
        s->button(QStringLiteral("center"))->trigger();
        QList<Qt::Alignment> aligned;
        for (QTextBlock b = s->txtTest->document()->begin(); b.isValid(); b = b.next())
            aligned << (b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
        QCOMPARE(aligned, (QList<Qt::Alignment>{Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft}));
    }

    void formattedParagraphKeptOverSaveAndReopen_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<int>("alignment");
        QTest::newRow("bold, centred")
            << QStringList{"bold", "center"} << true << false << false << int(Qt::AlignHCenter);
        QTest::newRow("italic, underlined, right")
            << QStringList{"i", "u", "right"} << false << true << true << int(Qt::AlignRight);
        QTest::newRow("all three, left")
            << QStringList{"bold", "i", "u", "left"} << true << true << true << int(Qt::AlignLeft);
    }
    // What the user formats in one paragraph is what the next opening shows, and the paragraphs
    // around it stay as they were.
    void formattedParagraphKeptOverSaveAndReopen()
    {
        QFETCH(QStringList, buttons);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(int, alignment);
        RadiologyLab lab;
        // The sample holds an accented letter as a hex byte and a euro sign as a Unicode number
        // with a question mark for older readers. That question mark must not appear in the text.
        // The third paragraph is bold from the start, which the last loop relies on.
        lab.storeText(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 LIVER\\par "
                                     "Normal size, caf\\'e9 \\u8364? echotexture.\\par "
                                     "\\b IMPRESSION\\b0\\par}"));
        auto s = open(lab, lab.document);
        QVERIFY(s);
        const QString plain = s->txtTest->toPlainText();
        QCOMPARE(plain, QStringLiteral("LIVER\nNormal size, caf\u00e9 \u20ac echotexture.\nIMPRESSION"));
        const QTextBlock second = s->txtTest->document()->findBlockByNumber(1);
        // The length of a block counts its paragraph break. Without the minus 1 the selection
        // would end at the start of the third paragraph, and the buttons could reach into it.
        select(*s, second.position(), second.position() + second.length() - 1);
        for (const QString &key : buttons)
            s->button(key)->trigger();
        shoot(s.get(),
              QStringLiteral("frmXDocument-formatted-") + QString::fromLatin1(QTest::currentDataTag()));
        MessageRecorder messages;
        s->cmdSave->click();
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!s->isVisible());
        // The first screen is destroyed here, so what the second one shows can only come from the
        // stored document.
        s.reset();

        auto again = open(lab, lab.document);
        QVERIFY(again);
        shoot(again.get(),
              QStringLiteral("frmXDocument-reopened-") + QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(again->txtTest->toPlainText(), plain);
        const QTextDocument *d = again->txtTest->document();
        QCOMPARE(d->blockCount(), 3);
        for (int block = 0; block < 3; ++block) {
            const QTextBlock b = d->findBlockByNumber(block);
            const bool formatted = block == 1;
            // Alignment is masked down to its horizontal part, since the flags can carry a
            // vertical one as well.
            QCOMPARE(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask),
                     formatted ? alignment : int(Qt::AlignLeft));
            // Every character of the paragraph, the first and the last included.
            for (int at : {0, b.length() / 2, b.length() - 2}) {
                // The last letter is at length minus 2, because the length includes the break. For
                // LIVER, with length 6, the places tried are 0, 3 and 4.
                const QTextCharFormat f = formatAt(*again, b.position() + at);
                // The middle paragraph follows the buttons, the last keeps its own bold and the
                // first stays plain.
                QCOMPARE(f.fontWeight() > QFont::Medium, formatted ? bold : block == 2);
                QCOMPARE(f.fontItalic(), formatted && italic);
                QCOMPARE(f.fontUnderline(), formatted && underline);
                QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
                // RTF gives sizes in half points, so the fs20 of the stored text is 10 points.
                QCOMPARE(f.fontPointSize(), 10.0);
            }
        }
    }

    void copyCarriesRtfAndText()
    {
        RadiologyLab lab;
        auto s = open(lab, 0);
        QVERIFY(s);
        // The first blank after a control word only ends it. That is why two blanks follow b0: the
        // second one is the space before "size".
        s->txtTest->setRichText(QStringLiteral("{\\rtf1\\pard Liver \\b normal\\b0  size}"));
        select(*s, 6, 12);
        // The clipboard is emptied first, so what is found there afterwards was put there by the
        // copy button.
        QApplication::clipboard()->clear();
        s->button(QStringLiteral("copy"))->trigger();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), QStringLiteral("normal"));
        // The RTF lies on the clipboard as bytes under its own type, beside the plain text that
        // other programs can take.
        QVERIFY(rtf::RtfReader::isRtf(QString::fromLatin1(data->data(QStringLiteral("text/rtf")))));
        // Pasted at the end it keeps its bold.
        s->button(QStringLiteral("end"))->trigger();
        s->button(QStringLiteral("paste"))->trigger();
        QCOMPARE(s->txtTest->toPlainText(), QStringLiteral("Liver normal sizenormal"));
        // The text had 17 characters, so the pasted word starts at 17 and position 18 is its
        // second letter.
        QVERIFY(formatAt(*s, 18).fontWeight() > QFont::Medium);
        // Cut removes the selection; text from another program goes in as it is.
        select(*s, 0, 6);
        s->button(QStringLiteral("cut"))->trigger();
        QCOMPARE(s->txtTest->toPlainText(), QStringLiteral("normal sizenormal"));
        QApplication::clipboard()->setText(QStringLiteral("{x}"));
        // An empty selection at the start makes the paste insert there and replace nothing. The
        // braces of the pasted text must not be taken for RTF.
        select(*s, 0, 0);
        s->button(QStringLiteral("paste"))->trigger();
        QCOMPARE(s->txtTest->toPlainText(), QStringLiteral("{x}normal sizenormal"));
    }

    void fontDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK, size changed") << true;
        QTest::newRow("Cancel") << false;
    }
    void fontDialog()
    {
        QFETCH(bool, accept);
        RadiologyLab lab;
        auto s = open(lab, 0);
        QVERIFY(s);
        // The fs24 is 12 points. The selection covers two runs that differ in font and weight, so
        // applying the dialog's font as a whole would flatten them.
        s->txtTest->setRichText(QStringLiteral(
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\pard\\f0\\fs24 ab\\f1\\b cd}"));
        select(*s, 0, 4);
        WindowDriver windows;
        // The function runs while the dialog is open and plays the user; the value it returns says
        // how the dialog ends.
        windows.expect(QStringLiteral("dlgFont"), [accept](QWidget *w) {
            auto *d = qobject_cast<QFontDialog *>(w);
            QFont f = d->currentFont();
            // Only the size is altered on the font the dialog starts with, so the size is the one
            // difference the screen may carry over to the text.
            f.setPointSize(20);
            d->setCurrentFont(f);
            return accept ? QDialog::Accepted : QDialog::Rejected;
        });
        s->cmdFont->click();
        QCOMPARE(windows.shown, QStringList{QStringLiteral("dlgFont")});
        // Only the size changes, and only after OK: the mixed fonts and weights stay.
        QCOMPARE(formatAt(*s, 0).fontPointSize(), accept ? 20.0 : 12.0);
        QCOMPARE(formatAt(*s, 3).fontPointSize(), accept ? 20.0 : 12.0);
        // The families and weights are compared in both cases, since accepting must keep them just
        // as cancelling does.
        QCOMPARE(formatAt(*s, 0).fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
        QCOMPARE(formatAt(*s, 3).fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
        QVERIFY(formatAt(*s, 0).fontWeight() <= QFont::Medium);
        QVERIFY(formatAt(*s, 3).fontWeight() > QFont::Medium);
    }

    void colourDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void colourDialog()
    {
        QFETCH(bool, accept);
        RadiologyLab lab;
        auto s = open(lab, 0);
        QVERIFY(s);
        // The colour table starts with an empty entry for the automatic colour, so cf1 is blue.
        // The letters ab have no colour of their own.
        s->txtTest->setRichText(
            QStringLiteral("{\\rtf1{\\colortbl ;\\red0\\green0\\blue255;}\\pard ab\\cf1 cd}"));
        select(*s, 0, 4);
        WindowDriver windows;
        windows.expect(QStringLiteral("dlgCommonDialog"), [accept](QWidget *w) {
            qobject_cast<QColorDialog *>(w)->setCurrentColor(QColor(200, 0, 0));
            return accept ? QDialog::Accepted : QDialog::Rejected;
        });
        s->button(QStringLiteral("color"))->trigger();
        QCOMPARE(windows.shown, QStringList{QStringLiteral("dlgCommonDialog")});
        // Cancel leaves each run its own colour.
        QCOMPARE(formatAt(*s, 0).foreground().color(), accept ? QColor(200, 0, 0) : QColor(Qt::black));
        QCOMPARE(formatAt(*s, 3).foreground().color(), accept ? QColor(200, 0, 0) : QColor(0, 0, 255));
        // A format without a colour also reports black, so the check on the colour alone could not
        // show that Cancel wrote an explicit black into the text.
        QCOMPARE(formatAt(*s, 0).hasProperty(QTextFormat::ForegroundBrush), accept);
    }

    void formatChoice_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("bold");
        // Default is not a stored format: it brings back the default text of the test's first
        // field.
        QTest::newRow("Default") << 0 << UltrasoundDefault << false;
        QTest::newRow("rtf format") << 1 << QStringLiteral("NORMAL STUDY") << true;
        QTest::newRow("plain format") << 2 << QStringLiteral("Calculus seen.") << false;
    }
    void formatChoice()
    {
        QFETCH(int, entry);
        QFETCH(QString, plain);
        QFETCH(bool, bold);
        RadiologyLab lab;
        auto s = open(lab, 0);
        QVERIFY(s);
        // The typed text must be gone afterwards, since choosing a format replaces the content and
        // does not add to it.
        s->txtTest->setPlainText(QStringLiteral("typed before"));
        s->cboFormat->setCurrentIndex(entry);
        // The handler takes no argument, so the entry has to be set before it is called.
        s->cboFormat_Click();
        QCOMPARE(s->txtTest->toPlainText(), plain);
        QCOMPARE(formatAt(*s, 0).fontWeight() > QFont::Medium, bold);
        // Without a test nothing changes.
        s->TestCatid = 0;
        // In the first two rows this entry is another one than the text on the screen, so loading
        // it would be noticed.
        s->cboFormat->setCurrentIndex(2);
        s->cboFormat_Click();
        QCOMPARE(s->txtTest->toPlainText(), plain);
    }

    void findInTheText_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("message");
        QTest::newRow("at the start") << QStringLiteral("Liver") << 0 << 5 << QString();
        // In "Liver is normal in size." the word starts at position 9 and has 6 letters.
        QTest::newRow("inside") << QStringLiteral("normal") << 9 << 6 << QString();
        // A start of -1 tells the test not to look at the selection, only at the message.
        QTest::newRow("letter case counts")
            << QStringLiteral("liver") << -1 << 0 << QStringLiteral("Word Not Found");
        // An empty answer gives no message, but the earlier selection is gone and the cursor
        // stands at the start.
        QTest::newRow("empty answer") << QString() << 0 << 0 << QString();
    }
    void findInTheText()
    {
        QFETCH(QString, answer);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, message);
        RadiologyLab lab;
        auto s = open(lab, 0);
        QVERIFY(s);
        // The selection is put behind the beginning of "Liver". Finding that word at 0 shows that
        // the search begins at the top of the text and not at the cursor.
        select(*s, 3, 6);
        WindowDriver windows;
        windows.expect(QStringLiteral("InputBox"), [answer](QWidget *w) {
            auto *box = qobject_cast<QInputDialog *>(w);
            // A dialog with other wording is cancelled, so the answer never reaches the search.
            if (box->labelText() != QLatin1String("find") || box->windowTitle() != QLatin1String("input"))
                return int(QDialog::Rejected);
            box->setTextValue(answer);
            return int(QDialog::Accepted);
        });
        MessageRecorder messages;
        if (!message.isEmpty())
            messages.expect(message);
        s->button(QStringLiteral("find"))->trigger();
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (start >= 0) {
            QCOMPARE(s->txtTest->textCursor().selectionStart(), start);
            QCOMPARE(s->txtTest->textCursor().selectedText().size(), length);
        }
    }

    void printsOnlyAfterASave_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("gender");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("printed");
        // Preview and print take the same path through the save; the last two rows stop it once at
        // the checks and once in the database.
        QTest::newRow("print") << false << true << false << true;
        QTest::newRow("preview") << true << true << false << true;
        QTest::newRow("no gender") << false << false << false << false;
        QTest::newRow("failed save") << true << true << true << false;
    }
    void printsOnlyAfterASave()
    {
        QFETCH(bool, preview);
        QFETCH(bool, gender);
        QFETCH(bool, failing);
        QFETCH(bool, printed);
        RadiologyLab lab;
        QList<QPair<qint32, bool>> calls;
        QStringList storedWhenPrinted;
        // The registered function records the id and the kind of output, and reads the stored text
        // at the moment of the call. That last part shows whether the save was finished before
        // printing began.
        registerPrintResultDocument([&](qint32 id, bool asPreview, QWidget *) {
            calls.append({id, asPreview});
            storedWhenPrinted << lab.storedText(id, 1);
            return Result<>();
        });
        auto s = open(lab, 0);
        QVERIFY(s);
        fillNew(*s, lab);
        if (!gender)
            s->cboGender->setCurrentIndex(-1);
        // The document is new, so its value row is inserted and the trigger has to refuse an
        // insert.
        if (failing)
            QCOMPARE(addRefusingTrigger(gDataConnection(), QStringLiteral("refuse"),
                                        QStringLiteral("BEFORE INSERT"), QStringLiteral("DOCDET"),
                                        QStringLiteral("disk is full")),
                     QString());
        MessageRecorder messages;
        (preview ? s->cmdReport : s->cmdPrint)->click();
        // The function refers to local variables and is removed before the checks, because a
        // failed check leaves the test at once and those variables with it.
        registerPrintResultDocument({});
        if (printed) {
            QCOMPARE(messages.texts(), QStringList());
            // The printed id is the one the save has just given out, the next after the lab's
            // document, and the flag tells the preview from the print.
            QCOMPARE(calls, (QList<QPair<qint32, bool>>{{lab.document + 1, preview}}));
            QVERIFY(rtf::RtfReader::isRtf(storedWhenPrinted.value(0)));
            QVERIFY(!s->isVisible());
            // Printing from here does not count.
            QCOMPARE(lab.f.header(lab.document + 1, QStringLiteral("NoOfPrintOuts")).toInt(), 0);
        } else {
            // Both refusals give exactly one message, and the screen stays open without anything
            // having been printed.
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(calls.size(), 0);
            QVERIFY(s->isVisible());
        }
    }

    void spellCheckInPlace_data()
    {
        QTest::addColumn<bool>("proceed");
        QTest::addColumn<bool>("change");
        QTest::newRow("changed") << true << true;
        QTest::newRow("dialog cancelled") << true << false;
        // Cancelling the dialog and answering No both leave the text as it was; they differ in
        // whether the dialog appears at all.
        QTest::newRow("question answered No") << false << false;
    }
    void spellCheckInPlace()
    {
        QFETCH(bool, proceed);
        QFETCH(bool, change);
        // The speller needs an installed dictionary. Without one the test is skipped, because the
        // result would say nothing about the screen.
        if (!spell::Speller::open().ok())
            QSKIP("no English Hunspell dictionary is installed");
        RadiologyLab lab;
        auto s = open(lab, 0);
        QVERIFY(s);
        // The misspelt word is the only bold one and the paragraph is centred, so a correction
        // that rewrote the text without its formatting would show.
        s->txtTest->setRichText(QStringLiteral("{\\rtf1\\pard\\qc The liver is \\b normla\\b0  in size.}"));
        QApplication::clipboard()->setText(QStringLiteral("on the clipboard"));
        WindowDriver windows([change](QWidget *w) {
            auto *dialog = qobject_cast<spell::SpellCheckDialog *>(w);
            if (!dialog)
                return 0;
            if (!change) {
                dialog->reject();
                // The cast gives every return of the function the type int; a lambda without a
                // stated return type may not mix int with the enumeration.
                return int(QDialog::Rejected);
            }
            // The dialog moves from word to word and its result stays 0 until it ends. The limit
            // of 20 rounds keeps the test from running forever should it not end.
            for (int i = 0; i < 20 && dialog->result() == 0; ++i) {
                const QList<QListWidgetItem *> normal =
                    dialog->lstSuggestions->findItems(QStringLiteral("normal"), Qt::MatchExactly);
                // A word without "normal" among its suggestions is not the one meant, so the loop
                // stops and changes nothing further.
                if (normal.isEmpty())
                    break;
                dialog->lstSuggestions->setCurrentItem(normal.first());
                dialog->cmdChange_Click();
            }
            return dialog->result();
        });
        MessageRecorder messages;
        // The answer to the opening question is laid ready before the button is triggered, because
        // the question appears during that call.
        messages.answers = {proceed ? QMessageBox::Yes : QMessageBox::No};
        s->button(QStringLiteral("d"))->trigger();
        QCOMPARE(messages.shown.value(0).title, QStringLiteral("Riruve Verave Zoru Spell Checker"));
        QVERIFY(messages.shown.value(0).text.endsWith(QString(33, QLatin1Char(' ')) +
                                                      QStringLiteral("Are You Sure You Want To Continue?")));
        QCOMPARE(windows.shown.size(), proceed ? 1 : 0);
        // The question is always there; the message on completion follows only when the check ran
        // to its end.
        QCOMPARE(messages.texts().size(), change ? 2 : 1);
        if (change)
            QCOMPARE(messages.texts().at(1), QStringLiteral("Spell Check Completed"));
        const QString expected = change ? QStringLiteral("The liver is normal in size.")
                                        : QStringLiteral("The liver is normla in size.");
        QCOMPARE(s->txtTest->toPlainText(), expected);
        // NewText is filled only by a completed check, so it also tells a cancelled one from a
        // finished one.
        QCOMPARE(s->NewText, change ? expected : QString());
        // The corrected word keeps its bold and the paragraph its centring; the clipboard is the user's.
        QVERIFY(formatAt(*s, 13).fontWeight() > QFont::Medium);
        // The wrong and the right spelling both have six letters, from 13 to 18, so position 19 is
        // the plain blank after the word in every case.
        QVERIFY(formatAt(*s, 19).fontWeight() <= QFont::Medium);
        QCOMPARE(s->txtTest->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("on the clipboard"));
    }

    void openedThroughTheScreenTable()
    {
        RadiologyLab lab;
        // The table has to be filled before the screen can be found by its name.
        registerScreens(resultEntryScreens());
        QVERIFY(isScreenAvailable(QStringLiteral("frmXDocument")));
        QCOMPARE(screenShowMode(QStringLiteral("frmXDocument")), std::optional<ShowMode>(ShowMode::Modeless));
        lab.storeText(QStringLiteral("{\\rtf1 stored}"));
        openScreen(
            QStringLiteral("frmXDocument"), nullptr,
            QVariantMap{{QStringLiteral("testId"), lab.test}, {QStringLiteral("documentId"), lab.document}});
        frmXDocument *s = nullptr;
        // The screen is modeless and openScreen is not asked for a pointer here, so the open
        // window is looked up among the top-level widgets. Hidden ones are passed over, as a
        // closed screen may still exist.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<frmXDocument *>(w); x && x->isVisible())
                s = x;
        QVERIFY(s);
        QCOMPARE(s->txtTest->toPlainText(), QStringLiteral("stored"));
        QCOMPARE(s->AddEditFlag, EditMode::Edit);
        s->close();
        // A test that is not there is said so, and nothing opens.
        MessageRecorder messages;
        messages.expect(QStringLiteral("Test 999 is not in the catalogue."));
        // An unknown test id gives a null pointer after the message, which is why the helper open
        // checks before it shows the screen.
        QVERIFY(!frmXDocument::openDocument(999, 0));
    }
};

ORVANE_TEST(tst_XDocument)

} // namespace orvane::test

#include "tst_xdocument.moc"
