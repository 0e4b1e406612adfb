// Builds the Word report of a result document from its letterhead and template, filling the
// letterhead's document-variable fields with the merge values of the login state.
#pragma once

#include "core/LoginState.h"
#include "platform/base/Result.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace orvane {

class WordReportBuilder
{
public:
    // Asks the user for a value (a modal input box); an empty text when cancelled.
    using AskValue = std::function<QString(const QString &prompt, const QString &title)>;
    using Step = std::function<void()>;

    void setAskValue(AskValue ask) { m_ask = std::move(ask); }
    void setStep(Step step) { m_step = std::move(step); }

    // Writes "WORD REPORTS/<outName>" of the report folder (the folder is made when missing) from
    // the letterhead of the print format and the template `gWordFormat`, with the paper size and
    // the header and footer distances of the login state. The letterhead is never changed; a
    // failed build writes nothing.
    Result<> BuildWordReport(const QString &outName, const QString &printFormat);

    // The value a DOCVARIABLE field of that name shows: a value resolved before in this build; the
    // merge value of a fixed name (LABNO ... in any letter case); nothing for DATA and PRODUCT;
    // otherwise what the user answers, asked once per name and build (Cancel gives nothing).
    QString ResolveDocVariable(const QString &name);

    // The values resolved in the current build, by exact name (LABNO and labno are two names).
    bool HasDocValue(const QString &name) const;
    QString GetDocValue(const QString &name) const;
    void AddDocValue(const QString &name, const QString &value);

    static QString askPrompt(const QString &name) { return QStringLiteral("Enter value for: ") + name; }
    static QString askTitle() { return QStringLiteral("Value not recognised for Despatch Note!"); }

private:
    void step() const
    {
        if (m_step)
            m_step();
    }

    AskValue m_ask;
    Step m_step;
    QList<QPair<QString, QString>> m_values; // in the order names were first resolved
};

} // namespace orvane
