// The document fixtures.
#include "DocxFixture.h"

#include "platform/word/DocxPackage.h"
#include "support/ToolOutput.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace orvane::test {

namespace {

// Builds small Word packages out of strings of XML and reads written packages back for comparison.
// The free functions nest: a run goes into a field or a bookmark, that into a paragraph, and the
// paragraphs into the builder's body. The builder's setters only collect parts, relationships and
// content-type overrides; nothing is on disk until write() joins them into one package. Reading
// goes through the unzip program instead of the package class that wrote the file, and wordText()
// reduces the XML to plain text that a test can compare.
const QString Namespaces =
    QStringLiteral("xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                   "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                   "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                   "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"");
// Ends in a slash because the kind of relationship is appended in each template: "%2header" with
// this value gives the full header type.
const QString Rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString Decl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");

// Turns &, <, > and the double quote into entities, so the result fits element text as well as the
// quoted w:instr attribute of simpleField(). It takes plain text only: "&amp;" passed in would
// come out as "&amp;amp;".
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

// The text is escaped here but rPr goes in as markup, so it has to be a whole w:rPr element or
// empty. xml:space="preserve" keeps blanks at either end of the text.
QString run(const QString &text, const QString &rPr)
{
    return QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>").arg(rPr, escaped(text));
}

// The content is markup from the other helpers and is not escaped again; plain text has to pass
// through run() first.
QString para(const QString &content, const QString &pPr)
{
    return QStringLiteral("<w:p>%1%2</w:p>").arg(pPr, content);
}

QString complexField(const QString &instruction, const QString &shown, const QString &rPr)
{
    // A field is a sequence of five runs: begin, instruction, separate, shown result, end. Each
    // gets the same rPr. All three values go into one arg() call, which fills them in a single
    // pass, so a "%1" inside the instruction or the shown text is not taken for a place to fill.
    return QStringLiteral("<w:r>%1<w:fldChar w:fldCharType=\"begin\"/></w:r>"
                          "<w:r>%1<w:instrText xml:space=\"preserve\">%2</w:instrText></w:r>"
                          "<w:r>%1<w:fldChar w:fldCharType=\"separate\"/></w:r>%3"
                          "<w:r>%1<w:fldChar w:fldCharType=\"end\"/></w:r>")
        .arg(rPr, escaped(instruction), run(shown, rPr));
}

QString simpleField(const QString &instruction, const QString &shown)
{
    return QStringLiteral("<w:fldSimple w:instr=\"%1\">%2</w:fldSimple>")
        .arg(escaped(instruction), run(shown));
}

// The name goes into the instruction without quotes, so it should be a single word. Escaping is
// left to complexField().
QString docvar(const QString &name, const QString &shown)
{
    return complexField(QStringLiteral(" DOCVARIABLE  %1  \\* MERGEFORMAT ").arg(name), shown);
}

// Start and end are paired by the id, so each bookmark of a document needs its own. With nothing
// inside, the two tags touch and the bookmark marks a point.
QString bookmark(const QString &name, int id, const QString &inside)
{
    // The number has an arg() of its own because the form with several arguments takes only
    // strings; it fills both places marked %1 before name and inside go in together.
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>%3<w:bookmarkEnd w:id=\"%1\"/>")
        .arg(id)
        .arg(name, inside);
}

// Replaces the body set before, unlike header() and the other part setters, which add to their
// lists.
DocxBuilder &DocxBuilder::body(const QString &content)
{
    m_body = content;
    return *this;
}

// Replaces the default page set-up. A header or footer part shows up on a page only when the
// section properties refer to it, so after header("hdr1", ...) this needs a w:headerReference with
// r:id="hdr1".
DocxBuilder &DocxBuilder::sectPr(const QString &sectPr)
{
    m_sectPr = sectPr;
    return *this;
}

