// The patient tree: which patients come in, in which order, with which picture, and its quick search.
#include "QuickFixture.h"

#include "registration/ui/PatientTree.h"
#include "registration/ui/TreePrefixSearch.h"
#include "support/TestRunner.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// Lists the texts of the nodes under the root in tree order, so that one comparison checks both
// who is listed and the order. A tree without a root gives an empty list.
QStringList childTexts(const PatientTree &tree)
{
    QStringList texts;
    for (int i = 0; tree.root() && i < tree.root()->childCount(); ++i)
        texts << tree.root()->child(i)->text(0);
    return texts;
}

} // namespace

// The tests cover the picture rule on its own, then filling the tree from documents, then choosing
// a node by search, mouse or keyboard. Each test that reads the database registers its own
// patients.
class PatientTreeTest : public QObject
{
    Q_OBJECT
private slots:
    // The pictures are 1 for a man, 3 for a woman and 4 for a child or when gender or age cannot
    // be read. Only the part of the age before the first semicolon counts, and up to ten a patient
    // is a child.
    void iconRule_data()
    {
        QTest::addColumn<QVariant>("gender");
        QTest::addColumn<QVariant>("age");
        QTest::addColumn<int>("icon");
        QTest::newRow("adult man") << QVariant(QStringLiteral("Male")) << QVariant(QStringLiteral("30;M"))
                                   << 1;
        QTest::newRow("adult woman") << QVariant(QStringLiteral("Female")) << QVariant(QStringLiteral("45"))
                                     << 3;
        // A missing age is taken as 18 and so gives an adult picture. This differs from an age
        // that is present but not a number, which gives picture 4 further down.
        QTest::newRow("woman, blank age is 18")
            << QVariant(QStringLiteral("Female")) << QVariant(QStringLiteral("  ")) << 3;
        QTest::newRow("man, null age is 18") << QVariant(QStringLiteral("Male")) << QVariant() << 1;
        QTest::newRow("ten is a child")
            << QVariant(QStringLiteral("Male")) << QVariant(QStringLiteral("10")) << 4;
        QTest::newRow("ten with parts")
            << QVariant(QStringLiteral("Female")) << QVariant(QStringLiteral("10;5;2")) << 4;
        QTest::newRow("eleven is an adult")
            << QVariant(QStringLiteral("Female")) << QVariant(QStringLiteral("11;0;0")) << 3;
        // The gender is compared with its exact letter case, so "male" is not recognised and an
        // age of 40 does not help.
        QTest::newRow("lower-case gender")
            << QVariant(QStringLiteral("male")) << QVariant(QStringLiteral("40")) << 4;
        QTest::newRow("null gender") << QVariant() << QVariant(QStringLiteral("40")) << 4;
        QTest::newRow("empty gender") << QVariant(QString()) << QVariant(QStringLiteral("40")) << 4;
        QTest::newRow("age without a number")
            << QVariant(QStringLiteral("Male")) << QVariant(QStringLiteral("adult")) << 4;
        // 5;11 is read as 5. Taking the last part or the largest one would give 11, an adult.
        QTest::newRow("months after the years")
            << QVariant(QStringLiteral("Male")) << QVariant(QStringLiteral("5;11")) << 4;
    }
    void iconRule()
    {
        QFETCH(QVariant, gender);
        QFETCH(QVariant, age);
        QFETCH(int, icon);
        QCOMPARE(int(PatientTreeStore::iconFor(age, gender)), icon);
    }

