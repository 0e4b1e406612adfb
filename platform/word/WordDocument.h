// A ".docx" opened for changes: its XML parts parsed on first use, its relationships and content
// types, and the sections with the header and footer each one shows.
#pragma once

#include "platform/base/Result.h"
#include "platform/word/DocxPackage.h"
#include "platform/word/XmlNode.h"

#include <QList>
#include <QString>
#include <map>

#include <memory>

namespace orvane::word {

namespace ns {
inline const QString Main = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
inline const QString Relationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline const QString PackageRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
} // namespace ns

// Relationship types by their last word ("header", "styles", "image" ...): the transitional and
// the strict forms end alike.
QString relationshipType(const QString &lastWord);

struct Relationship
{
    QString id;
    QString type;
    QString target;
    bool external = false;
};

class WordDocument
{
public:
    static Result<WordDocument> open(const QString &path);
    WordDocument(WordDocument &&) = default;
    WordDocument &operator=(WordDocument &&) = default;
    ~WordDocument();

    const QString &path() const { return m_package.path(); }
    // "word/document.xml" as the package names it.
    const QString &mainPartName() const { return m_main; }
    // The w:document element.
    XmlNode *document() const { return m_document; }
    XmlNode *body() const;

    bool hasPart(const QString &name) const { return m_package.contains(name); }
    // The parsed part (the Document node); kept and written back on save.
    Result<XmlNode *> part(const QString &name);
    // A new XML part with its content type; `root` is its Document node.
    XmlNode *addPart(const QString &name, const QString &contentType, std::unique_ptr<XmlNode> root);
    QByteArray bytes(const QString &name) const { return m_package.entry(name); }
    void setBytes(const QString &name, const QByteArray &bytes) { m_package.setEntry(name, bytes); }

    // The relationships of a part (from its "_rels" part); none when it has no such part.
    QList<Relationship> relationships(const QString &partName);
    // The part a relationship points at, as a package name.
    static QString targetPart(const QString &sourcePart, const QString &target);
    // The part of the main part's first relationship of that type ("" when none).
    QString relatedPart(const QString &lastWord);
    // Adds a relationship and returns its new id.
    QString addRelationship(const QString &sourcePart, const QString &type, const QString &target,
                            bool external);

    // The content type the package gives a part name (override first, then the extension).
    QString contentType(const QString &partName);
    void addDefaultContentType(const QString &extension, const QString &type);
    void addOverrideContentType(const QString &partName, const QString &type);

    // Every w:sectPr of the main text in order: those ending a paragraph, then the body's last.
    QList<XmlNode *> sections() const;
    // The part of the header or footer ("w:headerReference" / "w:footerReference") of that type
    // that each section shows; a section without one shows the one before it.
    QStringList sectionParts(const QString &referenceName, const QString &type);

    // The prefix a root element declares for a namespace ("" when it declares none).
    static QString prefixOf(const XmlNode *root, const QString &uri);

    Result<> saveAs(const QString &path);

private:
    WordDocument() = default;

    DocxPackage m_package;
    QString m_main;
    XmlNode *m_document = nullptr;
    std::map<QString, std::unique_ptr<XmlNode>> m_parts; // parsed parts, written back on save
};

} // namespace orvane::word
