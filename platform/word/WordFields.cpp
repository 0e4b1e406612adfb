// Finding fields, reading their variable names and writing their results.
#include "platform/word/WordFields.h"

#include <QRegularExpression>

namespace orvane::word {

namespace {

const QString Run = QStringLiteral("w:r");
const QString FldChar = QStringLiteral("w:fldChar");

// Subtrees outside the story's own field list: deleted and moved-away text, text boxes.
bool outsideStory(const XmlNode *n)
{
    return n->is(QStringLiteral("w:del")) || n->is(QStringLiteral("w:moveFrom")) ||
           n->is(QStringLiteral("w:txbxContent"));
}

// Property elements and markers that stay where they are when a result is replaced.
bool kept(const XmlNode *n)
{
    if (!n->isElement())
        return false;
    const QString &name = n->name();
    return name.endsWith(QLatin1String("Pr")) || name == QLatin1String("w:bookmarkStart") ||
           name == QLatin1String("w:bookmarkEnd");
}

QString textOf(const XmlNode *n)
{
    QString text;
    for (const auto &c : n->children())
        if (c->kind() == XmlNode::Kind::Text || c->kind() == XmlNode::Kind::CData)
            text += c->value();
    return text;
}

// Preorder list of the elements of a story, with the skipped subtrees left out.
void flatten(XmlNode *n, QList<XmlNode *> &out)
{
    for (const auto &c : n->children()) {
        if (!c->isElement() || outsideStory(c.get()))
            continue;
        out.append(c.get());
        flatten(c.get(), out);
    }
}

bool contains(const XmlNode *outer, const XmlNode *inner)
{
    for (const XmlNode *p = inner; p; p = p->parent())
        if (p == outer)
            return true;
    return false;
}

// Removes everything in document order strictly between `from` and `to`, except property
// elements and bookmarks, leaving the containers of both in place.
void removeBetween(XmlNode *from, XmlNode *to)
{
    XmlNode *common = from->parent();
    while (common && !contains(common, to))
        common = common->parent();
    if (!common)
        return;
    const auto removeSiblings = [](XmlNode *parent, int first, int last) {
        for (int i = last; i >= first; --i)
            if (!kept(parent->child(i)))
                parent->take(i);
    };
    // Up from `from`: what follows it at every level below the common container.
    XmlNode *a = from;
    while (a->parent() != common) {
        removeSiblings(a->parent(), a->indexInParent() + 1, a->parent()->childCount() - 1);
        a = a->parent();
    }
    XmlNode *b = to;
    while (b->parent() != common)
        b = b->parent();
    removeSiblings(common, a->indexInParent() + 1, b->indexInParent() - 1);
    // Down to `to`: what precedes it at every level.
    for (XmlNode *y = to; y != b; y = y->parent())
        removeSiblings(y->parent(), 0, y->indexInParent() - 1);
}

std::unique_ptr<XmlNode> makeRun(const XmlNode *format, const QString &text)
{
    auto run = XmlNode::element(Run);
    if (format)
        run->append(format->clone());
    const QStringList lines = QString(text)
                                  .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            run->append(XmlNode::element(QStringLiteral("w:br")));
        const QStringList pieces = lines[i].split(QLatin1Char('\t'));
        for (int k = 0; k < pieces.size(); ++k) {
            if (k > 0)
                run->append(XmlNode::element(QStringLiteral("w:tab")));
            if (pieces[k].isEmpty())
                continue;
            XmlNode *t = run->append(XmlNode::element(QStringLiteral("w:t")));
            t->setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            t->append(XmlNode::text(pieces[k]));
        }
    }
    return run;
}

// The root element of the part a node belongs to.
XmlNode *storyRoot(XmlNode *n)
{
    while (n->parent() && n->parent()->kind() != XmlNode::Kind::Document)
        n = n->parent();
    return n;
}

const XmlNode *runFormat(const XmlNode *run)
{
    return run ? run->firstChild(QStringLiteral("w:rPr")) : nullptr;
}

} // namespace

