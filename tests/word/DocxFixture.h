// Small ".docx" files made by the tests themselves, and what written files hold, read back with
// unzip and pdftotext.
#pragma once

#include "support/PdfText.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace orvane::test {

inline const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// A run of text, a paragraph, a DOCVARIABLE field in either form.
QString run(const QString &text, const QString &rPr = {});
QString para(const QString &content, const QString &pPr = {});
QString complexField(const QString &instruction, const QString &shown, const QString &rPr = {});
QString simpleField(const QString &instruction, const QString &shown);
// The usual form Word writes: " DOCVARIABLE  NAME  \* MERGEFORMAT ".
QString docvar(const QString &name, const QString &shown = QStringLiteral("-"));
QString bookmark(const QString &name, int id, const QString &inside = {});

class DocxBuilder
{
public:
    // The content of w:body; a final w:sectPr is added when the body has none of its own.
    DocxBuilder &body(const QString &content);
    DocxBuilder &sectPr(const QString &sectPr);
    // word/<id>.xml as w:hdr / w:ftr, related from the main part under the id.
    DocxBuilder &header(const QString &id, const QString &content);
    DocxBuilder &footer(const QString &id, const QString &content);
    DocxBuilder &styles(const QString &content);
    DocxBuilder &numbering(const QString &content);
    DocxBuilder &settings(const QString &content);
    DocxBuilder &media(const QString &id, const QString &fileName, const QByteArray &bytes);
    DocxBuilder &hyperlink(const QString &id, const QString &url);
    // Writes the package; fails the test run when it can not.
    void write(const QString &path) const;

private:
    QString m_body;
    QString m_sectPr =
        QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                       "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" "
                       "w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>");
    QList<QPair<QString, QByteArray>> m_parts;
    QStringList m_rels;
    QStringList m_overrides;
};

// The XML of a part of a written package (unzip -p); empty when there is none.
QString partOf(const QString &docx, const QString &part);
QByteArray partBytes(const QString &docx, const QString &part);
QStringList entriesOf(const QString &docx);
// The text of every w:t of an XML part, in order, with a blank between paragraphs.
QString wordText(const QString &xml);
// A small PNG image.
QByteArray pngImage();
QByteArray fileBytes(const QString &path);

} // namespace orvane::test
