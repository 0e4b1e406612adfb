// orvane-report: renders a report layout to PDF, with tables and formula values from a JSON file.
#include "platform/report/Report.h"
#include "platform/report/WindowsPaperSize.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

using namespace orvane;

namespace {

// Command-line tool that opens a layout, applies the values of an optional JSON file and writes a
// PDF, in that order. applyData goes through the fields of the JSON and hands each to the Report,
// while its helpers check type and range first and describe a mismatch through refused. Errors
// travel up as ReportError values, and the first one ends the run. The exit status is 0 on
// success, 1 after a message from fail, and 2 when the layout or the PDF name is not given
// properly.
int fail(const QString &message)
{
    std::fprintf(stderr, "orvane-report: %s\n", qPrintable(message));
    return 1;
}

// Twips: 10 inches is more than any margin of any paper the program prints on.
constexpr int maxMarginTwips = 14400;

// A value of the data file as written, cut short for a message.
QString shown(const QJsonValue &value)
{
    // A JSON document holds an array or an object at its top, not a bare value. So the value is
    // wrapped in a list and the brackets are cut off again: 9.5 is written as [9.5] and shown as
    // 9.5.
    QString text = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    text = text.mid(1, text.size() - 2);
    return text.size() > 40 ? text.left(40) + QChar(0x2026) : text;
}

// The field is given as a path into the JSON, so a message reads "tables.1.columns must be a list
// of column names, not 5". The three texts go into a single arg call, which keeps a "%1" inside
// the user's value from being replaced in turn.
ReportError refused(const QString &field, const QString &what, const QJsonValue &value)
{
    return ReportError(ReportError::Kind::DataFailed,
                       QStringLiteral("%1 must be %2, not %3").arg(field, what, shown(value)));
}

// A whole number in [lowest, highest]; JSON numbers are doubles, so 9.5 or 1e10 are caught here.
ReportError wholeNumber(const QJsonValue &value, const QString &field, const QString &what, int lowest,
                        int highest, int *out)
{
    const double d = value.toDouble();
    if (!value.isDouble() || d != std::floor(d) || d < lowest || d > highest)
        return refused(field, what.arg(lowest).arg(highest), value);
    *out = int(d);
    return {};
}

// Formula and parameter values print as text; a number is taken as written.
ReportError text(const QJsonValue &value, const QString &field, QString *out)
{
    // true, null, lists and objects are refused here, and *out then keeps its old value.
    if (!value.isString() && !value.isDouble())
        return refused(field, QStringLiteral("text"), value);
    *out = value.toVariant().toString();
    return {};
}

// Columns are required, rows are optional. *table is replaced once the column names have passed;
// if a later row is refused it already holds the rows before it, so the caller must not use it
// after an error.
ReportError tableFromJson(const QJsonValue &value, const QString &field, ReportTable *table)
{
    if (!value.isObject())
        return refused(field, QStringLiteral("an object of columns and rows"), value);
    const QJsonObject object = value.toObject();
    const QJsonValue columnList = object.value(QStringLiteral("columns"));
    if (!columnList.isArray())
        return refused(field + QStringLiteral(".columns"), QStringLiteral("a list of column names"),
                       columnList);
    QStringList columns;
    for (const QJsonValue &c : columnList.toArray()) {
        if (!c.isString())
            return refused(field + QStringLiteral(".columns"), QStringLiteral("a list of column names"), c);
        columns << c.toString();
    }
    *table = ReportTable(columns);
    const QJsonValue rows = object.value(QStringLiteral("rows"));
    // Leaving "rows" out gives a table with columns only. An explicit null is not undefined and is
    // refused by the next check.
    if (rows.isUndefined())
        return {};
    if (!rows.isArray())
        return refused(field + QStringLiteral(".rows"), QStringLiteral("a list of rows"), rows);
    for (const QJsonValue &r : rows.toArray()) {
        if (!r.isArray())
            return refused(field + QStringLiteral(".rows"), QStringLiteral("a list of rows, each a list"), r);
        // The length of a row is not compared with the columns; cells missing at its end read as
        // empty through ReportTable::value.
        table->appendRow(r.toArray().toVariantList());
    }
    return {};
}

// The JSON: {"tables": {"1" or "Name": {"columns": [...], "rows": [[...]]}}, "formulas": {"Name": "text"},
// "parameters": ["text"], "title": "...", "paperSize": 9, "topMargin": 720, "bottomMargin": 720}.
// A field of the wrong type or out of range is refused by name rather than read as 0.
ReportError applyData(Report &report, const QJsonObject &data)
{
    // A new field needs an entry here as well as its own block below, or it is refused as unknown.
    // Names are compared with regard to case.
    static const QStringList known{QStringLiteral("tables"),      QStringLiteral("formulas"),
                                   QStringLiteral("parameters"),  QStringLiteral("title"),
                                   QStringLiteral("paperSize"),   QStringLiteral("topMargin"),
                                   QStringLiteral("bottomMargin")};
    // Runs before the report is touched, so a misspelt field stops the run with nothing applied.
    // The checks further down come one field at a time, and an error there leaves the earlier
    // fields set.
    for (auto it = data.begin(); it != data.end(); ++it)
        if (!known.contains(it.key()))
            return ReportError(ReportError::Kind::DataFailed,
                               QStringLiteral("%1 is not a field of the data (%2)")
                                   .arg(it.key(), known.join(QStringLiteral(", "))));

    if (data.contains(QStringLiteral("tables"))) {
        const QJsonValue tables = data.value(QStringLiteral("tables"));
        if (!tables.isObject())
            return refused(QStringLiteral("tables"), QStringLiteral("an object of tables"), tables);
        const QJsonObject object = tables.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            ReportTable table;
            if (ReportError e = tableFromJson(it.value(), QStringLiteral("tables.") + it.key(), &table);
                !e.ok())
                return e;
            // The key "2" binds table number 2, while "Orders" binds by name. A table whose name
            // is itself a whole number can therefore be reached only by its number.
            bool numbered = false;
            const int number = it.key().toInt(&numbered);
            ReportError e =
                numbered ? report.setDataSource(table, number) : report.setDataSource(table, it.key());
            if (!e.ok())
                return e;
        }
    }
    if (data.contains(QStringLiteral("formulas"))) {
        const QJsonValue formulas = data.value(QStringLiteral("formulas"));
        if (!formulas.isObject())
            return refused(QStringLiteral("formulas"), QStringLiteral("an object of formula values"),
                           formulas);
        const QJsonObject object = formulas.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            QString value;
            if (ReportError e = text(it.value(), QStringLiteral("formulas.") + it.key(), &value); !e.ok())
                return e;
            if (ReportError e = report.setFormula(it.key(), value); !e.ok())
                return e;
        }
    }
    if (data.contains(QStringLiteral("parameters"))) {
        const QJsonValue parameters = data.value(QStringLiteral("parameters"));
        if (!parameters.isArray())
            return refused(QStringLiteral("parameters"), QStringLiteral("a list of parameter values"),
                           parameters);
        const QJsonArray list = parameters.toArray();
        // The list counts from 0 and the report from 1: the third value is parameter 3, but an
        // error about its type names it parameters[2], as its place in the file.
        for (int i = 0; i < list.size(); ++i) {
            QString value;
            if (ReportError e = text(list.at(i), QStringLiteral("parameters[%1]").arg(i), &value); !e.ok())
                return e;
            if (ReportError e = report.setParameter(i + 1, value); !e.ok())
                return e;
        }
    }
    if (data.contains(QStringLiteral("title"))) {
        const QJsonValue title = data.value(QStringLiteral("title"));
        // Unlike formulas and parameters, a title given as a number is refused.
        if (!title.isString())
            return refused(QStringLiteral("title"), QStringLiteral("text"), title);
        report.setTitle(title.toString());
    }
    if (data.contains(QStringLiteral("paperSize"))) {
        int code = 0;
        // The range starts at 0 rather than firstCode because 0 is the code for keeping the
        // layout's own paper.
        if (ReportError e = wholeNumber(data.value(QStringLiteral("paperSize")), QStringLiteral("paperSize"),
                                        QStringLiteral("a paper code from %1 to %2"), 0,
                                        WindowsPaperSize::lastCode, &code);
            !e.ok())
            return e;
        if (ReportError e = report.setPaperSize(code); !e.ok())
            return e;
    }
    // Both margins share one range and 0 is allowed. A twip is 1/1440 inch, so 720 means half an
    // inch.
    for (const char *field : {"topMargin", "bottomMargin"}) {
        const QString name = QString::fromLatin1(field);
        if (!data.contains(name))
            continue;
        int twips = 0;
        if (ReportError e = wholeNumber(data.value(name), name, QStringLiteral("whole twips from %1 to %2"),
                                        0, maxMarginTwips, &twips);
            !e.ok())
            return e;
        // Everything but topMargin falls to the else branch, so another name in the list above
        // would need a branch of its own.
        if (name == u"topMargin")
            report.setTopMargin(twips);
        else
            report.setBottomMargin(twips);
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    // Rendering needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The constructor picks the platform plugin from QT_QPA_PLATFORM, so the variable must be set
    // before this line. A value the user has set is kept.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a report layout to a PDF file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("LAYOUT"), QStringLiteral("the report file"));
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("tables and formula values"),
                                  QStringLiteral("FILE.json"));
    QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("the PDF file to write"),
                                 QStringLiteral("OUT"));
    parser.addOption(dataOption);
    parser.addOption(pdfOption);
    // Handles --help and unknown options itself and ends the program in those cases.
    parser.process(app);
    // Exactly one layout is accepted, and --pdf is required although it is declared as an option.
    if (parser.positionalArguments().size() != 1 || !parser.isSet(pdfOption)) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }

    Report report;
    // The layout is opened before the data is applied, as applyData works on the opened report.
    if (ReportError e = report.open(parser.positionalArguments().first()); !e.ok())
        return fail(e.message());
    // Without --data the layout is exported with nothing bound to it.
    if (parser.isSet(dataOption)) {
        QFile file(parser.value(dataOption));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        QJsonParseError jsonError;
        const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &jsonError);
        if (jsonError.error != QJsonParseError::NoError)
            return fail(QStringLiteral("%1: %2").arg(file.fileName(), jsonError.errorString()));
        // A top-level list is valid JSON and gets past the parser, but it has no named fields to
        // apply.
        if (!json.isObject())
            return fail(QStringLiteral("%1: the data must be one JSON object {...}").arg(file.fileName()));
        // The file name goes in front of the field's message, for example "data.json: topMargin
        // must be whole twips from 0 to 14400, not 9.5".
        if (ReportError e = applyData(report, json.object()); !e.ok())
            return fail(QStringLiteral("%1: %2").arg(file.fileName(), e.message()));
    }
    if (ReportError e = report.exportPdf(parser.value(pdfOption)); !e.ok())
        return fail(e.message());
    return 0;
}
