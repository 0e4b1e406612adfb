// Pagination: report and page bands, groups with totals, detail rows and label sheets.
#include "platform/report/ReportPaginator.h"

#include "platform/report/BarcodeSymbol.h"
#include "platform/report/ValueFormatter.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane {

namespace {

// Tables are numbered from 1 as the layout numbers them, so table 1 is tables[0]. The number is
// not checked, and the pointer behind it must be set.
const ReportTable &tableOf(const ReportInput &in, int number)
{
    return *in.tables[std::size_t(number - 1)];
}

// Goes by the stored type, not by what would convert: the text "12" is no number here. NaN is
// turned away because it never equals itself and so could not be found again as a key of the
// number text cache in columnText.
bool isNumber(const QVariant &v)
{
    const int type = v.typeId();
    if (type == QMetaType::Double)
        return !std::isnan(v.toDouble());
    return type == QMetaType::Int || type == QMetaType::LongLong;
}

// Where a text may be cut: after each whole character as a reader sees it (a syllable with its
// vowel signs, both halves of a surrogate pair), never inside one.
QList<qsizetype> characterEnds(const QString &text)
{
    // The finder starts at 0 and answers -1 past the end, so the list rises and closes with the
    // text's length: "abc" gives 1, 2, 3, and an empty text gives an empty list. brokenWords and
    // cutText rely on these positions to cut.
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        ends << at;
    return ends;
}

} // namespace

// Returns the place of an equal font already in the document or appends a new one. Fonts are
// appended and not moved, so an index handed out earlier stays good; metrics() keeps its
// measurements under the same indexes.
int ReportPaginator::fontIndex(const QFont &font)
{
    for (std::size_t i = 0; i < m_doc->fonts.size(); ++i)
        if (m_doc->fonts[i] == font)
            return int(i);
    m_doc->fonts.push_back(font);
    return int(m_doc->fonts.size() - 1);
}

// Looks up fonts and column positions before any page is laid out, so that drawing a row needs no
// search by name. The results are kept under the addresses of the items and styles, so the layout
// must neither move nor change while it is being paginated. The first unknown column ends the
// look-up with an error.
ReportError ReportPaginator::resolve(const ReportBand &band)
{
    for (const ReportItem &item : band.items) {
        m_fonts.insert(&item, fontIndex(item.font));
        for (const ReportItemStyle &style : item.styles) {
            m_styleFonts.insert(&style, fontIndex(style.font));
            const ReportTable &table = tableOf(m_in, style.table);
            const int index = table.columnIndex(style.column);
            if (index < 0 && table.columnCount() > 0)
                return ReportError(ReportError::Kind::UnknownColumn,
                                   QStringLiteral("Column %1 is not in table %2 of the report")
                                       .arg(style.column)
                                       .arg(style.table));
            m_styleColumns.insert(&style, index);
        }
        // Literals, formulas, parameters and specials need no column, nor does a total without
        // one, which can still count rows. A total over a named column is looked up in table 1
        // whatever table the item carries, because prefix() adds up table 1.
        if (item.source != ReportItem::Source::Column &&
            !(item.source == ReportItem::Source::Total && !item.column.isEmpty()))
            continue;
        const int number = item.source == ReportItem::Source::Total ? 1 : item.table;
        const ReportTable &table = tableOf(m_in, number);
        QList<int> indexes;
        for (const QString &name : QStringList{item.column} + item.moreColumns) {
            const int index = table.columnIndex(name);
            // An unbound table prints empty; a bound one must carry every column the layout names.
            if (index < 0 && table.columnCount() > 0)
                return ReportError(
                    ReportError::Kind::UnknownColumn,
                    QStringLiteral("Column %1 is not in table %2 of the report").arg(name).arg(number));
            indexes << index;
        }
        // The item's own column was looked up first, so its index stands at the front; what
        // remains are the further columns in the order they are joined in columnText.
        m_columns.insert(&item, indexes.takeFirst());
        if (!indexes.isEmpty())
            m_moreColumns.insert(&item, indexes);
    }
    return {};
}

// Builds running sums and counts of a column once, so that the total of any run of rows is one
// subtraction. Entry r holds what comes before row r: the values 5, null, 7 give sums 0, 5, 5, 12
// and counts 0, 1, 1, 2. Rows 1 to 2 are the range {1, 3}, whose sum is 12 - 5 = 7.
const ReportPaginator::Prefix &ReportPaginator::prefix(int column)
{
    auto it = m_prefixes.find(column);
    if (it != m_prefixes.end())
        return *it;
    const ReportTable &t = tableOf(m_in, 1);
    Prefix p;
    p.sum.resize(std::size_t(t.rowCount()) + 1, 0.0);
    p.count.resize(std::size_t(t.rowCount()) + 1, 0);
    for (int r = 0; r < t.rowCount(); ++r) {
        const QVariant &v = t.value(r, column);
        bool ok = false;
        // For a null, ok stays false and the row adds 0, as does a text that does not read as a
        // number.
        const double d = v.isNull() ? 0.0 : v.toDouble(&ok);
        p.sum[std::size_t(r) + 1] = p.sum[std::size_t(r)] + (ok ? d : 0.0);
        // Counting and summing differ: a text such as "abc" counts as a value though it adds
        // nothing to the sum, while a null or an empty string is not counted.
        const bool counted = !v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty());
        p.count[std::size_t(r) + 1] = p.count[std::size_t(r)] + (counted ? 1 : 0);
    }
    return *m_prefixes.insert(column, std::move(p));
}

// The range is half open, first included and end not. A count without a column gives the number of
// rows; anything that is not a count is a sum.
QString ReportPaginator::totalText(const ReportItem &item, Range range)
{
    const int column = m_columns.value(&item, -1);
    if (item.function == ReportItem::Function::Count && item.column.isEmpty())
        return QString::number(std::max(0, range.end - range.first));
    // The column is missing when its table is unbound: a count then prints 0 and a sum prints
    // nothing.
    if (column < 0)
        return item.function == ReportItem::Function::Count ? QStringLiteral("0") : QString();
    const Prefix &p = prefix(column);
    if (item.function == ReportItem::Function::Count)
        return QString::number(p.count[std::size_t(range.end)] - p.count[std::size_t(range.first)]);
    const double sum = p.sum[std::size_t(range.end)] - p.sum[std::size_t(range.first)];
    if (!item.format.isEmpty())
        return ValueFormatter::formatNumber(sum, item.format);
    // A difference of running sums can carry a tiny remainder, so 2.9999999999996 is taken as
    // whole and prints as 3. A sum of 12.5 is not within the tolerance and goes through the
    // picture "0.00".
    const double whole = std::round(sum);
    return std::abs(sum - whole) < 1e-9 ? QString::number(qint64(whole))
                                        : ValueFormatter::formatNumber(sum, "0.00");
}

// Words the value of one cell, or joins several cells of the same row. An item whose column was
// not resolved prints empty.
QString ReportPaginator::columnText(const ReportItem &item, int row)
{
    const int column = m_columns.value(&item, -1);
    if (column < 0)
        return {};
    // Table 1 follows the detail rows; tables 2 and 3 show their first row (company, patient).
    const int r = item.table == 1 ? row : 0;
    const ReportTable &table = tableOf(m_in, item.table);
    const QVariant &value = table.value(r, column);
    // The cache key is the picture with the value as a double, so 5 held as an integer and 5 held
    // as a double share one text. Joined columns stay out of the cache because their text depends
    // on more than one value.
    if (item.moreColumns.isEmpty() && isNumber(value) && ValueFormatter::isNumberPicture(item.format)) {
        // Amounts repeat down a register: each is worded once per picture.
        const auto key = std::make_pair(item.format, value.toDouble());
        auto it = m_numberTexts.constFind(key);
        if (it == m_numberTexts.constEnd())
            it = m_numberTexts.insert(key, ValueFormatter::format(value, item.format));
        return *it;
    }
    QString text = ValueFormatter::format(value, item.format);
    if (item.moreColumns.isEmpty())
        return text;
    // Blank parts are dropped before joining, so no separator stands doubled or at an end: "12",
    // "" and "B" with "/" give "12/B". When all parts are blank the result is empty and the item
    // does not print.
    QStringList parts;
    if (!text.trimmed().isEmpty())
        parts << text.trimmed();
    for (int c : m_moreColumns.value(&item)) {
        const QString more = ValueFormatter::format(table.value(r, c), item.format).trimmed();
        if (!more.isEmpty())
            parts << more;
    }
    return parts.join(item.separator);
}

