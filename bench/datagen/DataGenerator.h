// Fills a data database with a realistic laboratory: masters, registrations with their
// documents and results, payments and bills. Deterministic from the seed.
#pragma once

#include "platform/base/Result.h"
#include <QDate>
#include <QSqlDatabase>

#include <QString>

namespace datagen {

struct Options
{
    qint64 patients = 1000;
    int years = 1; // registrations spread over this many years ...
    QDate endDate; // ... ending on this day (invalid: today)
    quint64 seed = 1;
    // synchronous=OFF and journal_mode=OFF while generating (the previous modes are restored
    // afterwards). Without a journal a failure or a killed run leaves a damaged file: only for
    // a new file that may be thrown away.
    bool fastWrites = false;
};

struct Counts
{
    qint64 patients = 0;
    qint64 documents = 0;    // DOCHDR rows (single tests, profile headers and members)
    qint64 resultFields = 0; // DOCDET rows
    qint64 payments = 0;     // AMOUNTPAID rows
    qint64 billLines = 0;    // PATIENT_BILL_DETAILS rows
    qint64 bills = 0;
    qint64 tests = 0; // TESTMST rows
    qint64 doctors = 0;
    qint64 centres = 0;
};

// db: open, upgraded to the latest data schema, without patients or tests yet. Everything
// is written in one transaction. Lab numbers follow the monthly series "M"; bill numbers run
// per category and financial year. A failure rolls the transaction back (see fastWrites).
orvane::Result<> generate(QSqlDatabase db, const Options &options, Counts *counts = nullptr);

} // namespace datagen
