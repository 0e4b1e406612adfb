// The registration the benchmarks save: ten pathology tests with the most fields and a profile of
// eight one-field tests, about a hundred result rows.
#pragma once

#include "registration/RegistrationStore.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

namespace datagen {

// A benchmark's own statement, fatal when it fails: its rows, its first value, its first column.
QSqlQuery benchRun(QSqlDatabase db, const QString &sql, const QVariantList &values = {});
QVariant benchScalar(QSqlDatabase db, const QString &sql, const QVariantList &values = {});
QList<qint32> benchIds(QSqlDatabase db, const QString &sql, const QVariantList &values = {});

// Built once per connection; the profile is added to the catalogue when it is not there yet.
// Fatal when the catalogue cannot give it.
orvane::SavePatientRequest benchRegistration(QSqlDatabase db, const QDate &day);

} // namespace datagen
