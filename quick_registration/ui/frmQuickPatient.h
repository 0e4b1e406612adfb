// The quick registration window: a patient registered on the first tab, the patient's results
// entered and printed on the second, in one window that only ever adds registrations.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace orvane {

class QuickPathologyPage;
class RegistrationPanel;

class frmQuickPatient : public QWidget
{
    Q_OBJECT
public:
    explicit frmQuickPatient(QWidget *parent = nullptr);

    // The screen table's factory: loaded, in add mode with the next lab number of today.
    static QWidget *open(QWidget *parent, const QVariant &argument);

    // The window's load: the registration lists, the hidden hospital frame, the first tab.
    bool load();
    // Add mode with the next lab number of today and today's date, the focus in the name box.
    void startNewRegistration();

    // The "Radiology" page is built apart from this window. A factory registered once at
    // start-up makes it for every new window; setRadiologyPage puts a page in place of the
    // placeholder of that name on one window. The page hears radiologyPageSelected whenever its
    // tab is chosen (it then fills its tree and takes the focus).
    using RadiologyPageFactory = QWidget *(*)(frmQuickPatient *window);
    static void registerRadiologyPage(RadiologyPageFactory factory);
    void setRadiologyPage(QWidget *page);
    QWidget *radiologyPage() const { return FrameRadiology; }

    RegistrationPanel *panel = nullptr;
    QTabWidget *QuickPatientTab = nullptr;
    QTabWidget *ResultEntryTab = nullptr;
    QuickPathologyPage *pathology = nullptr;
    QWidget *FrameRadiology = nullptr;
    QCheckBox *CheckAmtPaid = nullptr;
    QLabel *lblF8 = nullptr;
    QLabel *Picture1 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdSaveNew = nullptr;
    QPushButton *cmdCancel = nullptr;

    static constexpr int RegistrationTab = 0;
    static constexpr int ResultEntryPage = 1;
    static constexpr int PathologyTab = 0;
    static constexpr int RadiologyTab = 1;

    // Event handling, callable as the events would call them.
    void cmdSave_Click();
    // True when a registration was saved.
    bool cmdSaveNew_Click();
    void cmdCancel_Click();
    void LaVolpeButton2_Click();
    void QuickPatientTab_Click();
    void ResultEntryTab_Click();
    void functionKey(int key);

signals:
    void radiologyPageSelected();

protected:
    // Escape closes the window as its title bar does; closing with a begun registration asks
    // first, as the registration screen does.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void putNextLabNumber();
    // Leaving the result page with typed values: saved, dropped or stayed with, as the user answers.
    bool mayLeaveResults();
    void closeAndReloadList();

    bool m_leaveUnsaved = false;
};

} // namespace orvane
