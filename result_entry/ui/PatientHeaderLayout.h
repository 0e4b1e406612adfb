// The patient details of a result document screen, laid out in one grid on both result screens.
#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QString>

namespace orvane {

// `screen` has the header's boxes under their screen names (txtPatientName ... chkMarkComplete);
// the narration box's caption differs between the screens. Rows 0-3 are taken.
template <class Screen>
QGridLayout *layOutPatientHeader(QWidget *frame, const Screen &screen, const QString &descriptionCaption)
{
    auto *grid = new QGridLayout(frame);
    const auto labelled = [&](const QString &caption, QWidget *box, int row, int column, int span = 1) {
        auto *label = new QLabel(caption, frame);
        label->setBuddy(box);
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1, 1, span);
    };
    labelled(QStringLiteral("Patient &Name"), screen.txtPatientName, 0, 0, 3);
    labelled(QStringLiteral("Age"), screen.txtAge, 0, 4);
    labelled(QStringLiteral("&Gender"), screen.cboGender, 0, 6);
    labelled(QStringLiteral("Contact Number"), screen.txtcontact, 1, 0);
    labelled(QStringLiteral("Lab No"), screen.txtLabno, 1, 2);
    labelled(QStringLiteral("Date"), screen.dtpDate, 1, 4);
    labelled(QStringLiteral("Sample Date"), screen.dtpSampleDate, 1, 6);
    labelled(QStringLiteral("Ref By (1)"), screen.txtDoctorName, 2, 0);
    labelled(QStringLiteral("Ref By (2)"), screen.txtDoc2, 2, 2);
    labelled(QStringLiteral("Employee"), screen.txtEmployeeName, 2, 4);
    labelled(QStringLiteral("Collection Center"), screen.cboCollectionCenter, 2, 6);
    labelled(descriptionCaption, screen.txtDescription, 3, 0, 3);
    labelled(QStringLiteral("Rate"), screen.txtRate, 3, 4);
    grid->addWidget(screen.chkCommission, 3, 6);
    grid->addWidget(screen.chkMarkComplete, 3, 7);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    grid->setColumnStretch(7, 1);
    return grid;
}

} // namespace orvane
