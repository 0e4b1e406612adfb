// DocxPackage::open on hostile packages: a part that unpacks a thousandfold, parts that add up
// beyond the limit, and headers that understate or overstate what a part holds.
#include "platform/word/DocxPackage.h"
#include "support/TestRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

using namespace orvane;
using orvane::word::DocxPackage;

namespace {

// Sizes built from this stay in 32 bits while the factor is below 4096. The largest used here,
// 1500 MiB, is 1,572,864,000 bytes.
constexpr quint32 MiB = 1024 * 1024;

// One zip entry before it is written. writeZip copies the fields into the headers without
// comparing them with `data`, so a test row can change `declaredSize` alone and get headers that
// disagree with the content.
struct Part
{
    QByteArray name;
    QByteArray data; // as stored: raw deflate (method 8) or the bytes themselves (method 0)
    quint16 method = 0;
    quint32 crc = 0;
    quint32 declaredSize = 0; // what the headers say the part unpacks to
};
} // namespace
// The macro has to stand at global scope, so the unnamed namespace is closed before it and
// reopened after it. The test table needs it to carry QList<Part> in a QVariant.
Q_DECLARE_METATYPE(Part)
namespace {

Part storedPart(const QByteArray &name, const QByteArray &bytes)
{
    // Zip checksums cover the unpacked bytes. With method 0 these are the stored bytes, so one
    // buffer gives both the checksum and the size.
    return {name, bytes, 0,
            quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()))),
            quint32(bytes.size())};
}

// `repeats` MiB of blanks as raw deflate, made without deflating them all: one fully flushed
// block of one MiB references nothing before it, so it can be repeated, then a final block.
Part bombPart(const QByteArray &name, int repeats)
{
    const QByteArray chunk(MiB, ' ');
    z_stream z{};
    // The negative window size asks zlib for raw deflate without its own header and trailer, which
    // is the form a zip entry holds.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray block(int(deflateBound(&z, MiB)) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.constData()));
    z.avail_in = MiB;
    z.next_out = reinterpret_cast<Bytef *>(block.data());
    z.avail_out = uInt(block.size());
    // A full flush ends on a byte boundary and forgets the earlier input, so copies of this output
    // can be joined byte for byte.
    deflate(&z, Z_FULL_FLUSH);
    block.truncate(block.size() - int(z.avail_out));
    QByteArray last(64, '\0');
    z.next_out = reinterpret_cast<Bytef *>(last.data());
    z.avail_out = uInt(last.size());
    // The input was used up by the flush, so this writes just the closing block that ends the
    // stream.
    deflate(&z, Z_FINISH);
    last.truncate(last.size() - int(z.avail_out));
    deflateEnd(&z);

    const uLong chunkCrc = crc32(0, reinterpret_cast<const Bytef *>(chunk.constData()), MiB);
    // The checksum of the whole is folded together from the checksum of one chunk, so 1500 MiB
    // never have to exist in memory.
    uLong crc = 0;
    for (int i = 0; i < repeats; ++i)
        crc = crc32_combine(crc, chunkCrc, MiB);
    return {name, block.repeated(repeats) + last, 8, quint32(crc), quint32(repeats) * MiB};
}

// Zip numbers are stored low byte first: 0x21 becomes the bytes 21 00. put32 builds on this by
// writing its low half first.
void put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The common fields of a local and a central header, from "version needed" to the extra length.
void headerFields(QByteArray &out, const Part &p)
{
    put16(out, 20);       // version needed
    put16(out, 0);        // flags
    put16(out, p.method); // compression
    put16(out, 0);        // time
    put16(out, 0x21);     // date: 1980-01-01
    put32(out, p.crc);
    // The packed size follows `data` as it is at writing time, even after a row has cut it, so the
    // next entry is still found. Only the unpacked size can be untrue, and both headers then
    // repeat the same value.
    put32(out, quint32(p.data.size()));
    put32(out, p.declaredSize);
    put16(out, quint16(p.name.size()));
    put16(out, 0); // extra field length
}

