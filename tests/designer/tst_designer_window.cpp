// The designer window through the seams: the tab click, the preview, opening, saving and leaving.
#include "core/LoginState.h"
#include "core/ui/Help.h"
#include "core/ui/frmDesigner.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayoutWriter.h"
#include "platform/report/ui/ReportPreview.h"
#include "platform/report_designer/ReportDesignView.h"
#include "platform/report_designer/ReportDesigner.h"
#include "platform/report_designer/ReportFieldList.h"
#include "platform/report_designer/ReportPropertyTable.h"

#include "support/MessageRecorder.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace orvane;
using namespace orvane::test;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so callers compare
// the content or search it for text.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file dialog answered with a file, after checking it starts in the report folder.
WindowDriver::Drive pick(const QString &path, const QString &startFolder = {})
{
    // The lambda holds copies of both strings, because it runs later, when the dialog appears and
    // pick has long returned.
    return [path, startFolder](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog)
            return int(QDialog::Rejected);
        // An empty start folder skips the check. A different folder prints a warning, and the file
        // is still picked.
        if (!startFolder.isEmpty() &&
            QDir(dialog->directory()).absolutePath() != QDir(startFolder).absolutePath())
            qWarning("the dialog starts in %s", qPrintable(dialog->directory().absolutePath()));
        dialog->setProperty("startedIn", dialog->directory().absolutePath());
        dialog->selectFile(path);
        return int(QDialog::Accepted);
    };
}

// Heights are in points, 72 to the inch; the saved file has them in millimetres.
qreal detailHeight(const Report &report)
{
    return report.layout().detail.height;
}

} // namespace

