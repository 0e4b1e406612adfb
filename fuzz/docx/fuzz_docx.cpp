// The .docx reader on any file: letterheads and templates are placed in the folders by people.
#include "fuzz/support/FuzzSupport.h"
#include "platform/word/WordDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = orvane::fuzz::inputFile(data, size, QStringLiteral("input.docx"));
    // Opening parses the main part and its relationships; the other parts as a merge asks for them.
    orvane::Result<orvane::word::WordDocument> document = orvane::word::WordDocument::open(path);
    if (document) {
        for (const QString &name : {QStringLiteral("word/styles.xml"), QStringLiteral("word/header1.xml"),
                                    QStringLiteral("word/settings.xml")})
            (void)document.value().part(name);
    }
    return 0;
}
