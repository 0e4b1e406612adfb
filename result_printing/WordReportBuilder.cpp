// The build of one Word report, and how its fields find their values.
#include "WordReportBuilder.h"

#include "WordReportFiles.h"
#include "platform/report/WindowsPaperSize.h"
#include "platform/word/LetterheadMerge.h"
#include "platform/word/LibreOfficeRunner.h"
#include "platform/word/WordFiles.h"

#include <QDir>

namespace orvane {

namespace {

// A build finds the letterhead and template, gets both as .docx and hands them to the merge, which
// asks back for each field by name. ResolveDocVariable looks in m_values, then among the login
// state's fixed texts, then asks, storing what it finds so that a repeated field gets the same
// answer. Those values last for one build, and the login state must already hold the patient's
// texts and the paper settings when it starts.
const QString *fixedValue(const QString &upperName, const LoginState &s)
{
    const std::pair<const char *, const QString *> fixed[] = {
        {"LABNO", &s.gWordLabNo},
        {"LABDATE", &s.gWordLabDate},
        {"PATIENTNAME", &s.gWordPatientName},
        {"AGE", &s.gWordAge},
        {"SEX", &s.gWordSex},
        {"REFBYDR", &s.gWordRefByDr},
        {"SAMPLECOLLAT", &s.gWordSampleCollAt},
        {"REPORTHEADING", &s.gWordReportHeading},
        {"RADIOLOGY", &s.gWordRadiology},
        {"PATHOLOGY", &s.gWordPathology},
        {"RADIOLOGYDEGREE", &s.gWordRadiologyDegree},
        {"PATHOLOGYDEGREE", &s.gWordPathologyDegree},
        {"COMPANYNAME", &s.gWordCompanyName},
        {"COMPANYADDRESS", &s.gWordCompanyAddress},
        {"COMPANYPHONE", &s.gWordCompanyPhone},
        {"COMPANYEMAIL", &s.gWordCompanyEmail},
        {"COMPANYCONTACT", &s.gWordCompanyContact},
    };
    for (const auto &[name, value] : fixed)
        if (upperName == QLatin1String(name))
            return value;
    return nullptr;
}

} // namespace

// Kept apart from GetDocValue because a stored empty text counts as an answer, while GetDocValue
// gives empty text in both cases.
bool WordReportBuilder::HasDocValue(const QString &name) const
{
    for (const auto &v : m_values)
        if (v.first == name)
            return true;
    return false;
}

QString WordReportBuilder::GetDocValue(const QString &name) const
{
    for (const auto &v : m_values)
        if (v.first == name)
            return v.second;
    return {};
}

void WordReportBuilder::AddDocValue(const QString &name, const QString &value)
{
    // Replacing in place keeps one entry per name. Names are compared with their letter case here,
    // though the fixed names are matched in upper case.
    for (auto &v : m_values)
        if (v.first == name) {
            v.second = value;
            return;
        }
    m_values.append({name, value});
}

QString WordReportBuilder::ResolveDocVariable(const QString &name)
{
    if (name.isEmpty())
        return {};
    // Comes before everything else, so a value already stored wins over a fixed text and a
    // question is not repeated, even if its answer was empty.
    if (HasDocValue(name))
        return GetDocValue(name);
    const QString upper = name.toUpper();
    // A product table belonged to another kind of paper; in a report it stays a plain field.
    if (upper == QLatin1String("PRODUCT") || upper == QLatin1String("DATA"))
        return {};
    if (const QString *value = fixedValue(upper, loginState())) {
        AddDocValue(name, *value);
        return *value;
    }
    // With no m_ask set the field becomes empty, and that is stored like a given answer.
    const QString answer = m_ask ? m_ask(askPrompt(name), askTitle()) : QString();
    AddDocValue(name, answer);
    return answer;
}

Result<> WordReportBuilder::BuildWordReport(const QString &outName, const QString &printFormat)
{
    // Drops the previous report's answers, which would otherwise be found first and printed for
    // the next patient. Values added before this call are lost too.
    m_values.clear();
    const LoginState &s = loginState();
    const QString letterhead = WordReportFiles::letterhead(printFormat, s);
    if (letterhead.isEmpty())
        return Result<>::failed(QStringLiteral("The letterhead %1 does not exist in %2")
                                    .arg(printFormat + QStringLiteral(".docx"), s.gReportLocation));
    // Both files are looked up before either is converted, so a wrong name fails without any
    // conversion work.
    const QString templ = WordReportFiles::templateFile(s.gWordFormat);
    if (templ.isEmpty())
        return Result<>::failed(QStringLiteral("The template %1 does not exist in %2")
                                    .arg(s.gWordFormat, WordReportFiles::templateFolder()));
    // Letterheads and templates of older installations are read once converted.
    word::LibreOfficeRunner &runner = word::LibreOfficeRunner::shared();
    const Result<QString> letterheadDocx =
        word::WordFiles::asDocx(letterhead, runner, WordReportFiles::conversionCache());
    if (!letterheadDocx)
        return letterheadDocx.outcome();
    const Result<QString> templateDocx =
        word::WordFiles::asDocx(templ, runner, WordReportFiles::conversionCache());
    if (!templateDocx)
        return templateDocx.outcome();

    word::LetterheadMergeRequest r;
    r.letterhead = letterheadDocx.value();
    r.templateFile = templateDocx.value();
    r.output = QDir(WordReportFiles::reportsFolder(s)).filePath(outName);
    // An unknown paper code leaves the letterhead's own paper.
    r.page.paper = WindowsPaperSize::pageSize(s.gPaperSize);
    // Code and size go together: when the code has no known size, 0 is passed instead of a code
    // the merge could not match to a paper.
    r.page.windowsPaperCode = r.page.paper ? s.gPaperSize : 0;
    r.page.headerDistanceInch = double(float(s.gTopMargin));
    r.page.footerDistanceInch = double(float(s.gBottomMargin));
    // Fields are resolved while the merge runs, so a question to the user can come up in the
    // middle of build().
    r.variableValue = [this](const QString &name) { return ResolveDocVariable(name); };
    r.step = [this] { step(); };
    return word::LetterheadMerge::build(r);
}

} // namespace orvane
