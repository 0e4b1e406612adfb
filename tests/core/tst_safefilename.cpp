// File names made from data: what a name becomes, and how clashes are numbered.
#include "support/TestRunner.h"

#include "core/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

// Checks how a name taken from data becomes a file name and how a taken name gets a number. One
// table compares names with their expected form, another writes real files and looks where they
// landed. The remaining tests cover the length limit and the numbering, once against a real folder
// and once against a list that a callback looks up.
class SafeFileNameTest : public QObject
{
    Q_OBJECT
private slots:
    void safeFileName_data();
    void safeFileName();
    void staysInItsFolder_data();
    void staysInItsFolder();
    void longNamesAreCutOnWholeCharacters();
    void clashesAreNumbered();
    void uniqueNameAsksWhereTheFileGoes();
};

// A refused character becomes "_", blanks and dots are trimmed from the ends, and a name with
// nothing left becomes "Untitled". So "../../x" loses its leading dots and gives "_.._x", while
// ".." is trimmed away whole. "///" stays "___", because underscores are not trimmed.
void SafeFileNameTest::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain name unchanged")
        << QStringLiteral("Outsource City Lab") << QStringLiteral("Outsource City Lab");
    QTest::newRow("non-Latin letters kept")
        << QStringLiteral("Laboratoire Müller ñ 検査") << QStringLiteral("Laboratoire Müller ñ 検査");
    QTest::newRow("slash") << QStringLiteral("A/B Diagnostics") << QStringLiteral("A_B Diagnostics");
    QTest::newRow("backslash") << QStringLiteral("A\\B") << QStringLiteral("A_B");
    QTest::newRow("parent folder") << QStringLiteral("..") << QStringLiteral("Untitled");
    QTest::newRow("current folder") << QStringLiteral(".") << QStringLiteral("Untitled");
    QTest::newRow("climbing path") << QStringLiteral("../../x") << QStringLiteral("_.._x");
    QTest::newRow("absolute path") << QStringLiteral("/etc/passwd") << QStringLiteral("_etc_passwd");
    QTest::newRow("hidden file") << QStringLiteral(".bashrc") << QStringLiteral("bashrc");
    QTest::newRow("colon") << QStringLiteral("Lab: North") << QStringLiteral("Lab_ North");
    QTest::newRow("Windows refused") << QStringLiteral("a*b?c\"d<e>f|g") << QStringLiteral("a_b_c_d_e_f_g");
    QTest::newRow("newline and tab") << QStringLiteral("Lab\nOne\tTwo") << QStringLiteral("Lab_One_Two");
    QTest::newRow("NUL") << QStringLiteral("ab").insert(1, QChar(0)) << QStringLiteral("a_b");
    // The literal is split because a \x escape takes in all hex digits that follow, and "b" and
    // "c" are such digits.
    QTest::newRow("DEL and escape") << QStringLiteral("a\x7f"
                                                      "b\x1b"
                                                      "c")
                                    << QStringLiteral("a_b_c");
    // U+202E makes the text after it display backwards, so this name would look as if it ended in
    // "exe.pdf".
    QTest::newRow("right-to-left override")
        << QStringLiteral("invoice\u202Efdp.exe") << QStringLiteral("invoice_fdp.exe");
    QTest::newRow("empty") << QString() << QStringLiteral("Untitled");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("Untitled");
    QTest::newRow("refused only") << QStringLiteral("///") << QStringLiteral("___");
    QTest::newRow("outer blanks and dots trimmed")
        << QStringLiteral("  City Lab. ") << QStringLiteral("City Lab");
    // Windows reserves CON and NUL, in either case and also with an extension. A word that merely
    // begins like one, such as CONSULT, needs no prefix.
    QTest::newRow("device name") << QStringLiteral("CON") << QStringLiteral("_CON");
    QTest::newRow("device name with extension") << QStringLiteral("nul.txt") << QStringLiteral("_nul.txt");
    QTest::newRow("device-like word kept") << QStringLiteral("CONSULT") << QStringLiteral("CONSULT");
}

void SafeFileNameTest::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(orvane::safeFileName(name), expected);
}

void SafeFileNameTest::staysInItsFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("climbing path") << QStringLiteral("../../x");
    QTest::newRow("parent") << QStringLiteral("..");
    QTest::newRow("absolute") << QStringLiteral("/tmp/x");
    QTest::newRow("trailing slash") << QStringLiteral("lab/");
    QTest::newRow("mixed separators") << QStringLiteral("..\\../..//x");
}

