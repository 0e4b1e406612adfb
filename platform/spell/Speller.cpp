// Hunspell opened on a dictionary of the machine; words in the dictionary's own encoding.
#include "platform/spell/Speller.h"

#include <QDir>
#include <QFileInfo>

#include <hunspell/hunspell.hxx>

namespace orvane::spell {

// Checks words and finds suggestions through one Hunspell object, converting between QString and
// the dictionary's bytes on the way in and out. open picks the dictionary files and sets the
// encoding flag that encode and decode follow from then on. The destructor is defined here because
// the header only forward-declares Hunspell, and unique_ptr needs the complete type to delete it.
Speller::~Speller() = default;

// Languages form the outer loop, so en_US in the second folder is taken before en_GB in the first.
Result<std::shared_ptr<Speller>> Speller::open(const QStringList &languages, const QStringList &folders)
{
    using R = Result<std::shared_ptr<Speller>>;
    for (const QString &language : languages)
        for (const QString &folder : folders) {
            const QDir dir(folder);
            const QString aff = dir.filePath(language + QStringLiteral(".aff"));
            const QString dic = dir.filePath(language + QStringLiteral(".dic"));
            // A dictionary is the pair of files; a folder holding just one of them is passed over.
            if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic))
                continue;
            std::shared_ptr<Speller> s(new Speller);
            s->m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                       QFile::encodeName(dic).constData());
            s->m_dictionary = dic;
            // Any encoding name other than UTF-8, compared without regard to case, selects Latin-1
            // in encode and decode.
            s->m_utf8 = QString::fromLatin1(s->m_hunspell->get_dic_encoding())
                            .compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
            // Medical words (hunspell-en-med) where the machine has them.
            for (const QString &extra :
                 dir.entryList({QStringLiteral("en_med*.dic"), QStringLiteral("en_MED*.dic")}, QDir::Files))
                s->m_hunspell->add_dic(QFile::encodeName(dir.filePath(extra)).constData());
            return R(std::move(s));
        }
    return R::refused(QStringLiteral("No dictionary for %1 is installed in %2")
                          .arg(languages.join(QStringLiteral(" or ")), folders.join(QStringLiteral(" or "))));
}

QByteArray Speller::encode(const QString &word) const
{
    // Characters outside Latin-1 do not survive the second conversion.
    return m_utf8 ? word.toUtf8() : word.toLatin1();
}

QString Speller::decode(const char *text) const
{
    return m_utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text);
}

bool Speller::isCorrect(const QString &word) const
{
    return m_hunspell->spell(std::string(encode(word).constData()));
}

QStringList Speller::suggestions(const QString &word) const
{
    QStringList list;
    for (const std::string &s : m_hunspell->suggest(std::string(encode(word).constData())))
        list << decode(s.c_str());
    return list;
}

} // namespace orvane::spell