// One part takes three entries that must agree: the bytes, the relationship and the content type.
// The id serves as relationship id and file name, so "hdr1" gives word/hdr1.xml with the target
// "hdr1.xml", relative to the word folder. Ids must be unique across all the setters.
DocxBuilder &DocxBuilder::header(const QString &id, const QString &content)
{
    m_parts.append({QStringLiteral("word/%1.xml").arg(id),
                    (Decl + QStringLiteral("<w:hdr %1>%2</w:hdr>").arg(Namespaces, content)).toUtf8()});
    m_rels << QStringLiteral("<Relationship Id=\"%1\" Type=\"%2header\" Target=\"%1.xml\"/>").arg(id, Rel);
    m_overrides << QStringLiteral("<Override PartName=\"/word/%1.xml\" ContentType=\"application/"
                                  "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>")
                       .arg(id);
    return *this;
}

// Shares the file names of header(): both write word/<id>.xml, so a header and a footer need
// different ids.
DocxBuilder &DocxBuilder::footer(const QString &id, const QString &content)
{
    m_parts.append({QStringLiteral("word/%1.xml").arg(id),
                    (Decl + QStringLiteral("<w:ftr %1>%2</w:ftr>").arg(Namespaces, content)).toUtf8()});
    m_rels << QStringLiteral("<Relationship Id=\"%1\" Type=\"%2footer\" Target=\"%1.xml\"/>").arg(id, Rel);
    m_overrides << QStringLiteral("<Override PartName=\"/word/%1.xml\" ContentType=\"application/"
                                  "vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>")
                       .arg(id);
    return *this;
}

// File name and relationship id are fixed, so call this once per builder; the same goes for
// numbering() and settings(). Only the w prefix is declared on the root, so the content can use no
// other.
DocxBuilder &DocxBuilder::styles(const QString &content)
{
    m_parts.append(
        {QStringLiteral("word/styles.xml"),
         (Decl + QStringLiteral("<w:styles xmlns:w=\"%1\">%2</w:styles>").arg(W, content)).toUtf8()});
    m_rels << QStringLiteral("<Relationship Id=\"rIdStyles\" Type=\"%1styles\" Target=\"styles.xml\"/>")
                  .arg(Rel);
    m_overrides << QStringLiteral("<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
                                  "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>");
    return *this;
}

// Paragraphs reach these definitions by the w:numId in their own properties, not by the
// relationship id.
DocxBuilder &DocxBuilder::numbering(const QString &content)
{
    m_parts.append(
        {QStringLiteral("word/numbering.xml"),
         (Decl + QStringLiteral("<w:numbering xmlns:w=\"%1\">%2</w:numbering>").arg(W, content)).toUtf8()});
    m_rels << QStringLiteral(
                  "<Relationship Id=\"rIdNumbering\" Type=\"%1numbering\" Target=\"numbering.xml\"/>")
                  .arg(Rel);
    m_overrides << QStringLiteral("<Override PartName=\"/word/numbering.xml\" ContentType=\"application/"
                                  "vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>");
    return *this;
}

DocxBuilder &DocxBuilder::settings(const QString &content)
{
    m_parts.append(
        {QStringLiteral("word/settings.xml"),
         (Decl + QStringLiteral("<w:settings xmlns:w=\"%1\">%2</w:settings>").arg(W, content)).toUtf8()});
    m_rels << QStringLiteral("<Relationship Id=\"rIdSettings\" Type=\"%1settings\" Target=\"settings.xml\"/>")
                  .arg(Rel);
    m_overrides << QStringLiteral("<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
                                  "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>");
    return *this;
}

// Adds no override, since write() declares the png extension as a default type; an image in
// another format would have no content type in the package.
DocxBuilder &DocxBuilder::media(const QString &id, const QString &fileName, const QByteArray &bytes)
{
    m_parts.append({QStringLiteral("word/media/") + fileName, bytes});
    m_rels << QStringLiteral("<Relationship Id=\"%1\" Type=\"%2image\" Target=\"media/%3\"/>")
                  .arg(id, Rel, fileName);
    return *this;
}

// Only a relationship, with no part behind it, which is what TargetMode="External" says. The url
// goes into the attribute as given, so an ampersand in it has to arrive escaped.
DocxBuilder &DocxBuilder::hyperlink(const QString &id, const QString &url)
{
    m_rels << QStringLiteral(
                  "<Relationship Id=\"%1\" Type=\"%2hyperlink\" Target=\"%3\" TargetMode=\"External\"/>")
                  .arg(id, Rel, url);
    return *this;
}