// Written for real: the file lands directly in the folder, under the name the rule gave.
void SafeFileNameTest::staysInItsFolder()
{
    QFETCH(QString, name);
    QTemporaryDir root;
    // The folder lies three levels deep so that a climbing name still lands inside the temporary
    // folder, where it can be found: from here "../../x" would end up in "a".
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("a/b/Exports")));
    const QString folder = root.filePath(QStringLiteral("a/b/Exports"));
    const QString path = uniqueFilePath(folder, name, QStringLiteral(".xlsx"));
    QFile file(path);
    // Opening creates the file. It also fails if a separator is left in the name and points to a
    // folder that does not exist, as "lab/" would.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.close();
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             QStringList{orvane::safeFileName(name) + QStringLiteral(".xlsx")});
    QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList{});
    QCOMPARE(QDir(root.filePath(QStringLiteral("a"))).entryList(QDir::Files), QStringList{});
}

void SafeFileNameTest::longNamesAreCutOnWholeCharacters()
{
    // 300 letters of two bytes each are 600 bytes, so the limit of 200 bytes falls long before the
    // emoji. The lower bound of 190 makes sure that no more is cut than needed.
    const QString name = QString(300, u'ä') + QStringLiteral("😀").repeated(50);
    const QString safe = orvane::safeFileName(name);
    QVERIFY(safe.toUtf8().size() <= 200);
    QVERIFY(safe.toUtf8().size() > 190);
    QCOMPARE(QString::fromUtf8(safe.toUtf8()), safe); // no half of a pair left
    // The "x" moves the four-byte characters off the limit: 1 + 49 * 4 = 197 bytes fit, and the
    // next one would be split at 200.
    const QString emoji = orvane::safeFileName(QStringLiteral("x") + QStringLiteral("😀").repeated(100));
    QVERIFY(!emoji.back().isHighSurrogate());
    QVERIFY(emoji.toUtf8().size() <= 200);
    // A device name's "_" is within the limit, not added after the cut.
    const QString device = orvane::safeFileName(QStringLiteral("CON.") + QString(196, u'a'));
    // The name is 200 bytes long before the "_" and would be 201 with it, so one "a" has to go.
    QCOMPARE(device.toUtf8().size(), 200);
    QVERIFY(device.startsWith(QLatin1String("_CON.aaa")));
}

// Two names that differ only in refused characters become one file name; the second gets a number.
void SafeFileNameTest::clashesAreNumbered()
{
    QTemporaryDir dir;
    QStringList paths;
    for (const QString &name : {QStringLiteral("A/B Lab"), QStringLiteral("A:B Lab"),
                                QStringLiteral("A_B Lab"), QStringLiteral("A|B Lab")}) {
        const QString path = uniqueFilePath(dir.path(), name, QStringLiteral(".xlsx"));
        QFile file(path);
        // Each file is created before the next name is asked for, or there would be no clash.
        // NewOnly fails on a file that exists, so a path given twice cannot pass.
        QVERIFY(file.open(QIODevice::NewOnly));
        paths << QDir(dir.path()).relativeFilePath(path);
    }
    QCOMPARE(paths, (QStringList{QStringLiteral("A_B Lab.xlsx"), QStringLiteral("A_B Lab (2).xlsx"),
                                 QStringLiteral("A_B Lab (3).xlsx"), QStringLiteral("A_B Lab (4).xlsx")}));
}

void SafeFileNameTest::uniqueNameAsksWhereTheFileGoes()
{
    // The callback answers from this set, so no file on disk is involved.
    const QSet<QString> onServer{QStringLiteral("report.pdf"), QStringLiteral("report (2).pdf")};
    QStringList asked;
    const QString name =
        uniqueFileName(QStringLiteral("report"), QStringLiteral(".pdf"), [&](const QString &n) {
            asked << n;
            return onServer.contains(n);
        });
    QCOMPARE(name, QStringLiteral("report (3).pdf"));
    // Names are asked for in order, the plain one first and then from (2) up, and the asking stops
    // at the first free one.
    QCOMPARE(asked, (QStringList{QStringLiteral("report.pdf"), QStringLiteral("report (2).pdf"),
                                 QStringLiteral("report (3).pdf")}));
    // The base name goes through the same rule as safeFileName before the ending is added, so ".."
    // becomes "Untitled".
    QCOMPARE(
        uniqueFileName(QStringLiteral(".."), QStringLiteral(".pdf"), [](const QString &) { return false; }),
        QStringLiteral("Untitled.pdf"));
}

ORVANE_TEST(SafeFileNameTest)
#include "tst_safefilename.moc"
