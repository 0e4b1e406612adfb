// Words found by letters and inner apostrophes; answers applied as the walk goes on.
#include "platform/spell/SpellCheckSession.h"

namespace orvane::spell {

namespace {

// Walks a text once from start to end and stops at each word that the speller rejects and no
// earlier answer settles. The constructor finds the first one; an answer then calls advance() from
// the end of the current word, which sets the next doubt or leaves none. m_text never changes, so
// stored positions stay valid, and the corrections collect in text order.
bool wordChar(QChar c)
{
    return c.isLetterOrNumber();
}

bool apostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

} // namespace

SpellCheckSession::SpellCheckSession(std::shared_ptr<const Speller> speller, QString text)
    : m_speller(std::move(speller)), m_text(std::move(text))
{
    advance(0);
}

// A capital in first place is allowed: "Heart" is checked, while "CBD" drops out at its second
// letter.
bool SpellCheckSession::checked(const QString &word)
{
    if (word.size() < 2)
        return false;
    // Units and abbreviations in mixed letters ("dL", "mEq", "HbA") are not words of the dictionary.
    for (qsizetype i = 0; i < word.size(); ++i)
        if (word[i].isDigit() || (i > 0 && word[i].isUpper()))
            return false;
    return true;
}

void SpellCheckSession::advance(int from)
{
    m_current.reset();
    int i = from;
    const int n = int(m_text.size());
    while (i < n) {
        if (!wordChar(m_text[i])) {
            ++i;
            continue;
        }
        const int start = i;
        // An apostrophe counts only with a word character after it: "don't" is one word, but a
        // closing quote stays outside.
        while (i < n &&
               (wordChar(m_text[i]) || (apostrophe(m_text[i]) && i + 1 < n && wordChar(m_text[i + 1]))))
            ++i;
        const QString word = m_text.mid(start, i - start);
        if (!checked(word) || m_ignoreAll.contains(word))
            continue;
        if (m_changeAll.contains(word)) {
            m_corrections.append({start, int(word.size()), m_changeAll.value(word)});
            continue;
        }
        if (m_speller->isCorrect(word))
            continue;
        m_current = Doubt{start, int(word.size()), word};
        return;
    }
}

QStringList SpellCheckSession::suggestions() const
{
    return m_current ? m_speller->suggestions(m_current->word) : QStringList();
}

void SpellCheckSession::change(const QString &replacement)
{
    if (!m_current)
        return;
    const Doubt d = *m_current;
    if (replacement != d.word)
        m_corrections.append({d.position, d.length, replacement});
    advance(d.position + d.length);
}

void SpellCheckSession::changeAll(const QString &replacement)
{
    if (!m_current)
        return;
    // Stored before change(), because its advance() already applies the answer to later
    // occurrences and replaces m_current.
    m_changeAll.insert(m_current->word, replacement);
    change(replacement);
}

void SpellCheckSession::ignore()
{
    if (m_current)
        advance(m_current->position + m_current->length);
}

void SpellCheckSession::ignoreAll()
{
    if (!m_current)
        return;
    m_ignoreAll.insert(m_current->word);
    ignore();
}

QString SpellCheckSession::correctedText() const
{
    QString text = m_text;
    // Goes from last to first, as a replacement of another length shifts everything after it but
    // nothing before it.
    for (qsizetype i = m_corrections.size() - 1; i >= 0; --i)
        text.replace(m_corrections[i].position, m_corrections[i].length, m_corrections[i].replacement);
    return text;
}

} // namespace orvane::spell