void DocxBuilder::write(const QString &path) const
{
    word::DocxPackage p;
    // The main part needs its own override because the default for .xml is plain application/xml,
    // which does not mark it as a Word document.
    p.setEntry(
        QStringLiteral("[Content_Types].xml"),
        (Decl +
         QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" "
                        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>%1</Types>")
             .arg(m_overrides.join(QString())))
            .toUtf8());
    p.setEntry(QStringLiteral("_rels/.rels"),
               (Decl + QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                      "relationships\"><Relationship Id=\"rId1\" Type=\"%1officeDocument\" "
                                      "Target=\"word/document.xml\"/></Relationships>")
                           .arg(Rel))
                   .toUtf8());
    // Looks only at the very end of the body: one ending in "</w:p>" gets m_sectPr, even if that
    // paragraph carries section properties of its own, and one ending in "</w:sectPr>" gets
    // nothing more.
    const QString sect =
        m_body.endsWith(QLatin1String("</w:sectPr>")) || m_body.endsWith(QLatin1String("<w:sectPr/>"))
            ? QString()
            : m_sectPr;
    p.setEntry(
        QStringLiteral("word/document.xml"),
        (Decl +
         QStringLiteral("<w:document %1><w:body>%2%3</w:body></w:document>").arg(Namespaces, m_body, sect))
            .toUtf8());
    // This relationships part belongs to document.xml, so ids given to media() or hyperlink()
    // resolve from the body, not from inside a header or footer.
    p.setEntry(QStringLiteral("word/_rels/document.xml.rels"),
               (Decl + QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                      "relationships\">%1</Relationships>")
                           .arg(m_rels.join(QString())))
                   .toUtf8());
    for (const auto &[name, bytes] : m_parts)
        p.setEntry(name, bytes);
    // qFatal ends the whole process, so no test goes on with a fixture that was not written.
    if (const Result<> o = p.saveAs(path); !o)
        qFatal("fixture %s: %s", qPrintable(path), qPrintable(o.message()));
}

QString partOf(const QString &docx, const QString &part)
{
    return toolOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), docx, part});
}

// For parts such as images, where the exact bytes count and decoding to text could change them.
QByteArray partBytes(const QString &docx, const QString &part)
{
    return toolBytes(QStringLiteral("unzip"), {QStringLiteral("-p"), docx, part});
}

QStringList entriesOf(const QString &docx)
{
    QStringList names;
    // -Z1 lists one entry name per line. The newline after the last one leaves an empty piece in
    // the split, which is skipped, so no output gives an empty list.
    for (const QString &line :
         toolOutput(QStringLiteral("unzip"), {QStringLiteral("-Z1"), docx}).split(QLatin1Char('\n')))
        if (!line.isEmpty())
            names << line;
    return names;
}

QString wordText(const QString &xml)
{
    // Matches either a text element or a paragraph end, in document order. After "<w:t" only a
    // blank or ">" may follow, which keeps w:tab and w:tbl out. Runs join without a gap: "A" and
    // "B" in one paragraph and "C" in the next give "AB C".
    static const QRegularExpression piece(QStringLiteral("<w:t(?: [^>]*)?>([^<]*)</w:t>|</w:p>"));
    QString text;
    for (auto it = piece.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == QLatin1String("</w:p>"))
            text += QLatin1Char(' ');
        else
            text += m.captured(1);
    }
    QString plain = text;
    plain.replace(QLatin1String("&amp;"), QLatin1String("&"))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"));
    // Trims the blank left by the last paragraph and folds runs of white space into one, so empty
    // paragraphs leave no trace and a doubled blank in the text can not be checked with this.
    return plain.simplified();
}

QByteArray pngImage()
{
    QImage image(8, 8, QImage::Format_RGB32);
    // A new QImage has undefined pixels; filling it makes the bytes the same on each call.
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A file that can not be opened and an empty one give the same empty result.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace orvane::test
