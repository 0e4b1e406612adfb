// What the fuzz entry points share: a Qt application for readers that need one, and a file for
// readers that take a path.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace orvane::fuzz {

// A QGuiApplication on the offscreen platform, made once (fonts, text documents, pictures).
void ensureGuiApplication();

// The input as bytes.
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Writes the input to one file of the process's own temporary folder and returns its path;
// each call replaces the last input. `fileName` gives the suffix a reader may look at.
QString inputFile(const uint8_t *data, size_t size, const QString &fileName);

// An empty folder of the process's own, for readers that look for files beside their input.
QString scratchFolder();

} // namespace orvane::fuzz