// Prefix and suffix go on a value that is there; an empty one stays empty, so that a label without
// its value is not printed. Callers take an empty result to mean that there is nothing to draw.
QString ReportPaginator::itemText(const ReportItem &item, int row, Range range)
{
    QString text = valueText(item, row, range);
    if (text.isEmpty() || (item.prefix.isEmpty() && item.suffix.isEmpty()))
        return text;
    return item.prefix + text + item.suffix;
}

// Gives the value without prefix and suffix. emitBand hands this bare value to fittedList and
// cutText, which must shorten the value and put the frame around it themselves.
QString ReportPaginator::valueText(const ReportItem &item, int row, Range range)
{
    switch (item.source) {
    case ReportItem::Source::Literal:
        return item.text;
    case ReportItem::Source::Column:
        return columnText(item, row);
    case ReportItem::Source::Formula: {
        // Names and values are parallel lists, matched by position. An unknown name, or a list of
        // values that is too short, gives an empty text.
        const qsizetype i = m_in.layout->formulaNames.indexOf(item.name);
        const QString v = i >= 0 ? m_in.formulaValues.value(i) : QString();
        return item.format.isEmpty() ? v : ValueFormatter::format(v, item.format);
    }
    case ReportItem::Source::Parameter: {
        const qsizetype i = m_in.layout->parameterNames.indexOf(item.name);
        return i >= 0 ? m_in.parameterValues.value(i) : QString();
    }
    case ReportItem::Source::Total:
        return totalText(item, range);
    case ReportItem::Source::Special:
        break;
    }
    QString text = item.text;
    // The page being drawn is already in the list, so its number within the run is the number of
    // pages less those before the run: with 5 pages and a run starting after 3, this is page 2. It
    // agrees with the number startPage gives the page.
    const QString page = QString::number(m_doc->pages.size() - std::size_t(m_runStart));
    switch (item.special) {
    case ReportItem::Special::PageNumber:
        return text.isEmpty() ? page : QString(text).replace(QStringLiteral("{page}"), page);
    case ReportItem::Special::PageCount:
        return text.isEmpty() ? QStringLiteral("{pages}") : text;
    case ReportItem::Special::PageNofM:
        // The page number is filled in at once, but {pages} stays in the text, as the length of
        // the run is not known until all pages are laid out. emitBand marks such a text with
        // needsPageCount.
        return (text.isEmpty() ? QStringLiteral("Page {page} of {pages}") : text)
            .replace(QStringLiteral("{page}"), page);
    case ReportItem::Special::PrintDate:
        return QLocale::c().toString(m_in.printTime.date(),
                                     item.format.isEmpty() ? QStringLiteral("dd-MMM-yyyy") : item.format);
    case ReportItem::Special::PrintTime:
        return QLocale::c().toString(m_in.printTime.time(),
                                     item.format.isEmpty() ? QStringLiteral("hh:mm AP") : item.format);
    case ReportItem::Special::Title:
        return m_in.title;
    case ReportItem::Special::RecordNumber:
        // Rows count from 0 and print from 1; row -1 stands for a report without rows.
        return row < 0 ? QString() : QString::number(row + 1);
    }
    return {};
}

// With a value to compare, the cell must equal it apart from case and outer spaces. Without one,
// the cell is read as a yes or no: empty, 0, n, no and false do not match, and other texts do. A
// style whose column was not resolved never matches.
bool ReportPaginator::styleMatches(const ReportItemStyle &style, int row) const
{
    const int column = m_styleColumns.value(&style, -1);
    if (column < 0)
        return false;
    const QVariant &v = tableOf(m_in, style.table).value(style.table == 1 ? row : 0, column);
    const QString text = v.toString().trimmed();
    if (!style.equals.isEmpty())
        return text.compare(style.equals, Qt::CaseInsensitive) == 0;
    if (text.isEmpty())
        return false;
    for (const char *no : {"0", "n", "no", "false"})
        if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

// An item is hidden as soon as one matching style asks for it. growth, emitBand and placeOver all
// ask this, so that a hidden item neither prints nor pushes down what lies below it.
bool ReportPaginator::hidden(const ReportItem &item, int row) const
{
    for (const ReportItemStyle &style : item.styles)
        if (style.hide && styleMatches(style, row))
            return true;
    return false;
}

int ReportPaginator::styledFont(const ReportItem &item, int row, QColor *color)
{
    int font = m_fonts.value(&item);
    *color = item.color;
    // Styles are applied in their order and a later match overrides an earlier one. A matching
    // style without a valid colour still changes the font but leaves the colour found so far.
    for (const ReportItemStyle &style : item.styles) {
        if (!styleMatches(style, row))
            continue;
        font = m_styleFonts.value(&style);
        if (style.color.isValid())
            *color = style.color;
    }
    return font;
}

namespace {
// Texts are measured where the PDF draws them.
constexpr qreal measureDpi = 1200;
// Device units per point: 1200 / 72 is about 16.67, so a width of 72 points is measured as 1200
// units. Lengths are multiplied by this before measuring and the results divided by it afterwards.
constexpr qreal measureScale = measureDpi / 72;
} // namespace

// The one-pixel image is never drawn on; it carries the resolution the metrics are taken at, about
// 47244 dots per metre. Metrics are built when a font is first measured. As resolve registers all
// fonts before layout, the list settles at its full size on the first call.
const QFontMetricsF &ReportPaginator::metrics(int font)
{
    if (m_measureDevice.isNull()) {
        m_measureDevice = QImage(1, 1, QImage::Format_RGB32);
        m_measureDevice.setDotsPerMeterX(qRound(measureDpi / 0.0254));
        m_measureDevice.setDotsPerMeterY(qRound(measureDpi / 0.0254));
    }
    if (m_metrics.size() < m_doc->fonts.size())
        m_metrics.resize(m_doc->fonts.size());
    auto &m = m_metrics[std::size_t(font)];
    if (!m)
        m.emplace(m_doc->fonts[std::size_t(font)], &m_measureDevice);
    return *m;
}

qreal ReportPaginator::lineHeight(int font)
{
    return metrics(font).height() / measureScale;
}

// Gives the height in points a text needs when wrapped in the width. The box is made 1e7 units
// tall so that its height never limits the answer. Half a point is added at the end, which
// placeOver takes off again when it stacks the parts of one text.
qreal ReportPaginator::textHeight(int font, qreal width, int flags, const QString &text)
{
    // A little narrower than the box, so that a page drawn at another resolution breaks its lines
    // no later and the text stays within what was measured.
    const QRectF box(0, 0, std::max<qreal>(1, width * 0.98 * measureScale), 1e7);
    return metrics(font)
                   .boundingRect(box, flags | Qt::TextWordWrap, brokenWords(font, width, text))
                   .height() /
               measureScale +
           0.5;
}

// Puts line separators into words too wide for the line and leaves all else as it is, spaces and
// line breaks included. With room for four letters, "abcdefghij" becomes "abcd", "efgh" and "ij".
// A text that fits on one line is returned untouched.
QString ReportPaginator::brokenWords(int font, qreal width, const QString &text)
{
    const QFontMetricsF &m = metrics(font);
    const qreal room = std::max<qreal>(1, width * 0.98 * measureScale);
    if (m.horizontalAdvance(text) <= room)
        return text;
    // Word wrap alone lets a word wider than the line run out of its box.
    QString out;
    out.reserve(text.size() + 8);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QString word = text.mid(start, end - start);
        if (m.horizontalAdvance(word) <= room) {
            out += word;
        } else {
            qsizetype lineStart = 0, lastEnd = 0;
            for (qsizetype e : characterEnds(word)) {
                // The piece is closed at the last end that still fitted, not at the one that ran
                // over. The first condition keeps at least one character in a piece, so a
                // character wider than the line stands alone instead of producing empty pieces.
                if (lastEnd > lineStart && m.horizontalAdvance(word.mid(lineStart, e - lineStart)) > room) {
                    out += word.mid(lineStart, lastEnd - lineStart) + QChar(QChar::LineSeparator);
                    lineStart = lastEnd;
                }
                lastEnd = e;
            }
            out += word.mid(lineStart);
        }
        qsizetype next = end;
        while (next < text.size() && text.at(next).isSpace())
            ++next;
        out += text.mid(end, next - end);
        start = next;
    }
    return out;
}

