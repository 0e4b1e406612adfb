// The installation the benchmarks measure on: a generated laboratory, made once and reused.
#pragma once

#include <QDate>
#include <QString>

namespace datagen {

// The folder of an installation with ORVANE_BENCH_PATIENTS patients (default 1,000,000) over five
// years up to `endDate`: ORVANE_BENCH_DIR when set, else /tmp/<prefix>-N. Generated on first use.
QString benchInstallation(const QString &prefix, const QDate &endDate);

} // namespace datagen
