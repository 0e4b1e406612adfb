// LibreOffice for real: reports converted to PDF and read back, legacy ".doc" files converted once,
// the runner's refusals and time-out, and printing on the print system's queues.
#include "DocxFixture.h"
#include "support/PrintQueueLock.h"
#include "support/TestRunner.h"

#include "platform/report/WindowsPaperSize.h"
#include "platform/word/LetterheadMerge.h"
#include "platform/word/LibreOfficeRunner.h"
#include "platform/word/WordDocument.h"
#include "platform/word/WordFields.h"
#include "platform/word/WordFiles.h"
#include "platform/word/print/PdfPrinting.h"
#include "support/PdfText.h"
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

using namespace orvane;
using namespace orvane::word;
using namespace orvane::test;

namespace {

// Builds the path only and does not look whether the file is there. It starts from the source
// folder compiled in as ORVANE_SOURCE_DIR, so the tests find the shipped files from whatever
// directory they are run.
QString shipped(const QString &relative)
{
    return QDir(QStringLiteral(ORVANE_SOURCE_DIR "/install")).filePath(relative);
}

// Asks the shared runner itself, so the decision to skip rests on the same program lookup as the
// conversions that follow.
bool hasLibreOffice()
{
    return LibreOfficeRunner::shared().program().ok();
}

// A process that has ended (a zombie nobody reaps counts as ended).
bool ended(qint64 pid)
{
    // Reads the Linux process table. A process that has been reaped has no stat file any more, so
    // a failed open counts as ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The line reads "pid (name) state ...", and the name may itself hold blanks or parentheses,
    // so only the last ")" marks its end. In "4711 (sleep) Z 1" it stands at index 11 and the
    // state letter at 13, hence the step of two.
    const qsizetype close = line.lastIndexOf(')');
    // Without a ")" the index is -1, and an empty or odd line therefore counts as still running.
    return close > 0 && line.mid(close + 2, 1) == "Z";
}

// Writes a small shell script to be used as the office program and gives its path back for the
// runner's settings. QVERIFY cannot be used in a function that returns a value, so a failed open
// ends the whole run through qFatal.
QString script(const QString &path, const QString &body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    // The file has to be closed before it is started: closing writes out what is buffered, and
    // Linux can refuse to execute a file that is still open for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Reads the folder anew at each call, newest file first. Callers list it before printing and again
// afterwards, and take the difference as their own job.
QStringList pdfJobs(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
}

} // namespace

// Qt Test runs the slots in the order declared here, and a slot ending in _data supplies the rows
// for the one it is named after. The first three tests need no LibreOffice, as they work on plain
// files, a path that does not exist and a shell script. The others skip themselves where the
// program or the print queue is absent.
class LibreOfficeTest : public QObject
{
    Q_OBJECT
private slots:
    void filesFoundAsInstallationsNameThem_data();
    void filesFoundAsInstallationsNameThem();
    void missingProgramIsNamed();
    void timeOutEndsOnlyOurChild();
    void builtReportReadsInOrder();
    void legacyFilesConvertedOnce();
    void printedOnQueueByName();
    void shippedLetterheadsOnNarrowerPaper_data();
    void shippedLetterheadsOnNarrowerPaper();

private:
    // One folder serves all the tests of the class and goes with the test object. What one test
    // writes is still there for the next, so each uses file names of its own.
    QTemporaryDir m_dir;
};

// Each row gives the files put in the folder, the name asked for and the name expected back. An
// empty expectation means that nothing may be found.
void LibreOfficeTest::filesFoundAsInstallationsNameThem_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found");
    QTest::newRow("as named") << QStringList{"FORMATXRAY.docx"} << "FORMATXRAY.docx"
                              << "FORMATXRAY.docx";
    // The answer must carry the letters used on disk, since the asked spelling would not open the
    // file on a case-sensitive file system.
    QTest::newRow("other letter case") << QStringList{"FormatXray.DOCX"} << "FORMATXRAY.docx"
                                       << "FormatXray.DOCX";
    QTest::newRow("legacy name") << QStringList{"FORMATXRAY.doc"} << "FORMATXRAY.docx"
                                 << "FORMATXRAY.doc";
    // With both files present the extension asked for wins, although the ".doc" is created first.
    QTest::newRow("new beside legacy")
        << QStringList{"FORMATXRAY.doc", "FORMATXRAY.docx"} << "FORMATXRAY.docx"
        << "FORMATXRAY.docx";
    // The exchange of extensions works in this direction too, and together with a difference in
    // letter case.
    QTest::newRow("stored as .doc, now .docx") << QStringList{"chest.docx"} << "CHEST.doc"
                                               << "chest.docx";
    QTest::newRow("none") << QStringList{"FORMATSONO.docx"} << "FORMATXRAY.docx"
                          << "";
    // Only ".doc" and ".docx" may replace each other; an equal base name with another extension is
    // no match.
    QTest::newRow("not a Word name") << QStringList{"notes.txt"} << "notes.doc"
                                     << "";
}