// Returns the wrapped lines as separate texts, so that placeOver can divide them between pages and
// emitBand can print a run of them. Both must pass the same font, width and text broken by
// brokenWords, or the line numbers of one would not match the lines of the other.
QStringList ReportPaginator::textLines(int font, qreal width, const QString &text)
{
    metrics(font); // makes the measuring device
    // Broken as drawText breaks a wrapped text, at the width the text was measured at.
    QString laid = text;
    // QTextLayout ends a line at a line separator, not at a plain newline. The exchange is one
    // character for one, so positions in the text stay the same.
    laid.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, m_doc->fonts[std::size_t(font)], &m_measureDevice);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(1, width * 0.98 * measureScale));
        QString part = laid.mid(line.textStart(), line.textLength());
        // Spaces and the separator at a line's end are dropped, since the lines are later joined
        // with separators of their own and a kept one would print as an extra blank line. A line
        // that was blank stays in the list as an empty text.
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    return lines;
}

// A wrapped text is judged by its height in the box, with a hundredth of a point of tolerance. An
// unwrapped one is judged by its width against 98 percent of the box, and its height is not looked
// at.
bool ReportPaginator::fitsBox(const ReportItem &item, int font, const QString &text)
{
    if (item.wrap)
        return textHeight(font, item.rect.width(), int(item.align), text) <= item.rect.height() + 0.01;
    return metrics(font).horizontalAdvance(text) / measureScale <= item.rect.width() * 0.98;
}

// Shortens a comma-separated list by whole items and states how many are left out. With five
// items, a mark of "+{n} more" and room for two, it gives "a, b, +3 more". Prefix and suffix are
// measured with the text. A list of blanks gives an empty text without its frame.
QString ReportPaginator::fittedList(const ReportItem &item, int font, const QString &value)
{
    auto framed = [&item](const QString &text) { return item.prefix + text + item.suffix; };
    const QString separator = QStringLiteral(", ");
    // A separator after the last item (each alias followed by ", ") ends the list; it is no item.
    QStringList items = value.split(separator);
    items.removeIf([](const QString &i) { return i.trimmed().isEmpty(); });
    if (items.isEmpty())
        return {};
    const QString whole = framed(items.join(separator));
    if (fitsBox(item, font, whole))
        return whole;
    // The most items that fit with the mark after them; the mark alone when not even one does.
    for (qsizetype kept = items.size() - 1; kept > 0; --kept) {
        QStringList shown = items.mid(0, kept);
        shown << QString(item.more).replace(QStringLiteral("{n}"), QString::number(items.size() - kept));
        const QString text = framed(shown.join(separator));
        if (fitsBox(item, font, text))
            return text;
    }
    return framed(QString(item.more).replace(QStringLiteral("{n}"), QString::number(items.size())));
}

// Shortens a value to its box and ends it with the item's cut mark. In a shortened text the mark
// takes the suffix's place; the suffix prints when the whole value fits.
QString ReportPaginator::cutText(const ReportItem &item, int font, const QString &value)
{
    if (value.isEmpty())
        return {};
    const QString whole = item.prefix + value + item.suffix;
    if (fitsBox(item, font, whole))
        return whole;
    auto cutAt = [&](qsizetype length) { return item.prefix + value.left(length).trimmed() + item.cut; };
    // The most whole characters that fit with the mark, the mark alone when not even one does.
    const QList<qsizetype> ends = characterEnds(value);
    qsizetype low = 0, high = ends.size();
    while (low < high) {
        // Rounded up on purpose: with low 3 and high 4 the middle is 4, and either answer narrows
        // the search. Rounded down it would be 3 again and the loop would not end. Throughout, low
        // characters are known to fit, or low is 0.
        const qsizetype middle = (low + high + 1) / 2;
        if (fitsBox(item, font, cutAt(ends[middle - 1])))
            low = middle;
        else
            high = middle - 1;
    }
    const qsizetype most = low > 0 ? ends[low - 1] : 0;
    // After the last whole word that fits, unless that leaves most of a long next word unsaid (a
    // surname after a short first name): then inside that word.
    qsizetype best = -1;
    for (qsizetype i = value.indexOf(u' '); i > 0 && i <= most; i = value.indexOf(u' ', i + 1))
        best = i;
    // A word end is used when it keeps at least two thirds of what fits: with room for 12
    // characters a space at 8 is taken (24 against 24), while a space at 7 is not (21 against 24)
    // and the cut falls inside the word.
    if (best > 0 && best * 3 >= most * 2)
        return cutAt(best);
    return cutAt(most);
}

// Works out, without drawing, how far each item grows and moves and how much taller the band
// becomes. grow and shift run parallel to the band's items, and extra is added to the band's drawn
// height. room is the height the band may take in all; callers that want no limit pass a huge
// number.
ReportPaginator::Growth ReportPaginator::growth(const ReportBand &band, int row, Range range, Range running,
                                                qreal room)
{
    const qsizetype n = band.items.size();
    Growth g;
    g.shift.assign(std::size_t(n), 0);
    g.grow.assign(std::size_t(n), 0);
    for (qsizetype i = 0; i < n; ++i) {
        const ReportItem &item = band.items[i];
        // A hidden item does not grow, so what lies below it keeps its place.
        if (!item.grow || hidden(item, row))
            continue;
        if (item.kind == ReportItem::Kind::RichText) {
            g.grow[std::size_t(i)] =
                std::max<qreal>(0, richText(item, row, range)->height() - item.rect.height());
            continue;
        }
        const bool isRunning =
            item.source == ReportItem::Source::Total && band.kind == ReportBand::Kind::Detail;
        const QString text = itemText(item, row, isRunning ? running : range);
        if (text.isEmpty())
            continue;
        QColor color;
        const int font = styledFont(item, row, &color);
        const qreal needed = textHeight(font, item.rect.width(), int(item.align), text);
        g.grow[std::size_t(i)] = std::max<qreal>(0, needed - item.rect.height());
    }
    // Whatever begins below a growing text moves down with it, top to bottom, so moves add up.
    std::vector<qsizetype> order(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    auto top = [&band](qsizetype i) { return band.items[i].rect.normalized().top(); };
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return top(a) < top(b); });
    // The move is the largest demand from above, not the sum of neighbours: two texts side by side
    // growing by 10 and 20 push what is below both by 20, while stacked ones push it by 30. Going
    // by top means the items above already have their shift. An item that moved without growing
    // can be skipped, as whatever pushed it lies above this one too.
    for (qsizetype j : order) {
        qreal shift = 0;
        for (qsizetype i : order) {
            if (i == j || g.grow[std::size_t(i)] <= 0)
                continue;
            if (band.items[i].rect.normalized().bottom() <= top(j) + 0.01)
                shift = std::max(shift, g.shift[std::size_t(i)] + g.grow[std::size_t(i)]);
        }
        g.shift[std::size_t(j)] = shift;
        g.extra = std::max(g.extra, shift + g.grow[std::size_t(j)]);
    }
    // A band never grows past a page: what does not fit is cut after the last whole line.
    const qreal limit = std::max<qreal>(0, room - band.height);
    // The limit cuts growth only, never the drawn height: when the room is smaller than the band
    // as drawn, the limit is 0 and the band keeps its drawn size.
    if (g.extra > limit) {
        g.extra = limit;
        for (qsizetype i = 0; i < n; ++i) {
            const ReportItem &item = band.items[i];
            qreal &shift = g.shift[std::size_t(i)];
            shift = std::min(shift, limit);
            const qreal bottom = item.rect.normalized().bottom() + shift;
            qreal &grow = g.grow[std::size_t(i)];
            // What the item may still grow before it reaches the band's lower end. With a band of
            // 20, a limit of 30 and an item ending at 18 that wants to grow by 50, this is 32.
            const qreal cut = std::clamp(band.height + limit - bottom, qreal(0), grow);
            if (cut < grow && item.kind == ReportItem::Kind::RichText) {
                const qreal kept = richText(item, row, range)->breakBefore(0, item.rect.height() + cut);
                grow = std::max<qreal>(0, kept - item.rect.height());
            } else if (cut < grow) {
                QColor color;
                const qreal line = lineHeight(styledFont(item, row, &color));
                // Rounded down to whole lines so that none is cut through: a box 12 high that may
                // grow by 32 has 44 points, which holds four lines of 10, and so it grows by 28.
                const qreal lines = std::floor((item.rect.height() + cut) / line);
                grow = std::max<qreal>(0, lines * line - item.rect.height());
            }
        }
    }
    return g;
}

