// The referring doctors' boxes and their pickers.
#include "DoctorPicker.h"

#include "PanelControls.h"

#include "registration/RegistrationAmounts.h"
#include "registration/RegistrationStore.h"

#include "core/Connections.h"
#include "core/ui/MenuRights.h"
#include "masters/ui/frmDoctor.h"
#include "value_picker/clsValpick.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace orvane {

namespace {

// Runs the two read-only doctor boxes of a form. An event filter on both boxes catches the picking
// keys and hands them to that box's key handler, which loads the doctors and opens a picker; in
// the first box F5 opens the doctor screen instead. A pick sets a box's text and its id together.
// The first doctor's id is kept in a member, the second's as text in the box's Tag property.
bool picks(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2;
}

} // namespace

DoctorPicker::DoctorPicker(QWidget *form, QWidget *owner) : QObject(owner), m_owner(owner)
{
    txtDoctorName = panel::makeBox(form, "txtDoctorName", 50);
    // Read-only, so that nobody can type a name that does not belong to the stored id.
    txtDoctorName->setReadOnly(true);
    txtDoctorName->setPlaceholderText(QStringLiteral("Enter or F2: pick a doctor"));
    txtDoc2 = panel::makeBox(form, "txtDoc2", 50);
    txtDoc2->setReadOnly(true);
    txtDoc2->setPlaceholderText(QStringLiteral("Enter or F2: pick a doctor"));
    // Gives the Tag a number before anything reads it.
    setSecondDoctorId(0);
    Label4 = new QLabel(QStringLiteral("Press F5 for new doctor entry."), form);
    Label4->setObjectName(QStringLiteral("Label4"));
    txtDoctorName->installEventFilter(this);
    txtDoc2->installEventFilter(this);
    // The doctor screen adds doctors with their commissions: only for whom the menu lets use it.
    m_mayAddDoctor = mayUseMenuItems(DoctorMasterItems, owner);
    Label4->setVisible(m_mayAddDoctor);
}

qint32 DoctorPicker::secondDoctorId() const
{
    // Undoes setSecondDoctorId: id 17 is kept as "17" and read back as 17.
    return qint32(RegistrationAmounts::numericValue(txtDoc2->property("Tag").toString()));
}

void DoctorPicker::setSecondDoctorId(qint32 id)
{
    txtDoc2->setProperty("Tag", QString::number(id));
}

void DoctorPicker::setFirstDoctor(qint32 id, const QString &name)
{
    txtDoctorName->setText(name);
    m_firstDoctorId = id;
}

void DoctorPicker::setSecondDoctor(qint32 id, const QString &name)
{
    setSecondDoctorId(id);
    if (id > 0 && !name.isEmpty())
        txtDoc2->setText(name);
}

void DoctorPicker::clear()
{
    txtDoctorName->clear();
    txtDoc2->clear();
    m_firstDoctorId = 0;
    setSecondDoctorId(0);
}

void DoctorPicker::txtDoctorName_KeyDown(int key)
{
    if (picks(key))
        pickDoctor(true);
    else if (key == Qt::Key_F5)
        addDoctor();
}

void DoctorPicker::txtDoc2_KeyDown(int key)
{
    if (picks(key))
        pickDoctor(false);
}

void DoctorPicker::pickDoctor(bool first)
{
    // The box decides the list: true for the first doctor asks for permanent doctors only, false
    // for the second does not.
    const auto rows =
        withData([first](QSqlDatabase db) { return RegistrationStore(db).doctorChoices(first); });
    if (!rows) {
        panel::showFailure(rows.message());
        return;
    }
    clsValpick picker;
    picker.setCaption(QStringLiteral("Select Doctor"));
    picker.setMaxcols(2);
    // The picker counts columns from 1 and the chosen row counts from 0, so the hidden id column 1
    // is read below as at(0) and the name as at(1).
    picker.setColHidden(1, true);
    picker.setColWidth(2, 1000);
    picker.setColHeading(2, QStringLiteral("Doctor Name"));
    picker.PopulateValues(rows.value());
    const std::optional<QStringList> chosen = picker.Fields();
    if (!chosen || chosen->size() < 2)
        return; // cancelled: the box and the id stay
    const qint32 id = chosen->at(0).toInt();
    if (first) {
        setFirstDoctor(id, chosen->at(1));
    } else {
        txtDoc2->setText(chosen->at(1));
        setSecondDoctorId(id);
    }
}

void DoctorPicker::addDoctor()
{
    // Hiding the label does not stop the key, so the right is checked again here.
    if (!m_mayAddDoctor)
        return;
    // Closed without saving, the doctor screen leaves the box and the id as they were.
    if (const auto added = frmDoctor::addFromRegistration(m_owner))
        setFirstDoctor(added->id, added->name);
    // Focus returns to the first box whether or not a doctor was added.
    txtDoctorName->setFocus();
}

bool DoctorPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // F5 is taken here even without the right to add doctors; addDoctor then does nothing.
        if (watched == txtDoctorName && (picks(key) || key == Qt::Key_F5)) {
            txtDoctorName_KeyDown(key);
            // True ends the key's handling, so the box itself never sees it.
            return true;
        }
        // F5 is not taken in the second box and goes on to the default handling, since a new
        // doctor is only ever put in the first box.
        if (watched == txtDoc2 && picks(key)) {
            txtDoc2_KeyDown(key);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvane
