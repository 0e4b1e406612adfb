// Inserting a template's text at a bookmark: the blocks, then what they refer to.
#include "platform/word/WordTemplateInsert.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

namespace orvane::word {

namespace {

using Blocks = std::vector<std::unique_ptr<XmlNode>>;

// Replaces a bookmarked stretch of one document, the letterhead, by the body blocks of another,
// the template. insertAtBookmark clones the blocks into an Insertion, whose steps add to the
// target what the clones need (namespaces, related parts, styles, lists) and rewrite the
// references in the clones to match. The clones stay outside the target's tree until these steps
// are done, so the highest ids in use are read from the target alone. Only then are the paragraphs
// around the bookmark cut apart and the clones moved in. The source document is read but not
// changed.
const QString StylesType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
const QString NumberingType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");

// The clones hang in no common tree, so each block is walked by itself. A visitor sees elements
// only and can not stop the walk; one that is finished early has to keep a flag and return at
// once, as unsupported and mergeRelationships do.
void walkBlocks(const Blocks &blocks, const std::function<void(XmlNode *)> &visit)
{
    for (const auto &b : blocks)
        b->walk([&](XmlNode *n) {
            if (n->isElement())
                visit(n);
            return true;
        });
}

// Decides whether the rest of a paragraph cut at the bookmark is worth a paragraph of its own.
// Pictures, breaks, tabs and field parts count without any text, and so does a single space in a
// w:t; an empty w:t or a lone bookmark mark does not.
bool isVisible(const XmlNode *n)
{
    static const QSet<QString> shown{
        QStringLiteral("w:drawing"), QStringLiteral("w:pict"),      QStringLiteral("w:object"),
        QStringLiteral("w:sym"),     QStringLiteral("w:tab"),       QStringLiteral("w:br"),
        QStringLiteral("w:cr"),      QStringLiteral("w:ptab"),      QStringLiteral("w:fldSimple"),
        QStringLiteral("w:fldChar"), QStringLiteral("w:instrText"), QStringLiteral("w:noBreakHyphen")};
    if (!n->isElement())
        return false;
    if (shown.contains(n->name()))
        return true;
    if (n->is(QStringLiteral("w:t"))) {
        for (const auto &c : n->children())
            if (!c->value().isEmpty())
                return true;
        return false;
    }
    for (const auto &c : n->children())
        if (isVisible(c.get()))
            return true;
    return false;
}

// What a report can not carry over from a template, by what the user would call it.
QString unsupported(const Blocks &blocks)
{
    QString what;
    walkBlocks(blocks, [&](XmlNode *n) {
        // The first find in document order names the reason for the refusal, and later ones must
        // not overwrite it.
        if (!what.isEmpty())
            return;
        const QString &name = n->name();
        if (name == QLatin1String("w:footnoteReference"))
            what = QStringLiteral("footnotes");
        else if (name == QLatin1String("w:endnoteReference"))
            what = QStringLiteral("endnotes");
        else if (name == QLatin1String("w:commentReference") || name == QLatin1String("w:commentRangeStart"))
            what = QStringLiteral("comments");
        else if (name == QLatin1String("w:object") || name == QLatin1String("w:altChunk") ||
                 name == QLatin1String("w:subDoc"))
            what = QStringLiteral("embedded objects");
        else if (name.endsWith(QLatin1String(":graphicData"))) {
            // Pictures use the same element as charts and diagrams, so only the uri tells them
            // apart; a picture passes and is copied later by mergeRelationships.
            const QString uri = n->attribute(QStringLiteral("uri"));
            if (uri.contains(QLatin1String("chart")) || uri.contains(QLatin1String("diagram")))
                what = QStringLiteral("charts");
        }
    });
    return what;
}

// Gives 0 for a missing root, for no such element and for values that are not numbers, so a caller
// that takes the result plus one starts at 1 in an empty part.
int maxIntAttribute(XmlNode *root, const QString &element, const QString &attribute)
{
    int max = 0;
    if (!root)
        return max;
    root->walk([&](XmlNode *n) {
        if (n->is(element))
            max = std::max(max, n->attribute(attribute).toInt());
        return true;
    });
    return max;
}

// The state of one insertion. It owns the cloned blocks until insertAtBookmark moves them into the
// target, and borrows both documents, which must outlive it. The message means something only
// after a step has returned false.
struct Insertion
{
    WordDocument &target;
    WordDocument &source;
    Blocks blocks;
    QString message;