// Remembers one answer, the last, since a row is often measured just before it is placed. The
// reference stays good until a call with another band, row or range, which replaces it. The key
// holds the band's address, so the band must stay where it is.
const ReportPaginator::Growth &ReportPaginator::wholeGrowth(const ReportBand &band, int row, Range range,
                                                            Range running)
{
    // A row's layout is asked for again when it is placed, after the look at its headers.
    WholeKey key{&band, row, range.first, range.end, running.first, running.end};
    if (!m_whole || !(m_whole->first == key))
        m_whole.emplace(key, growth(band, row, range, running, std::numeric_limits<qreal>::max() / 4));
    return m_whole->second;
}

// A group with skipEmpty set prints neither header nor footer when its key in the given row is
// blank or its column is missing. Its rows still print.
bool ReportPaginator::skipsGroup(int level, int row) const
{
    if (!m_in.layout->groups[level].skipEmpty)
        return false;
    const int c = m_groupColumns[std::size_t(level)];
    return c < 0 || tableOf(m_in, 1).value(row, c).toString().trimmed().isEmpty();
}

// Adds the band's items to the last page with the band's corner at x and y, and returns the height
// taken. It never starts a page; that is for the callers to decide beforehand. growth moves and
// stretches the items, and only picks the ones to print when a band is spread over pages.
qreal ReportPaginator::emitBand(const ReportBand &band, qreal x, qreal y, int row, Range range, Range running,
                                const Growth *growth, const std::vector<bool> *only)
{
    // Kept across the whole loop, which holds as long as nothing in here adds a page.
    std::vector<PagePrimitive> &out = m_doc->pages.back().items;
    for (qsizetype index = 0; index < band.items.size(); ++index) {
        if (only && !(*only)[std::size_t(index)])
            continue;
        const ReportItem &item = band.items[index];
        PagePrimitive p;
        p.rect = item.rect.translated(x, y);
        if (growth) {
            const qreal shift = growth->shift[std::size_t(index)];
            p.rect.translate(0, shift);
            if (item.grow) {
                p.rect.setHeight(p.rect.height() + growth->grow[std::size_t(index)]);
            } else if (item.stretch) {
                // The lower end follows the band's bottom; a line keeps its direction.
                const qreal more = growth->extra - shift;
                // A line may be drawn upwards, with its bottom above its top, and then its lower
                // end is the top. With an extra of 30 and a shift of 10 the item has already moved
                // by 10, so its lower end goes 20 further.
                if (p.rect.bottom() >= p.rect.top())
                    p.rect.setBottom(p.rect.bottom() + more);
                else
                    p.rect.setTop(p.rect.top() + more);
            }
        }
        p.color = item.color;
        p.penWidth = item.penWidth;
        switch (item.kind) {
        case ReportItem::Kind::Text: {
            p.kind = PagePrimitive::Kind::Text;
            // A total in a detail row runs up to that row and uses the running range. In other
            // bands it covers the range the band was given. growth and placeOver make the same
            // choice, so that the text measured is the text printed.
            const bool isRunning =
                item.source == ReportItem::Source::Total && band.kind == ReportBand::Kind::Detail;
            if (hidden(item, row))
                continue;
            p.font = item.styles.isEmpty() ? m_fonts.value(&item) : styledFont(item, row, &p.color);
            if (!item.more.isEmpty())
                p.text = fittedList(item, p.font, valueText(item, row, isRunning ? running : range));
            else if (!item.cut.isEmpty())
                p.text = cutText(item, p.font, valueText(item, row, isRunning ? running : range));
            else
                p.text = itemText(item, row, isRunning ? running : range);
            if (p.text.isEmpty())
                continue;
            p.flags = int(item.align);
            p.wrap = item.wrap;
            if (p.wrap)
                p.text = brokenWords(p.font, item.rect.width(), p.text);
            // Set by placeOver when this text prints only some of its lines on this page. An end
            // of -1 means that the item prints whole.
            if (growth && !growth->lines.empty() && growth->lines[std::size_t(index)].second >= 0) {
                const auto [first, end] = growth->lines[std::size_t(index)];
                p.text = textLines(p.font, item.rect.width(), p.text)
                             .mid(first, end - first)
                             .join(QChar::LineSeparator);
                if (p.text.isEmpty())
                    continue;
            }
            p.needsPageCount =
                item.source == ReportItem::Source::Special && p.text.contains(QStringLiteral("{pages}"));
            break;
        }
        case ReportItem::Kind::Line:
            p.kind = PagePrimitive::Kind::Line;
            break;
        case ReportItem::Kind::Box:
            p.kind = PagePrimitive::Kind::Box;
            p.fill = item.fill;
            break;
        case ReportItem::Kind::Picture: {
            p.kind = PagePrimitive::Kind::Image;
            if (item.source == ReportItem::Source::Column) {
                const int column = m_columns.value(&item, -1);
                const int r = item.table == 1 ? row : 0;
                const QVariant &v = tableOf(m_in, item.table).value(r, column);
                if (column < 0 || v.isNull())
                    continue;
                // Pictures of tables 2 and 3 use row 0 whatever the detail row, so a logo is
                // decoded once for the whole report. Data that is no picture gives an empty image,
                // which is kept too and skipped below.
                const QString key = QStringLiteral("%1/%2/%3").arg(item.table).arg(r).arg(column);
                auto it = m_pictures.find(key);
                if (it == m_pictures.end())
                    it = m_pictures.insert(key, QImage::fromData(v.toByteArray()));
                p.image = *it;
            } else {
                p.image = item.image;
            }
            if (p.image.isNull())
                continue;
            // Fit the picture into its box, keeping its proportions, centred.
            const QSizeF fitted = QSizeF(p.image.size()).scaled(p.rect.size(), Qt::KeepAspectRatio);
            // A picture of 200 by 100 in a box of 50 by 50 becomes 50 by 25, with 12.5 points free
            // above and below.
            p.rect = QRectF(p.rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            break;
        }
        case ReportItem::Kind::RichText: {
            p.richText = richText(item, row, range);
            if (p.richText->isEmpty())
                continue;
            p.kind = PagePrimitive::Kind::RichText;
            // Ends at the text's own height or at the box, whichever comes first, so a text that
            // may not grow is shown down to the foot of its box.
            p.richTo = std::min(p.richText->height(), p.rect.height());
            break;
        }
        case ReportItem::Kind::Barcode: {
            const QString value = itemText(item, row, range);
            if (value.isEmpty())
                continue;
            const QString key = QString::number(int(item.symbology)) + u'|' + value;
            auto it = m_barcodes.find(key);
            if (it == m_barcodes.end()) {
                QString error;
                auto bars = BarcodeSymbol::encode(item.symbology, value, &error);
                if (!bars) {
                    // A value that cannot be encoded ends the report: the loops in layoutRows and
                    // layoutLabels stop once m_error is set and return it. The items drawn before
                    // it stay on the page.
                    m_error = ReportError(ReportError::Kind::OutputFailed, error);
                    return band.height;
                }
                it = m_barcodes.insert(key, bars);
            }
            p.kind = PagePrimitive::Kind::Bars;
            p.bars = *it;
            if (item.showText) {
                PagePrimitive caption;
                caption.kind = PagePrimitive::Kind::Text;
                caption.font = m_fonts.value(&item);
                const qreal textHeight = QFontMetricsF(item.font).height();
                // The caption takes a strip at the foot of the box and the bars keep the rest, at
                // least one point. The strip is measured from the box's bottom, so it must be
                // worked out before the box is shortened.
                caption.rect =
                    QRectF(p.rect.left(), p.rect.bottom() - textHeight, p.rect.width(), textHeight);
                caption.flags = Qt::AlignHCenter | Qt::AlignTop;
                caption.text = value;
                caption.color = item.color;
                p.rect.setHeight(std::max<qreal>(1, p.rect.height() - textHeight));
                out.push_back(std::move(caption));
            }
            break;
        }
        }
        out.push_back(std::move(p));
    }
    return band.height + (growth ? growth->extra : 0);
}

// Laid-out texts are kept by width, font and value. Measuring, drawing and splitting thus share
// one object, and a height found in growth holds for the slices drawn later.
std::shared_ptr<const ReportRichText> ReportPaginator::richText(const ReportItem &item, int row, Range range)
{
    const QString value = valueText(item, row, range);
    const QString key = QStringLiteral("%1|%2|").arg(item.rect.width()).arg(item.font.key()) + value;
    auto it = m_richTexts.find(key);
    if (it == m_richTexts.end())
        it = m_richTexts.insert(key,
                                std::make_shared<const ReportRichText>(value, item.font, item.rect.width()));
    return *it;
}

// Spreads a band over pages along its first growing rich text. It returns false when there is no
// such text or the band fits whole, and place() then goes on. It may have started a new page
// before answering false, so place() must read m_y afterwards.
bool ReportPaginator::placeSplit(const ReportBand &band, int row, Range range, Range running, int openLevels)
{
    qsizetype split = -1;
    for (qsizetype i = 0; i < band.items.size() && split < 0; ++i)
        if (band.items[i].kind == ReportItem::Kind::RichText && band.items[i].grow)
            split = i;
    if (split < 0)
        return false;
    const ReportItem &rich = band.items[split];
    const std::shared_ptr<const ReportRichText> text = richText(rich, row, range);
    // Laid out without the limit of a page.
    const Growth whole = growth(band, row, range, running, std::numeric_limits<qreal>::max() / 4);
    if (m_y + band.height + whole.extra <= m_footerTop + 0.01)
        return false;
    const qreal height = text->height();
    const qreal top = rich.rect.top() + whole.shift[std::size_t(split)]; // within the band
    // Where the text begins there must be room for a line of it at least, or it begins overleaf.
    if (text->breakBefore(0, m_footerTop - m_y - top) <= 0.01 && m_contentOnPage) {
        finishPage(m_lastRow);
        startPage(row, openLevels);
        // On the new page the band may fit whole after all, and is then left to place(), which
        // puts it here.
        if (m_y + band.height + whole.extra <= m_footerTop + 0.01)
            return false;
    }
    // What begins beside or above the text prints with its first part, what lies below it after
    // its last part.
    std::vector<bool> before(std::size_t(band.items.size()));
    std::vector<bool> after(std::size_t(band.items.size()));
    qreal afterTop = std::numeric_limits<qreal>::max();
    for (qsizetype i = 0; i < band.items.size(); ++i) {
        if (i == split)
            continue;
        // Judged by the places as drawn: an item that begins at or below the drawn foot of the
        // text waits for the text's end, and all others go with its first part.
        const bool below = band.items[i].rect.normalized().top() >= rich.rect.bottom() - 0.01;
        (below ? after : before)[std::size_t(i)] = true;
        if (below)
            afterTop =
                std::min(afterTop, band.items[i].rect.normalized().top() + whole.shift[std::size_t(i)]);
    }
    // from and to are heights within the laid-out text, y the place on the page. The parts share
    // the one text and show different stretches of it.
    auto slice = [&](qreal y, qreal from, qreal to) {
        PagePrimitive p;
        p.kind = PagePrimitive::Kind::RichText;
        p.rect = QRectF(m_left + rich.rect.left(), y, rich.rect.width(), to - from);
        p.color = rich.color;
        p.richText = text;
        p.richFrom = from;
        p.richTo = to;
        m_doc->pages.back().items.push_back(std::move(p));
    };

    Growth first = whole;
    qreal y = m_y + top; // where the next part of the text goes
    qreal done = 0;
    const bool follows = afterTop < std::numeric_limits<qreal>::max();
    // From the text's end to the band's bottom.
    const qreal below = band.height + whole.extra - (top + std::max(height, rich.rect.height()));
    for (bool firstPart = true;; firstPart = false) {
        const qreal room = m_footerTop - y;
        qreal next = text->breakBefore(done, done + room);
        if (next <= done + 0.01) // a line taller than a page: cut where the page ends
            next = std::min(height, done + std::max<qreal>(room, 1));
        // What follows the text (the signatures) never begins a page alone: when it does not fit
        // under the text's end, the last lines of the text go over with it.
        if (follows && next >= height - 0.01 && y + (height - done) + below > m_footerTop + 0.01) {
            // Two lines are carried over if that still leaves a part of the text on this page,
            // otherwise one. If neither leaves anything here, the break found above stands.
            for (int lines : {2, 1}) {
                const qreal tail = text->breakBefore(done, text->lastLinesTop(lines));
                if (tail > done + 0.01) {
                    next = tail;
                    break;
                }
            }
        }
        // The items beside and above print once, with the first part. Their band is given the
        // height this part reaches, so a stretched frame ends where the text stops on this page
        // and not at its full length.
        if (firstPart) {
            // Lines and boxes that follow the band's bottom end with the page.
            first.extra = std::max<qreal>(0, top + (next - done) - band.height);
            emitBand(band, m_left, m_y, row, range, running, &first, &before);
        }
        slice(y, done, next);
        m_contentOnPage = true;
        y += next - done;
        done = next;
        if (done >= height - 0.01)
            break;
        finishPage(m_lastRow);
        startPage(row, openLevels);
        y = m_y;
    }
    // The rest of the band keeps its place below the text's end, overleaf when it is full.
    qreal bandTop = y - (top + std::max(height, rich.rect.height()));
    // bandTop is where the band would begin had the text been printed in one piece, and it may lie
    // above the page. With the text 20 below the band's top, 340 high and ending at 100, it is 100
    // - 360 = -260, and an item at 370 in the band prints at 110.
    if (afterTop < std::numeric_limits<qreal>::max() &&
        bandTop + band.height + whole.extra > m_footerTop + 0.01) {
        finishPage(m_lastRow);
        startPage(row, openLevels);
        // Set so that the topmost of the remaining items lands exactly where the page's body
        // begins.
        bandTop = m_y - afterTop;
        y = m_y;
    }
    if (afterTop < std::numeric_limits<qreal>::max())
        emitBand(band, m_left, bandTop, row, range, running, &whole, &after);
    m_y = std::max(y, bandTop + band.height + whole.extra);
    if (row >= 0)
        m_lastRow = row;
    return true;
}

// Outer keys are compared too: when an outer group changes, the inner one changes with it even if
// its own key reads the same in both rows. A level whose column is missing never separates rows.
bool ReportPaginator::sameGroup(int level, int a, int b) const
{
    const ReportTable &t = tableOf(m_in, 1);
    for (int l = 0; l <= level; ++l) {
        const int c = m_groupColumns[std::size_t(l)];
        if (c >= 0 && t.value(a, c) != t.value(b, c))
            return false;
    }
    return true;
}

// Looks ahead for the first row that no longer belongs to the group, or the number of rows. Only
// neighbouring rows form a group, so a key that comes back further down opens a new one.
int ReportPaginator::groupEnd(int level, int first) const
{
    const int n = tableOf(m_in, 1).rowCount();
    int end = first + 1;
    while (end < n && sameGroup(level, first, end))
        ++end;
    return end;
}

// Adds a page and prints what stands at its top. Headers are emitted directly and not through
// place(), so that opening a page can never start another. They do not count as content:
// m_contentOnPage stays false until a band is placed, which is how callers tell a fresh page.
void ReportPaginator::startPage(int row, int continuingLevels)
{
    const bool first = m_doc->pages.empty();
    // Pages of a register hold hundreds of items each, about as many as the fullest page so far:
    // room for them is made once instead of growing item by item.
    if (!first)
        m_itemsPerPage = std::max(m_itemsPerPage, m_doc->pages.back().items.size());
    m_doc->pages.emplace_back();
    m_doc->pages.back().items.reserve(m_itemsPerPage);
    // Counts within the run: with m_runStart at 4, the fifth page of the document is number 1. The
    // page is already in the list when this is worked out.
    m_doc->pages.back().number = int(m_doc->pages.size()) - m_runStart;
    m_y = m_top;
    m_contentOnPage = false;
    m_rowsOnPage = 0;
    const int n = tableOf(m_in, 1).rowCount();
    const Range all{0, n};
    auto emitGrown = [this](const ReportBand &band, int r, Range range) {
        if (!band.grows) {
            m_y += emitBand(band, m_left, m_y, r, range, range);
            return;
        }
        // Limited to what is left of the page, so a header too tall for it is cut instead of going
        // over.
        const Growth g = growth(band, r, range, range, m_footerTop - m_y);
        m_y += emitBand(band, m_left, m_y, r, range, range, &g);
    };
    if (first && m_in.layout->reportHeader.present() && !m_in.layout->labels.active())
        emitGrown(m_in.layout->reportHeader, n > 0 ? 0 : -1, all);
    if (m_in.layout->pageHeader.present())
        emitGrown(m_in.layout->pageHeader, row, all);
    // The body begins below the page header but above repeated group headers. heightOf uses it as
    // the most a growing band can be given.
    m_bodyTop = m_y;
    for (int l = 0; l < continuingLevels; ++l) {
        const ReportGroup &g = m_in.layout->groups[l];
        // The start and end of these groups must have been recorded by layoutRows before the page
        // is opened, since the repeated header prints its totals over the group's full range.
        if (g.repeatHeader && g.header.present() && !skipsGroup(l, m_groupStart[std::size_t(l)])) {
            const Range r{m_groupStart[std::size_t(l)], m_groupEnd[std::size_t(l)]};
            emitGrown(g.header, row, r);
        }
    }
}

// Prints the page footer on the last page, at its fixed place and without growth. It must run
// before startPage, as afterwards the footer would land on the new page. row is the last row
// printed here, while totals cover the whole table.
void ReportPaginator::finishPage(int row)
{
    const ReportBand &footer = m_in.layout->pageFooter;
    if (footer.present()) {
        const int n = tableOf(m_in, 1).rowCount();
        emitBand(footer, m_left, m_footerTop, row, {0, n}, {0, n});
    }
}

// Puts a band at m_y and starts a new page first when needed. openLevels tells how many outer
// groups have their headers repeated there. reserve is height that must stay free below the band
// for what has to follow it on the same page. A growing band that cannot go over whole is handed
// to placeOver.
void ReportPaginator::place(const ReportBand &band, int row, Range range, Range running, int openLevels,
                            qreal reserve)
{
    if (!band.present())
        return;
    if (band.grows && placeSplit(band, row, range, running, openLevels))
        return;
    // The pointer stays good through the page breaks below, because opening a page measures its
    // bands with growth() and not with wholeGrowth().
    const Growth *whole = nullptr; // held by wholeGrowth until its next row
    qreal height = band.height;
    if (band.grows) {
        whole = &wholeGrowth(band, row, range, running);
        height += whole->extra;
    }
    if (m_y + height + reserve > m_footerTop + 0.01) {
        // Overleaf, whole, when that page holds it with what must follow it; a row never leaves the
        // headers over it alone on a page.
        const bool movable = m_contentOnPage && (band.kind != ReportBand::Kind::Detail || m_rowsOnPage > 0);
        // Going over helps only if the next page, with its headers, has the room. With m_y at 700,
        // a height of 40, a reserve of 30 and the footer at 760, the band needs 770 and goes over
        // if a fresh page offers at least 70.
        if (movable && height + reserve <= freshRoom(row, openLevels) + 0.01) {
            finishPage(m_lastRow);
            startPage(row, openLevels);
        } else if (whole) {
            placeOver(band, row, range, running, openLevels, *whole, reserve);
            return;
        } else if (m_y + height > m_footerTop + 0.01 && m_contentOnPage) {
            // A band taller than an empty page still prints, or pagination would never end.
            finishPage(m_lastRow);
            startPage(row, openLevels);
        }
    }
    m_y += emitBand(band, m_left, m_y, row, range, running, whole);
    m_contentOnPage = true;
    if (row >= 0)
        m_lastRow = row;
}

namespace {
// A text that goes on over pages leaves no line of it alone on a page: two at least on each.
constexpr int keptLines = 2;
} // namespace

// Prints a grown band over as many pages as it needs, breaking its texts between lines. Each turn
// of the loop decides how much fits on the page, prints that part with emitBand, starts a page and
// moves the rest up. whole is the band's growth without a page limit; reserve is the room needed
// after its end.
void ReportPaginator::placeOver(const ReportBand &band, int row, Range range, Range running, int openLevels,
                                const Growth &whole, qreal reserve)
{
    const std::size_t n = std::size_t(band.items.size());
    // Each item of the band where it stands in the part still to print; a grown text of several
    // lines, with the first of them still to print.
    struct Piece
    {
        qreal top = 0;
        qreal bottom = 0;
        bool stretch = false;
        bool left = true;
        QStringList lines;
        int font = 0;
        int first = 0;
    };
    std::vector<Piece> pieces(n);
    qreal pad = std::numeric_limits<qreal>::max(); // where a text's lines begin in a row
    for (std::size_t i = 0; i < n; ++i) {
        const ReportItem &item = band.items[qsizetype(i)];
        const QRectF r = item.rect.normalized();
        Piece &p = pieces[i];
        // Stretched lines and boxes are the frame of the row: they print with each part, drawn to
        // that part's lower end, and so are neither shifted nor used up.
        p.stretch =
            item.stretch && (item.kind == ReportItem::Kind::Line || item.kind == ReportItem::Kind::Box);
        p.top = r.top() + (p.stretch ? 0 : whole.shift[i]);
        p.bottom = p.top + r.height() + whole.grow[i];
        if (item.kind != ReportItem::Kind::Text || hidden(item, row))
            continue;
        QColor color;
        p.font = styledFont(item, row, &color);
        if (item.grow) {
            const bool isRunning =
                item.source == ReportItem::Source::Total && band.kind == ReportBand::Kind::Detail;
            p.lines =
                textLines(p.font, r.width(),
                          brokenWords(p.font, r.width(), itemText(item, row, isRunning ? running : range)));
        }
        // Four lines are the fewest that can be parted with two on each side. Shorter texts are
        // treated like any other item and go over whole.
        if (p.lines.size() >= 2 * keptLines) {
            pad = std::min(pad, r.top());
            continue;
        }
        // A text of one line at the top of its box ends with that line, however tall its box.
        if (p.lines.size() <= 1 && (item.grow || !item.wrap) &&
            !(item.align & (Qt::AlignVCenter | Qt::AlignBottom)))
            p.bottom = std::min(p.bottom, p.top + lineHeight(p.font) + 0.5);
        p.lines.clear();
    }
    // Measured as emitBand will draw it: the same lines, joined the same way. The half point of
    // textHeight is included.
    auto linesHeight = [&](std::size_t i, int first, int end) {
        const Piece &p = pieces[i];
        const ReportItem &item = band.items[qsizetype(i)];
        return textHeight(p.font, item.rect.width(), int(item.align),
                          p.lines.mid(first, end - first).join(QChar::LineSeparator));
    };
    qreal bottom = band.height + whole.extra;
    if (pad == std::numeric_limits<qreal>::max()) {
        // No text to break between its lines: the band prints whole, cut at a page's end.
        if (m_y + bottom > m_footerTop + 0.01 && m_contentOnPage) {
            finishPage(m_lastRow);
            startPage(row, openLevels);
        }
        const Growth g = growth(band, row, range, running, m_footerTop - m_y);
        m_y += emitBand(band, m_left, m_y, row, range, running, &g);
        m_contentOnPage = true;
        if (row >= 0)
            m_lastRow = row;
        return;
    }
    for (;;) {
        const qreal room = m_footerTop - m_y;
        qreal cut = room;
        if (bottom + reserve <= room + 0.01) {
            cut = bottom;
        } else if (bottom <= room + 0.01) {
            // The band fits, what must follow it does not: its last lines go over with that, as
            // many as the next page holds with it.
            const qreal target = bottom + pad + reserve - freshRoom(row, openLevels);
            qreal tail = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const Piece &p = pieces[i];
                const int count = int(p.lines.size()), left = count - p.first;
                if (!p.left || left < 2 * keptLines)
                    continue;
                int over = keptLines;
                while (over < left - keptLines &&
                       p.top + linesHeight(i, p.first, count - over - 1) >= target - 0.01)
                    ++over;
                tail = std::max(tail, p.top + linesHeight(i, p.first, count - over));
            }
            cut = tail > 0.01 ? tail : bottom;
        }
        std::vector<int> ends(n, 0);
        // The lines that print above the cut; no other item is cut, one the cut would cross goes
        // over whole. False when not a line prints.
        auto divide = [&](qreal &at) {
            // Raising the cut above one item can make it cross another, so the items are gone
            // through until none is crossed. The cut only ever moves up, so this ends.
            for (bool moved = true; moved && at < bottom;) {
                moved = false;
                for (const Piece &p : pieces) {
                    if (p.left && !p.stretch && p.lines.isEmpty() && p.top < at - 0.01 &&
                        p.bottom > at + 0.01) {
                        at = p.top;
                        moved = true;
                    }
                }
            }
            bool prints = at >= bottom;
            for (std::size_t i = 0; i < n; ++i) {
                const Piece &p = pieces[i];
                if (!p.left || p.lines.isEmpty())
                    continue;
                const int count = int(p.lines.size());
                int end = p.first;
                while (end < count && (at >= bottom || p.top + linesHeight(i, p.first, end + 1) <= at + 0.01))
                    ++end;
                // Of five lines with room for four, three print and two go over. Of three with
                // room for two, one would be left to print here, fewer than two, so the next test
                // sends all of them over.
                if (end < count)
                    end = std::min(end, count - keptLines);
                if (end < count && end - p.first < keptLines)
                    end = p.first;
                ends[i] = end;
                prints = prints || end > p.first;
            }
            return prints;
        };
        if (!divide(cut)) {
            if (bottom <= room + 0.01) {
                // Nothing of it can go over with what follows: it prints whole here.
                cut = bottom;
                divide(cut);
            } else if (m_contentOnPage) {
                // Not two lines of it fit here.
                finishPage(m_lastRow);
                // The new page has no content yet, so a second failure takes the branch below and
                // not this one again.
                startPage(row, openLevels);
                continue;
            } else {
                // Not even on an empty page: its first line all the same, or the report would never end.
                for (std::size_t i = 0; i < n; ++i)
                    if (pieces[i].left && !pieces[i].lines.isEmpty() && ends[i] == pieces[i].first) {
                        ends[i] = pieces[i].first + 1;
                        cut = std::max(cut, pieces[i].top + linesHeight(i, pieces[i].first, ends[i]));
                    }
            }
        }
        Growth part;
        part.shift.assign(n, 0);
        part.grow.assign(n, 0);
        part.lines.assign(n, {0, -1});
        // Growth is counted from the band as drawn, so a part shorter than that has a negative
        // extra. emitBand uses it to end the stretched lines and boxes exactly at the cut.
        part.extra = cut - band.height;
        std::vector<bool> only(n);
        for (std::size_t i = 0; i < n; ++i) {
            Piece &p = pieces[i];
            const QRectF r = band.items[qsizetype(i)].rect.normalized();
            if (!p.left)
                continue;
            if (p.stretch) {
                only[i] = true;
            } else if (!p.lines.isEmpty()) {
                if (ends[i] == p.first)
                    continue;
                only[i] = true;
                part.shift[i] = p.top - r.top();
                // May be negative as well, when the lines printed here take less than the box as
                // drawn.
                part.grow[i] = linesHeight(i, p.first, ends[i]) - r.height();
                part.lines[i] = {p.first, ends[i]};
                // Must come after shift and grow are taken and before first moves on, as it
                // measures the lines just printed. The half point textHeight adds is taken off, or
                // the rest would drift down with each page.
                p.top += linesHeight(i, p.first, ends[i]) - 0.5;
                p.first = ends[i];
                p.left = p.first < int(p.lines.size());
            } else if (p.bottom <= cut + 0.01) {
                only[i] = true;
                part.shift[i] = p.top - r.top();
                part.grow[i] = p.bottom - p.top - r.height();
                p.left = false;
            }
        }
        emitBand(band, m_left, m_y, row, range, running, &part, &only);
        m_contentOnPage = true;
        if (row >= 0)
            m_lastRow = row;
        // The cut reached the band's end, so nothing is left to carry over and m_y moves on by the
        // height of this last part.
        if (cut >= bottom) {
            m_y += bottom;
            return;
        }
        finishPage(m_lastRow);
        startPage(row, openLevels);
        // What is left keeps its places, moved up to begin where a row's texts begin.
        qreal from = bottom;
        for (const Piece &p : pieces)
            if (p.left && !p.stretch)
                from = std::min(from, p.top);
        // With the topmost remaining item at 500 and a pad of 2, everything moves up by 498, and a
        // band that ended at 640 now ends at 142.
        const qreal up = from - pad;
        for (Piece &p : pieces) {
            if (p.left && !p.stretch) {
                p.top -= up;
                p.bottom -= up;
            }
        }
        bottom -= up;
    }
}

