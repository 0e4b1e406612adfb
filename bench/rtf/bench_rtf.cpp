// Reading and writing a two-page formatted result: headings centred and bold, findings in runs of
// bold, italic, underline, colour and other fonts and sizes, accented letters and symbols.
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Builds the text that both benchmarks use. Each of the 12 sections adds six blocks: a heading,
// four findings and an impression. With the empty block every new document starts with, that makes
// 73.
void fillTwoPages(QTextDocument &d)
{
    QTextCursor c(&d);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Times New Roman")});
    plain.setFontPointSize(12);
    // Each format starts as a copy of another and changes only what differs, so the family and
    // size carry over. Red is copied from bold and is therefore bold as well.
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    QTextCharFormat under = plain;
    under.setFontUnderline(true);
    QTextCharFormat red = bold;
    red.setForeground(QColor(200, 0, 0));
    QTextCharFormat arial = plain;
    arial.setFontFamilies({QStringLiteral("Arial")});
    arial.setFontPointSize(10);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    // Passed explicitly after each heading, because insertBlock without a format would carry on
    // the centred one.
    QTextBlockFormat left;
    for (int section = 0; section < 12; ++section) {
        c.insertBlock(centre);
        c.insertText(QStringLiteral("ULTRASOUND OF THE ABDOMEN, PART %1").arg(section + 1), bold);
        for (int p = 0; p < 4; ++p) {
            c.insertBlock(left);
            c.insertText(QStringLiteral("Liver: "), bold);
            c.insertText(QStringLiteral("is normal in size (13.2 cm) with "), plain);
            c.insertText(QStringLiteral("homogeneous"), italic);
            c.insertText(QStringLiteral(" echotexture; no focal lesion. Café-au-lait "), plain);
            c.insertText(QStringLiteral("intrahepatic biliary radicles"), under);
            c.insertText(QStringLiteral(" are not dilated; CBD 4 mm ≤ 6 mm."), arial);
            // A line separator breaks the line inside the paragraph and starts no new block.
            c.insertText(QString(QChar::LineSeparator) + QStringLiteral("Portal vein: normal calibre."),
                         plain);
        }
        c.insertBlock(left);
        c.insertText(QStringLiteral("Impression: "), red);
        c.insertText(QStringLiteral("no sonographic abnormality — advised clinical correlation."), plain);
    }
}

// BENCHMARK_MAIN creates no Qt application, so each benchmark calls this before it touches a
// document. The first call creates the application and later calls return the same one.
QGuiApplication *app()
{
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does;
    // hence the static storage.
    static int argc = 1;
    static char name[] = "bench_rtf";
    static char *argv[] = {name, nullptr};
    // No display is needed to lay out text.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *a = new QGuiApplication(argc, argv);
    return a;
}

// The source is written to RTF once, before the timing. Each iteration then reads that text into a
// new document, so creating and destroying the document is part of the figure.
void ReadTwoPages(benchmark::State &state)
{
    app();
    QTextDocument source;
    fillTwoPages(source);
    const QString rtf = orvane::rtf::RtfWriter::write(&source);
    for (auto _ : state) {
        QTextDocument d;
        orvane::rtf::RtfReader::setText(&d, rtf);
        // Using the result keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(d.characterCount());
    }
    state.counters["rtf_bytes"] = double(rtf.size());
    state.counters["characters"] = double(source.characterCount());
}
BENCHMARK(ReadTwoPages)->Unit(benchmark::kMillisecond);

// The same document as in the reading benchmark, built once; only the conversion to RTF is timed.
void WriteTwoPages(benchmark::State &state)
{
    app();
    QTextDocument source;
    fillTwoPages(source);
    for (auto _ : state) {
        const QString rtf = orvane::rtf::RtfWriter::write(&source);
        benchmark::DoNotOptimize(rtf.size());
    }
}
BENCHMARK(WriteTwoPages)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
