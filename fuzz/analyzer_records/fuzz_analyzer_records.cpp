// The two analyzer record readers on any bytes: what arrives on a serial line comes from outside.
#include "analyzer_link/MekRecord.h"
#include "exchange/PochRecord.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = orvane::fuzz::bytes(data, size);
    // As the links see it: the received text cut into records, each taken apart.
    for (const QByteArray &record : orvane::cutPochRecords(bytes).records)
        (void)orvane::parsePochRecord(record);
    // Nothing more coming: the rest is cut too.
    for (const QByteArray &record : orvane::cutPochRecords(bytes, true, true).records)
        (void)orvane::parsePochRecord(record);
    (void)orvane::parsePochRecord(bytes);
    QByteArray received = bytes;
    for (const QByteArray &record : orvane::hemalink::cutMekRecords(received).records)
        (void)orvane::hemalink::parseMekRecord(record);
    (void)orvane::hemalink::parseMekRecord(bytes);
    return 0;
}