// Foretells, without drawing, the room startPage would leave for the same arguments; the tests for
// repeated headers must stay the same in both. With the footer at 760, a top margin of 36, a page
// header of 50 and one repeated header of 20, it gives 654. The report header is left out, as it
// prints on the first page alone.
qreal ReportPaginator::freshRoom(int row, int continuingLevels)
{
    const int n = tableOf(m_in, 1).rowCount();
    qreal top = m_top + heightOf(m_in.layout->pageHeader, row, {0, n}, {0, n});
    for (int l = 0; l < continuingLevels; ++l) {
        const ReportGroup &g = m_in.layout->groups[l];
        if (g.repeatHeader && g.header.present() && !skipsGroup(l, m_groupStart[std::size_t(l)])) {
            const Range r{m_groupStart[std::size_t(l)], m_groupEnd[std::size_t(l)]};
            top += heightOf(g.header, row, r, r);
        }
    }
    return m_footerTop - top;
}

// The height a band will take, 0 when it is absent. Growth is capped by the body of the current
// page.
qreal ReportPaginator::heightOf(const ReportBand &band, int row, Range range, Range running)
{
    if (!band.present())
        return 0;
    if (!band.grows)
        return band.height;
    return band.height + growth(band, row, range, running, m_footerTop - m_bodyTop).extra;
}