void LibreOfficeTest::filesFoundAsInstallationsNameThem()
{
    QFETCH(QStringList, present);
    QFETCH(QString, asked);
    QFETCH(QString, found);
    QTemporaryDir dir;
    // The folder too is found in any letter case.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Word Reports")));
    // Keeps the spelling on disk, while the calls below ask for "WORD REPORTS". Both expected
    // paths are built from it, so a result that merely echoes the asked name fails.
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("Word Reports"));
    for (const QString &name : present) {
        // Opening for writing creates an empty file, which is enough because the rows differ in
        // names only.
        QFile f(QDir(folder).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(WordFiles::folder(dir.path(), QStringLiteral("WORD REPORTS")), folder);
    const QString got = WordFiles::find(QDir(dir.path()).filePath(QStringLiteral("WORD REPORTS")), asked);
    // An empty name joined to the folder would give the folder's own path, so "nothing found" is
    // compared with an empty string instead.
    QCOMPARE(got, found.isEmpty() ? QString() : QDir(folder).filePath(found));
}

void LibreOfficeTest::missingProgramIsNamed()
{
    LibreOfficeSettings s;
    s.program = QStringLiteral("/nonexistent/soffice");
    // A runner of its own keeps the wrong program path away from the shared one that the other
    // tests use.
    LibreOfficeRunner runner(s);
    const Result<> o = runner.convert(shipped(QStringLiteral("Reports/FORMATXRAY.docx")),
                                      QStringLiteral("pdf"), m_dir.filePath(QStringLiteral("never.pdf")));
    // A missing program is a refusal, whereas the time-out and the failed conversion in the tests
    // below count as failures. The two outcomes must stay distinct.
    QVERIFY(o.isRefused());
    QCOMPARE(o.message(),
             QStringLiteral("LibreOffice is not installed (the program /nonexistent/soffice was not found)"));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("never.pdf"))));
    // The command for editing needs the same program and must give the same words, so the user
    // reads one message whichever way the report was to be used.
    QCOMPARE(runner.editCommand(shipped(QStringLiteral("Reports/FORMATXRAY.docx"))).message(), o.message());
}

