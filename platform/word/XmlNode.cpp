// Reading and writing the XML tree over the stream reader and writer of QtCore.
#include "platform/word/XmlNode.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cassert>

namespace orvane::word {

// Keeps XML as a tree in which a parent owns its children through unique_ptr and each child points
// back with a bare pointer. parseXml builds such a tree under a Document node, and writeXml walks
// one to give bytes again. insert and take are the two places that change m_children and m_parent
// together, and append, ensureChild, clone and detach go through them. A node's address stays the
// same when it moves between parents, so a raw pointer to it holds until the node is destroyed.
XmlNode::XmlNode(Kind kind, QString name) : m_kind(kind), m_name(std::move(name)) {}

XmlNode::~XmlNode() = default;

std::unique_ptr<XmlNode> XmlNode::element(const QString &name)
{
    return std::make_unique<XmlNode>(Kind::Element, name);
}

std::unique_ptr<XmlNode> XmlNode::text(const QString &text)
{
    auto node = std::make_unique<XmlNode>(Kind::Text);
    node->m_value = text;
    return node;
}

bool XmlNode::hasAttribute(const QString &name) const
{
    for (const Attribute &a : m_attributes)
        if (a.first == name)
            return true;
    return false;
}

// The fallback stands in for a missing attribute only; one that is present with an empty value
// returns the empty string. hasAttribute tells the two apart when the fallback is empty too.
QString XmlNode::attribute(const QString &name, const QString &fallback) const
{
    for (const Attribute &a : m_attributes)
        if (a.first == name)
            return a.second;
    return fallback;
}

void XmlNode::setAttribute(const QString &name, const QString &value)
{
    for (Attribute &a : m_attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    m_attributes.append({name, value});
}

void XmlNode::removeAttribute(const QString &name)
{
    m_attributes.removeIf([&](const Attribute &a) { return a.first == name; });
}

// Searches the parent's children by address, so the cost grows with the number of siblings. A node
// without a parent gives -1.
int XmlNode::indexInParent() const
{
    if (!m_parent)
        return -1;
    for (int i = 0; i < m_parent->childCount(); ++i)
        if (m_parent->child(i) == this)
            return i;
    return -1;
}

XmlNode *XmlNode::firstChild(const QString &name) const
{
    for (const auto &c : m_children)
        if (c->is(name))
            return c.get();
    return nullptr;
}

// An empty name matches every element child; text and comments are skipped. The list is a
// snapshot, so a caller may detach its nodes while going through it.
QList<XmlNode *> XmlNode::childElements(const QString &name) const
{
    QList<XmlNode *> list;
    for (const auto &c : m_children)
        if (c->isElement() && (name.isEmpty() || c->m_name == name))
            list.append(c.get());
    return list;
}

XmlNode *XmlNode::documentElement() const
{
    for (const auto &c : m_children)
        if (c->isElement())
            return c.get();
    return nullptr;
}

XmlNode *XmlNode::ancestor(const QString &name) const
{
    for (XmlNode *p = m_parent; p; p = p->m_parent)
        if (p->is(name))
            return p;
    return nullptr;
}

// Starts the walk at each child, which keeps this node out of the result. The visitor returns true
// even on a match, so a table nested in a table is found as well.
QList<XmlNode *> XmlNode::descendants(const QString &name) const
{
    QList<XmlNode *> found;
    for (const auto &c : m_children)
        const_cast<XmlNode *>(c.get())->walk([&](XmlNode *n) {
            if (n->is(name))
                found.append(n);
            return true;
        });
    return found;
}

void XmlNode::walk(const std::function<bool(XmlNode *)> &visit)
{
    // The visitor runs before the children are looked at, so children it adds here are visited
    // too. It must not take nodes out of a list being walked: the later siblings move down one
    // index and the next one is passed over.
    if (!visit(this))
        return;
    // By index: a visitor may append siblings after the current child.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->walk(visit);
}

XmlNode *XmlNode::append(std::unique_ptr<XmlNode> node)
{
    return insert(childCount(), std::move(node));
}

// The index runs from 0 to childCount(), the latter appending. The node must have no parent; one
// that sits in a tree has to be detached first.
XmlNode *XmlNode::insert(int index, std::unique_ptr<XmlNode> node)
{
    assert(node && !node->m_parent);
    node->m_parent = this;
    // Fetched before the move, which leaves node null.
    XmlNode *raw = node.get();
    m_children.insert(m_children.begin() + index, std::move(node));
    return raw;
}

XmlNode *XmlNode::ensureChild(const QString &name)
{
    if (XmlNode *c = firstChild(name))
        return c;
    return append(element(name));
}

// The index must be valid. Later siblings move down by one, so a loop that takes several children
// by index should run from the back.
std::unique_ptr<XmlNode> XmlNode::take(int index)
{
    std::unique_ptr<XmlNode> node = std::move(m_children[size_t(index)]);
    m_children.erase(m_children.begin() + index);
    node->m_parent = nullptr;
    return node;
}

// Needs a parent. The returned pointer is the sole owner: if the caller drops it, this node and
// all below it are destroyed at once.
std::unique_ptr<XmlNode> XmlNode::detach()
{
    assert(m_parent);
    return m_parent->take(indexInParent());
}

// A deep copy without a parent, ready for insert; append sets the parent links inside the copy.
std::unique_ptr<XmlNode> XmlNode::clone() const
{
    auto copy = std::make_unique<XmlNode>(m_kind, m_name);
    copy->m_value = m_value;
    copy->m_attributes = m_attributes;
    for (const auto &c : m_children)
        copy->append(c->clone());
    return copy;
}

// Takes only the direct text and CDATA of each w:t, so two runs holding "Re" and "port" give
// "Report". Tabs and breaks, being other elements, add nothing.
QString XmlNode::plainText() const
{
    QString text;
    for (const XmlNode *t : descendants(QStringLiteral("w:t")))
        for (const auto &c : t->children())
            if (c->kind() == Kind::Text || c->kind() == Kind::CData)
                text += c->value();
    return text;
}

Result<std::unique_ptr<XmlNode>> parseXml(const QByteArray &bytes)
{
    using R = Result<std::unique_ptr<XmlNode>>;
    auto document = std::make_unique<XmlNode>(XmlNode::Kind::Document);
    QXmlStreamReader reader(bytes);
    // Names keep their prefixes and xmlns declarations stay attributes, so parts are written
    // back as they came.
    reader.setNamespaceProcessing(false);
    // The innermost open element: a start tag moves it down to the new node, an end tag back to
    // the parent. After a well-formed root closes it is the Document node again.
    XmlNode *current = document.get();
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto e = XmlNode::element(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute &a : reader.attributes())
                e->setAttribute(a.qualifiedName().toString(), a.value().toString());
            current = current->append(std::move(e));
            break;
        }
        case QXmlStreamReader::EndElement:
            current = current->parent();
            break;
        case QXmlStreamReader::Characters: {
            if (current == document.get())
                break; // blanks between the declaration and the root
            // The kind is kept apart so that writeNode can put a CDATA section back as one.
            auto node =
                std::make_unique<XmlNode>(reader.isCDATA() ? XmlNode::Kind::CData : XmlNode::Kind::Text);
            node->setValue(reader.text().toString());
            current->append(std::move(node));
            break;
        }
        case QXmlStreamReader::Comment: {
            auto node = std::make_unique<XmlNode>(XmlNode::Kind::Comment);
            node->setValue(reader.text().toString());
            current->append(std::move(node));
            break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
            auto node = std::make_unique<XmlNode>(XmlNode::Kind::ProcessingInstruction,
                                                  reader.processingInstructionTarget().toString());
            node->setValue(reader.processingInstructionData().toString());
            current->append(std::move(node));
            break;
        }
        // The XML declaration and a DTD leave no node. A parse error also lands here, and atEnd()
        // then ends the loop.
        default:
            break;
        }
    }
    // Checked after the loop because an error may come late, with a partial tree already built;
    // that tree is freed on return.
    if (reader.hasError())
        return R::failed(QStringLiteral("%1 (line %2)").arg(reader.errorString()).arg(reader.lineNumber()));
    if (!document->documentElement())
        return R::failed(QStringLiteral("The part holds no XML element"));
    return R(std::move(document));
}