QList<WordField> WordFields::find(XmlNode *story)
{
    QList<XmlNode *> elements;
    flatten(story, elements);
    QList<WordField> fields;
    QList<int> open; // indexes into `fields` of the complex fields begun and not ended
    QList<int> complete;
    for (XmlNode *e : elements) {
        if (e->is(QStringLiteral("w:fldSimple"))) {
            WordField f;
            f.simple = e;
            f.instruction = e->attribute(QStringLiteral("w:instr"));
            fields.append(f);
            complete.append(int(fields.size()) - 1);
        } else if (e->is(FldChar)) {
            const QString type = e->attribute(QStringLiteral("w:fldCharType"));
            if (type == QLatin1String("begin")) {
                WordField f;
                f.begin = e;
                fields.append(f);
                open.append(int(fields.size()) - 1);
            } else if (type == QLatin1String("separate") && !open.isEmpty()) {
                fields[open.last()].separate = e;
            } else if (type == QLatin1String("end") && !open.isEmpty()) {
                fields[open.last()].end = e;
                complete.append(open.takeLast());
            }
        } else if (e->is(QStringLiteral("w:instrText")) && !open.isEmpty()) {
            WordField &f = fields[open.last()];
            if (!f.separate)
                f.instruction += textOf(e);
        }
    }
    QList<WordField> done;
    for (int i = 0; i < fields.size(); ++i)
        if (complete.contains(i))
            done.append(fields[i]);
    return done;
}

std::optional<QString> WordFields::docVariableName(const QString &instruction)
{
    static const QRegularExpression keyword(QStringLiteral("^\\s*DOCVARIABLE(?=\\s|$|\")"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = keyword.match(instruction);
    if (!m.hasMatch())
        return std::nullopt;
    const QString rest = instruction.mid(m.capturedEnd()).trimmed();
    if (rest.startsWith(QLatin1Char('"'))) {
        const qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
        return close < 0 ? rest.mid(1) : rest.mid(1, close - 1);
    }
    qsizetype n = 0;
    while (n < rest.size() && !rest[n].isSpace() && rest[n] != QLatin1Char('\\'))
        ++n;
    return rest.left(n);
}

void WordFields::setResult(const WordField &field, const QString &text)
{
    if (field.simple) {
        XmlNode *simple = field.simple;
        const QList<XmlNode *> runs = simple->descendants(Run);
        std::unique_ptr<XmlNode> format;
        if (const XmlNode *f = runFormat(runs.isEmpty() ? nullptr : runs.first()))
            format = f->clone();
        for (int i = simple->childCount() - 1; i >= 0; --i)
            if (!kept(simple->child(i)))
                simple->take(i);
        simple->append(makeRun(format.get(), text));
        simple->removeAttribute(QStringLiteral("w:dirty"));
        return;
    }
    XmlNode *beginRun = field.begin->parent();
    XmlNode *endRun = field.end->parent();
    XmlNode *separateRun = field.separate ? field.separate->parent() : nullptr;
    if (!separateRun) {
        auto run = XmlNode::element(Run);
        if (const XmlNode *f = runFormat(beginRun))
            run->append(f->clone());
        run->append(XmlNode::element(FldChar))
            ->setAttribute(QStringLiteral("w:fldCharType"), QStringLiteral("separate"));
        separateRun = endRun->parent()->insert(endRun->indexInParent(), std::move(run));
    }
    // The first run that shows something of the old result gives the formatting.
    QList<XmlNode *> between;
    {
        QList<XmlNode *> all;
        flatten(storyRoot(separateRun), all);
        const qsizetype s = all.indexOf(separateRun), e = all.indexOf(endRun);
        if (s >= 0 && e > s)
            between = all.mid(s + 1, e - s - 1);
    }
    const XmlNode *format = runFormat(beginRun);
    for (const XmlNode *n : between)
        if (n->is(Run) && n->firstChild(QStringLiteral("w:t"))) {
            format = runFormat(n);
            break;
        }
    const std::unique_ptr<XmlNode> formatCopy = format ? format->clone() : nullptr;
    removeBetween(separateRun, endRun);
    separateRun->parent()->insert(separateRun->indexInParent() + 1, makeRun(formatCopy.get(), text));
    field.begin->removeAttribute(QStringLiteral("w:dirty"));
}

QString WordFields::result(const WordField &field)
{
    if (field.simple)
        return field.simple->plainText();
    if (!field.separate)
        return {};
    QList<XmlNode *> all;
    flatten(storyRoot(field.separate), all);
    const qsizetype s = all.indexOf(field.separate), e = all.indexOf(field.end);
    QString text;
    for (qsizetype i = s + 1; i < e; ++i)
        if (all[i]->is(QStringLiteral("w:t")))
            text += textOf(all[i]);
    return text;
}

} // namespace orvane::word
