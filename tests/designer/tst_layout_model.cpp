// The designer's layout model: shipped layouts written back unchanged in print, edits as the file shows them.
#include "platform/report/Report.h"
#include "platform/report/ReportLayoutEditor.h"
#include "platform/report/ReportLayoutReader.h"
#include "platform/report/ReportLayoutWriter.h"
#include "platform/report/ReportSampleData.h"

#include "support/TestRunner.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

namespace {

// ORVANE_SOURCE_DIR has to be a string literal, since it is joined to the rest of the path at
// compile time. The layouts are therefore read from the source tree, and the tests write their
// results to temporary folders instead.
QString shippedFolder()
{
    return QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports");
}

// Every page of the report with the same sample rows and print time, as images.
QList<QImage> pagesOf(const QString &path, const ReportLayout &sampleFrom)
{
    Report report;
    if (ReportError e = report.open(path); !e.ok()) {
        qWarning("%s", qPrintable(e.message()));
        return {};
    }
    const auto tables = ReportSampleData::tables(sampleFrom);
    // Data sources are numbered from 1 and the sample tables from 0. The results of the setters
    // are dropped here and below; only a failing open or render ends the helper early.
    for (int t = 0; t < 3; ++t)
        (void)report.setDataSource(tables[std::size_t(t)], t + 1);
    // Each formula gets its own name as its value, which is the same in both printings being
    // compared.
    for (const QString &f : report.layout().formulaNames)
        (void)report.setFormula(f, f);
    for (int p = 0; p < report.layout().parameterNames.size(); ++p)
        (void)report.setParameter(p + 1, report.layout().parameterNames[p]);
    // A fixed time, because a layout that prints the date or time would otherwise differ between
    // two runs.
    report.setPrintTime(QDateTime(QDate(2024, 3, 5), QTime(9, 15)));
    if (!report.render().ok())
        return {};
    QList<QImage> pages;
    for (int p = 0; p < report.pageCount(); ++p)
        pages << report.pageImage(p, 100);
    return pages;
}

// A file that cannot be opened gives an empty array, the same as an empty file. query() then
// answers "not XML", and a comparison with real text fails.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small layout in mm: a page header, a group on the doctor with header and footer, a detail of two items.
const char *baseLayout = R"(<?xml version="1.0"?>
<report name="Doctors" unit="mm">
  <page paper="9" top="10" bottom="10" left="10" right="10"/>
  <tables><table number="1" name="Doctor"/></tables>
  <pageHeader height="12"><text x="0" y="0" w="100" h="8" size="14" bold="true">Doctors</text></pageHeader>
  <group column="DOCTOR_City">
    <header height="7"><field x="0" y="0" w="80" h="6" column="DOCTOR_City"/></header>
    <footer height="6"><total x="0" y="0" w="40" h="5" function="count"/></footer>
  </group>
  <detail height="6">
    <field x="0" y="0" w="60" h="6" column="DOCTOR_Name"/>
    <field x="70" y="0" w="30" h="6" column="DOCTOR_Commission" format="0.00" align="right"/>
  </detail>
  <pageFooter height="8"><special x="0" y="0" w="60" h="6" kind="pageNofM"/></pageFooter>
</report>
)";

} // namespace

