// orvane-report: renders a report layout to PDF, with tables and formula values from a JSON file.
#include "platform/report/Report.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace orvane;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "orvane-report: %s\n", qPrintable(message));
    return 1;
}

ReportTable tableFromJson(const QJsonObject &object)
{
    QStringList columns;
    for (const QJsonValue &c : object.value(QStringLiteral("columns")).toArray())
        columns << c.toString();
    ReportTable table(columns);
    for (const QJsonValue &r : object.value(QStringLiteral("rows")).toArray())
        table.appendRow(r.toArray().toVariantList());
    return table;
}

// The JSON: {"tables": {"1" or "Name": {"columns": [...], "rows": [[...]]}}, "formulas": {"Name": "text"},
// "parameters": ["text"], "title": "...", "paperSize": 9, "topMargin": 720, "bottomMargin": 720}.
ReportError applyData(Report &report, const QJsonObject &data)
{
    const QJsonObject tables = data.value(QStringLiteral("tables")).toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        bool numbered = false;
        const int number = it.key().toInt(&numbered);
        const ReportTable table = tableFromJson(it.value().toObject());
        ReportError e =
            numbered ? report.setDataSource(table, number) : report.setDataSource(table, it.key());
        if (!e.ok())
            return e;
    }
    const QJsonObject formulas = data.value(QStringLiteral("formulas")).toObject();
    for (auto it = formulas.begin(); it != formulas.end(); ++it)
        if (ReportError e = report.setFormula(it.key(), it.value().toVariant().toString()); !e.ok())
            return e;
    const QJsonArray parameters = data.value(QStringLiteral("parameters")).toArray();
    for (int i = 0; i < parameters.size(); ++i)
        if (ReportError e = report.setParameter(i + 1, parameters.at(i).toString()); !e.ok())
            return e;
    if (data.contains(QStringLiteral("title")))
        report.setTitle(data.value(QStringLiteral("title")).toString());
    if (data.contains(QStringLiteral("paperSize")))
        if (ReportError e = report.setPaperSize(data.value(QStringLiteral("paperSize")).toInt()); !e.ok())
            return e;
    if (data.contains(QStringLiteral("topMargin")))
        report.setTopMargin(data.value(QStringLiteral("topMargin")).toInt());
    if (data.contains(QStringLiteral("bottomMargin")))
        report.setBottomMargin(data.value(QStringLiteral("bottomMargin")).toInt());
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    // Rendering needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
    parser.process(app);
    if (parser.positionalArguments().size() != 1 || !parser.isSet(pdfOption)) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }

    Report report;
    if (ReportError e = report.open(parser.positionalArguments().first()); !e.ok())
        return fail(e.message());
    if (parser.isSet(dataOption)) {
        QFile file(parser.value(dataOption));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        QJsonParseError jsonError;
        const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &jsonError);
        if (!json.isObject())
            return fail(QStringLiteral("%1: %2").arg(file.fileName(), jsonError.errorString()));
        if (ReportError e = applyData(report, json.object()); !e.ok())
            return fail(e.message());
    }
    if (ReportError e = report.exportPdf(parser.value(pdfOption)); !e.ok())
        return fail(e.message());
    return 0;
}
