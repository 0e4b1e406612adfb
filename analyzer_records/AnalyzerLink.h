// One tick of an analyzer link, for any analyzer's records: every record cut out of the received bytes is
// kept as its raw copy, taken apart and written; one that cannot be written yet waits on disk and is tried
// again; what makes no record is kept within a bound a day.
#pragma once

#include "AnalyzerLinkBase.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <algorithm>

namespace orvane {

// `Format` is what one analyzer brings: its `Parse` (with `record`, `refusal`, `labNumberText` and
// `date`), `parse(bytes)`, `writer(record)`, `notFound()` (the words for a record without a
// document), `noiseText()` (a note with %1 for a fragment file), `cut(received)` and
// `lineLost(received)` (what the bytes received hold when the line went away).
template <typename Format> class AnalyzerLink : public AnalyzerLinkBase
{
public:
    using Parse = typename Format::Parse;
    struct Handled : AnalyzerHandled
    {
        Parse parse;
        QString statusText() const { return AnalyzerHandled::statusText(Format::notFound()); }
    };

    // Records are written through the named connection; raw copies, waiting records and noise go into
    // `folder`. Records an earlier run left waiting are tried first at the first tick.
    AnalyzerLink(QString connectionName, QString folder, Format format = {})
        : AnalyzerLinkBase(std::move(connectionName), std::move(folder)), m_format(std::move(format))
    {
        for (const serial::WaitingRecord &kept : keptWaiting()) {
            Handled record;
            record.parse = Format::parse(kept.bytes);
            if (!record.parse.record)
                continue; // not one of this link's; left alone
            resumed(record, kept, record.parse.labNumberText, record.parse.date);
            m_waiting.append(record);
        }
    }

    // Takes every whole record out of `received` (one still arriving stays for the next tick) and
    // handles it. Waiting records go first, oldest first; the first that still cannot be written
    // holds the rest and the new ones behind it, so they keep their order and a tick costs one try.
    // A record that waits again for the same reason is not handed back again.
    // Once handled, they go from the bytes kept on disk.
    QList<Handled> tick(QByteArray &received, QStringList *notes = nullptr)
    {
        return taken(received, notes, [this](QByteArray &bytes) { return m_format.cut(bytes); });
    }
    // The line went away: the records that arrived whole are handled, the rest is noise.
    QList<Handled> lineLost(QByteArray &received, QStringList *notes = nullptr)
    {
        return taken(received, notes, [this](QByteArray &bytes) { return m_format.lineLost(bytes); });
    }

    int waiting() const { return int(m_waiting.size()); }
    Format &format() { return m_format; }

private:
    // What `cutOf` takes out of `received`, handled, then gone from the bytes kept on disk.
    template <typename CutOf> QList<Handled> taken(QByteArray &received, QStringList *notes, CutOf cutOf)
    {
        const QByteArray before = received;
        const AnalyzerCut cut = cutOf(received);
        QList<Handled> handled = handle(cut, before, notes);
        ticked(before, received);
        return handled;
    }

    QList<Handled> handle(const AnalyzerCut &cut, const QByteArray &before, QStringList *notes)
    {
        QList<Handled> handled;
        bool held = false;
        while (!m_waiting.isEmpty()) {
            Handled &first = m_waiting.first();
            const AnalyzerWait before = first.wait;
            const bool unsaid = first.message.isEmpty();
            if (!store(first, Format::writer(*first.parse.record))) {
                held = true;
                if (first.wait != before || unsaid)
                    handled.append(first);
                break;
            }
            handled.append(m_waiting.takeFirst());
        }
        const QStringList noise = keepNoise(cut.fragments, Format::noiseText());
        if (notes)
            *notes = noise;
        QList<bool> replayed;
        const QStringList keys = keysOf(cut.records, before, &replayed);
        QList<Handled> fresh;
        QList<AnalyzerWriter> writers; // beside `fresh`; none for a refused record
        for (qsizetype i = 0; i < cut.records.size(); ++i) {
            const QByteArray &bytes = cut.records[i];
            // Kept by a run that stopped before it could drop the bytes: it waits already.
            if (replayed[i] && !keys[i].isEmpty() &&
                std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                            [&](const Handled &w) { return w.key == keys[i]; }))
                continue;
            Handled record;
            record.parse = Format::parse(bytes);
            arrived(record, bytes, record.parse.labNumberText, record.parse.date, !record.parse.record,
                    keys[i], replayed[i]);
            writers.append(record.parse.record ? Format::writer(*record.parse.record) : AnalyzerWriter{});
            fresh.append(std::move(record));
        }
        // Records that arrive together share one unit of work while nothing waits ahead of them.
        qsizetype together = 0;
        if (!held) {
            QList<AnalyzerHandled *> storable;
            QList<AnalyzerWriter> storableWriters;
            for (qsizetype i = 0; i < fresh.size(); ++i)
                if (fresh[i].parse.record) {
                    storable.append(&fresh[i]);
                    storableWriters.append(writers[i]);
                }
            if (storable.size() > 1)
                together = storeTogether(storable, storableWriters);
        }
        qsizetype storableIndex = 0;
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            Handled &record = fresh[i];
            if (!record.parse.record) {
                record.kind = AnalyzerRecordKind::Refused;
                record.message = record.parse.refusal;
                handled.append(record);
                continue;
            }
            if (storableIndex++ >= together) {
                if (held)
                    wait(record, writers[i], m_waiting.first().wait, m_waiting.first().message);
                else if (!store(record, writers[i]))
                    held = true;
            }
            if (record.kind == AnalyzerRecordKind::Waiting)
                m_waiting.append(record);
            handled.append(record);
        }
        return handled;
    }

    Format m_format;
    QList<Handled> m_waiting;
};

} // namespace orvane