// Drives the reader, editor and writer against real files. A layout is read into a ReportLayout,
// handed to the editor with reset(), perhaps edited, and saved; the result is then judged from the
// saved file, either by printing it through pagesOf() or by asking query() about its XML. The
// editor is seldom asked directly, so a change that reaches the model but not the file still
// fails. The tests share m_dir, where writeBase() puts a fresh base layout for those that edit
// one.
class LayoutModelTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the same path on each call, cutting off what was there, so no test sees another's
    // base. The file is closed when f goes out of scope, before the caller reads it. On failure
    // the path is empty and the caller's read reports the error.
    QString writeBase()
    {
        const QString path = m_dir.filePath(QStringLiteral("base.rpt"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write(baseLayout);
        return path;
    }

    // What the saved file says: "count:<band>", "attr:<band>:<index, -1 the last>:<attribute>",
    // "groups", "group:<index>:<attribute>", "height:<band>"; <band> is a tag, group bands "header0".
    static QString query(const QString &path, const QString &q)
    {
        QDomDocument doc;
        // Also the answer for a missing file, since readAll() then gives no bytes and an empty
        // document does not parse.
        if (!doc.setContent(readAll(path)))
            return QStringLiteral("not XML");
        const QDomElement root = doc.documentElement();
        const QStringList parts = q.split(u':');
        // "header" and "footer" are both six letters, so mid(6) is the group's index and left(6)
        // its tag: "header1" is the header of the second group. "pageHeader" does not start with a
        // small "header" and is looked up directly under the root. A band or group that does not
        // exist gives a null element, which the code below copes with.
        auto band = [&root](const QString &tag) -> QDomElement {
            if (tag.startsWith(u"header") || tag.startsWith(u"footer")) {
                const int g = tag.mid(6).toInt();
                const QDomNodeList groups = root.elementsByTagName(QStringLiteral("group"));
                return groups.item(g).toElement().firstChildElement(tag.left(6));
            }
            return root.firstChildElement(tag);
        };
        // Group queries are answered before the band lookup, because their second part is an index
        // or absent, not a band tag.
        if (parts[0] == u"groups")
            return QString::number(root.elementsByTagName(QStringLiteral("group")).size());
        if (parts[0] == u"group")
            return root.elementsByTagName(QStringLiteral("group"))
                .item(parts[1].toInt())
                .toElement()
                .attribute(parts[2]);
        // The items are the direct child elements in file order. A null band leaves the list
        // empty, and a "when" inside an item is not counted as one.
        const QDomElement b = band(parts.value(1));
        QList<QDomElement> items;
        for (QDomElement c = b.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            items << c;
        // A band that is absent is told apart from one that is there but empty, which gives "0".
        if (parts[0] == u"count")
            return b.isNull() ? QStringLiteral("no band") : QString::number(items.size());
        if (parts[0] == u"height")
            return b.attribute(QStringLiteral("height"));
        // "declared:<list>:<index>:<attribute>" reads an entry of a list under the root, such as
        // formulas or tables; "text" in the last place gives the element's content instead of an
        // attribute. An absent list and an index past its end both give "none", so a test need not
        // know whether an emptied list is still written.
        if (parts[0] == u"declared") {
            QDomElement e = root.firstChildElement(parts[1]).firstChildElement();
            for (int k = parts[2].toInt(); k > 0 && !e.isNull(); --k)
                e = e.nextSiblingElement();
            if (e.isNull())
                return QStringLiteral("none");
            return parts[3] == u"text" ? e.text() : e.attribute(parts[3]);
        }
        // "style:<band>:<item>:<when>:<attribute>" reads the given "when" child of an item, both
        // counted from 0. An item out of range is a null element and so ends as "no style" too.
        if (parts[0] == u"style") {
            const QDomElement item = items.value(parts[2].toInt());
            QDomElement when = item.firstChildElement(QStringLiteral("when"));
            for (int k = parts[3].toInt(); k > 0 && !when.isNull(); --k)
                when = when.nextSiblingElement(QStringLiteral("when"));
            return when.isNull() ? QStringLiteral("no style") : when.attribute(parts[4]);
        }
        // "tag:<band>:<index>" gives the element's name and "attr" one of its attributes. Negative
        // indexes count from the end: with three items, -1 becomes 2. In an empty band -1 stays -1
        // and gives "no item". An attribute that is not written comes back as an empty string,
        // which the "property refused" row relies on.
        if (parts[0] == u"tag" || parts[0] == u"attr") {
            int i = parts[2].toInt();
            if (i < 0)
                i += int(items.size());
            if (i < 0 || i >= items.size())
                return QStringLiteral("no item");
            return parts[0] == u"tag" ? items[i].tagName() : items[i].attribute(parts[3]);
        }
        return QStringLiteral("bad query");
    }

private slots:
    // When this fails, Qt Test runs none of the other tests, so they can use m_dir without
    // checking it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // One row for each layout file, named after it, so a failure tells which layout broke and a
    // single one can be run by name.
    void shippedLayoutsSurviveTheRoundTrip_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(shippedFolder()).entryList({QStringLiteral("*.rpt")}, QDir::Files);
        // Listing a folder that does not exist gives an empty list, not an error, so without this
        // a wrong path would leave no layouts to check.
        QVERIFY(files.size() >= 10);
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << f;
    }

    // Opened into the model and saved elsewhere, a layout prints page for page as the shipped one, and
    // the saved file, read and written again, comes out byte for byte the same.
    void shippedLayoutsSurviveTheRoundTrip()
    {
        QFETCH(QString, file);
        const QString original = QDir(shippedFolder()).filePath(file);
        ReportLayout layout;
        ReportError e = ReportLayoutReader::readFile(original, &layout);
        QVERIFY2(e.ok(), qPrintable(e.message()));

        ReportLayoutEditor editor;
        editor.reset(layout, original);
        // A different folder from the original's, so names relative to the layout file have to be
        // worked out anew on saving.
        QTemporaryDir out;
        // Pictures named by file stay where they are; the saved file names them from its own folder.
        const QString saved = out.filePath(file);
        e = editor.save(saved);
        QVERIFY2(e.ok(), qPrintable(e.message()));
        QVERIFY(!editor.isModified());

        // Both printings take their sample rows from the layout as first read, so a difference can
        // only come from the files.
        const QList<QImage> before = pagesOf(original, layout);
        const QList<QImage> after = pagesOf(saved, layout);
        // pagesOf() gives an empty list on failure, and two empty lists would pass the comparisons
        // that follow.
        QVERIFY(!before.isEmpty());
        QCOMPARE(after.size(), before.size());
        for (int p = 0; p < before.size(); ++p)
            QVERIFY2(after[p] == before[p], qPrintable(QStringLiteral("page %1 differs").arg(p + 1)));

        // Identical pages do not prove that the text is stable. The saved file is read again and
        // written with its own folder as the base for file names, which must give exactly the text
        // already on disk.
        ReportLayout reread;
        e = ReportLayoutReader::readFile(saved, &reread);
        QVERIFY2(e.ok(), qPrintable(e.message()));
        QCOMPARE(QString::fromUtf8(ReportLayoutWriter::toXml(reread, out.path())),
                 QString::fromUtf8(readAll(saved)));
        // A changed unit or paper code need not show on the pages, and the comparison above only
        // sets the saved file against itself, so these two are checked against the original.
        QCOMPARE(reread.unit, layout.unit);
        QCOMPARE(reread.paperCode, layout.paperCode);
    }

    // Each row names an operation, which picks a branch in the test below, a query() to put to the
    // saved file, and the answer expected. Several rows may share an operation to look at
    // different effects of it. The numbers follow from baseLayout, whose detail holds DOCTOR_Name
    // at index 0 and DOCTOR_Commission at index 1.
    void editsAsTheSavedFileShowsThem_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");

        QTest::newRow("add a text") << "add"
                                    << "tag:detail:-1"
                                    << "text";
        QTest::newRow("added text placed") << "add"
                                           << "attr:detail:-1:x"
                                           << "100";
        QTest::newRow("add counts") << "add"
                                    << "count:detail"
                                    << "3";
        // The field starts at x 70 and is moved by 5.5, giving 75.5; its y goes from 0 to 1.
        QTest::newRow("move") << "move"
                              << "attr:detail:1:x"
                              << "75.5";
        QTest::newRow("move keeps y") << "move"
                                      << "attr:detail:1:y"
                                      << "1";
        QTest::newRow("move to another band") << "moveToHeader"
                                              << "count:pageHeader"
                                              << "2";
        QTest::newRow("moved out of the detail") << "moveToHeader"
                                                 << "count:detail"
                                                 << "1";
        QTest::newRow("resize") << "resize"
                                << "attr:detail:0:w"
                                << "45";
        QTest::newRow("delete") << "delete"
                                << "count:detail"
                                << "1";
        // With the first field gone the second moves up to index 0, so its column shows that the
        // right one was deleted.
        QTest::newRow("delete the right one") << "delete"
                                              << "attr:detail:0:column"
                                              << "DOCTOR_Commission";
        QTest::newRow("undo an add") << "addUndo"
                                     << "count:detail"
                                     << "2";
        QTest::newRow("redo an add") << "addUndoRedo"
                                     << "count:detail"
                                     << "3";
        QTest::newRow("undo a delete") << "deleteUndo"
                                       << "attr:detail:0:column"
                                       << "DOCTOR_Name";
        QTest::newRow("band height") << "height"
                                     << "height:detail"
                                     << "9.5";
        QTest::newRow("band height undone") << "heightUndo"
                                            << "height:detail"
                                            << "6";
        // The items line up with the first in the list, not with the rightmost. DOCTOR_Name ends
        // at 0 + 60 = 60, so DOCTOR_Commission, 30 wide, goes to x 60 - 30 = 30.
        QTest::newRow("align right") << "alignRight"
                                     << "attr:detail:1:x"
                                     << "30";
        QTest::newRow("group added") << "groupAdd"
                                     << "groups"
                                     << "2";
        QTest::newRow("group added innermost") << "groupAdd"
                                               << "group:1:column"
                                               << "DOCTOR_Name";
        QTest::newRow("group added with a header") << "groupAdd"
                                                   << "height:header1"
                                                   << "7";
        QTest::newRow("group removed") << "groupRemove"
                                       << "groups"
                                       << "0";
        // Looks inside the footer, because undo has to bring back the group's bands with their
        // items and not just the group.
        QTest::newRow("group removal undone") << "groupRemoveUndo"
                                              << "count:footer0"
                                              << "1";
        QTest::newRow("property of an item") << "propertyBold"
                                             << "attr:detail:0:bold"
                                             << "true";
        // The field has no align in the base, so an empty answer means the refused value was not
        // written.
        QTest::newRow("property refused") << "propertyBad"
                                          << "attr:detail:0:align"
                                          << "";
        // The file is asked only whether the detail kept its two fields; the new width itself is
        // checked on the model in the test's branch.
        QTest::newRow("paper of its own") << "propertyWidth"
                                          << "count:detail"
                                          << "2";
        QTest::newRow("a look per row added") << "styleAdd"
                                              << "style:detail:1:0:color"
                                              << "#b00000";
        QTest::newRow("a look per row removed") << "styleAddRemove"
                                                << "style:detail:1:0:column"
                                                << "no style";
        QTest::newRow("a formula declared") << "formulaAdd"
                                            << "declared:formulas:0:name"
                                            << "Heading";
        QTest::newRow("its default text") << "formulaAdd"
                                          << "declared:formulas:0:text"
                                          << "Doctor List";
        QTest::newRow("a table named") << "tableAdd"
                                       << "declared:tables:1:name"
                                       << "Company";
        QTest::newRow("a parameter taken away") << "parameterGone"
                                                << "declared:parameters:0:name"
                                                << "none";
    }

    // Each row begins with a freshly written base and a new editor, so no edit or undo step
    // carries over from another row. An operation that ends in "Undo" or "Redo" runs the same edit
    // and then steps through the undo stack before saving.
    void editsAsTheSavedFileShowsThem()
    {
        QFETCH(QString, operation);
        QFETCH(QString, check);
        QFETCH(QString, expected);

        const QString base = writeBase();
        ReportLayout layout;
        ReportError e = ReportLayoutReader::readFile(base, &layout);
        QVERIFY2(e.ok(), qPrintable(e.message()));
        ReportLayoutEditor editor;
        editor.reset(layout, base);
        // The editor's lengths are the file's millimetres times this factor, and saving divides it
        // out again: 100 * mm comes back as x="100".
        const qreal mm = ReportLayoutWriter::pointsPerUnit(QStringLiteral("mm"));
        // Items are addressed by their band and their position in it, counted from 0.
        const ReportBandId detail{ReportBand::Kind::Detail};
        const ReportItemId first{detail, 0};
        const ReportItemId second{detail, 1};

        auto addText = [&] {
            ReportItem it;
            it.text = QStringLiteral("Reg. No. 123");
            it.font = layout.font;
            it.rect = QRectF(100 * mm, 0, 40 * mm, 5 * mm);
            editor.addItem(detail, it);
        };
        // Undo comes before redo, so "addUndoRedo" passes both tests in that order and ends with
        // the text back in place: 2 items, 3, 2, then 3.
        if (operation.startsWith(u"add")) {
            addText();
            if (operation.contains(u"Undo"))
                editor.undoStack()->undo();
            if (operation.contains(u"Redo"))
                editor.undoStack()->redo();
        } else if (operation == u"move") {
            // The point is an offset added to the item's position, not the new position.
            editor.moveItems({second}, QPointF(5.5 * mm, 1 * mm));
        } else if (operation == u"moveToHeader") {
            editor.moveItemTo(second, {ReportBand::Kind::PageHeader}, QPointF(120 * mm, 2 * mm));
        } else if (operation == u"resize") {
            editor.setItemRect(first, QRectF(0, 0, 45 * mm, 6 * mm));
        } else if (operation.startsWith(u"delete")) {
            editor.deleteItems({first});
            if (operation.contains(u"Undo"))
                editor.undoStack()->undo();
        } else if (operation.startsWith(u"height")) {
            editor.setBandHeight(detail, 9.5 * mm);
            if (operation.contains(u"Undo"))
                editor.undoStack()->undo();
        } else if (operation == u"alignRight") {
            editor.alignItems({first, second}, Qt::AlignRight);
        } else if (operation == u"groupAdd") {
            // The new group goes inside the existing one at index 0, so its index is 1.
            QCOMPARE(editor.addGroup(QStringLiteral("DOCTOR_Name")), 1);
        } else if (operation.startsWith(u"groupRemove")) {
            editor.removeGroup(0);
            if (operation.contains(u"Undo"))
                editor.undoStack()->undo();
        } else if (operation == u"propertyBold") {
            // Properties are set as text under a section and a name; the section for this item is
            // its tag, "field". The last number of the target is the item's index in the band.
            ReportPropertyTarget t{ReportPropertyTarget::Kind::Item, detail, -1, 0};
            e = editor.setProperty(t, QStringLiteral("field"), QStringLiteral("bold"),
                                   QStringLiteral("true"));
            QVERIFY2(e.ok(), qPrintable(e.message()));
        } else if (operation == u"propertyBad") {
            ReportPropertyTarget t{ReportPropertyTarget::Kind::Item, detail, -1, 0};
            // A value that align does not know is refused with an error and leaves the layout
            // unmodified. The save below still runs, to show that the file is unaffected as well.
            e = editor.setProperty(t, QStringLiteral("field"), QStringLiteral("align"),
                                   QStringLiteral("sideways"));
            QCOMPARE(e.kind(), ReportError::Kind::InvalidLayout);
            QVERIFY(!editor.isModified());
        } else if (operation == u"formulaAdd") {
            // A default target stands for the report itself, whose sections are "page" and the
            // numbered declarations such as "formula 1". The base declares no formulas, so giving
            // number 1 a name is what creates it; the text then becomes its default.
            ReportPropertyTarget t;
            e = editor.setProperty(t, QStringLiteral("formula 1"), QStringLiteral("name"),
                                   QStringLiteral("Heading"));
            QVERIFY2(e.ok(), qPrintable(e.message()));
            e = editor.setProperty(t, QStringLiteral("formula 1"), QStringLiteral("text"),
                                   QStringLiteral("Doctor List"));
            QVERIFY2(e.ok(), qPrintable(e.message()));
            QCOMPARE(editor.layout().formulaDefaults, QStringList{QStringLiteral("Doctor List")});
        } else if (operation == u"tableAdd") {
            ReportPropertyTarget t;
            // The base has one table, so "table 2" is one past the end and setting its name
            // appends it, with 2 as its number.
            e = editor.setProperty(t, QStringLiteral("table 2"), QStringLiteral("name"),
                                   QStringLiteral("Company"));
            QVERIFY2(e.ok(), qPrintable(e.message()));
            QCOMPARE(editor.layout().tables.size(), 2);
            QCOMPARE(editor.layout().tables[1].number, 2);
        } else if (operation == u"parameterGone") {
            ReportPropertyTarget t;
            // The base has no parameters, so one is added first to have something to take away.
            // Setting its name to an empty string then removes the entry altogether instead of
            // leaving a nameless one.
            e = editor.setProperty(t, QStringLiteral("parameter 1"), QStringLiteral("name"),
                                   QStringLiteral("Period"));
            QVERIFY2(e.ok(), qPrintable(e.message()));
            QCOMPARE(editor.layout().parameterNames, QStringList{QStringLiteral("Period")});
            e = editor.setProperty(t, QStringLiteral("parameter 1"), QStringLiteral("name"), QString());
            QVERIFY2(e.ok(), qPrintable(e.message()));
            QVERIFY(editor.layout().parameterNames.isEmpty());
        } else if (operation.startsWith(u"styleAdd")) {
            ReportPropertyTarget t{ReportPropertyTarget::Kind::Item, detail, -1, 1};
            const QString when1 = QStringLiteral("when 1");
            // Before the item has any style, its properties already offer an empty "when 1";
            // filling in that section is how a style is added.
            QVERIFY(
                editor.properties(t).contains(ReportProperty{when1, QStringLiteral("column"), QString()}));
            e = editor.setProperty(t, when1, QStringLiteral("column"), QStringLiteral("DOCTOR_Flag"));
            QVERIFY2(e.ok(), qPrintable(e.message()));
            e = editor.setProperty(t, when1, QStringLiteral("color"), QStringLiteral("#b00000"));
            QVERIFY2(e.ok(), qPrintable(e.message()));
            // The column and the colour went into the same style; the second call did not start
            // another.
            QCOMPARE(editor.item(second)->styles.size(), 1);
            if (operation.contains(u"Remove")) {
                // The column decides whether the style exists: emptying it drops the whole style,
                // its colour included.
                e = editor.setProperty(t, when1, QStringLiteral("column"), QString());
                QVERIFY2(e.ok(), qPrintable(e.message()));
                QVERIFY(editor.item(second)->styles.isEmpty());
            }
        } else if (operation == u"propertyWidth") {
            ReportPropertyTarget t;
            // The width is given in the layout's unit, here 100 mm. A size of its own replaces the
            // named paper, so the paper code goes from 9 to 0.
            e = editor.setProperty(t, QStringLiteral("page"), QStringLiteral("width"), QStringLiteral("100"));
            QVERIFY2(e.ok(), qPrintable(e.message()));
            QCOMPARE(editor.layout().paperCode, 0);
            // The width is read back from the page size in millimetres and may be off by less than
            // half of one.
            QVERIFY(qAbs(editor.layout().pageSize.size(QPageSize::Millimeter).width() - 100) < 0.5);
        } else {
            // Catches an operation name in the data table that has no branch here; otherwise the
            // row would test an unedited layout.
            QFAIL("unknown operation");
        }

        // Named after the row, so the results of different rows do not overwrite one another or
        // the base in the shared folder.
        const QString saved = m_dir.filePath(QStringLiteral("edited-%1.rpt").arg(QTest::currentDataTag()));
        e = editor.save(saved);
        QVERIFY2(e.ok(), qPrintable(e.message()));
        QCOMPARE(query(saved, check), expected);
        // Whatever was done, the engine reads the result.
        ReportLayout back;
        e = ReportLayoutReader::readFile(saved, &back);
        QVERIFY2(e.ok(), qPrintable(e.message()));
    }

    // A picture named by file is written relative to wherever the layout is saved, and still prints.
    void pictureFileFollowsTheSavedFile()
    {
        QTemporaryDir from;
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::darkCyan);
        QVERIFY(QDir().mkpath(from.filePath(QStringLiteral("art"))));
        QVERIFY(logo.save(from.filePath(QStringLiteral("art/logo.png"))));
        const QString original = from.filePath(QStringLiteral("withLogo.rpt"));
        {
            // The inner block closes the file at its end, so the text is on disk before the reader
            // opens it.
            QFile f(original);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(
                "<report unit=\"mm\"><pageHeader height=\"30\">"
                "<picture x=\"5\" y=\"2\" w=\"40\" h=\"20\" file=\"art/logo.png\"/></pageHeader></report>");
        }
        ReportLayout layout;
        ReportError e = ReportLayoutReader::readFile(original, &layout);
        QVERIFY2(e.ok(), qPrintable(e.message()));
        ReportLayoutEditor editor;
        editor.reset(layout, original);
        QTemporaryDir to;
        // Another temporary folder and one level deeper, so "art/logo.png" copied as it stands
        // would not lead to the picture.
        const QString saved = to.filePath(QStringLiteral("sub/withLogo.rpt"));
        QVERIFY(QDir().mkpath(to.filePath(QStringLiteral("sub"))));
        e = editor.save(saved);
        QVERIFY2(e.ok(), qPrintable(e.message()));
        QDomDocument doc;
        QVERIFY(doc.setContent(readAll(saved)));
        const QString file = doc.documentElement()
                                 .firstChildElement(QStringLiteral("pageHeader"))
                                 .firstChildElement(QStringLiteral("picture"))
                                 .attribute(QStringLiteral("file"));
        // The name has to stay relative and still end in the picture's own path, for example
        // "../../<from>/art/logo.png".
        QVERIFY2(file.endsWith(QStringLiteral("art/logo.png")) && !QDir::isAbsolutePath(file),
                 qPrintable(file));
        // Resolved from the saved file's folder, the name must reach the very same file. Canonical
        // paths remove ".." and symbolic links, which could make equal files look different.
        QCOMPARE(QFileInfo(QDir(to.filePath(QStringLiteral("sub"))).filePath(file)).canonicalFilePath(),
                 QFileInfo(from.filePath(QStringLiteral("art/logo.png"))).canonicalFilePath());
        const QList<QImage> before = pagesOf(original, layout);
        const QList<QImage> after = pagesOf(saved, layout);
        // Also rules out a failed printing, since two empty lists would be equal in the next
        // check.
        QCOMPARE(after.size(), 1);
        QVERIFY(after == before);
    }

    // A save that cannot be made leaves what was there and no half-written file beside it; the
    // layout stays unsaved.
    void failedSaveLeavesTheFile()
    {
        const QString base = writeBase();
        ReportLayout layout;
        QVERIFY(ReportLayoutReader::readFile(base, &layout).ok());
        ReportLayoutEditor editor;
        editor.reset(layout, base);
        // Any edit will do; it makes the layout modified, so that the check after the failed save
        // means something.
        editor.setBandHeight({ReportBand::Kind::Detail}, 30);
        // A folder stands where the file would go: the rename at the end cannot replace it.
        QTemporaryDir place;
        const QString target = place.filePath(QStringLiteral("taken.rpt"));
        // The folder inside keeps the target from being empty, so it cannot simply be replaced by
        // a file.
        QVERIFY(QDir().mkpath(QDir(target).filePath(QStringLiteral("inside"))));
        const ReportError e = editor.save(target);
        QCOMPARE(e.kind(), ReportError::Kind::OutputFailed);
        QVERIFY(e.message().contains(target));
        QVERIFY(editor.isModified());
        // A failed save does not take over the new name; the editor still belongs to the base
        // file.
        QCOMPARE(editor.fileName(), base);
        QVERIFY(QFileInfo(target).isDir());
        // Hidden files are listed too, so a leftover temporary file with a dot name would be
        // found. The target is a folder and does not appear in this list.
        QCOMPARE(QDir(place.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Sample rows carry every column the layout names, numbers where it adds them up.
    void sampleRowsFromColumnNames()
    {
        ReportLayout layout;
        // Read from text, with a folder and a name passed along in place of a file's own.
        QVERIFY(ReportLayoutReader::readText(baseLayout, m_dir.path(), QStringLiteral("base"), &layout).ok());
        const auto tables = ReportSampleData::tables(layout);
        const ReportTable &t = tables[0];
        QCOMPARE(t.rowCount(), ReportSampleData::detailRows);
        QVERIFY(t.columnIndex(QStringLiteral("DOCTOR_City")) >= 0);
        QVERIFY(t.columnIndex(QStringLiteral("DOCTOR_Name")) >= 0);
        const int commission = t.columnIndex(QStringLiteral("DOCTOR_Commission"));
        QVERIFY(commission >= 0);
        // The layout prints this column with the number format 0.00, and its sample value has to
        // be a Double, not text.
        QCOMPARE(t.value(1, commission).typeId(), QMetaType::Double);
        // One group over all sample rows.
        const int city = t.columnIndex(QStringLiteral("DOCTOR_City"));
        // The first and fifth rows share a city, so the group does not break between them. This
        // needs at least five sample rows.
        QCOMPARE(t.value(0, city), t.value(4, city));
    }
};

ORVANE_TEST(LayoutModelTest)

#include "tst_layout_model.moc"