// Adds up what still prints after the last row: the footers of the open groups, inner to outer,
// and the report footer. The order and the skipping follow the closing loop of layoutRows. It
// reads row n - 1, so there must be at least one row.
qreal ReportPaginator::closingHeight()
{
    const ReportLayout &l = *m_in.layout;
    const int n = tableOf(m_in, 1).rowCount();
    qreal height = 0;
    for (int g = int(l.groups.size()) - 1; g >= 0; --g) {
        const Range r{m_groupStart[std::size_t(g)], n};
        if (!skipsGroup(g, n - 1))
            height += heightOf(l.groups[g].footer, n - 1, r, r);
    }
    return height + heightOf(l.reportFooter, n - 1, {0, n}, {0, n});
}

// Takes the rows in order and, for each, closes the groups that ended, opens the new ones and
// places the detail. An empty table still gives a page with its headers, the report footer and the
// page footer, using row -1.
ReportError ReportPaginator::layoutRows()
{
    const ReportLayout &l = *m_in.layout;
    const int n = tableOf(m_in, 1).rowCount();
    const int levels = int(l.groups.size());
    m_groupStart.assign(std::size_t(levels), 0);
    m_groupEnd.assign(std::size_t(levels), 0);
    startPage(n > 0 ? 0 : -1, 0);
    for (int i = 0; i < n && m_error.ok(); ++i) {
        // The outermost level whose key changes: its footers and all inner ones close first.
        int changed = 0;
        // For the first row changed stays 0, so all groups open and none closes. Otherwise it
        // starts at levels, meaning that no group changed.
        if (i > 0) {
            changed = levels;
            for (int g = 0; g < levels; ++g) {
                if (!sameGroup(g, i - 1, i)) {
                    changed = g;
                    break;
                }
            }
            // Footers print with row i - 1, the last of the group they close, and range over its
            // rows up to i. Passing g as the open levels keeps the header of a group that is
            // ending from being repeated if its footer goes over to a new page.
            for (int g = levels - 1; g >= changed; --g) {
                const Range r{m_groupStart[std::size_t(g)], i};
                if (!skipsGroup(g, i - 1))
                    place(l.groups[g].footer, i - 1, r, r, g);
            }
        }
        // Opening headers go over with the first row they head rather than end a page alone.
        if (changed < levels && m_contentOnPage) {
            // The first row whole when a page holds it, else the part of it that begins a page.
            qreal needed = 0;
            if (l.detail.present()) {
                // The innermost group opens at this row, so the range is the one the detail is
                // placed with further down, and the measurement can be used again there.
                const qreal row =
                    l.detail.grows ? l.detail.height + wholeGrowth(l.detail, i, {i, i + 1}, {i, i + 1}).extra
                                   : l.detail.height;
                needed = row <= freshRoom(i, changed) + 0.01 ? row : l.detail.height;
            }
            // A last row that opens groups takes the report footer that must stay with it.
            if (i == n - 1 && l.reportFooter.keepWithRows)
                needed += closingHeight();
            // If one of the opening groups starts a page of its own, the break is left to it. Made
            // here, the break would leave a page without content, the newPage step below would
            // pass it over, and its page number would not start again.
            bool breaksAnyway = false;
            for (int g = changed; g < levels; ++g) {
                breaksAnyway = breaksAnyway || (l.groups[g].newPage && i > 0);
                if (l.groups[g].header.present() && !skipsGroup(g, i))
                    needed += l.groups[g].header.height;
            }
            if (m_y + needed > m_footerTop + 0.01 && !breaksAnyway) {
                finishPage(m_lastRow);
                startPage(i, changed);
            }
        }
        for (int g = changed; g < levels; ++g) {
            if (l.groups[g].newPage && i > 0 && m_contentOnPage) {
                // The order matters: the footer still belongs to the old run, then m_runStart
                // moves, and startPage numbers the new page by it. After four finished pages
                // m_runStart is 4 and the next page is 5 - 4 = 1.
                finishPage(m_lastRow);
                if (l.groups[g].resetPageNumber)
                    m_runStart = int(m_doc->pages.size());
                startPage(i, g);
            }
            // Recorded before the header and the detail are placed, because a page break in the
            // inner levels repeats this header from these numbers. The end is looked up ahead so
            // that a total in the header covers the whole group, rows 3 to 5 being {3, 6}.
            m_groupStart[std::size_t(g)] = i;
            m_groupEnd[std::size_t(g)] = groupEnd(g, i);
            const Range r{i, m_groupEnd[std::size_t(g)]};
            if (!skipsGroup(g, i))
                place(l.groups[g].header, i, r, r, g);
        }
        const int groupFirst = levels > 0 ? m_groupStart[std::size_t(levels - 1)] : 0;
        // From the start of the innermost group to this row included, so running totals begin
        // again with each such group. Without groups they run from the first row.
        const Range rows{groupFirst, i + 1};
        // The last row keeps on its page what closes the report, when a report footer must not
        // begin a page alone.
        const bool closes = i == n - 1 && l.reportFooter.keepWithRows && l.reportFooter.present();
        place(l.detail, i, rows, rows, levels, closes ? closingHeight() : 0);
        // Counted after placing, since place() asks whether an earlier row stands on the page. A
        // page started in between has set the count back to 0.
        ++m_rowsOnPage;
    }
    if (n > 0) {
        for (int g = levels - 1; g >= 0; --g) {
            const Range r{m_groupStart[std::size_t(g)], n};
            if (!skipsGroup(g, n - 1))
                place(l.groups[g].footer, n - 1, r, r, g);
        }
    }
    place(l.reportFooter, n > 0 ? n - 1 : -1, {0, n}, {0, n}, 0);
    finishPage(m_lastRow);
    return m_error;
}

