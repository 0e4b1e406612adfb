// Parts, relationships, content types and sections of a word-processing package.
#include "platform/word/WordDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace orvane::word {

namespace {

const QString ContentTypesPart = QStringLiteral("[Content_Types].xml");

QString relsPartOf(const QString &partName)
{
    const QFileInfo info(partName);
    const QString path = info.path();
    const QString folder = path.isEmpty() || path == QLatin1String(".") ? QString() : path + QLatin1Char('/');
    return folder + QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
}

} // namespace

QString relationshipType(const QString &lastWord)
{
    return QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + lastWord;
}

WordDocument::~WordDocument() = default;

Result<WordDocument> WordDocument::open(const QString &path)
{
    using R = Result<WordDocument>;
    Result<DocxPackage> package = DocxPackage::open(path);
    if (!package)
        return R(package.outcome());
    WordDocument doc;
    doc.m_package = std::move(package).value();
    for (const Relationship &r : doc.relationships(QString()))
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            doc.m_main = targetPart(QString(), r.target);
    if (doc.m_main.isEmpty() || !doc.hasPart(doc.m_main))
        return R::failed(QStringLiteral("%1 holds no main document part").arg(path));
    const Result<XmlNode *> main = doc.part(doc.m_main);
    if (!main)
        return R::failed(QStringLiteral("%1: %2").arg(path, main.message()));
    XmlNode *root = main.value()->documentElement();
    if (!root->is(QStringLiteral("w:document")) || prefixOf(root, ns::Main) != QLatin1String("w"))
        return R::failed(QStringLiteral("%1 is not a word-processing document in the usual form").arg(path));
    doc.m_document = root;
    if (!doc.body())
        return R::failed(QStringLiteral("%1 has no body").arg(path));
    return R(std::move(doc));
}

XmlNode *WordDocument::body() const
{
    return m_document ? m_document->firstChild(QStringLiteral("w:body")) : nullptr;
}

Result<XmlNode *> WordDocument::part(const QString &name)
{
    if (auto it = m_parts.find(name); it != m_parts.end())
        return Result<XmlNode *>(it->second.get());
    if (!m_package.contains(name))
        return Result<XmlNode *>::failed(QStringLiteral("The part %1 is missing").arg(name));
    Result<std::unique_ptr<XmlNode>> parsed = parseXml(m_package.entry(name));
    if (!parsed)
        return Result<XmlNode *>::failed(
            QStringLiteral("The part %1 can not be read: %2").arg(name, parsed.message()));
    XmlNode *raw = parsed.value().get();
    m_parts.emplace(name, std::move(parsed).value());
    return Result<XmlNode *>(raw);
}

XmlNode *WordDocument::addPart(const QString &name, const QString &contentType, std::unique_ptr<XmlNode> root)
{
    XmlNode *raw = root.get();
    m_parts[name] = std::move(root);
    m_package.setEntry(name, QByteArray()); // the entry's place; written on save
    addOverrideContentType(QLatin1Char('/') + name, contentType);
    return raw;
}

QList<Relationship> WordDocument::relationships(const QString &partName)
{
    QList<Relationship> list;
    const QString rels = relsPartOf(partName);
    if (!hasPart(rels))
        return list;
    const Result<XmlNode *> doc = part(rels);
    if (!doc)
        return list;
    for (const XmlNode *r : doc.value()->documentElement()->childElements(QStringLiteral("Relationship")))
        list.append({r->attribute(QStringLiteral("Id")), r->attribute(QStringLiteral("Type")),
                     r->attribute(QStringLiteral("Target")),
                     r->attribute(QStringLiteral("TargetMode"))
                             .compare(QLatin1String("External"), Qt::CaseInsensitive) == 0});
    return list;
}

QString WordDocument::targetPart(const QString &sourcePart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const QString folder = QFileInfo(sourcePart).path();
    if (sourcePart.isEmpty() || folder.isEmpty() || folder == QLatin1String("."))
        return QDir::cleanPath(target);
    return QDir::cleanPath(folder + QLatin1Char('/') + target);
}

QString WordDocument::relatedPart(const QString &lastWord)
{
    for (const Relationship &r : relationships(m_main))
        if (!r.external && r.type.endsWith(QLatin1Char('/') + lastWord))
            return targetPart(m_main, r.target);
    return {};
}

QString WordDocument::addRelationship(const QString &sourcePart, const QString &type, const QString &target,
                                      bool external)
{
    const QString rels = relsPartOf(sourcePart);
    XmlNode *root = nullptr;
    if (hasPart(rels)) {
        if (const Result<XmlNode *> doc = part(rels))
            root = doc.value()->documentElement();
    }
    if (!root) {
        auto doc = std::make_unique<XmlNode>(XmlNode::Kind::Document);
        root = doc->append(XmlNode::element(QStringLiteral("Relationships")));
        root->setAttribute(QStringLiteral("xmlns"), ns::PackageRelationships);
        m_parts[rels] = std::move(doc);
        m_package.setEntry(rels, QByteArray());
    }
    QSet<QString> taken;
    for (const XmlNode *r : root->childElements(QStringLiteral("Relationship")))
        taken.insert(r->attribute(QStringLiteral("Id")));
    int n = int(taken.size()) + 1;
    while (taken.contains(QStringLiteral("rId%1").arg(n)))
        ++n;
    const QString id = QStringLiteral("rId%1").arg(n);
    XmlNode *r = root->append(XmlNode::element(QStringLiteral("Relationship")));
    r->setAttribute(QStringLiteral("Id"), id);
    r->setAttribute(QStringLiteral("Type"), type);
    r->setAttribute(QStringLiteral("Target"), target);
    if (external)
        r->setAttribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
    return id;
}

