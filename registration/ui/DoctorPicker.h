// The two referring doctors of a registration: each picked from the doctor list (Enter or F2), the
// first also added through the doctor screen (F5). The first doctor's id is kept here, the second's
// in the Tag of its box ("0" = none).
#pragma once

#include <QObject>

class QLabel;
class QLineEdit;
class QWidget;

namespace orvane {

class DoctorPicker : public QObject
{
    Q_OBJECT
public:
    // The boxes and the hint are made on `form`; the doctor screen opens over `owner`.
    DoctorPicker(QWidget *form, QWidget *owner);

    QLineEdit *txtDoctorName = nullptr;
    QLineEdit *txtDoc2 = nullptr;
    QLabel *Label4 = nullptr;

    qint32 firstDoctorId() const { return m_firstDoctorId; }
    // F5 opens the doctor screen only for a user the menu lets add doctors; the hint goes with it.
    bool mayAddDoctor() const { return m_mayAddDoctor; }
    qint32 secondDoctorId() const;
    void setFirstDoctor(qint32 id, const QString &name);
    // The id always; the name only when there is one, as a stored registration gives it.
    void setSecondDoctor(qint32 id, const QString &name);
    // Both boxes empty, no doctor.
    void clear();

    // Event handling, callable as the events would call them.
    void txtDoctorName_KeyDown(int key);
    void txtDoc2_KeyDown(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSecondDoctorId(qint32 id);
    // The first doctor picker (permanent doctors) or the second (every doctor).
    void pickDoctor(bool first);
    void addDoctor();

    QWidget *m_owner;
    qint32 m_firstDoctorId = 0;
    bool m_mayAddDoctor = true;
};

} // namespace orvane
