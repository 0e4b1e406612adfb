// The stages of one report build, in the order the fields are filled and the text inserted.
#include "platform/word/LetterheadMerge.h"

#include "platform/word/WordDocument.h"
#include "platform/word/WordFields.h"
#include "platform/word/WordTemplateInsert.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>

namespace orvane::word {

namespace {

// Builds a report from a letterhead: sets up its pages, fills its variable fields, inserts a
// template at a bookmark and saves the result to the output path. The walk over the headers,
// footers and body collects each variable that received a value, and writeVariables later stores
// that list in the settings part, so that the document carries the values its fields show. A stage
// that fails ends the build with its own message, before the output is written. The optional step
// callback runs between the stages and after each field.
const QString SettingsType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");

// Children of w:settings that the schema puts after w:docVars.
bool comesAfterDocVars(const XmlNode *n)
{
    static const QStringList after{QStringLiteral("w:rsids"),
                                   QStringLiteral("m:mathPr"),
                                   QStringLiteral("w:attachedSchema"),
                                   QStringLiteral("w:themeFontLang"),
                                   QStringLiteral("w:clrSchemeMapping"),
                                   QStringLiteral("w:doNotIncludeSubdocsInStats"),
                                   QStringLiteral("w:doNotAutoCompressPictures"),
                                   QStringLiteral("w:forceUpgrade"),
                                   QStringLiteral("w:captions"),
                                   QStringLiteral("w:readModeInkLockDown"),
                                   QStringLiteral("w:smartTagType"),
                                   QStringLiteral("sl:schemaLibrary"),
                                   QStringLiteral("w:shapeDefaults"),
                                   QStringLiteral("w:doNotEmbedSmartTags"),
                                   QStringLiteral("w:decimalSymbol"),
                                   QStringLiteral("w:listSeparator")};
    // Elements with a prefix other than w: count as later ones too, so w14:docId gives true and
    // w:zoom false. Text between the elements never counts.
    return n->isElement() && (after.contains(n->name()) || !n->name().startsWith(QLatin1String("w:")));
}

using Values = QList<QPair<QString, QString>>;

// Stores the values as document variables. Without values, a document that has no settings is left
// as it is, while existing settings still lose their w:updateFields.
void writeVariables(WordDocument &doc, const Values &values)
{
    QString name = doc.relatedPart(QStringLiteral("settings"));
    XmlNode *settings = nullptr;
    if (!name.isEmpty())
        if (const Result<XmlNode *> p = doc.part(name))
            settings = p.value()->documentElement();
    if (!settings) {
        if (values.isEmpty())
            return;
        auto part = std::make_unique<XmlNode>(XmlNode::Kind::Document);
        settings = part->append(XmlNode::element(QStringLiteral("w:settings")));
        settings->setAttribute(QStringLiteral("xmlns:w"), ns::Main);
        // The part name is a full one, but the relationship's target is relative to the main
        // part's folder. For word/document.xml the part is word/settings.xml and the target
        // settings.xml.
        const QString folder = QFileInfo(doc.mainPartName()).path();
        doc.addPart(folder + QStringLiteral("/settings.xml"), SettingsType, std::move(part));
        doc.addRelationship(doc.mainPartName(), relationshipType(QStringLiteral("settings")),
                            QStringLiteral("settings.xml"), false);
    }
    // Fields updated on opening would lose what was written into them.
    for (int i = settings->childCount() - 1; i >= 0; --i)
        if (settings->child(i)->is(QStringLiteral("w:updateFields")))
            settings->take(i);
    // Stands after the removal above, which is needed even when no variable was written.
    if (values.isEmpty())
        return;
    XmlNode *vars = settings->firstChild(QStringLiteral("w:docVars"));
    if (!vars) {
        // The new element goes before the first child that must follow it, or at the end when
        // there is none. With w:zoom, w:rsids and w:themeFontLang as children, at becomes 1.
        int at = settings->childCount();
        for (int i = 0; i < settings->childCount(); ++i)
            if (comesAfterDocVars(settings->child(i))) {
                at = i;
                break;
            }
        vars = settings->insert(at, XmlNode::element(QStringLiteral("w:docVars")));
    }
    for (const auto &[varName, value] : values) {
        XmlNode *var = nullptr;
        for (XmlNode *v : vars->childElements(QStringLiteral("w:docVar")))
            if (v->attribute(QStringLiteral("w:name")) == varName)
                var = v;
        // A variable the letterhead already has keeps its element and only gets the new value; a
        // second one of the same name is not added.
        if (!var) {
            var = vars->append(XmlNode::element(QStringLiteral("w:docVar")));
            var->setAttribute(QStringLiteral("w:name"), varName);
        }
        var->setAttribute(QStringLiteral("w:val"), value);
    }
}

} // namespace

// Both documents are changed in memory only; the file at the output path is written by the last
// call.
Result<> LetterheadMerge::build(const LetterheadMergeRequest &r)
{
    const auto step = [&] {
        if (r.step)
            r.step();
    };
    step();
    Result<WordDocument> opened = WordDocument::open(r.letterhead);
    if (!opened)
        return opened.outcome();
    WordDocument letterhead = std::move(opened).value();
    step();
    WordPageSetup::apply(letterhead.sections(), r.page);
    step();

    Values written;
    const auto walk = [&](XmlNode *story) {
        for (const WordField &field : WordFields::find(story)) {
            if (const std::optional<QString> name = WordFields::docVariableName(field.instruction);
                name && !name->isEmpty() && r.variableValue) {
                const QString value = r.variableValue(*name);
                // An empty answer leaves the field showing what it had and records no variable.
                if (!value.isEmpty()) {
                    WordFields::setResult(field, value);
                    // The same variable may stand in several fields, say in a header and in the
                    // body. Each field is filled, but the list takes the name once, with the first
                    // value.
                    bool known = false;
                    for (const auto &w : written)
                        known = known || w.first == *name;
                    if (!known)
                        written.append({*name, value});
                }
            }
            step();
        }
    };
    // Only headers and footers of the type "default" are looked up and walked.
    const QStringList headers =
        letterhead.sectionParts(QStringLiteral("w:headerReference"), QStringLiteral("default"));
    const QStringList footers =
        letterhead.sectionParts(QStringLiteral("w:footerReference"), QStringLiteral("default"));
    // Takes the header and footer of the same index together. value(i) gives an empty name where
    // the footer list is shorter, and empty names are skipped.
    for (int i = 0; i < headers.size(); ++i)
        for (const QString &name : {headers[i], footers.value(i)}) {
            if (name.isEmpty())
                continue;
            const Result<XmlNode *> part = letterhead.part(name);
            if (!part)
                return Result<>::failed(QStringLiteral("%1: %2").arg(r.letterhead, part.message()));
            walk(part.value()->documentElement());
        }
    walk(letterhead.body());

    Result<WordDocument> templateOpened = WordDocument::open(r.templateFile);
    if (!templateOpened)
        return templateOpened.outcome();
    WordDocument templ = std::move(templateOpened).value();
    step();
    // Comes after the walks, so fields that arrive with the template's text are not filled by
    // them.
    if (Result<> o = WordTemplateInsert::insertAtBookmark(letterhead, templ, r.bookmark); !o)
        return o;
    step();
    writeVariables(letterhead, written);
    step();

    const QString folder = QFileInfo(r.output).absolutePath();
    // mkpath makes missing parent folders as well and succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        return Result<>::failed(QStringLiteral("The folder %1 can not be made").arg(folder));
    return letterhead.saveAs(r.output);
}

} // namespace orvane::word
