// A laid-out installation with one month of documents of a few patients: pathology, biochemistry,
// a profile, radiology, sonography and histopathology, a document whose doctor is gone and one
// whose test has no print format; the seams recorded.
#pragma once

#include "installation/TestInstallation.h"

#include "support/SeamGuard.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

namespace orvane::test {

struct ShownMessage
{
    QString text;
    QString title;
};

// A report the report window was given, written to a PDF of its own.
struct ViewedReport
{
    QString layout;
    QString pdf;
};

class ListFixture
{
public:
    ListFixture();
    ~ListFixture();
    ListFixture(const ListFixture &) = delete;
    ListFixture &operator=(const ListFixture &) = delete;

    // The tests of the catalogue.
    enum Test : qint32 {
        Sugar = 1,          // P, biochemistry, FORMAT01
        Thyroid = 2,        // P, FORMAT01
        Widal = 3,          // P, FORMAT09 (no layout)
        Calcium = 4,        // P, no print format
        ChestXRay = 5,      // X, FORMATXRAY, one template
        Abdomen = 6,        // S, FORMATSONO, one template
        ThyroidProfile = 7, // R
        Biopsy = 8,         // H, FORMATSONO
        OddItem = 9,        // a type no root takes
        Creatinine = 10,    // P, biochemistry, FORMAT01
    };
    // The patients and their documents.
    static constexpr qint32 Asha = 1, Bhavesh = 2, Chitra = 3, Rita = 4, Early = 5;
    static constexpr qint32 AshaSugar = 101, AshaThyroid = 102, AshaXRay = 103, AshaProfile = 104,
                            AshaProfileThyroid = 105, AshaCalcium = 106, AshaAbdomen = 107,
                            AshaCreatinine = 108;
    static constexpr qint32 BhaveshSugar = 201, BhaveshXRay = 202, BhaveshWidal = 203;
    static constexpr qint32 ChitraSugar = 301; // its doctor is gone
    static constexpr qint32 EarlySugar = 501;  // the day before the period

    static QDate periodStart() { return {2026, 12, 1}; }
    static QDate periodEnd() { return {2026, 12, 31}; }

    QString reports() const;
    QString wordReports() const;
    void exec(const QString &sql, const QVariantList &values = {}) const;
    int printCount(qint32 documentId) const;

    // Answers to the coming questions, in turn (then Yes).
    QList<QMessageBox::StandardButton> answers;
    QList<ShownMessage> messages;
    QStringList messageTexts() const;
    QList<ViewedReport> viewed; // every report window shown, in order
    QStringList modalShown;     // object names of the modal windows
    QList<QPair<QString, QStringList>> started;
    QList<QWidget *> hosted; // screens opened inside the main window

private:
    void addDay();

    SeamGuard m_seams;
    static InstallationOptions options();

    TestInstallation m_installation;
};

// The PDF files of ~/PDF now, to tell a new job's file from the ones before.
QStringList printedFiles();
// The new PDF of ~/PDF whose name holds `part`, waited for up to 30 s; empty when none came.
QString waitForPrinted(const QStringList &before, const QString &part);
bool printQueueInstalled();
bool hasLibreOffice();

} // namespace orvane::test