namespace {

void writeNode(QXmlStreamWriter &w, const XmlNode &n)
{
    switch (n.kind()) {
    case XmlNode::Kind::Document:
        for (const auto &c : n.children())
            writeNode(w, *c);
        break;
    case XmlNode::Kind::Element:
        // A childless element is written self-closed, so <w:p></w:p> comes back as <w:p/>. It gets
        // no writeEndElement below, which would close its parent instead.
        if (n.children().empty())
            w.writeEmptyElement(n.name());
        else
            w.writeStartElement(n.name());
        // Attributes must follow the start tag directly; once a child is written the writer has
        // closed the tag.
        for (const auto &a : n.attributes())
            w.writeAttribute(a.first, a.second);
        if (!n.children().empty()) {
            for (const auto &c : n.children())
                writeNode(w, *c);
            w.writeEndElement();
        }
        break;
    case XmlNode::Kind::Text:
        w.writeCharacters(n.value());
        break;
    case XmlNode::Kind::CData:
        w.writeCDATA(n.value());
        break;
    case XmlNode::Kind::Comment:
        w.writeComment(n.value());
        break;
    case XmlNode::Kind::ProcessingInstruction:
        w.writeProcessingInstruction(n.name(), n.value());
        break;
    }
}

} // namespace

QByteArray writeXml(const XmlNode &document)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(false);
    // The true writes standalone="yes", whatever the declaration that was read said.
    w.writeStartDocument(QStringLiteral("1.0"), true);
    writeNode(w, document);
    w.writeEndDocument();
    return out;
}

} // namespace orvane::word
