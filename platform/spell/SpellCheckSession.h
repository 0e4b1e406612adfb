// The walk over the doubtful words of a text, one at a time, with the user's answers: change this
// one, change all like it, ignore it, ignore all like it. The text itself is not changed; the
// corrections are kept for the caller to make, so that the text's formatting can stay.
#pragma once

#include "platform/spell/Speller.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace orvane::spell {

struct Correction
{
    int position = 0; // in the original text
    int length = 0;
    QString replacement;
};

class SpellCheckSession
{
public:
    SpellCheckSession(std::shared_ptr<const Speller> speller, QString text);

    struct Doubt
    {
        int position = 0;
        int length = 0;
        QString word;
    };
    // The doubtful word to answer now; none when the walk is done.
    const std::optional<Doubt> &current() const { return m_current; }
    QStringList suggestions() const;

    void change(const QString &replacement);
    // This and every later occurrence of the word (same letters, same case).
    void changeAll(const QString &replacement);
    void ignore();
    void ignoreAll();

    const QString &text() const { return m_text; }
    // In text order.
    const QList<Correction> &corrections() const { return m_corrections; }
    QString correctedText() const;

    // Words with digits (lab values), single letters and words with capitals after their first
    // letter (abbreviations and units: "CBD", "dL") are not doubted.
    static bool checked(const QString &word);

private:
    void advance(int from);

    std::shared_ptr<const Speller> m_speller;
    QString m_text;
    std::optional<Doubt> m_current;
    QList<Correction> m_corrections;
    QMap<QString, QString> m_changeAll;
    QSet<QString> m_ignoreAll;
};

} // namespace orvane::spell
