// The F2 pickers of the result document screens: doctors, employees, patients and narrations,
// each a two-column list with the id hidden.
#pragma once

#include <QStringList>

#include <optional>

class QWidget;

namespace orvane {

class ResultDocumentPicker
{
public:
    enum class Kind { Doctor, Employee, Patient, Narration };

    // The chosen row (id, name); none on Cancel, or when the rows could not be read (the
    // reason has been shown).
    static std::optional<QStringList> pick(Kind kind, QWidget *parent);
};

} // namespace orvane