    // Who is listed, in both orders, with the root, tags, pictures and the tick box's caption.
    void fillOrders_data()
    {
        QTest::addColumn<bool>("byLabNo");
        QTest::addColumn<int>("documents");
        QTest::addColumn<QString>("rootText");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("icons");
        // Patients (id: name, lab numbers): 1 Zara (labs 30, 7), 2 asha (lab 100), 3 Mohan (X-ray only),
        // 4 Bina (child, lab 5). A profile header of 5 Header and a document of 6 Late outside the period.
        QTest::newRow("names, any document")
            << false << int(PatientTreeDocuments::Any) << QStringLiteral("LIST OF PATIENTS")
            << QStringLiteral(" Sort by Lab No")
            << QStringList{QStringLiteral("asha"), QStringLiteral("Bina"), QStringLiteral("Mohan"),
                           QStringLiteral("Zara"), QStringLiteral("Zara")}
            << QList<int>{3, 4, 1, 1, 1};
        // Nodes follow the patients in the order they were registered, with each patient's numbers
        // ascending by value: Zara's 7 and 30, then 100, 200 and Bina's 5. Sorting as text would
        // put 30 before 7.
        QTest::newRow("lab numbers, any document")
            << true << int(PatientTreeDocuments::Any) << QStringLiteral("LIST OF LAB NO")
            << QStringLiteral(" Sort by Patient Name")
            << QStringList{QStringLiteral("7"), QStringLiteral("30"), QStringLiteral("100"),
                           QStringLiteral("200"), QStringLiteral("5")}
            << QList<int>{1, 1, 3, 1, 4};
        // Mohan drops out because his only document is an X-ray.
        QTest::newRow("names, pathology")
            << false << int(PatientTreeDocuments::Pathology) << QStringLiteral("LIST OF PATIENTS")
            << QStringLiteral(" Sort by Lab No")
            << QStringList{QStringLiteral("asha"), QStringLiteral("Bina"), QStringLiteral("Zara"),
                           QStringLiteral("Zara")}
            << QList<int>{3, 4, 1, 1};
        // The root's caption is written with different capitals here than for all documents, and
        // the comparison is exact.
        QTest::newRow("lab numbers, pathology")
            << true << int(PatientTreeDocuments::Pathology) << QStringLiteral("LIST OF Lab No")
            << QStringLiteral(" Sort by Patient Name")
            << QStringList{QStringLiteral("7"), QStringLiteral("30"), QStringLiteral("100"),
                           QStringLiteral("5")}
            << QList<int>{1, 1, 3, 4};
    }
    void fillOrders()
    {
        QFETCH(bool, byLabNo);
        QFETCH(int, documents);
        QFETCH(QString, rootText);
        QFETCH(QString, caption);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, icons);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const QDate day = f.today();
        const qint32 zara =
            f.addPatient(QStringLiteral("Zara"), QStringLiteral("40;Y"), QStringLiteral("Male"));
        f.addDocument(zara, f.haemoglobin, day, 30);
        f.addDocument(zara, f.glucose, day, 7);
        f.addDocument(zara, f.glucose, day, 7); // the same lab number once
        const qint32 asha =
            f.addPatient(QStringLiteral("asha"), QStringLiteral("25"), QStringLiteral("Female"));
        f.addDocument(asha, f.haemoglobin, day, 100);
        const qint32 mohan = f.addPatient(QStringLiteral("Mohan"), QVariant(), QStringLiteral("Male"));
        f.addDocument(mohan, f.chestXray, day, 200);
        const qint32 bina =
            f.addPatient(QStringLiteral("Bina"), QStringLiteral("6"), QStringLiteral("Female"));
        // Bina also has a document inside the period, so she is listed, but only with lab number
        // 5. A patient qualifies through single documents and not as a whole.
        f.addDocument(bina, f.glucose, day.addDays(-3), 4); // before the period
        f.addDocument(bina, f.glucose, day, 5);
        const qint32 header = f.addPatient(QStringLiteral("Header"));
        // The -1 as profile id marks the row as the header of a profile. It lies within the
        // period, so only that mark keeps the patient out of the tree.
        f.addDocument(header, f.lipid, day, 9, -1);
        const qint32 late = f.addPatient(QStringLiteral("Late"));
        f.addDocument(late, f.glucose, day.addDays(1), 11);
        QVERIFY2(f.ok(), qPrintable(f.message()));