void LibreOfficeTest::timeOutEndsOnlyOurChild()
{
    // A stand-in that hangs with a helper of its own, like the real launcher and its office process.
    const QString pidFile = m_dir.filePath(QStringLiteral("helper.pid"));
    LibreOfficeSettings s;
    // The shell starts a sleeping helper, writes the helper's process id from "$!" to the file and
    // then waits for it. Ending the shell alone would leave the helper running for 300 seconds,
    // which the check on its id would show.
    s.program = script(m_dir.filePath(QStringLiteral("hanging-office")),
                       QStringLiteral("sleep 300 &\necho $! > '%1'\nwait").arg(pidFile));
    // Long enough for the script to write the helper's id, and short enough to keep the test
    // quick. The message states the same limit in seconds, 800 ms as 0.8.
    s.timeoutMs = 800;
    LibreOfficeRunner runner(s);
    // Another program of the user's, in our own process group: it must live on.
    QProcess bystander;
    // Started by the test and left in its process group, so a kill aimed at that whole group would
    // reach this process as well.
    bystander.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    QVERIFY(bystander.waitForStarted());

    const Result<> o = runner.convert(shipped(QStringLiteral("Reports/FORMATXRAY.docx")),
                                      QStringLiteral("pdf"), m_dir.filePath(QStringLiteral("late.pdf")));
    QVERIFY(o.isFailed());
    QVERIFY2(o.message().contains(QLatin1String("did not finish within 0.8 seconds and was ended")),
             qPrintable(o.message()));
    QFile pid(pidFile);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    // The shell's echo adds a line end, which is trimmed first. Text that is no number gives 0,
    // and the next check stops there before 0 is looked up as a process.
    const qint64 helper = pid.readAll().trimmed().toLongLong();
    QVERIFY(helper > 0);
    // The helper is a child of the script and not of the test, so the test cannot wait for it
    // directly and looks at its state again and again for up to five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(ended(helper), 5000);
    QCOMPARE(bystander.state(), QProcess::Running);
    // Ended and waited for here, since destroying a QProcess that still runs gives a warning. If a
    // check above fails and returns early, the destructor does the killing.
    bystander.kill();
    bystander.waitForFinished();
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("late.pdf"))));
}

void LibreOfficeTest::builtReportReadsInOrder()
{
    if (!hasLibreOffice())
        QSKIP("LibreOffice is not installed");
    // The keys are the names of the letterhead's document variables. A name that is not listed
    // gives an empty string through values.value().
    const QHash<QString, QString> values{{"PATIENTNAME", "Asha Kulkarni"},
                                         {"LABNO", "1207"},
                                         {"AGE", "34 Y"},
                                         {"SEX", "Female"},
                                         {"LABDATE", "15-Dec-2026"},
                                         {"REFBYDR", "Dr. R. Patil"},
                                         {"SAMPLECOLLAT", "Main Lab"},
                                         {"REPORTHEADING", "X-Ray Chest PA"},
                                         {"RADIOLOGY", "Dr. S. Deshmukh"},
                                         {"COMPANYNAME", "Riverside Pathology"},
                                         {"COMPANYADDRESS", "14 Lake Road, Pune"},
                                         {"COMPANYCONTACT", "Tel. 020 2556 1100"}};
    LetterheadMergeRequest r;
    r.letterhead = shipped(QStringLiteral("Reports/FORMATXRAY.docx"));
    r.templateFile = shipped(QStringLiteral("WORD TEMPLATE/XRAY CHEST PA.docx"));
    // Nothing in the test creates the WORD REPORTS folder, so the build has to do it.
    r.output = m_dir.filePath(QStringLiteral("WORD REPORTS/00001207.docx"));
    r.page.paper = QPageSize(QPageSize::A4);
    // 9 is the Windows code for A4 and has to name the same paper as the line above.
    r.page.windowsPaperCode = 9;
    r.page.headerDistanceInch = 0.3;
    r.page.footerDistanceInch = 0.3;
    r.variableValue = [&](const QString &name) { return values.value(name); };
    QVERIFY(LetterheadMerge::build(r).ok());
    const QString pdf = m_dir.filePath(QStringLiteral("00001207.pdf"));
    const Result<> o = LibreOfficeRunner::shared().convert(r.output, QStringLiteral("pdf"), pdf);
    QVERIFY2(o.ok(), qPrintable(o.message()));
    const QString text = pdfPlainText(pdf);
    // The letterhead's header, the patient's details, the heading, the template's text, the
    // signature and the footer, in that order on the page.
    qsizetype at = 0;
    // Each search starts where the last match ended: if "1207" is found at 100, the next piece is
    // sought from 104. A piece that stands only earlier on the page therefore fails. The company
    // and the heading were given in mixed letters and are expected in capitals, as the page shows
    // them.
    for (const QString &piece :
         {QStringLiteral("RIVERSIDE PATHOLOGY"), QStringLiteral("14 Lake Road, Pune"),
          QStringLiteral("Tel. 020 2556 1100"), QStringLiteral("Asha Kulkarni"), QStringLiteral("1207"),
          QStringLiteral("34 Y / Female"), QStringLiteral("15-Dec-2026"), QStringLiteral("Dr. R. Patil"),
          QStringLiteral("Main Lab"), QStringLiteral("X-RAY CHEST PA"),
          QStringLiteral("Both lung fields are clear"), QStringLiteral("IMPRESSION"),
          QStringLiteral("No significant abnormality is seen in the chest."),
          QStringLiteral("Dr. S. Deshmukh"), QStringLiteral("Consultant Radiologist"),
          QStringLiteral("Page 1 of 1")}) {
        const qsizetype found = text.indexOf(piece, at);
        QVERIFY2(
            found >= 0,
            qPrintable(QStringLiteral("\"%1\" not after position %2 in: %3").arg(piece).arg(at).arg(text)));
        at = found + piece.size();
    }
    // Word processors print a text beginning with "Error!" in place of a field they cannot
    // resolve.
    QVERIFY(!text.contains(QLatin1String("Error!")));
}