// Fills sheets with one detail band per row, left to right and then down. Labels have a fixed size
// and are emitted without growth.
ReportError ReportPaginator::layoutLabels()
{
    const ReportLabelSheet &sheet = m_in.layout->labels;
    const int n = tableOf(m_in, 1).rowCount();
    // 64 bits: the product of two int counts cannot overflow to 0.
    startPage(n > 0 ? 0 : -1, 0);
    const qreal cellTop = m_y;
    // Only whole labels: the rows of the sheet that fit above the page footer (at least one, so
    // that the sheet still ends), as the program's margins may leave less room than the sheet.
    const qreal pitch = sheet.height + sheet.gapY;
    // The last row of labels needs no gap below it, so one gap is added to the room. With 700
    // points, labels of 100 and gaps of 10 this is 710 / 110, rounded down to 6; six labels and
    // five gaps take 650.
    const qint64 fitting = qint64(std::floor((m_footerTop - cellTop + sheet.gapY + 0.01) / pitch));
    const qint64 rows = std::clamp<qint64>(fitting, 1, sheet.down);
    const qint64 perPage = qint64(sheet.across) * rows;
    for (int i = 0; i < n && m_error.ok(); ++i) {
        const qint64 cell = i % perPage;
        if (cell == 0 && i > 0) {
            finishPage(i - 1);
            startPage(i, 0);
        }
        // The remainder gives the column and the quotient the row: with three labels across, cell
        // 7 stands in column 1 of row 2, both counted from 0.
        const qreal x = m_left + (cell % sheet.across) * (sheet.width + sheet.gapX);
        const qreal y = cellTop + (cell / sheet.across) * (sheet.height + sheet.gapY);
        // A running total on a label covers all rows so far, as no group starts it again.
        emitBand(m_in.layout->detail, x, y, i, {i, i + 1}, {0, i + 1});
        m_lastRow = i;
    }
    finishPage(m_lastRow);
    return m_error;
}