bool writeZip(const QString &path, const QList<Part> &parts)
{
    QByteArray out;
    QByteArray central;
    for (const Part &p : parts) {
        // Taken before the local header is appended, because the central record must point at the
        // start of that header.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        headerFields(out, p);
        out += p.name + p.data;

        put32(central, 0x02014b50);
        put16(central, 20); // version made by
        headerFields(central, p);
        put16(central, 0); // comment length
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, 0); // external attributes
        put32(central, offset);
        central += p.name;
    }
    const quint32 centralOffset = quint32(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(parts.size()));
    put16(out, quint16(parts.size()));
    put32(out, quint32(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

const QByteArray ContentTypes = "<?xml version=\"1.0\"?><Types "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
const QByteArray DocumentPart = "word/document.xml";

} // namespace

class DocxPackageTest : public QObject
{
    Q_OBJECT

private slots:
    void hostilePackagesAreRefusedNamingTheFile_data()
    {
        QTest::addColumn<QList<Part>>("parts");
        QTest::addColumn<QString>("expected"); // empty: the package opens
        const Part types = storedPart("[Content_Types].xml", ContentTypes);
        QTest::newRow("sound package")
            << QList<Part>{types, storedPart(DocumentPart, "<w:document/>")} << QString();
        QTest::newRow("sound part that unpacks a thousandfold")
            << QList<Part>{types, bombPart(DocumentPart, 4)} << QString();

        // About 1.5 MB on disk, 1.5 GB unpacked.
        QTest::newRow("bomb")
            << QList<Part>{types, bombPart(DocumentPart, 1500)}
            << QStringLiteral(
                   "is refused: its part word/document.xml unpacks to 1500.0 MB, more than the 128.0 MB");
        // Each image stays below the 128 MB limit for one part, but five times 120 is 600, above
        // 512, so only the sum can cause the refusal.
        QList<Part> many{types};
        for (int i = 0; i < 5; ++i)
            many << bombPart("word/media/image" + QByteArray::number(i) + ".png", 120);
        QTest::newRow("parts beyond the package's limit")
            << many << QStringLiteral("is refused: its parts unpack to more than the 512.0 MB");

        Part understated = bombPart(DocumentPart, 1500);
        understated.declaredSize = 1000;
        QTest::newRow("header understates the size")
            << QList<Part>{types, understated} << QStringLiteral("its part word/document.xml");
        // The part holds 13 bytes while its headers promise 2000; checksum and packed size stay
        // true.
        Part overstated = storedPart(DocumentPart, "<w:document/>");
        overstated.declaredSize = 2000;
        QTest::newRow("header overstates the size")
            << QList<Part>{types, overstated} << QStringLiteral("its part word/document.xml");
        // The second half goes, and the closing block with it. The headers state the shortened
        // packed size, so the archive itself is well formed and just the stream ends early.
        Part cutDeflate = bombPart(DocumentPart, 2);
        cutDeflate.data.chop(cutDeflate.data.size() / 2);
        QTest::newRow("deflate stream cut short")
            << QList<Part>{types, cutDeflate} << QStringLiteral("its part word/document.xml");
    }
    void hostilePackagesAreRefusedNamingTheFile()
    {
        QFETCH(QList<Part>, parts);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("letterhead.docx"));
        QVERIFY(writeZip(path, parts));
        // Keeps the rows honest: the package on disk is small, so a refusal must come from what it
        // unpacks to.
        QVERIFY(QFile(path).size() < 4 * qint64(MiB));

        const Result<DocxPackage> package = DocxPackage::open(path);
        if (expected.isEmpty()) {
            QVERIFY2(package.ok(), qPrintable(package.message()));
            // The last part is the one under test. For the 4 MiB row its entry must come back with
            // 4,194,304 bytes.
            const Part &last = parts.last();
            QCOMPARE(quint32(package.value().entry(QString::fromUtf8(last.name)).size()), last.declaredSize);
            return;
        }
        QVERIFY(package.isFailed());
        QVERIFY2(package.message().startsWith(path), qPrintable(package.message()));
        QVERIFY2(package.message().contains(expected), qPrintable(package.message()));
        QVERIFY2(!package.message().contains(QLatin1String("No error")), qPrintable(package.message()));
    }
};

ORVANE_TEST(DocxPackageTest)

#include "tst_docx_package.moc"