void LibreOfficeTest::legacyFilesConvertedOnce()
{
    if (!hasLibreOffice())
        QSKIP("LibreOffice is not installed");
    // A letterhead as an old installation has it: the shipped one saved as ".doc".
    const QString legacy = m_dir.filePath(QStringLiteral("old/FORMATXRAY.doc"));
    // The ".doc" is produced by LibreOffice itself, so the way back is tried on a real binary
    // file. The folder "old" does not exist yet and is left to the conversion.
    QVERIFY(LibreOfficeRunner::shared()
                .convert(shipped(QStringLiteral("Reports/FORMATXRAY.docx")), QStringLiteral("doc"), legacy)
                .ok());
    const QString cache = m_dir.filePath(QStringLiteral("cache"));
    const Result<QString> converted = WordFiles::asDocx(legacy, LibreOfficeRunner::shared(), cache);
    QVERIFY2(converted.ok(), qPrintable(converted.message()));
    // The converted copy belongs in the cache folder, not beside the laboratory's own file.
    QVERIFY(converted.value().startsWith(cache));

    // Its fields are document-variable fields again, and the bookmark is there.
    Result<WordDocument> doc = WordDocument::open(converted.value());
    QVERIFY(doc.ok());
    QStringList names;
    // Only the body is searched, which is why the company's names from the header are not in the
    // list below. Fields of another kind have no variable name and are passed over.
    for (const WordField &f : WordFields::find(doc.value().body()))
        if (const auto name = WordFields::docVariableName(f.instruction))
            names << *name;
    for (const char *name : {"PATIENTNAME", "LABNO", "AGE", "SEX", "LABDATE", "REFBYDR", "SAMPLECOLLAT",
                             "REPORTHEADING", "RADIOLOGY"})
        QVERIFY2(names.contains(QLatin1String(name)), qPrintable(names.join(u',')));
    // The bookmark marks the place for the template's text, and a letterhead without it cannot be
    // built on.
    QVERIFY(partOf(converted.value(), QStringLiteral("word/document.xml"))
                .contains(QLatin1String("w:name=\"Data\"")));

    // Once converted, the copy serves: a runner that could not convert any more is not needed.
    LibreOfficeSettings broken;
    // The script only ends with code 3 and writes nothing, so an attempt to convert through it
    // cannot succeed. Success below proves that the cached copy was used.
    broken.program = script(m_dir.filePath(QStringLiteral("failing-office")), QStringLiteral("exit 3"));
    LibreOfficeRunner failing(broken);
    const Result<QString> again = WordFiles::asDocx(legacy, failing, cache);
    QVERIFY(again.ok());
    QCOMPARE(again.value(), converted.value());
    // A changed ".doc" is converted afresh.
    QFile f(legacy);
    QVERIFY(f.open(QIODevice::Append));
    // Only the time changes and not a byte of the content, so it is the time that must make the
    // cached copy stale. A minute ahead differs surely, even where file times are coarse.
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    // The failure is the proof here: the runner was asked again, and the outdated copy was not
    // handed out in its place.
    QVERIFY(WordFiles::asDocx(legacy, failing, cache).isFailed());
    QCOMPARE(QDir(cache).entryList(QDir::Files | QDir::Hidden).size(), 1); // nothing half-made kept
}