        PatientTree tree;
        QCheckBox sort(QStringLiteral("Sort By LabNo"));
        // The tree rewrites the caption of this box with each fill to name the other order; the
        // text given above must be gone afterwards.
        tree.setSortBox(&sort);
        tree.setDocuments(PatientTreeDocuments(documents));
        // Lab number order is chosen by passing an argument at all: false gives it here and true
        // gives it in searchByLabNumberBeginning. The call without an argument lists names.
        Result<> filled = byLabNo ? tree.FillTestNode(false) : tree.FillTestNode();
        QVERIFY2(filled.ok(), qPrintable(filled.message()));
        QCOMPARE(tree.topLevelItemCount(), 1);
        QCOMPARE(tree.root()->text(0), rootText);
        // Picture 2 belongs to the root, which has patient id 0, so a click on it can be told from
        // a click on a patient.
        QCOMPARE(PatientTree::iconNumber(tree.root()), 2);
        QCOMPARE(PatientTree::patientId(tree.root()), 0);
        QVERIFY(tree.root()->isExpanded());
        QCOMPARE(sort.text(), caption);
        QCOMPARE(childTexts(tree), texts);
        QList<int> shown;
        for (int i = 0; i < tree.root()->childCount(); ++i)
            shown << PatientTree::iconNumber(tree.root()->child(i));
        QCOMPARE(shown, icons);
        // The tag is the patient's id, whatever the text.
        const QTreeWidgetItem *first = tree.root()->child(0);
        // In lab number order the first node reads 7 but carries Zara's id; code that took the
        // text for the id would open another patient.
        QCOMPARE(PatientTree::patientId(first), byLabNo ? zara : asha);
        // Filling changes only the caption, not the tick, even when the lab number order was
        // filled.
        QCOMPARE(sort.isChecked(), false);
    }

    void emptyPeriodLeavesTheRoot()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        // Forty days back is outside the period the tree covers, although the pathology page would
        // still show such a document once the patient is chosen.
        f.addDocument(f.addPatient(QStringLiteral("Ravi")), f.glucose, f.today().addDays(-40));
        PatientTree tree;
        QVERIFY(tree.FillTestNode().ok());
        QCOMPARE(tree.topLevelItemCount(), 1);
        QCOMPARE(tree.root()->childCount(), 0);
        // A refill starts from an empty tree.
        QVERIFY(tree.FillTestNode().ok());
        QCOMPARE(tree.topLevelItemCount(), 1);
    }

    // Typing into the search box, one change at a time: the node selected and what the box holds.
    void quickSearch_data()
    {
        // The tree order is Anita, Nita, Sanjay, Sunita below the root. Each text in the list
        // replaces the whole content of the box, as one more typed letter would.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("boxText");
        QTest::newRow("empty text selects the root")
            << QStringList{QString()} << QStringLiteral("LIST OF PATIENTS") << QString();
        QTest::newRow("letter case ignored") << QStringList{QStringLiteral("s"), QStringLiteral("su")}
                                             << QStringLiteral("Sunita") << QStringLiteral("su");
        QTest::newRow("first in tree order")
            << QStringList{QStringLiteral("S")} << QStringLiteral("Sanjay") << QStringLiteral("S");
        // "s" selects Sanjay and "su" selects Sunita. "sux" matches nothing, so the box goes back
        // to "su" and Sunita stays selected.
        QTest::newRow("a letter that finds nothing is taken back")
            << QStringList{QStringLiteral("s"), QStringLiteral("su"), QStringLiteral("sux")}
            << QStringLiteral("Sunita") << QStringLiteral("su");
        // The shortened text is empty again, and the empty text finds the root.
        QTest::newRow("upper-case letter that finds nothing")
            << QStringList{QStringLiteral("Q")} << QStringLiteral("LIST OF PATIENTS") << QString();
        // Anita comes first and contains both "n" and "ni", but her name does not begin with them,
        // so Nita is chosen.
        QTest::newRow("only the beginning counts") << QStringList{QStringLiteral("n"), QStringLiteral("ni")}
                                                   << QStringLiteral("Nita") << QStringLiteral("ni");
        // The root takes part in the search like the other nodes, and its caption is matched
        // without regard to letter case.
        QTest::newRow("a root prefix") << QStringList{QStringLiteral("list")}
                                       << QStringLiteral("LIST OF PATIENTS") << QStringLiteral("list");
    }
    void quickSearch()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, selected);
        QFETCH(QString, boxText);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        for (const char *name : {"Sanjay", "Sunita", "Nita", "Anita"})
            f.addDocument(f.addPatient(QString::fromLatin1(name)), f.glucose, f.today());
        PatientTree tree;
        QVERIFY(tree.FillTestNode().ok());
        // No node is current at the start, so the selection checked below was made by the search.
        tree.setCurrentItem(nullptr);
        QLineEdit box;
        attachTreePrefixSearch(&box, &tree);
        // Watches for clicks during the search. Searching only moves the selection; opening a
        // patient at every typed letter would refill the page each time.
        QSignalSpy clicks(&tree, &PatientTree::NodeClick);
        for (const QString &text : typed) {
            box.setText(text);
            if (text.isEmpty()) // no change from the start: the search runs on an explicit edit
                emit box.textChanged(text);
        }
        QCOMPARE(tree.currentItem() ? tree.currentItem()->text(0) : QString(), selected);
        QCOMPARE(box.text(), boxText);
        QCOMPARE(clicks.count(), 0);
    }

    void searchByLabNumberBeginning()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        f.addDocument(f.addPatient(QStringLiteral("One")), f.glucose, f.today(), 312);
        f.addDocument(f.addPatient(QStringLiteral("Two")), f.glucose, f.today(), 123);
        PatientTree tree;
        QVERIFY(tree.FillTestNode(true).ok());
        // 312 contains 12 as well, so the match has to be tied to the beginning of the text.
        QCOMPARE(findNodeByPrefix(&tree, QStringLiteral("12"))->text(0), QStringLiteral("123"));
        QLineEdit box;
        attachTreePrefixSearch(&box, &tree);
        // Neither number begins with 2, so the letter is taken back and the box ends up empty.
        box.setText(QStringLiteral("2"));
        QCOMPARE(box.text(), QString()); // 312 holds a 2 but does not begin with it
    }

    void clickGivesThePatient()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 id = f.addPatient(QStringLiteral("Ravi"));
        f.addDocument(id, f.glucose, f.today());
        PatientTree tree;
        // The mouse click needs a real position on screen, which the node has only in a shown
        // tree.
        tree.show();
        QVERIFY(tree.FillTestNode().ok());
        QSignalSpy clicks(&tree, &PatientTree::NodeClick);
        QTreeWidgetItem *node = tree.root()->child(0);
        // visualItemRect gives coordinates of the viewport, so the click must go to the viewport
        // and not to the tree widget.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
        QCOMPARE(clicks.count(), 1);
        // The signal carries the node itself, and the receiver reads the patient's id from it.
        QCOMPARE(PatientTree::patientId(clicks.first().first().value<QTreeWidgetItem *>()), id);
        // Enter chooses the selected node as a click does; arrows only move the selection.
        tree.setCurrentItem(tree.root());
        // Down moves from the root to the only patient. The count stays at 1, so moving with the
        // arrows loads nothing until Enter is pressed.
        QTest::keyClick(&tree, Qt::Key_Down);
        QCOMPARE(clicks.count(), 1);
        QTest::keyClick(&tree, Qt::Key_Return);
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(PatientTree::patientId(clicks.last().first().value<QTreeWidgetItem *>()), id);
    }
};

ORVANE_TEST(PatientTreeTest)

#include "tst_patient_tree.moc"