QString WordDocument::contentType(const QString &partName)
{
    const Result<XmlNode *> doc = part(ContentTypesPart);
    if (!doc)
        return {};
    const XmlNode *types = doc.value()->documentElement();
    const QString slashed = QLatin1Char('/') + partName;
    for (const XmlNode *o : types->childElements(QStringLiteral("Override")))
        if (o->attribute(QStringLiteral("PartName")).compare(slashed, Qt::CaseInsensitive) == 0)
            return o->attribute(QStringLiteral("ContentType"));
    const QString ext = QFileInfo(partName).suffix();
    for (const XmlNode *d : types->childElements(QStringLiteral("Default")))
        if (d->attribute(QStringLiteral("Extension")).compare(ext, Qt::CaseInsensitive) == 0)
            return d->attribute(QStringLiteral("ContentType"));
    return {};
}

void WordDocument::addDefaultContentType(const QString &extension, const QString &type)
{
    const Result<XmlNode *> doc = part(ContentTypesPart);
    if (!doc)
        return;
    XmlNode *types = doc.value()->documentElement();
    const QList<XmlNode *> defaults = types->childElements(QStringLiteral("Default"));
    for (const XmlNode *d : defaults)
        if (d->attribute(QStringLiteral("Extension")).compare(extension, Qt::CaseInsensitive) == 0)
            return;
    // Defaults come before the overrides.
    const int at = defaults.isEmpty() ? 0 : defaults.last()->indexInParent() + 1;
    XmlNode *d = types->insert(at, XmlNode::element(QStringLiteral("Default")));
    d->setAttribute(QStringLiteral("Extension"), extension);
    d->setAttribute(QStringLiteral("ContentType"), type);
}

void WordDocument::addOverrideContentType(const QString &partName, const QString &type)
{
    const Result<XmlNode *> doc = part(ContentTypesPart);
    if (!doc)
        return;
    XmlNode *types = doc.value()->documentElement();
    for (const XmlNode *o : types->childElements(QStringLiteral("Override")))
        if (o->attribute(QStringLiteral("PartName")).compare(partName, Qt::CaseInsensitive) == 0)
            return;
    XmlNode *o = types->append(XmlNode::element(QStringLiteral("Override")));
    o->setAttribute(QStringLiteral("PartName"), partName);
    o->setAttribute(QStringLiteral("ContentType"), type);
}

QList<XmlNode *> WordDocument::sections() const
{
    QList<XmlNode *> list;
    XmlNode *b = body();
    if (!b)
        return list;
    for (XmlNode *s : b->descendants(QStringLiteral("w:sectPr"))) {
        // A section ends at a paragraph of the main text, or at the end of the body; the
        // change records of w:sectPrChange hold old ones, which do not count.
        const XmlNode *p = s->parent();
        if ((p->is(QStringLiteral("w:pPr")) && p->parent()->is(QStringLiteral("w:p")) &&
             !s->ancestor(QStringLiteral("w:txbxContent"))) ||
            p == b)
            list.append(s);
    }
    // The body's own one comes last in document order already, but keep it last whatever the tree.
    if (XmlNode *last = b->firstChild(QStringLiteral("w:sectPr")); last && list.last() != last) {
        list.removeAll(last);
        list.append(last);
    }
    return list;
}

QStringList WordDocument::sectionParts(const QString &referenceName, const QString &type)
{
    const QString r = prefixOf(m_document, ns::Relationships);
    const QString idName = (r.isEmpty() ? QStringLiteral("r") : r) + QStringLiteral(":id");
    const QList<Relationship> rels = relationships(m_main);
    QStringList parts;
    QString current;
    for (const XmlNode *section : sections()) {
        for (const XmlNode *ref : section->childElements(referenceName))
            if (ref->attribute(QStringLiteral("w:type"), QStringLiteral("default")) == type) {
                const QString id = ref->attribute(idName);
                for (const Relationship &rel : rels)
                    if (rel.id == id)
                        current = targetPart(m_main, rel.target);
            }
        parts << current;
    }
    return parts;
}

QString WordDocument::prefixOf(const XmlNode *root, const QString &uri)
{
    for (const auto &a : root->attributes())
        if (a.second == uri && a.first.startsWith(QLatin1String("xmlns:")))
            return a.first.mid(6);
    return {};
}

Result<> WordDocument::saveAs(const QString &path)
{
    for (const auto &[name, doc] : m_parts)
        m_package.setEntry(name, writeXml(*doc));
    return m_package.saveAs(path);
}

} // namespace orvane::word
