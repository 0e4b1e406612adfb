// zint's vector output turned into bar rectangles that scale to any item size.
#include "platform/report/BarcodeSymbol.h"

#include <zint.h>

namespace orvane {

namespace {

// A value as a message quotes it: a long one cut, so that the message stays readable.
QString quoted(const QString &value)
{
    constexpr qsizetype shown = 40;
    if (value.size() <= shown)
        return value;
    const qsizetype cut = value.at(shown - 1).isHighSurrogate() ? shown - 1 : shown;
    return value.left(cut) + QChar(0x2026);
}

} // namespace

std::shared_ptr<const std::vector<QRectF>> BarcodeSymbol::encode(ReportItem::Symbology symbology,
                                                                 const QString &value, QString *error)
{
    zint_symbol *symbol = ZBarcode_Create();
    if (!symbol) {
        *error = QStringLiteral("zint could not create a symbol");
        return nullptr;
    }
    symbol->symbology = symbology == ReportItem::Symbology::Code39 ? BARCODE_CODE39 : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;          // the report prints the value in its own font
    symbol->whitespace_width = 10; // the quiet zone scanners need on either side

    const QByteArray data = value.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol, reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0);
    std::shared_ptr<std::vector<QRectF>> bars;
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0) {
        *error = QStringLiteral("Barcode \"%1\": %2").arg(quoted(value), QString::fromLatin1(symbol->errtxt));
    } else {
        bars = std::make_shared<std::vector<QRectF>>();
        const double w = symbol->vector->width;
        for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
            bars->emplace_back(r->x / w, 0.0, r->width / w, 1.0);
    }
    ZBarcode_Delete(symbol);
    return bars;
}

} // namespace orvane