    // Returns false so that a step can record its reason and give up in one expression.
    bool fail(const QString &text)
    {
        message = text;
        return false;
    }

    bool mergeNamespaces();
    bool mergeRelationships();
    bool mergeStylesAndNumbering();
    void renumberIds();
};

// The clones keep their prefixes as written, so each prefix declared on the template's root must
// mean the same in the target. A missing declaration is copied; one bound to another namespace
// ends the insertion, because nothing here renames prefixes inside the blocks.
bool Insertion::mergeNamespaces()
{
    XmlNode *to = target.document();
    const XmlNode *from = source.document();
    for (const auto &a : from->attributes()) {
        if (!a.first.startsWith(QLatin1String("xmlns:")))
            continue;
        const QString existing = to->attribute(a.first);
        if (existing.isEmpty())
            to->setAttribute(a.first, a.second);
        else if (existing != a.second)
            return fail(
                QStringLiteral("The template %1 binds the XML prefix %2 otherwise than the letterhead")
                    .arg(source.path(), a.first.mid(6)));
    }
    // Prefixes the template lets older readers ignore are ignorable in the report too.
    const QString ignorable = from->attribute(QStringLiteral("mc:Ignorable"));
    if (!ignorable.isEmpty() && to->hasAttribute(QStringLiteral("xmlns:mc"))) {
        QStringList list =
            to->attribute(QStringLiteral("mc:Ignorable")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A prefix may be listed as ignorable only where it is declared, so undeclared ones are
        // left out. A target list "w14" and a template list "w14 wp14" give "w14 wp14".
        for (const QString &p : ignorable.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!list.contains(p) && to->hasAttribute(QStringLiteral("xmlns:") + p))
                list << p;
        to->setAttribute(QStringLiteral("mc:Ignorable"), list.join(QLatin1Char(' ')));
    }
    return true;
}

// Relationship ids count only within their own document, so each one used in the blocks is looked
// up in the template, recreated in the target and replaced by the id the target gives it. The
// attributes are recognised by the prefix the template binds to the relationships namespace,
// whatever that prefix is.
bool Insertion::mergeRelationships()
{
    const QString prefix = WordDocument::prefixOf(source.document(), ns::Relationships);
    if (prefix.isEmpty())
        return true;
    const QString lead = prefix + QLatin1Char(':');
    const QList<Relationship> rels = source.relationships(source.mainPartName());
    // Maps a template id to its new id, so a picture shown several times under one id is copied
    // once.
    QHash<QString, QString> newIds;
    int copied = 0;
    bool ok = true;
    walkBlocks(blocks, [&](XmlNode *n) {
        for (const auto &a : n->attributes()) {
            if (!ok || !a.first.startsWith(lead))
                continue;
            const QString oldId = a.second;
            if (!newIds.contains(oldId)) {
                const Relationship *rel = nullptr;
                for (const Relationship &r : rels)
                    if (r.id == oldId)
                        rel = &r;
                if (!rel) {
                    ok = fail(QStringLiteral("The template %1 refers to a missing part (%2)")
                                  .arg(source.path(), oldId));
                    return;
                }
                // An external target, such as a web link, has no part to copy; its address is
                // passed on unchanged.
                if (rel->external) {
                    newIds[oldId] =
                        target.addRelationship(target.mainPartName(), rel->type, rel->target, true);
                } else {
                    const QString part = WordDocument::targetPart(source.mainPartName(), rel->target);
                    if (!source.hasPart(part)) {
                        ok = fail(QStringLiteral("The template %1 refers to a missing part (%2)")
                                      .arg(source.path(), part));
                        return;
                    }
                    // Only the part itself is copied. One with relationships of its own would
                    // arrive with references that lead nowhere, so it is refused.
                    if (!source.relationships(part).isEmpty()) {
                        ok = fail(QStringLiteral(
                                      "The template %1 holds embedded objects, which a report can not take")
                                      .arg(source.path()));
                        return;
                    }
                    const QFileInfo info(part);
                    QString name;
                    // The counter rises until the name is free: "word/media/image1.png" becomes
                    // "word/media/template1_image1.png", or "template2_image1.png" when the first
                    // is taken, for example by an earlier insertion.
                    do
                        name = QStringLiteral("%1/template%2_%3")
                                   .arg(info.path())
                                   .arg(++copied)
                                   .arg(info.fileName());
                    while (target.hasPart(name));
                    target.setBytes(name, source.bytes(part));
                    const QString type = source.contentType(part);
                    const QString current = target.contentType(name);
                    // An extension unknown to the target gets a default type. If the target
                    // already gives this name another type, only the new part is overridden, since
                    // changing the default would alter the type of the parts that rely on it.
                    if (current.isEmpty() && !type.isEmpty())
                        target.addDefaultContentType(info.suffix(), type);
                    else if (current != type && !type.isEmpty())
                        target.addOverrideContentType(QLatin1Char('/') + name, type);
                    // A relationship's target is written relative to the main part's folder:
                    // "word/media/template1_image1.png" becomes "media/template1_image1.png". A
                    // part outside that folder is named from the root with a leading slash.
                    const QString mainFolder = QFileInfo(target.mainPartName()).path();
                    const QString relative = name.startsWith(mainFolder + QLatin1Char('/'))
                                                 ? name.mid(mainFolder.size() + 1)
                                                 : QLatin1Char('/') + name;
                    newIds[oldId] = target.addRelationship(target.mainPartName(), rel->type, relative, false);
                }
            }
        }
        if (!ok)
            return;
        // The new values are gathered first, because setting attributes while looping over the
        // same list could upset the loop. Each value is also replaced just once, so a new id that
        // equals another old id is not mapped again.
        QList<XmlNode::Attribute> renamed;
        for (const auto &a : n->attributes())
            if (a.first.startsWith(lead) && newIds.contains(a.second))
                renamed.append({a.first, newIds.value(a.second)});
        for (const auto &a : renamed)
            n->setAttribute(a.first, a.second);
    });
    return ok;
}

// Copies the styles and lists the blocks use, along with those that these refer to in turn. Styles
// keep their ids, and the target's definition wins when both have one; lists get new numbers,
// because equal numbers in two documents are unrelated. The rewriting of w:numId waits until all
// copies are made.
bool Insertion::mergeStylesAndNumbering()
{
    // What the inserted text uses.
    QSet<QString> styles;
    QSet<QString> numbers;
    const auto collect = [&](XmlNode *n) {
        if (n->is(QStringLiteral("w:pStyle")) || n->is(QStringLiteral("w:rStyle")) ||
            n->is(QStringLiteral("w:tblStyle")))
            styles.insert(n->attribute(QStringLiteral("w:val")));
        else if (n->is(QStringLiteral("w:numId")) && n->parent()->is(QStringLiteral("w:numPr")))
            numbers.insert(n->attribute(QStringLiteral("w:val")));
    };
    walkBlocks(blocks, collect);
    // The number 0 means "no list" in a paragraph and has no definition to copy.
    numbers.remove(QStringLiteral("0"));
    if (styles.isEmpty() && numbers.isEmpty())
        return true;

    const auto rootOf = [](WordDocument &doc, const QString &lastWord) -> XmlNode * {
        const QString name = doc.relatedPart(lastWord);
        if (name.isEmpty())
            return nullptr;
        const Result<XmlNode *> part = doc.part(name);
        return part ? part.value()->documentElement() : nullptr;
    };
    // Creates the part only when something is about to be copied into it, so a target without
    // lists gains no empty numbering part. The root pointer stays good after the document is moved
    // into the target, as the move hands over ownership and leaves the nodes where they are.
    const auto ensureRoot = [&](const QString &lastWord, const QString &element, const QString &file,
                                const QString &type) -> XmlNode * {
        if (XmlNode *r = rootOf(target, lastWord))
            return r;
        auto doc = std::make_unique<XmlNode>(XmlNode::Kind::Document);
        XmlNode *root = doc->append(XmlNode::element(element));
        root->setAttribute(QStringLiteral("xmlns:w"), ns::Main);
        const QString folder = QFileInfo(target.mainPartName()).path();
        target.addPart(folder + QLatin1Char('/') + file, type, std::move(doc));
        target.addRelationship(target.mainPartName(), relationshipType(lastWord), file, false);
        return root;
    };

    XmlNode *fromStyles = rootOf(source, QStringLiteral("styles"));
    XmlNode *fromNumbering = rootOf(source, QStringLiteral("numbering"));
    XmlNode *toStyles = nullptr;
    XmlNode *toNumbering = nullptr;

    QHash<QString, const XmlNode *> sourceStyles;
    if (fromStyles)
        for (const XmlNode *s : fromStyles->childElements(QStringLiteral("w:style")))
            sourceStyles.insert(s->attribute(QStringLiteral("w:styleId")), s);
    QSet<QString> targetStyles;
    if (XmlNode *r = rootOf(target, QStringLiteral("styles")))
        for (const XmlNode *s : r->childElements(QStringLiteral("w:style")))
            targetStyles.insert(s->attribute(QStringLiteral("w:styleId")));

    QHash<QString, QString> numMap; // template w:numId -> report w:numId
    QHash<QString, QString> abstractMap;
    QList<XmlNode *> copiedStyles;
    QSet<QString> doneStyles;
    QSet<QString> doneNumbers;
    // Set together with toNumbering, when the first list is copied; until then no number has been
    // given out.
    int nextAbstract = -1;
    int nextNum = -1;
    // Counts the list ids given out below: the first is written as 7E570001, the second as
    // 7E570002.
    int nsid = 0;

    // Each round can bring in more work: a style names other styles and lists, and a list names
    // styles. The sets are copied and cleared before the loops, since the loops insert into them.
    // The done sets make sure that an id is handled once, so styles that refer to each other in a
    // circle still come to an end.
    while (!styles.isEmpty() || !numbers.isEmpty()) {
        const QSet<QString> pendingStyles = styles;
        styles.clear();
        for (const QString &id : pendingStyles) {
            if (doneStyles.contains(id))
                continue;
            doneStyles.insert(id);
            if (targetStyles.contains(id) || !sourceStyles.contains(id))
                continue; // the letterhead's own definition stands
            if (!toStyles)
                toStyles = ensureRoot(QStringLiteral("styles"), QStringLiteral("w:styles"),
                                      QStringLiteral("styles.xml"), StylesType);
            auto copy = sourceStyles.value(id)->clone();
            copy->removeAttribute(QStringLiteral("w:default")); // the report keeps its own defaults
            XmlNode *added = toStyles->append(std::move(copy));
            copiedStyles.append(added);
            targetStyles.insert(id);
            // The styles a copy names must come along too, or its references would point to
            // nothing in the target.
            for (const QString &link :
                 {QStringLiteral("w:basedOn"), QStringLiteral("w:link"), QStringLiteral("w:next")})
                if (const XmlNode *l = added->firstChild(link))
                    styles.insert(l->attribute(QStringLiteral("w:val")));
            // The lists named here still carry template numbers; the copied style is renumbered at
            // the very end, once numMap is complete.
            added->walk([&](XmlNode *n) {
                if (n->is(QStringLiteral("w:numId")))
                    numbers.insert(n->attribute(QStringLiteral("w:val")));
                return true;
            });
        }
        const QSet<QString> pendingNumbers = numbers;
        numbers.clear();
        for (const QString &id : pendingNumbers) {
            // The 0 taken out earlier came from the blocks; a copied style can bring it in again.
            if (id == QLatin1String("0") || doneNumbers.contains(id))
                continue;
            doneNumbers.insert(id);
            if (!fromNumbering)
                continue;
            const XmlNode *num = nullptr;
            for (const XmlNode *n : fromNumbering->childElements(QStringLiteral("w:num")))
                if (n->attribute(QStringLiteral("w:numId")) == id)
                    num = n;
            if (!num)
                continue;
            if (!toNumbering) {
                toNumbering = ensureRoot(QStringLiteral("numbering"), QStringLiteral("w:numbering"),
                                         QStringLiteral("numbering.xml"), NumberingType);
                // New ids start above the highest in use: with abstract ids up to 4 the first copy
                // becomes 5, and in a new part both counters start at 1.
                nextAbstract = maxIntAttribute(toNumbering, QStringLiteral("w:abstractNum"),
                                               QStringLiteral("w:abstractNumId")) +
                               1;
                nextNum =
                    maxIntAttribute(toNumbering, QStringLiteral("w:num"), QStringLiteral("w:numId")) + 1;
            }
            const XmlNode *abstractRef = num->firstChild(QStringLiteral("w:abstractNumId"));
            const QString abstractId =
                abstractRef ? abstractRef->attribute(QStringLiteral("w:val")) : QString();
            // Several lists can share one abstract definition. It is copied for the first of them,
            // and the others find its new id in the map, so they go on sharing it.
            if (!abstractMap.contains(abstractId)) {
                const XmlNode *abstract = nullptr;
                for (const XmlNode *a : fromNumbering->childElements(QStringLiteral("w:abstractNum")))
                    if (a->attribute(QStringLiteral("w:abstractNumId")) == abstractId)
                        abstract = a;
                if (!abstract)
                    continue;
                auto copy = abstract->clone();
                const QString newId = QString::number(nextAbstract++);
                copy->setAttribute(QStringLiteral("w:abstractNumId"), newId);
                // A list id of its own, so that the report's lists are not taken for one.
                if (XmlNode *n = copy->firstChild(QStringLiteral("w:nsid")))
                    n->setAttribute(QStringLiteral("w:val"),
                                    QStringLiteral("%1")
                                        .arg(0x7E570000u + unsigned(++nsid), 8, 16, QLatin1Char('0'))
                                        .toUpper());
                // The picture bullets are only marked here by a new name and taken out through
                // their parents in the next walk, so that no node is removed while it is being
                // visited. Styles linked to the list are queued for the next round of the outer
                // loop.
                copy->walk([&](XmlNode *n) {
                    if (n->is(QStringLiteral("w:lvlPicBulletId")))
                        n->setName(QStringLiteral("w:lvlPicBulletIdRemoved"));
                    if (n->is(QStringLiteral("w:numStyleLink")) || n->is(QStringLiteral("w:styleLink")))
                        styles.insert(n->attribute(QStringLiteral("w:val")));
                    return true;
                });
                // Picture bullets are not carried over: their level shows its text bullet.
                copy->walk([&](XmlNode *n) {
                    // Counting down keeps the remaining indexes right, as each removal shifts the
                    // children behind it.
                    for (int i = n->childCount() - 1; i >= 0; --i)
                        if (n->child(i)->is(QStringLiteral("w:lvlPicBulletIdRemoved")))
                            n->take(i);
                    return true;
                });
                // Abstract definitions precede the list instances.
                int at = 0;
                for (int i = 0; i < toNumbering->childCount(); ++i)
                    if (toNumbering->child(i)->is(QStringLiteral("w:abstractNum")) ||
                        toNumbering->child(i)->is(QStringLiteral("w:numPicBullet")))
                        at = i + 1;
                toNumbering->insert(at, std::move(copy));
                abstractMap.insert(abstractId, newId);
            }
            // The clone carries the level overrides of this one list; only its own number and its
            // reference to the abstract definition change.
            auto copy = num->clone();
            const QString newNum = QString::number(nextNum++);
            copy->setAttribute(QStringLiteral("w:numId"), newNum);
            if (XmlNode *ref = copy->firstChild(QStringLiteral("w:abstractNumId")))
                ref->setAttribute(QStringLiteral("w:val"), abstractMap.value(abstractId));
            int at = toNumbering->childCount();
            // The schema puts w:numIdMacAtCleanup last, so a new list goes in front of it if there
            // is one, and otherwise to the end.
            for (int i = 0; i < toNumbering->childCount(); ++i)
                if (toNumbering->child(i)->is(QStringLiteral("w:numIdMacAtCleanup")))
                    at = i;
            toNumbering->insert(at, std::move(copy));
            numMap.insert(id, newNum);
        }
    }

    // Must run just once over each element. With 1 mapped to 7 and 7 mapped to 8, a second pass
    // would turn a former 1 into 8.
    const auto renumber = [&](XmlNode *n) {
        if (n->is(QStringLiteral("w:numId")) && numMap.contains(n->attribute(QStringLiteral("w:val"))))
            n->setAttribute(QStringLiteral("w:val"), numMap.value(n->attribute(QStringLiteral("w:val"))));
    };
    walkBlocks(blocks, renumber);
    // Only the styles copied here are renumbered; the target's own styles already use the target's
    // numbers.
    for (XmlNode *s : copiedStyles)
        s->walk([&](XmlNode *n) {
            renumber(n);
            return true;
        });
    return true;
}

// Gives the clones ids above the highest in the target. This must happen while they are still
// outside it, or their old ids would be counted as the target's own.
void Insertion::renumberIds()
{
    // Drawing ids are unique over the whole document, headers and footers included.
    int drawing = maxIntAttribute(target.document(), QStringLiteral("wp:docPr"), QStringLiteral("id"));
    for (const QString &kind : {QStringLiteral("w:headerReference"), QStringLiteral("w:footerReference")})
        for (const QString &type :
             {QStringLiteral("default"), QStringLiteral("first"), QStringLiteral("even")})
            for (const QString &name : target.sectionParts(kind, type))
                if (!name.isEmpty())
                    if (const Result<XmlNode *> p = target.part(name))
                        drawing = std::max(drawing, maxIntAttribute(p.value(), QStringLiteral("wp:docPr"),
                                                                    QStringLiteral("id")));
    // Start and end marks are both searched, so that a stray end mark's id is not given out again.
    int bookmark = std::max(
        maxIntAttribute(target.document(), QStringLiteral("w:bookmarkStart"), QStringLiteral("w:id")),
        maxIntAttribute(target.document(), QStringLiteral("w:bookmarkEnd"), QStringLiteral("w:id")));
    QHash<QString, QString> bookmarks;
    walkBlocks(blocks, [&](XmlNode *n) {
        if (n->is(QStringLiteral("wp:docPr")))
            n->setAttribute(QStringLiteral("id"), QString::number(++drawing));
        else if (n->is(QStringLiteral("w:bookmarkStart")) || n->is(QStringLiteral("w:bookmarkEnd"))) {
            const QString old = n->attribute(QStringLiteral("w:id"));
            // A start and its end share one id, and the map keeps them together: if the target's
            // highest is 3, the template's pair with id 0 becomes a pair with id 4.
            if (!bookmarks.contains(old))
                bookmarks.insert(old, QString::number(++bookmark));
            n->setAttribute(QStringLiteral("w:id"), bookmarks.value(old));
        }
        // Paragraph ids of a later Word must be unique; they are optional, so they go.
        QStringList drop;
        for (const auto &a : n->attributes())
            if (a.first.endsWith(QLatin1String(":paraId")) || a.first.endsWith(QLatin1String(":textId")))
                drop << a.first;
        for (const QString &a : drop)
            n->removeAttribute(a);
    });
}

// Bookmark starts and ends whose partner went with the replaced content go too.
void dropUnpairedBookmarks(XmlNode *body)
{
    QHash<QString, int> starts, ends;
    for (const XmlNode *n : body->descendants(QStringLiteral("w:bookmarkStart")))
        ++starts[n->attribute(QStringLiteral("w:id"))];
    for (const XmlNode *n : body->descendants(QStringLiteral("w:bookmarkEnd")))
        ++ends[n->attribute(QStringLiteral("w:id"))];
    // Both counts were taken before anything is detached, so this loop can not change what the
    // next one finds.
    for (XmlNode *n : body->descendants(QStringLiteral("w:bookmarkStart")))
        if (!ends.contains(n->attribute(QStringLiteral("w:id"))))
            n->detach();
    for (XmlNode *n : body->descendants(QStringLiteral("w:bookmarkEnd")))
        if (!starts.contains(n->attribute(QStringLiteral("w:id"))))
            n->detach();
}

// Makes an empty paragraph with a copy of the model's formatting. A w:sectPr among the properties
// ends a section, so it is copied only on request; otherwise one section break could turn into
// two.
std::unique_ptr<XmlNode> paragraphLike(const XmlNode *model, bool keepSection)
{
    auto p = XmlNode::element(QStringLiteral("w:p"));
    if (const XmlNode *pPr = model->firstChild(QStringLiteral("w:pPr"))) {
        auto copy = pPr->clone();
        if (!keepSection)
            for (int i = copy->childCount() - 1; i >= 0; --i)
                if (copy->child(i)->is(QStringLiteral("w:sectPr")))
                    copy->take(i);
        p->append(std::move(copy));
    }
    return p;
}

// The child of `container` that holds `n`.
XmlNode *childHolding(XmlNode *container, XmlNode *n)
{
    // Climbs until the parent is the container, and gives null when the node is null or does not
    // stand below it.
    while (n && n->parent() != container)
        n = n->parent();
    return n;
}

} // namespace

// Takes out all paragraphs from the one with the bookmark's start to the one with its end, and
// rebuilds the text outside the bookmark as paragraphs before and after the template's blocks.
// "Dear [old text] goodbye", with the bookmark in brackets, becomes a paragraph "Dear ", the
// blocks, and a paragraph " goodbye". Names are compared without letter case, and the first match
// in the body is used.
Result<> WordTemplateInsert::insertAtBookmark(WordDocument &target, WordDocument &source,
                                              const QString &bookmark)
{
    XmlNode *body = target.body();
    XmlNode *start = nullptr;
    for (XmlNode *b : body->descendants(QStringLiteral("w:bookmarkStart")))
        if (b->attribute(QStringLiteral("w:name")).compare(bookmark, Qt::CaseInsensitive) == 0) {
            start = b;
            break;
        }
    if (!start)
        return Result<>::failed(QStringLiteral("The letterhead %1 has no bookmark \"%2\" in its text")
                                    .arg(target.path(), bookmark));
    if (start->ancestor(QStringLiteral("w:txbxContent")))
        return Result<>::failed(
            QStringLiteral("The bookmark \"%1\" of the letterhead %2 stands in a text box")
                .arg(bookmark, target.path()));
    // An end mark carries no name and is found by the id it shares with the start. Without one,
    // the bookmark is treated as a single point at its start.
    XmlNode *end = nullptr;
    for (XmlNode *b : body->descendants(QStringLiteral("w:bookmarkEnd")))
        if (b->attribute(QStringLiteral("w:id")) == start->attribute(QStringLiteral("w:id")))
            end = b;

    Insertion in{target, source, {}, {}};
    // The blocks are cloned because the steps below rewrite them. The w:sectPr of the template's
    // body is left out, so the letterhead's own page set-up stays in force.
    for (const auto &c : source.body()->children())
        if (c->isElement() && !c->is(QStringLiteral("w:sectPr"))) {
            auto copy = c->clone();
            // The template's section breaks would change the letterhead's pages.
            copy->walk([](XmlNode *n) {
                if (n->is(QStringLiteral("w:pPr")))
                    for (int i = n->childCount() - 1; i >= 0; --i)
                        if (n->child(i)->is(QStringLiteral("w:sectPr")))
                            n->take(i);
                return true;
            });
            in.blocks.push_back(std::move(copy));
        }
    // Checked before the first merge step, so a template refused here leaves the target untouched.
    if (const QString what = unsupported(in.blocks); !what.isEmpty())
        return Result<>::failed(
            QStringLiteral("The template %1 holds %2, which a report can not take").arg(source.path(), what));
    if (!in.mergeNamespaces() || !in.mergeRelationships() || !in.mergeStylesAndNumbering())
        return Result<>::failed(in.message);
    in.renumberIds();

    XmlNode *p1 = start->ancestor(QStringLiteral("w:p"));
    XmlNode *p2 = end ? end->ancestor(QStringLiteral("w:p")) : p1;
    XmlNode *container = nullptr;
    int at = 0;
    std::unique_ptr<XmlNode> before, after;
    if (!p1) {
        // A bookmark between blocks: the template goes where it starts.
        container = start->parent();
        // The index is read before the mark is detached; afterwards it points to whatever followed
        // the mark.
        at = start->indexInParent();
        start->detach();
        if (end)
            end->detach();
    } else {
        // An end mark that stands between blocks belongs to no paragraph, so only the start's
        // paragraph is split. The mark left behind has lost its partner and is removed by
        // dropUnpairedBookmarks.
        if (!p2)
            p2 = p1;
        // What is replaced is a run of neighbours in one container, so both paragraphs must have
        // the same parent.
        if (p1->parent() != p2->parent())
            return Result<>::failed(
                QStringLiteral(
                    "The bookmark \"%1\" of the letterhead %2 must begin and end in the same table cell "
                    "or both outside tables")
                    .arg(bookmark, target.path()));
        container = p1->parent();
        at = p1->indexInParent();
        const int last = p2->indexInParent();
        if (last < at)
            return Result<>::failed(
                QStringLiteral("The bookmark \"%1\" of the letterhead %2 ends before it begins")
                    .arg(bookmark, target.path()));
        // The cuts fall between direct children of the paragraph, while a mark may sit deeper, for
        // instance inside a w:hyperlink. The child that holds the mark therefore stands for it.
        XmlNode *topStart = childHolding(p1, start);
        XmlNode *topEnd =
            end && end->ancestor(QStringLiteral("w:p")) == p2 ? childHolding(p2, end) : topStart;
        // The text before the bookmark, and after it, each in a paragraph of its own.
        before = paragraphLike(p1, false);
        // Moves the first child that is not w:pPr, again and again, until the bookmark's start
        // comes up. The index is found anew each time because every removal shifts the rest; w:pPr
        // stays behind, as paragraphLike has already copied it.
        for (;;) {
            int i = 0;
            while (i < p1->childCount() && p1->child(i)->is(QStringLiteral("w:pPr")))
                ++i;
            if (i >= p1->childCount() || p1->child(i) == topStart)
                break;
            before->append(p1->take(i));
        }
        // With nothing visible before the bookmark, this paragraph would only put a blank line
        // above the template's text.
        if (!isVisible(before.get()))
            before.reset();
        // If the last paragraph ends a section, its section break lives on in the copied
        // properties of the paragraph that follows the blocks. That paragraph is then kept even
        // when empty; without it, the section would run into the next one and lose its page
        // set-up.
        const XmlNode *sectionEnd =
            p2->firstChild(QStringLiteral("w:pPr"))
                ? p2->firstChild(QStringLiteral("w:pPr"))->firstChild(QStringLiteral("w:sectPr"))
                : nullptr;
        after = paragraphLike(p2, true);
        // The next sibling always stands at the same place once the one before it is gone, so this
        // moves all that follows the bookmark's end, in order.
        while (topEnd->indexInParent() + 1 < p2->childCount())
            after->append(p2->take(topEnd->indexInParent() + 1));
        if (!isVisible(after.get()) && !sectionEnd)
            after.reset();
        // Goes from the last to the first so that the lower indexes stay right. The paragraphs are
        // destroyed here along with the marks inside them, so the pointers to them must not be
        // used below.
        for (int i = last; i >= at; --i)
            container->take(i);
    }
    // Noted before the moves, which leave the two paragraphs null and the list full of null
    // pointers.
    const bool empty = in.blocks.empty() && !before && !after;
    if (before)
        container->insert(at++, std::move(before));
    for (auto &b : in.blocks)
        container->insert(at++, std::move(b));
    if (after)
        container->insert(at++, std::move(after));
    // An empty template in place of a whole paragraph would leave nothing at all, so an empty
    // paragraph takes the spot.
    if (empty)
        container->insert(at++, XmlNode::element(QStringLiteral("w:p")));
    // A table cell, like the body, ends with a paragraph.
    if (container->is(QStringLiteral("w:tc"))) {
        const QList<XmlNode *> blocks = container->childElements();
        if (blocks.isEmpty() || !blocks.last()->is(QStringLiteral("w:p")))
            container->append(XmlNode::element(QStringLiteral("w:p")));
    }
    // In the body the final w:sectPr comes after the last paragraph, so the table to look for is
    // the last block but one: w:tbl, w:sectPr becomes w:tbl, w:p, w:sectPr.
    const QList<XmlNode *> blocks = body->childElements();
    const int n = int(blocks.size());
    if (n >= 2 && blocks.last()->is(QStringLiteral("w:sectPr")) && blocks[n - 2]->is(QStringLiteral("w:tbl")))
        body->insert(blocks.last()->indexInParent(), XmlNode::element(QStringLiteral("w:p")));
    // Has to come last: only now are the removed paragraphs gone and the new blocks in place, so
    // that a mark without a partner is truly alone.
    dropUnpairedBookmarks(body);
    return {};
}

} // namespace orvane::word
