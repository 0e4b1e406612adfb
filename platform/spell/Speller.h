// A spell checker over Hunspell with a dictionary installed on the machine (English, with the
// medical word list when it is installed).
#pragma once

#include "platform/base/Result.h"

#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

namespace orvane::spell {

class Speller
{
public:
    // The first of the languages whose dictionary one of the folders holds; refused, naming the
    // folders, when none does.
    static Result<std::shared_ptr<Speller>>
    open(const QStringList &languages = {QStringLiteral("en_US"), QStringLiteral("en_GB")},
         const QStringList &folders = {QStringLiteral("/usr/share/hunspell"),
                                       QStringLiteral("/usr/share/myspell")});
    ~Speller();

    const QString &dictionary() const { return m_dictionary; }
    bool isCorrect(const QString &word) const;
    QStringList suggestions(const QString &word) const;

private:
    Speller() = default;
    QByteArray encode(const QString &word) const;
    QString decode(const char *text) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_dictionary;
    bool m_utf8 = true;
};

} // namespace orvane::spell
