// A laid-out installation logged in as an administrator on 1 July 2025, with a small catalogue: tests
// of every kind, a profile, an inactive test, doctors, centres with rate lists and a label group.
#pragma once

#include "installation/TestInstallation.h"
#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

class QListWidget;

namespace orvane {
class frmPatient;
class frmPatientLIst;
} // namespace orvane

namespace orvane::test {

// Statements, the folder, the day and the first failure are the installation's own.
class ScreenFixture : public TestInstallation
{
public:
    ScreenFixture();
    ~ScreenFixture();

    // A registration screen in add mode, as the patient list's Add opens it.
    frmPatient *newRegistration();
    // Ticks the item of that id in its list.
    static void tick(frmPatient *screen, qint32 testId, bool ticked = true);
    // Fills what the checks ask for: name, the glucose test, gender, first doctor, city centre.
    void fillRequired(frmPatient *screen, const QString &name = QStringLiteral("Asha Rao"));
    // The first doctor chosen through the picker.
    void pickFirstDoctor(frmPatient *screen, const QString &name);

    MessageRecorder messages;
    WindowDriver windows;

    qint32 glucose = 1;     // P 150, one field; label group "F"
    qint32 haemoglobin = 2; // P 100, two fields
    qint32 chestXray = 3;   // X 300
    qint32 abdomenSono = 4; // S 800
    qint32 biopsy = 5;      // H 1200
    qint32 lipid = 6;       // R 500: haemoglobin and glucose
    qint32 oldTest = 7;     // P 90, no longer active
    qint32 drRao = 1;       // permanent
    qint32 drIyer = 2;      // not permanent
    qint32 cityCentre = 1;  // glucose 120, lipid 450
    qint32 northCentre = 2; // glucose 130
    qint32 outsideLab = 3;  // an outside laboratory

private:
    void addData();
};

} // namespace orvane::test
