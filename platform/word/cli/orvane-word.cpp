// orvane-word: builds a report document from a letterhead and a template on the command line, for
// trying letterheads out and for timing the build.
//   orvane-word LETTERHEAD.docx TEMPLATE.docx OUT.docx [NAME=VALUE ...] [--pdf OUT.pdf]
#include "platform/word/LetterheadMerge.h"
#include "platform/word/LibreOfficeRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QPageSize>
#include <QTextStream>

// Builds the document from the three positional files and, when --pdf is given, converts the
// result, timing each step on its own. Messages and timings go to stderr. The exit status is 2 for
// wrong usage, 1 when a step fails and 0 otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream err(stderr);
    QString pdf;
    // Taken out first, so the pair may stand anywhere and the remaining arguments keep their
    // positions.
    if (const qsizetype i = args.indexOf(QStringLiteral("--pdf")); i >= 0 && i + 1 < args.size()) {
        pdf = args.at(i + 1);
        args.remove(i, 2);
    }
    if (args.size() < 3) {
        err << "usage: orvane-word LETTERHEAD.docx TEMPLATE.docx OUT.docx [NAME=VALUE ...] [--pdf OUT.pdf]\n";
        return 2;
    }
    QHash<QString, QString> values;
    // Splits at the first '=' only: A=B=C sets A to "B=C". A name without '=' gets an empty value,
    // and a repeated name keeps the last one.
    for (const QString &a : args.mid(3))
        values.insert(a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1));
    orvane::word::LetterheadMergeRequest r;
    r.letterhead = args.at(0);
    r.templateFile = args.at(1);
    r.output = args.at(2);
    r.page.paper = QPageSize(QPageSize::A4);
    r.page.windowsPaperCode = 9;
    r.page.headerDistanceInch = 0.4;
    r.page.footerDistanceInch = 0.4;
    // Captures values by reference, which holds because it outlives the build. A name not given on
    // the command line yields an empty string.
    r.variableValue = [&](const QString &name) { return values.value(name); };
    QElapsedTimer timer;
    timer.start();
    if (const orvane::Result<> o = orvane::word::LetterheadMerge::build(r); !o) {
        err << o.message() << '\n';
        return 1;
    }
    err << "built in " << timer.elapsed() << " ms\n";
    if (!pdf.isEmpty()) {
        timer.restart();
        if (const orvane::Result<> o =
                orvane::word::LibreOfficeRunner::shared().convert(r.output, QStringLiteral("pdf"), pdf);
            !o) {
            err << o.message() << '\n';
            return 1;
        }
        err << "converted in " << timer.elapsed() << " ms\n";
    }
    return 0;
}
