// The registration the benchmarks save: ten pathology tests with the most fields and a profile of
// eight one-field tests, about a hundred result rows.
#pragma once

#include "registration/RegistrationStore.h"

#include <QDate>
#include <QSqlDatabase>

namespace datagen {

// Built once per connection; the profile is added to the catalogue when it is not there yet.
// Fatal when the catalogue cannot give it.
orvane::SavePatientRequest benchRegistration(QSqlDatabase db, const QDate &day);

} // namespace datagen
