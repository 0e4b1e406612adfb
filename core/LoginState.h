// The one login state of the main program: the login writes it, screens read it.
#pragma once

#include <QDateTime>
#include <QString>

namespace orvane {

struct LoginState
{
    qint32 gCompanyId = 0;
    QString gCompanyName;
    QString gDataLocation;
    QString gDataServer; // COMPANY_DataServer: empty, or the server that holds the data database
    QString gReportLocation;
    QString gUserName;  // the stored name of the user who logged in
    qint32 gUserId = 0; // USERS.userid of that user: rights are looked up by it
    bool gIsAdmin = false;
    QDate gFromDate;
    QDate gToDate;
    QString gLabNoSeries = QStringLiteral("M");
    double gTopMargin = 0;    // inches
    double gBottomMargin = 0; // inches
    qint16 gPaperSize = 0;    // Windows paper code, 0 = the layout's own
    QString gRadiologist;
    QString gSonologist;
    QString gSmsSignature;

    // Word merge values, set by the callers of the Word report routines.
    QString gWordLabNo;
    QString gWordLabDate;
    QString gWordPatientName;
    QString gWordAge;
    QString gWordSex;
    QString gWordRefByDr;
    QString gWordSampleCollAt;
    QString gWordRadiology;
    QString gWordPathology;
    // The qualifications printed under the two signatories' names, from the company row.
    QString gWordRadiologyDegree;
    QString gWordPathologyDegree;
    QString gWordReportHeading;
    QString gWordFormat;
    // The company's own letterhead details, from its row when the report is built.
    QString gWordCompanyName;
    QString gWordCompanyAddress; // address lines, city, state and postal code, joined by ", "
    QString gWordCompanyPhone;
    QString gWordCompanyEmail;
    QString gWordCompanyContact; // "Tel. phone  |  E-mail address", without what the row lacks
};

// The process-wide login state.
LoginState &loginState();

// The program folder: $ORVANE_HOME when set, else the folder of the executable.
QString programFolder();

// Path of a file in a folder, built the one way every caller uses.
QString pathIn(const QString &folder, const QString &fileName);

// The database files by their fixed names.
inline constexpr const char *SystemDatabaseName = "RerereRuzedor.mdb";
inline constexpr const char *DataDatabaseName = "Quelvar.mdb";
inline constexpr const char *SessionDatabaseName = "Session.mdb";

// What openDatabaseFile opens as the company's data database: the file of the data folder, or
// the server location when the company's data lives on a server.
QString dataDatabaseOf(const LoginState &state);
// The session database of a login. On a server company several workstations share the report
// folder, so each running program gets a session file of its own (made on first use) and work
// tables of two workstations printing at once never mix.
QString sessionDatabaseOf(const LoginState &state);
// Removes the session folders that programs of this user left in the temporary folder when they
// were killed (their process is gone); at the start of the program. How many went.
int removeAbandonedSessionFolders();

} // namespace orvane
