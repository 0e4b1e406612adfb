// One row of COMPANY, members named as its columns.
#pragma once

#include <QString>

struct CompanyRecord
{
    qint32 COMPANY_Setupid = 0;
    QString COMPANY_Name;
    QString COMPANY_Address1;
    QString COMPANY_Address2;
    QString COMPANY_City;
    QString COMPANY_State;
    QString COMPANY_PostalCode;
    QString COMPANY_Country;
    QString COMPANY_PhoneNumber;
    QString COMPANY_FaxNumber;
    QString COMPANY_Email;
    QString COMPANY_Url;
    QString COMPANY_DataLoc;
    QString COMPANY_Username;
    QString COMPANY_Password; // the stored hash (or empty), never the typed text
    QString COMPANY_ReportLoc;
    QString COMPANY_Series;
    QString COMPANY_Pathologist;
    QString COMPANY_PathoDegree;
    QString COMPANY_Radiologist;
    QString COMPANY_RadDegree;
    QString COMPANY_SonoLogist;
    QString COMPANY_SonoDegree;
    QString COMPANY_Abnormal;
    QString Remarks;
    double COMPANY_TopMargin = 0;
    double COMPANY_BotMargin = 0;
    qint32 COMPANY_PaperSize = 0;
    // The server of the company's data database (libpq's form); empty: the data folder's file.
    QString COMPANY_DataServer;
    // False when COMPANY_PaperSize held a null or a text that is not a whole number.
    bool paperSizeReadable = true;

    bool operator==(const CompanyRecord &) const = default;
};

// A row of the company list.
struct CompanyListEntry
{
    qint32 COMPANY_Setupid = 0;
    QString COMPANY_Name;
};
