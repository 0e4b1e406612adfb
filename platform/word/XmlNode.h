// A small XML tree for the parts of a word-processing package, kept exactly as read: names with
// their prefixes, attributes in their order, and text that is only blanks (a run's " " matters).
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orvane::word {

class XmlNode
{
public:
    enum class Kind { Document, Element, Text, CData, Comment, ProcessingInstruction };

    explicit XmlNode(Kind kind, QString name = {});
    ~XmlNode();
    XmlNode(const XmlNode &) = delete;
    XmlNode &operator=(const XmlNode &) = delete;

    static std::unique_ptr<XmlNode> element(const QString &name);
    static std::unique_ptr<XmlNode> text(const QString &text);

    Kind kind() const { return m_kind; }
    bool isElement() const { return m_kind == Kind::Element; }
    bool is(const QString &name) const { return m_kind == Kind::Element && m_name == name; }
    // The qualified name ("w:p") of an element; the target of a processing instruction.
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // Text of a text, CDATA or comment node; data of a processing instruction.
    const QString &value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }

    using Attribute = QPair<QString, QString>;
    const QList<Attribute> &attributes() const { return m_attributes; }
    bool hasAttribute(const QString &name) const;
    QString attribute(const QString &name, const QString &fallback = {}) const;
    // Replaces the value in place, or appends the attribute.
    void setAttribute(const QString &name, const QString &value);
    void removeAttribute(const QString &name);

    XmlNode *parent() const { return m_parent; }
    const std::vector<std::unique_ptr<XmlNode>> &children() const { return m_children; }
    int childCount() const { return int(m_children.size()); }
    XmlNode *child(int index) const { return m_children[size_t(index)].get(); }
    int indexInParent() const;
    XmlNode *firstChild(const QString &name) const;
    QList<XmlNode *> childElements(const QString &name = {}) const;
    // The root element of a document node.
    XmlNode *documentElement() const;
    // The nearest ancestor of that name, not the node itself.
    XmlNode *ancestor(const QString &name) const;
    // Every element below this node of that name, in document order.
    QList<XmlNode *> descendants(const QString &name) const;
    // Visits this node and its descendants in document order; returning false skips the children.
    void walk(const std::function<bool(XmlNode *)> &visit);

    XmlNode *append(std::unique_ptr<XmlNode> node);
    XmlNode *insert(int index, std::unique_ptr<XmlNode> node);
    // Finds the child of that name or appends a new one.
    XmlNode *ensureChild(const QString &name);
    std::unique_ptr<XmlNode> take(int index);
    // Takes this node out of its parent.
    std::unique_ptr<XmlNode> detach();
    std::unique_ptr<XmlNode> clone() const;

    // The text of every w:t below, joined.
    QString plainText() const;

private:
    Kind m_kind;
    QString m_name;
    QString m_value;
    QList<Attribute> m_attributes;
    std::vector<std::unique_ptr<XmlNode>> m_children;
    XmlNode *m_parent = nullptr;
};

// Reads a part; the result is a Document node. A malformed part is refused with the parser's
// message and line.
Result<std::unique_ptr<XmlNode>> parseXml(const QByteArray &bytes);
// Writes a Document node back, with an XML declaration and no added white space.
QByteArray writeXml(const XmlNode &document);

} // namespace orvane::word
