// What a command-line tool writes, for the tests that read their output files back through one
// (poppler's pdftotext and pdftoppm, zbarimg, unzip).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvane::test {

// Runs `program` with `arguments` to its end and returns its standard output; empty when it cannot
// start, crashes or is still running after a minute (it is ended then). `exitCode`, when given, gets
// the tool's exit code, -1 in those cases.
QByteArray toolBytes(const QString &program, const QStringList &arguments, int *exitCode = nullptr);
// The same output read as UTF-8.
QString toolOutput(const QString &program, const QStringList &arguments, int *exitCode = nullptr);

} // namespace orvane::test
