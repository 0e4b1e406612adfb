// Name look-ups that forgive letter case and the old extension, and the cache of converted files.
#include "platform/word/WordFiles.h"

#include "platform/word/LibreOfficeRunner.h"
#include "platform/word/WordDocument.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace orvane::word {

namespace {

// Finds files and folders whose names may be spelled in another letter case, and turns legacy
// documents into ".docx" copies kept in a cache folder. Both public look-ups go through entryIn,
// which tries the exact name before it scans the folder, hidden entries included, and gives an
// empty string when nothing matches. asDocx names the copy by a hash of the source file's path,
// size and time of change, so the cache needs no index. A conversion then passes through
// restoreVariableFields before the copy takes its final name.
QString entryIn(const QString &folder, const QString &name, QDir::Filters filters)
{
    const QDir dir(folder);
    if (name.isEmpty() || !dir.exists())
        return {};
    if (QFileInfo(dir.filePath(name)).exists())
        return dir.filePath(name);
    for (const QString &entry : dir.entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

// LibreOffice reads a document variable of a ".doc" as a document property and writes it so; the
// converted copy gets its document-variable fields back.
Result<> restoreVariableFields(const QString &docx)
{
    Result<WordDocument> opened = WordDocument::open(docx);
    if (!opened)
        return opened.outcome();
    WordDocument doc = std::move(opened).value();
    // The keyword must open the instruction and be followed by a space or a quote, which the
    // look-ahead leaves in place: " docproperty Name" becomes " DOCVARIABLE Name", while a longer
    // word that merely begins so is left alone.
    static const QRegularExpression property(QStringLiteral("^(\\s*)DOCPROPERTY(?=\\s|\")"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto restore = [](XmlNode *root) {
        root->walk([](XmlNode *n) {
            if (n->is(QStringLiteral("w:instrText"))) {
                for (const auto &c : n->children())
                    if (c->kind() == XmlNode::Kind::Text)
                        c->setValue(QString(c->value()).replace(property, QStringLiteral("\\1DOCVARIABLE")));
            } else if (n->is(QStringLiteral("w:fldSimple"))) {
                n->setAttribute(QStringLiteral("w:instr"),
                                n->attribute(QStringLiteral("w:instr"))
                                    .replace(property, QStringLiteral("\\1DOCVARIABLE")));
            }
            return true;
        });
    };
    // Headers and footers are parts of their own that a walk of the main document does not reach,
    // so each kind and type of them is restored separately; a part that can not be read is
    // skipped.
    restore(doc.document());
    for (const QString &kind : {QStringLiteral("w:headerReference"), QStringLiteral("w:footerReference")})
        for (const QString &type :
             {QStringLiteral("default"), QStringLiteral("first"), QStringLiteral("even")})
            for (const QString &part : doc.sectionParts(kind, type))
                if (!part.isEmpty())
                    if (const Result<XmlNode *> root = doc.part(part))
                        restore(root.value());
    return doc.saveAs(docx);
}

} // namespace

// The result is never empty: without a match it is the path as given, so a caller can not tell
// from it whether the folder exists.
QString WordFiles::folder(const QString &parent, const QString &name)
{
    const QString found = entryIn(parent, name, QDir::Dirs);
    return found.isEmpty() ? QDir(parent).filePath(name) : found;
}

QString WordFiles::find(const QString &folder, const QString &fileName)
{
    const QFileInfo info(folder);
    // Only the last part of the folder's path is matched in any letter case; the path above it
    // must exist as written.
    const QString dir = info.exists() ? folder : WordFiles::folder(info.path(), info.fileName());
    if (const QString found = entryIn(dir, fileName, QDir::Files); !found.isEmpty())
        return found;
    const QFileInfo name(fileName);
    const QString suffix = name.suffix().toLower();
    QString other;
    // Dropping the last letter turns "Letter.DOCX" into "Letter.DOC", and adding an "x" turns
    // "letter.doc" into "letter.docx". The case of the rest does not matter, as entryIn compares
    // without it. A name with another extension gets no second try.
    if (suffix == QLatin1String("docx"))
        other = fileName.left(fileName.size() - 1);
    else if (suffix == QLatin1String("doc"))
        other = fileName + QLatin1Char('x');
    return other.isEmpty() ? QString() : entryIn(dir, other, QDir::Files);
}

bool WordFiles::isLegacy(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("doc"), Qt::CaseInsensitive) == 0;
}

Result<QString> WordFiles::asDocx(const QString &path, LibreOfficeRunner &runner, const QString &cacheFolder)
{
    if (!isLegacy(path))
        return Result<QString>(path);
    const QFileInfo info(path);
    if (!info.exists())
        return Result<QString>::failed(QStringLiteral("The file %1 does not exist").arg(path));
    // The time counts in milliseconds and the path is absolute, so the same file reached through
    // different relative paths shares one copy. An edited file gets a new key, and its earlier
    // copy stays in the folder under the old one.
    const QByteArray key = (info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) +
                            QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()))
                               .toUtf8();
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) +
        QStringLiteral(".docx");
    const QString cached = QDir(cacheFolder).filePath(name);
    if (QFileInfo::exists(cached))
        return Result<QString>(cached);
    // Converted and mended under a name of its own, then renamed: the cache holds finished files only.
    const QString converting = cached + QStringLiteral(".part.docx");
    if (Result<> o = runner.convert(path, QStringLiteral("docx"), converting); !o)
        return o;
    // A copy whose fields could not be restored is deleted and never renamed, since any file under
    // the final name is handed out unchecked by later calls.
    if (Result<> o = restoreVariableFields(converting); !o) {
        QFile::remove(converting);
        return o;
    }
    if (!QFile::rename(converting, cached)) {
        QFile::remove(converting);
        return Result<QString>::failed(QStringLiteral("%1 can not be written").arg(cached));
    }
    return Result<QString>(cached);
}

} // namespace orvane::word