// Each test builds its own frmDesigner and works on files in one temporary report folder that
// initTestCase prepares. Dialogs and message boxes are answered by WindowDriver and
// MessageRecorder, whose answers are set up before the click that raises them. Results are then
// read from the editor's layout, the preview's report or the bytes on disk, so a test can tell a
// change in memory from one that was saved.
class DesignerWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set once in initTestCase and shared by the tests. It lies inside m_dir, which removes the
    // folder and its files when the test object goes.
    QString m_reports;

    // Gives a test a fresh copy of a shipped layout, so saving never touches the source tree and
    // edits by an earlier test don't carry over.
    QString layoutCopy(const QString &name)
    {
        const QString to = QDir(m_reports).filePath(name);
        // QFile::copy does not overwrite, so a copy left by an earlier test has to go first.
        QFile::remove(to);
        QFile::copy(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports/") + name, to);
        // The copy takes over the permissions of its source; from a read-only source tree it could
        // not be saved without this.
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }

    // Opens a layout through the Open button and its dialog.
    bool open(frmDesigner &w, const QString &path)
    {
        // The expectation has to stand before the click, since the dialog is answered while
        // click() is still running. The start folder is noted inside the callback, as the dialog
        // may be gone afterwards.
        WindowDriver windows;
        QString started;
        windows.expect(QStringLiteral("CommonDialog1"), [&](QWidget *d) {
            started = qobject_cast<QFileDialog *>(d)->directory().absolutePath();
            return pick(path)(d);
        });
        w.cmdOpen->click();
        // True needs three things: the dialog came up, it started in the report folder, and the
        // window now holds this very path. A refused layout therefore gives false.
        return windows.pending() == 0 && started == QDir(m_reports).absolutePath() && w.reportFile() == path;
    }

private slots:
    // Qt Test calls this before the first test and runs none of them if a check here fails.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_reports = m_dir.filePath(QStringLiteral("Reports"));
        QVERIFY(QDir().mkpath(m_reports));
        // The window's file dialogs are expected to start here; open() compares the folder they
        // start in with this one.
        loginState().gReportLocation = m_reports;
    }

    // The texts are compared letter by letter, so a change of wording in the window has to be made
    // here too. The ampersand in the button text marks its keyboard shortcut.
    void opensOnDesignWithTheTexts()
    {
        frmDesigner w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Report Designer"));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(w.SSTab1->tabText(0), QStringLiteral("Design"));
        QCOMPARE(w.SSTab1->tabText(1), QStringLiteral("Preview"));
        QCOMPARE(w.cmdNew->toolTip(), QStringLiteral("Click here to To design new report."));
        QCOMPARE(w.cmdOpen->toolTip(), QStringLiteral("Click here to Open the existing reports."));
        QCOMPARE(w.cmdExit->toolTip(), QStringLiteral("Click here to Quit"));
        QCOMPARE(w.cmdOpen->text(), QStringLiteral("&Open Report"));
        QCOMPARE(helpTopicOf(&w), 1043);
    }

    // Add Group groups on the column chosen in the field list; Remove Group takes the selected band's.
    void groupsFromTheToolBar()
    {
        MessageRecorder messages;
        frmDesigner w;
        QVERIFY(open(w, layoutCopy(QStringLiteral("rptEmployees.rpt"))));
        ReportDesigner *d = w.designer();
        // Counted from the layout, so the test doesn't depend on how many groups the shipped
        // report has.
        const qsizetype groups = d->editor()->layout().groups.size();
        // Nothing chosen: said, nothing added.
        d->fields()->setCurrentItem(nullptr);
        d->action(QStringLiteral("actAddGroup"))->trigger();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(d->editor()->layout().groups.size(), groups);

        // The columns are nested below other entries of the list, hence the recursive search.
        // Exactly one match is required, so that taking the first is unambiguous.
        const auto found =
            d->fields()->findItems(QStringLiteral("EMPLOYEE_City"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        d->fields()->setCurrentItem(found.first());
        d->action(QStringLiteral("actAddGroup"))->trigger();
        QCOMPARE(d->editor()->layout().groups.size(), groups + 1);
        QCOMPARE(d->editor()->layout().groups.last().column, QStringLiteral("EMPLOYEE_City"));

        // The new group is appended, so its index equals the old count: with two groups before,
        // the new one is number 2.
        const ReportBandId footer{ReportBand::Kind::GroupFooter, int(groups)};
        // Calling bandClicked directly stands in for a mouse click on the band. It makes the
        // footer the selected band, which Remove Group relies on below.
        d->view()->bandClicked(footer);
        QCOMPARE(d->properties()->targets().size(), 2); // the band and its group
        QVERIFY(d->properties()->rowOf(QStringLiteral("group"), QStringLiteral("column")) >= 0);
        d->action(QStringLiteral("actRemoveGroup"))->trigger();
        QCOMPARE(d->editor()->layout().groups.size(), groups);
    }

    void tabClickBeforeAFile_data()
    {
        QTest::addColumn<bool>("afterNew");
        QTest::newRow("fresh window") << false;
        QTest::newRow("after New Report") << true;
    }

    // Without a file opened the preview answers "Please Select Report", a new report included.
    void tabClickBeforeAFile()
    {
        QFETCH(bool, afterNew);
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        frmDesigner w;
        if (afterNew)
            w.cmdNew->click();
        // Announced before the tab changes, because the message comes up while setCurrentIndex is
        // still running.
        messages.expect(QStringLiteral("Please Select Report"));
        w.SSTab1->setCurrentIndex(1);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].icon, MessageIcon::None);
        QCOMPARE(messages.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // Design to Preview shows the changes made; Preview to Design lays nothing out again.
    void previewRefreshedOnlyFromDesign()
    {
        // The test compares two separate copies of the layout: the one in the editor and the one
        // in the preview report. They may differ until the user goes from Design to Preview.
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        frmDesigner w;
        const QString path = layoutCopy(QStringLiteral("rptEmployees.rpt"));
        QVERIFY(open(w, path));
        ReportLayoutEditor *editor = w.designer()->editor();
        const qreal opened = editor->layout().detail.height;
        // Opening a file already fills the preview report, before its tab has been shown.
        QCOMPARE(detailHeight(w.previewReport()), opened);

        // This goes to the editor alone; the preview report takes the 10 extra points when the tab
        // changes.
        editor->setBandHeight({ReportBand::Kind::Detail}, opened + 10);
        w.SSTab1->setCurrentIndex(1);
        QCOMPARE(detailHeight(w.previewReport()), opened + 10);
        QVERIFY(w.CRViewer1->pageCount() > 0);

        // A change that reaches the layout while the preview is shown (the undo key) ...
        editor->undoStack()->undo();
        // The editor is back at the opened height, yet the preview must still have the extra 10
        // points: going back to Design refreshes nothing.
        w.SSTab1->setCurrentIndex(0);
        QCOMPARE(detailHeight(w.previewReport()), opened + 10);
        // ... shows when the user comes from the design.
        w.SSTab1->setCurrentIndex(1);
        QCOMPARE(detailHeight(w.previewReport()), opened);
        QVERIFY(messages.verifyNoneUnexpected());
    }

    // A cancelled dialog keeps the report shown, unchanged, and says nothing.
    void cancelledOpenKeepsTheReport()
    {
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        frmDesigner w;
        const QString path = layoutCopy(QStringLiteral("rptEmployees.rpt"));
        QVERIFY(open(w, path));
        // The whole layout is written out as XML and compared as bytes, so a change in any
        // property that is saved would show, not just in a few chosen ones.
        const QByteArray shown = ReportLayoutWriter::toXml(w.designer()->editor()->layout(), m_reports);
        WindowDriver windows;
        windows.expect(QStringLiteral("CommonDialog1"), WindowDriver::closeWith(QDialog::Rejected));
        w.cmdOpen->click();
        QCOMPARE(windows.pending(), 0);
        QCOMPARE(w.reportFile(), path);
        // The window and the editor each report a file name, and both must still have the old one.
        QCOMPARE(w.designer()->editor()->fileName(), path);
        QCOMPARE(ReportLayoutWriter::toXml(w.designer()->editor()->layout(), m_reports), shown);
        QVERIFY(messages.shown.isEmpty());
    }

    // Four ways to fail: no XML at all, well-formed XML with a foreign root, a layout that breaks
    // off inside a tag, and a proper root with a height that is no number.
    void fileThatIsNotALayout_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The length is given because the content starts with a zero byte, where a plain C string
        // would end. The 16 bytes are 15 characters and the literal's closing zero.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02PK\x03\x04 not xml", 16);
        QTest::newRow("another XML") << QByteArray("<?xml version=\"1.0\"?><html><body/></html>");
        QTest::newRow("cut short") << QByteArray("<report name=\"x\"><detail height=\"6\"><text x=\"0\"");
        QTest::newRow("bad length") << QByteArray("<report><detail height=\"six\"/></report>");
    }

    // Refused with the error form; the shown report, the held file and the refused file stay as they were.
    void fileThatIsNotALayout()
    {
        QFETCH(QByteArray, content);
        MessageRecorder messages;
        frmDesigner w;
        const QString good = layoutCopy(QStringLiteral("rptEmployees.rpt"));
        // A good report is opened first, so that there is something the refusal could damage.
        QVERIFY(open(w, good));
        const QByteArray shown = ReportLayoutWriter::toXml(w.designer()->editor()->layout(), m_reports);
        // Written in a block of its own, so that the file is flushed and closed before the window
        // reads it.
        const QString bad = QDir(m_reports).filePath(QStringLiteral("broken.rpt"));
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        // Drops whatever was recorded so far, so that the count below is that of the refusal
        // alone.
        messages.shown.clear();
        WindowDriver windows;
        // The open() helper won't do here: it expects the window to take over the new path, and
        // this file must be turned down.
        windows.expect(QStringLiteral("CommonDialog1"), pick(bad));
        w.cmdOpen->click();
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown[0].text.startsWith(QStringLiteral("Error # ")),
                 qPrintable(messages.shown[0].text));
        QVERIFY(messages.shown[0].text.contains(bad));
        QCOMPARE(messages.shown[0].icon, MessageIcon::Critical);
        QCOMPARE(messages.shown[0].title, QStringLiteral("Report Designer"));
        QCOMPARE(w.reportFile(), good);
        QCOMPARE(w.designer()->editor()->fileName(), good);
        QCOMPARE(ReportLayoutWriter::toXml(w.designer()->editor()->layout(), m_reports), shown);
        QCOMPARE(bytesOf(bad), content);
    }

    // The column closed is what close() returns; saved tells whether the bytes on disk differ
    // afterwards. Yes and No both close the window, and the file tells them apart.
    void leavingWithUnsavedChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("yes saves") << int(QMessageBox::Yes) << true << true;
        QTest::newRow("no discards") << int(QMessageBox::No) << true << false;
        QTest::newRow("cancel stays") << int(QMessageBox::Cancel) << false << false;
    }

    void leavingWithUnsavedChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        MessageRecorder messages;
        auto *w = new frmDesigner;
        const QString path = layoutCopy(QStringLiteral("rptEmployees.rpt"));
        QVERIFY(open(*w, path));
        const QByteArray before = bytesOf(path);
        // 40 points are 40 * 25.4 / 72 = 14.1111 mm, the figure looked for in the saved file
        // below.
        w->designer()->editor()->setBandHeight({ReportBand::Kind::Detail}, 40);
        // The star at the end of the title marks unsaved changes.
        QVERIFY(w->windowTitle().endsWith(u'*'));
        // The answer must be waiting before close(), which asks the question and returns only
        // after it is answered.
        messages.answers = {QMessageBox::StandardButton(answer)};
        w->show();
        // close() returns false when the window refuses the close event, which is what Cancel
        // leads to.
        const bool wasClosed = w->close();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].icon, MessageIcon::Question);
        QCOMPARE(wasClosed, closed);
        QCOMPARE(bytesOf(path) != before, saved);
        if (saved)
            QVERIFY(bytesOf(path).contains("<detail height=\"14.1111\""));
        // After Cancel the window is still open, so it is destroyed here instead of relying on the
        // close.
        delete w;
    }

    // Nothing changed: closing asks nothing.
    void leavingUnchangedAsksNothing()
    {
        // This is the counterpart of leavingWithUnsavedChanges: merely opening a layout must not
        // mark it as modified, or the question would come up here.
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        frmDesigner w;
        QVERIFY(open(w, layoutCopy(QStringLiteral("rptInvoice.rpt"))));
        w.show();
        QVERIFY(w.close());
        QVERIFY(messages.shown.isEmpty());
    }

    // The mouse and the keyboard on the design page: a text placed with the tool, a column dropped as a
    // field, a property set, the selection deleted with Del and brought back with undo; saved as shown.
    void designWithMouseAndKeyboard()
    {
        MessageRecorder messages;
        frmDesigner w;
        w.resize(1200, 800);
        w.show();
        // Scene points are mapped to viewport pixels below, which needs a window that has its real
        // size on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString path = layoutCopy(QStringLiteral("rptInvoice.rpt"));
        QVERIFY(open(w, path));
        ReportDesigner *d = w.designer();
        ReportDesignView *view = d->view();
        ReportLayoutEditor *editor = d->editor();
        const ReportBandId header{ReportBand::Kind::ReportHeader};
        // Also the index of the item about to be added, since new items go to the end of the
        // band's list.
        const int headerItems = int(editor->layout().reportHeader.items.size());
        // Points per millimetre, about 2.835. The 150 mm used below come to about 425.2 points.
        const qreal mm = 72.0 / 25.4;

        // The text tool, then a click 150 mm in and 70 mm down the report header.
        d->action(QStringLiteral("actText"))->trigger();
        QCOMPARE(view->tool(), QStringLiteral("text"));
        // Item positions count from their band, so the band's origin is added before the scene
        // point is turned into a viewport pixel.
        const QPoint at = view->mapFromScene(view->bandOrigin(header) + QPointF(150 * mm, 70 * mm));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(editor->layout().reportHeader.items.size(), headerItems + 1);
        // The tool is put away after placing one item, so the next click selects instead of
        // placing another.
        QVERIFY(view->tool().isEmpty());
        const ReportItemId added{header, headerItems};
        QCOMPARE(view->selectedItems(), QList<ReportItemId>{added});
        // The click falls on a whole pixel, so the position is checked to within 1.5 points, about
        // half a millimetre.
        QVERIFY(qAbs(editor->item(added)->rect.x() - 150 * mm) < 1.5);

        // Its text from the property table.
        QVERIFY(d->properties()->rowOf(QStringLiteral("text"), QStringLiteral("text")) >= 0);
        QVERIFY(d->properties()->edit(QStringLiteral("text"), QStringLiteral("text"),
                                      QStringLiteral("Reg. No. 4711")));
        QCOMPARE(editor->item(added)->text, QStringLiteral("Reg. No. 4711"));
        // A value the format refuses is said and changes nothing.
        messages.shown.clear();
        QVERIFY(!d->properties()->edit(QStringLiteral("text"), QStringLiteral("align"),
                                       QStringLiteral("sideways")));
        QCOMPARE(messages.shown.size(), 1);
        // The mask leaves out the vertical flags; the horizontal part must still be left after the
        // refused value.
        QCOMPARE(editor->item(added)->align & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

        // A column dropped on the detail band becomes a field of it.
        const ReportBandId detail{ReportBand::Kind::Detail};
        const int detailItems = int(editor->layout().detail.items.size());
        QMimeData mime;
        // Three parts separated by tabs: the kind of item, a number and the column's name. The
        // number is the one passed to columns() further down.
        mime.setData(QString::fromLatin1(ReportDesignView::ColumnMime), "field\t1\tPATIENT_Telno");
        const QPointF dropAt = view->mapFromScene(view->bandOrigin(detail) + QPointF(20 * mm, 1 * mm));
        // The enter event goes first, as in a real drag, where a target accepts the data before it
        // gets the drop. Both are sent straight to the viewport, so no system drag is started.
        QDragEnterEvent enter(dropAt.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDropEvent drop(dropAt, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view->viewport(), &drop);
        QCOMPARE(editor->layout().detail.items.size(), detailItems + 1);
        QCOMPARE(editor->layout().detail.items.last().column, QStringLiteral("PATIENT_Telno"));
        QVERIFY(d->fields()->columns(1).contains(QStringLiteral("PATIENT_Telno")));

        // Del removes the selection (the dropped field), undo brings it back, redo takes it again.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(editor->layout().detail.items.size(), detailItems);
        d->action(QStringLiteral("actUndo"))->trigger();
        QCOMPARE(editor->layout().detail.items.size(), detailItems + 1);
        d->action(QStringLiteral("actRedo"))->trigger();
        QCOMPARE(editor->layout().detail.items.size(), detailItems);

        // The arrow key moves the selected text by a millimetre.
        view->selectItems({added});
        const qreal x = editor->item(added)->rect.x();
        QTest::keyClick(view, Qt::Key_Right);
        // No pixels are involved with a key, so the step has to be one millimetre almost exactly,
        // unlike the mouse click above.
        QVERIFY(qAbs(editor->item(added)->rect.x() - (x + mm)) < 0.001);

        QVERIFY(w.cmdSave_Click());
        QDomDocument doc;
        QVERIFY(doc.setContent(bytesOf(path)));
        // The text was added last to the report header, so it must also be the last element there:
        // the file keeps the order of the list.
        const QDomElement rh = doc.documentElement().firstChildElement(QStringLiteral("reportHeader"));
        QDomElement last = rh.lastChildElement();
        QCOMPARE(last.tagName(), QStringLiteral("text"));
        QCOMPARE(last.text(), QStringLiteral("Reg. No. 4711"));
        // The file's name without a star shows that saving cleared the modified state.
        QCOMPARE(w.windowTitle(), QStringLiteral("Report Designer - rptInvoice.rpt"));
    }

    // The gesture picks the branch in the test. A name other than move, resize or band ends up in
    // the rubber band branch.
    void mouseOnTheDesignPage_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("move an item") << "move";
        QTest::newRow("resize by its corner") << "resize";
        QTest::newRow("band height by its edge") << "band";
        QTest::newRow("drag around items selects them") << "rubberBand";
    }

    // Press, move and release on the viewport as a hand would; the result lands on the half millimetre.
    void mouseOnTheDesignPage()
    {
        QFETCH(QString, gesture);
        MessageRecorder messages;
        frmDesigner w;
        w.resize(1200, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(open(w, layoutCopy(QStringLiteral("rptEmployees.rpt"))));
        ReportDesignView *view = w.designer()->view();
        ReportLayoutEditor *editor = w.designer()->editor();
        const qreal mm = 72.0 / 25.4;
        const ReportBandId detail{ReportBand::Kind::Detail};
        // The rubber band branch needs a second item to enclose.
        QVERIFY(editor->layout().detail.items.size() >= 2);
        const ReportItemId first{detail, 0};
        // Normalized, so that width and height are not negative and the corners used below are
        // where their names say.
        const QRectF before = editor->item(first)->rect.normalized();
        const QPointF origin = view->bandOrigin(detail);
        // Takes scene points and turns them into viewport pixels, so up to a pixel is lost at each
        // end. The tolerances below leave room for that.
        auto drag = [&](QPointF fromScene, QPointF toScene) {
            const QPoint from = view->mapFromScene(fromScene);
            const QPoint to = view->mapFromScene(toScene);
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
            // Moves with the button held, as a hand makes them (the view's rubber band asks for it).
            for (int i = 1; i <= 4; ++i) {
                // Four equal steps: a drag of 40 pixels passes 10, 20, 30 and 40, so the last move
                // is already at the release point.
                const QPointF p = from + (to - from) * i / 4;
                // A move changes no button, so the button is NoButton and the one held down stands
                // in the buttons argument.
                QMouseEvent move(QEvent::MouseMove, p, view->viewport()->mapToGlobal(p), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(view->viewport(), &move);
            }
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        };
        // Divides by half a millimetre and asks for a whole number: 12 mm gives 24 and passes,
        // 12.2 mm gives 24.4 and fails.
        auto onGrid = [mm](qreal v) { return qAbs(v / (0.5 * mm) - std::round(v / (0.5 * mm))) < 1e-6; };

        if (gesture == u"move") {
            // Grabs the item a quarter of its width left of the centre, well inside it. The
            // distance of 12.2 mm is no multiple of the grid, so a move without snapping would not
            // pass unnoticed.
            drag(origin + before.center() - QPointF(before.width() / 4, 0),
                 origin + before.center() - QPointF(before.width() / 4, 0) + QPointF(12.2 * mm, 0));
            const QRectF after = editor->item(first)->rect.normalized();
            // The tolerance of 0.6 mm is a little more than one grid step.
            QVERIFY2(qAbs(after.x() - before.x() - 12.2 * mm) < 0.6 * mm,
                     qPrintable(QString::number(after.x() / mm)));
            QVERIFY(onGrid(after.x()));
            QCOMPARE(after.size(), before.size());
        } else if (gesture == u"resize") {
            // The opposite corner must stay put. The gain of 10 by 2 mm may fall short by up to 1
            // mm each way through pixels and snapping.
            view->selectItems({first});
            drag(origin + before.bottomRight(), origin + before.bottomRight() + QPointF(10 * mm, 2 * mm));
            const QRectF after = editor->item(first)->rect.normalized();
            QCOMPARE(after.topLeft(), before.topLeft());
            QVERIFY2(after.width() > before.width() + 9 * mm,
                     qPrintable(QString::number(after.width() / mm)));
            QVERIFY(after.height() > before.height() + 1 * mm);
        } else if (gesture == u"band") {
            const qreal height = editor->layout().detail.height;
            // Halfway across the page, at the height where the detail band ends: this is its lower
            // edge.
            const qreal x = origin.x() + editor->layout().pageSize.size(QPageSize::Point).width() / 2;
            drag(QPointF(x, origin.y() + height), QPointF(x, origin.y() + height + 8 * mm));
            const qreal after = editor->layout().detail.height;
            QVERIFY2(qAbs(after - height - 8 * mm) < 0.6 * mm, qPrintable(QString::number(after / mm)));
            QVERIFY(onGrid(after));
            // One undo takes back the entire drag, although it was made of several moves; they
            // must not pile up as separate steps.
            editor->undoStack()->undo();
            QCOMPARE(editor->layout().detail.height, height);
        } else {
            // From above the band's first item to past the end of its second, on the band itself.
            const QRectF second = editor->item({detail, 1})->rect.normalized();
            const QRectF span = before.united(second);
            // Starts half a millimetre left of and 1 mm above both items, because a press on an
            // item would move it instead of drawing the selection.
            drag(origin + span.topLeft() - QPointF(0.5 * mm, 1 * mm),
                 origin + span.bottomRight() + QPointF(1 * mm, 1 * mm));
            QVERIFY(view->selectedItems().contains(first));
            QVERIFY(view->selectedItems().contains(ReportItemId{detail, 1}));
            // Selecting is no change to the report, so the window must not ask about saving
            // afterwards.
            QVERIFY(!editor->isModified());
        }
    }

    void pictureToolAsksForTheFile_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("a file chosen") << true;
        QTest::newRow("dialog cancelled") << false;
    }

    // The picture tool places the file chosen in the dialog; a cancelled dialog places nothing.
    void pictureToolAsksForTheFile()
    {
        QFETCH(bool, chosen);
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        frmDesigner w;
        w.resize(1200, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(open(w, layoutCopy(QStringLiteral("rptEmployees.rpt"))));
        // The picture lies in the report folder, and the saved layout is expected to name it
        // without a path.
        const QString image = QDir(m_reports).filePath(QStringLiteral("stamp.png"));
        QImage stamp(30, 30, QImage::Format_RGB32);
        stamp.fill(Qt::red);
        QVERIFY(stamp.save(image));
        ReportDesignView *view = w.designer()->view();
        const ReportBandId footer{ReportBand::Kind::ReportFooter};
        const qsizetype items = w.designer()->editor()->layout().reportFooter.items.size();
        WindowDriver windows;
        // The expectation is set before the tool is chosen, so it holds whether the dialog comes
        // with the action or with the click.
        windows.expect(QStringLiteral("CommonDialog1"),
                       chosen ? pick(image) : WindowDriver::closeWith(QDialog::Rejected));
        w.designer()->action(QStringLiteral("actPicture"))->trigger();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->mapFromScene(view->bandOrigin(footer) + QPointF(20, 2)));
        QCOMPARE(windows.pending(), 0);
        const QList<ReportItem> &after = w.designer()->editor()->layout().reportFooter.items;
        // The cancelled row goes through the same click, so an empty picture frame left behind
        // would be counted here.
        QCOMPARE(after.size(), items + (chosen ? 1 : 0));
        if (chosen) {
            QCOMPARE(after.last().kind, ReportItem::Kind::Picture);
            // The size of the image written above shows that the picture itself was loaded, not
            // just its name.
            QCOMPARE(after.last().image.size(), QSize(30, 30));
            QVERIFY(w.cmdSave_Click());
            QVERIFY(bytesOf(w.reportFile()).contains("file=\"stamp.png\""));
        }
    }

    // With nothing chosen the item falls back to the Narration formula, so the first and last rows
    // expect the same attribute.
    void richTextToolTakesAFormulaOrAColumn_data()
    {
        QTest::addColumn<QString>("chosen"); // in the field list
        QTest::addColumn<QString>("saved");  // the attributes the saved item has
        QTest::newRow("the narration's formula") << "Narration"
                                                 << "formula=\"Narration\"";
        QTest::newRow("a column") << "TESTMST_Name"
                                  << "column=\"TESTMST_Name\"";
        QTest::newRow("nothing chosen") << ""
                                        << "formula=\"Narration\"";
    }

    // The rich-text tool places a growing rich text of what the field list has chosen; the saved
    // layout has it and prints.
    void richTextToolTakesAFormulaOrAColumn()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        frmDesigner w;
        w.resize(1200, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(open(w, layoutCopy(QStringLiteral("FORMATXRAY.rpt"))));
        ReportDesigner *d = w.designer();
        // Cleared first, so that the row with nothing chosen is not decided by an entry that
        // happens to be current.
        d->fields()->setCurrentItem(nullptr);
        if (!chosen.isEmpty()) {
            const auto found = d->fields()->findItems(chosen, Qt::MatchExactly | Qt::MatchRecursive);
            // One match is enough here; if the name occurs more than once, the first is taken.
            QVERIFY(!found.isEmpty());
            d->fields()->setCurrentItem(found.first());
        }
        const ReportBandId footer{ReportBand::Kind::ReportFooter};
        const qsizetype items = d->editor()->layout().reportFooter.items.size();
        d->action(QStringLiteral("actRichText"))->trigger();
        QCOMPARE(d->view()->tool(), QStringLiteral("richText"));
        QTest::mouseClick(d->view()->viewport(), Qt::LeftButton, {},
                          d->view()->mapFromScene(d->view()->bandOrigin(footer) + QPointF(20, 60)));
        const QList<ReportItem> &after = d->editor()->layout().reportFooter.items;
        QCOMPARE(after.size(), items + 1);
        QCOMPARE(after.last().kind, ReportItem::Kind::RichText);
        QVERIFY(after.last().grow);
        QVERIFY(d->properties()->rowOf(QStringLiteral("richText"), QStringLiteral("grow")) >= 0);
        QVERIFY(w.cmdSave_Click());
        const QByteArray file = bytesOf(w.reportFile());
        // The new item was added last to the report footer, so the last richText element in the
        // file is taken to be it. The text up to its closing mark is cut out, so the attributes of
        // other items cannot satisfy the check.
        const qsizetype at = file.lastIndexOf("<richText");
        QVERIFY(at >= 0);
        const QByteArray element = file.mid(at, file.indexOf("/>", at) - at);
        QVERIFY2(element.contains(saved.toUtf8()) && element.contains("grow=\"true\""), element.constData());
        // A separate Report reads the file from disk, so what is proved is the saved layout and
        // not the designer's copy in memory.
        Report report;
        QVERIFY(report.open(w.reportFile()).ok());
        QVERIFY(report.render().ok());
    }

    // A report started from nothing is saved through Save As and then previews.
    void newReportSavedAndPreviewed()
    {
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        frmDesigner w;
        w.cmdNew->click();
        ReportLayoutEditor *editor = w.designer()->editor();
        const qreal mm = 72.0 / 25.4;
        // The items go in through the editor instead of the mouse; placing by hand is covered by
        // designWithMouseAndKeyboard.
        editor->addItem(
            {ReportBand::Kind::PageHeader},
            ReportDesignView::makeItem(editor->layout(), QStringLiteral("text"), {0, 0}, {1, {}}));
        editor->addItem({ReportBand::Kind::Detail},
                        ReportDesignView::makeItem(editor->layout(), QStringLiteral("field"), {0, 0},
                                                   {1, QStringLiteral("DOCTOR_Name")}));
        // Starts 80 mm to the right, so that the two fields do not begin at the same spot.
        editor->addItem({ReportBand::Kind::Detail},
                        ReportDesignView::makeItem(editor->layout(), QStringLiteral("field"), {80 * mm, 0},
                                                   {1, QStringLiteral("DOCTOR_Commission")}));
        const QString path = QDir(m_reports).filePath(QStringLiteral("rptDoctors.rpt"));
        // Removed first, so that its existence afterwards proves this save wrote it.
        QFile::remove(path);
        WindowDriver windows;
        windows.expect(QStringLiteral("CommonDialog1"), [&](QWidget *d) {
            auto *dialog = qobject_cast<QFileDialog *>(d);
            // A dialog for opening is turned down: then no file is written and the checks below
            // fail, so a new report really has to go through a save dialog.
            if (!dialog || dialog->acceptMode() != QFileDialog::AcceptSave)
                return int(QDialog::Rejected);
            return pick(path)(d);
        });
        w.cmdSave->click();
        QCOMPARE(windows.pending(), 0);
        QVERIFY(QFile::exists(path));
        QCOMPARE(w.reportFile(), path);
        QVERIFY(!editor->isModified());
        // The same tab click that is refused in tabClickBeforeAFile works now, because saving gave
        // the report a file.
        w.SSTab1->setCurrentIndex(1);
        QCOMPARE(w.CRViewer1->pageCount(), 1);
        // The two detail fields must have reached the preview's own report, not just the editor.
        QCOMPARE(w.previewReport().layout().detail.items.size(), 2);
    }
};

ORVANE_TEST(DesignerWindowTest)

#include "tst_designer_window.moc"
