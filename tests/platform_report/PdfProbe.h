// Reads a PDF written by the engine back through poppler's tools: text, words with boxes, page sizes.
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

struct PdfWord
{
    QString text;
    QRectF box; // points, origin at the page's top left
};

class PdfProbe
{
public:
    explicit PdfProbe(QString pdf) : m_pdf(std::move(pdf)) {}

    int pageCount() const;
    QSizeF pageSize(int page = 1) const; // points
    QString text(int page = 0) const;    // 0: every page; layout mode keeps a line's words in order
    QList<PdfWord> words(int page) const;
    QRectF wordBox(int page, const QString &word) const; // null when the word is not on the page
    // The runs of text on the page with their font's weight and colour (pdftohtml's reading).
    struct Run
    {
        QString text;
        bool bold = false;
        QString color; // "#rrggbb"
    };
    QList<Run> runs(int page) const;
    // Renders the page with pdftoppm and decodes the barcodes on it with zbarimg.
    QStringList barcodes(int page, const QString &workFolder) const;

private:
    QString m_pdf;
};