// Empties the document, resolves all bands, sets the page measures and then lays out rows or
// labels. Resolving must come first, since layout reads the font and column positions it records.
// An unknown column ends the run before there is a page; an error during layout is returned with
// the pages made so far.
ReportError ReportPaginator::run(ReportDocument *document)
{
    m_doc = document;
    *m_doc = ReportDocument();
    const ReportLayout &l = *m_in.layout;
    m_doc->title = m_in.title;
    m_doc->pageLayout = QPageLayout(m_in.pageSize, m_in.orientation, QMarginsF());
    m_doc->pageSize = m_doc->pageLayout.fullRectPoints().size();

    for (const ReportBand *b : {&l.reportHeader, &l.pageHeader, &l.detail, &l.reportFooter, &l.pageFooter})
        if (ReportError e = resolve(*b); !e.ok())
            return e;
    const ReportTable &t1 = tableOf(m_in, 1);
    for (const ReportGroup &g : l.groups) {
        for (const ReportBand *b : {&g.header, &g.footer})
            if (ReportError e = resolve(*b); !e.ok())
                return e;
        const int c = t1.columnIndex(g.column);
        if (c < 0 && t1.columnCount() > 0)
            return ReportError(ReportError::Kind::UnknownColumn,
                               QStringLiteral("Column %1 is not in table 1 of the report").arg(g.column));
        // Pushed in the order of the groups, so a level is the index into both lists.
        m_groupColumns.push_back(c);
    }

    // A layout shrunk to a narrower paper is laid out on the paper as its own lengths measure it.
    m_doc->scale = m_in.scale;
    m_left = l.leftMargin;
    m_top = m_in.topMargin;
    // Dividing by the scale turns the paper's height into the layout's own points: 800 at a scale
    // of 0.5 gives 1600, and a bottom margin of 36 with a footer of 24 puts the footer at 1540.
    // Bands must end above this line.
    m_footerTop = m_doc->pageSize.height() / m_in.scale - m_in.bottomMargin - l.pageFooter.height;
    m_runStart = 0;
    const ReportError e = l.labels.active() ? layoutLabels() : layoutRows();
    // Each page learns how many pages its run has: a run ends where the next one starts at 1.
    auto &pages = m_doc->pages;
    // Goes backwards from run to run: pages numbered 1, 2, 3, 1, 2 give the last two a count of 2
    // and then the first three a count of 3.
    for (std::size_t end = pages.size(); end > 0;) {
        std::size_t start = end - 1;
        while (start > 0 && pages[start].number > 1)
            --start;
        for (std::size_t i = start; i < end; ++i)
            pages[i].runPages = int(end - start);
        end = start;
    }
    return e;
}

} // namespace orvane