void LibreOfficeTest::printedOnQueueByName()
{
    // Needs neither the print system nor LibreOffice, so it stands before the skips and runs
    // everywhere.
    QCOMPARE(PdfPrinting::printerNamed(QStringLiteral("No Such Printer")).message(),
             QStringLiteral("The printer No Such Printer is not installed"));
    if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Bill")))
        QSKIP("CUPS with the queue \"Bill\" is not running (run scripts/start-test-services)");
    if (!hasLibreOffice())
        QSKIP("LibreOffice is not installed");
    const QString pdf = m_dir.filePath(QStringLiteral("letterhead.pdf"));
    QVERIFY(LibreOfficeRunner::shared()
                .convert(shipped(QStringLiteral("Reports/FORMATXRAY.docx")), QStringLiteral("pdf"), pdf)
                .ok());
    // Needs a name to live until the test returns; a temporary would be gone at the end of its own
    // statement.
    const PrintQueueLock queues; // until its jobs are found
    const QString out = PrintQueueLock::folder();
    const QStringList before = pdfJobs(out);
    // The queue's name in another letter case finds it.
    const Result<> o = PdfPrinting::print(pdf, QStringLiteral("bill"), QStringLiteral("WordReportPrintTest"));
    QVERIFY2(o.ok(), qPrintable(o.message()));
    QString landed;
    // The lambda lists the folder again at each try until a PDF appears that was not there before
    // and carries the job's title in its name. The title is what tells this job from others in the
    // same folder.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QString &job : pdfJobs(out))
                if (!before.contains(job) && job.contains(QLatin1String("WordReportPrintTest")))
                    landed = QDir(out).filePath(job);
            return !landed.isEmpty();
        }(),
        30000);
    // The file can be visible before it is completely written, so its text is read repeatedly too.
    QTRY_VERIFY_WITH_TIMEOUT(pdfPlainText(landed).contains(QLatin1String("Patient Name")), 10000);
    // Reached only when all checks passed; after a failure the printed file stays for a look.
    QFile::remove(landed);
}

void LibreOfficeTest::shippedLetterheadsOnNarrowerPaper_data()
{
    QTest::addColumn<QString>("letterhead");
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<int>("paper");
    const QList<std::pair<const char *, const char *>> reports{{"FORMATXRAY.docx", "XRAY CHEST PA.docx"},
                                                               {"FORMATSONO.docx", "USG ABDOMEN.docx"},
                                                               {"FORMATHISTO.docx", "HISTOPATHOLOGY.docx"}};
    // A5, Statement, and the narrowest paper the company program offers.
    for (const auto &[letterhead, templateFile] : reports)
        for (int paper : {11, 6, 38})
            QTest::addRow("%s on %s", letterhead, qPrintable(WindowsPaperSize::pageSize(paper)->name()))
                << QString::fromLatin1(letterhead) << QString::fromLatin1(templateFile) << paper;
}

// The shipped letterheads and templates on a paper narrower than the A4 they were written on: the
// tables of the patient's details and of the template take the width between the margins, long
// names wrap inside their cells, and no word runs past the paper's edge or over another.
void LibreOfficeTest::shippedLetterheadsOnNarrowerPaper()
{
    QFETCH(QString, letterhead);
    QFETCH(QString, templateFile);
    QFETCH(int, paper);
    if (!hasLibreOffice())
        QSKIP("LibreOffice is not installed");
    if (onTestServer())
        QSKIP("the paper is the document's, whatever keeps the data");
    const QString patient =
        QStringLiteral("Venkatalakshmi Subramaniam Iyer Ramachandran Krishnamurthy Gopalak");
    // Long values force the cells to wrap. Both RADIOLOGY and PATHOLOGY are filled because the
    // letterheads differ in the field that holds the signature.
    const QHash<QString, QString> values{
        {"PATIENTNAME", patient},
        {"LABNO", "27042025-1207"},
        {"AGE", "105 Y"},
        {"SEX", "Female"},
        {"LABDATE", "15-Dec-2026"},
        {"REFBYDR", "Dr Sunita Deshpande-Kulkarni (MD Pathology, DNB, FRCPath, PhD Pune)"},
        {"SAMPLECOLLAT", "Shivaji Nagar Collection Centre Annexe, Jangli Maharaj Road, Pune"},
        {"REPORTHEADING", "Ultrasonography of the Whole Abdomen and Pelvis"},
        {"RADIOLOGY", "Dr Chandrasekharan Padmanabhan Subramanya-Raghunathan"},
        {"PATHOLOGY", "Dr Meenakshisundaram Ramaswamy Iyer-Venkataraghavan"},
        {"COMPANYNAME", "Sunrise Pathology and Diagnostic Laboratory"},
        {"COMPANYADDRESS", "Plot 14, Shivaji Nagar, Near Jangli Maharaj Road, Pimpri-Chinchwad, 411005"},
        {"COMPANYCONTACT", "Tel. 020-25531234, reports@sunrisepathology.example"}};
    LetterheadMergeRequest r;
    r.letterhead = shipped(QStringLiteral("Reports/") + letterhead);
    r.templateFile = shipped(QStringLiteral("WORD TEMPLATE/") + templateFile);
    // All nine rows write to the same folder, so the name holds both the letterhead and the paper
    // code.
    r.output = m_dir.filePath(QStringLiteral("WORD REPORTS/narrow-%1-%2.docx").arg(letterhead).arg(paper));
    r.page.paper = WindowsPaperSize::pageSize(paper);
    r.page.windowsPaperCode = paper;
    r.page.headerDistanceInch = 0.3;
    r.page.footerDistanceInch = 0.3;
    r.variableValue = [&](const QString &name) { return values.value(name); };
    QVERIFY(LetterheadMerge::build(r).ok());
    // Works on a copy, so r.output stays valid for the conversion. Every ".docx" is replaced, not
    // just the last: "narrow-FORMATXRAY.docx-11.docx" becomes "narrow-FORMATXRAY.pdf-11.pdf".
    const QString pdf = QString(r.output).replace(QStringLiteral(".docx"), QStringLiteral(".pdf"));
    const Result<> o = LibreOfficeRunner::shared().convert(r.output, QStringLiteral("pdf"), pdf);
    QVERIFY2(o.ok(), qPrintable(o.message()));
    // The word check means something only if the PDF really has the narrow paper. Sizes are
    // compared in whole points, which absorbs fractions from the conversion.
    QCOMPARE(pdfPageSize(pdf).toSize(), r.page.paper->size(QPageSize::Point));
    QString text;
    const QStringList faults = pdfWordFaults(pdf, &text);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(u'\n')));
    // The pieces are written without blanks, so a name broken over several lines of its cell still
    // matches. "JangliMaharajRoad,Pune" can come only from the end of the collection centre, as
    // the company's address goes on with Pimpri; finding it shows that the long value was not cut
    // off.
    for (const QString &shown : {QString(patient).remove(u' '), QStringLiteral("27042025-1207"),
                                 QStringLiteral("JangliMaharajRoad,Pune"), QStringLiteral("Consultant")})
        QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral(" not in ") + text));
}

ORVANE_TEST(LibreOfficeTest)
#include "tst_office.moc"
