// Named columns of the tables that are written by position: their order is part of the file.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <string_view>

namespace schema {

// Gives the columns of three tables as compile-time constants, one namespace a table, each with
// the table's name, its columns and an array `all` that holds them in order. A writer passes
// `table` and `all` to insertStatement and then binds its values in that same order. The
// statements follow the order of the span alone, so moving an entry of `all` moves the value that
// belongs to it. The namespaces also keep apart names that occur in more than one table, such as
// labno and Sample_Date.
struct Column
{
    // Zero-based and equal to the column's index in its table's `all`, which makes it the bind
    // position in a one-row insert. insertStatement and columnNames do not read it, so nothing
    // there notices when number and index part ways.
    int position;
    // Views a string literal in the constants below, so it needs no owner and lives as long as the
    // program. It becomes SQL text without quoting and is read as Latin-1.
    std::string_view name;
};

// "INSERT INTO <table> (<every column in order>) VALUES (?, ...)": bind values by position;
// with `rows`, that many rows of marks ("VALUES (?, ...), (?, ...)"), the values row by row.
QString insertStatement(std::string_view table, std::span<const Column> columns, qsizetype rows = 1);
// The names of `columns` in order.
QStringList columnNames(std::span<const Column> columns);

namespace patient {
// Put into the statement as it stands, without quotes around it.
inline constexpr std::string_view table = "PATIENT";
inline constexpr Column PATIENT_id{0, "PATIENT_id"};
inline constexpr Column PATIENT_Name{1, "PATIENT_Name"};
inline constexpr Column PATIENT_Address1{2, "PATIENT_Address1"};
inline constexpr Column PATIENT_Address2{3, "PATIENT_Address2"};
inline constexpr Column PATIENT_Age{4, "PATIENT_Age"};
inline constexpr Column PATIENT_SampleCollected{5, "PATIENT_SampleCollected"};
inline constexpr Column PATIENT_City{6, "PATIENT_City"};
inline constexpr Column PATIENT_Country{7, "PATIENT_Country"};
inline constexpr Column PATIENT_State{8, "PATIENT_State"};
inline constexpr Column PATIENT_Pincode{9, "PATIENT_Pincode"};
inline constexpr Column PATIENT_Region{10, "PATIENT_Region"};
inline constexpr Column PATIENT_Telno{11, "PATIENT_Telno"};
inline constexpr Column PATIENT_Gender{12, "PATIENT_Gender"};
inline constexpr Column PATIENT_Date{13, "PATIENT_Date"};
// Position 14 here but 19 in dochdr: a position taken from the other table's constant would bind
// the value to a different column.
inline constexpr Column Sample_Date{14, "Sample_Date"};
inline constexpr Column PATIENT_Doctorid{15, "PATIENT_Doctorid"};
inline constexpr Column PATIENT_Companyid{16, "PATIENT_Companyid"};
inline constexpr Column Doctorid2{17, "Doctorid2"};
inline constexpr Column labno{18, "labno"};
inline constexpr Column Wardno{19, "Wardno"};
inline constexpr Column HospType{20, "HospType"};
inline constexpr Column blnCommission{21, "blnCommission"};
inline constexpr Column TotalAmount{22, "TotalAmount"};
inline constexpr Column EmergencyCharges{23, "EmergencyCharges"};
// The quoted text reaches the database letter for letter, so respelling it here takes the same
// change in the table.
inline constexpr Column EmergencyChargesPecent{24, "EmergencyChargesPecent"};
inline constexpr Column Discount{25, "Discount"};
inline constexpr Column PATIENT_AmountPaid{26, "PATIENT_AmountPaid"};
inline constexpr Column Remarks{27, "Remarks"};
inline constexpr Column userid{28, "userid"};
inline constexpr Column CurrentDate{29, "CurrentDate"};
// Last of the 31 at position 30, while PATIENT_id is first at 0; the two are separate columns.
inline constexpr Column PATIENTno{30, "PATIENTno"};
// The size is written out: an entry too many does not compile, but one too few leaves a last
// element with position 0 and an empty name, which would end the column list with nothing after
// the comma. A new column needs its constant, its entry here at the same index, and the larger
// size.
inline constexpr std::array<Column, 31> all{PATIENT_id,
                                            PATIENT_Name,
                                            PATIENT_Address1,
                                            PATIENT_Address2,
                                            PATIENT_Age,
                                            PATIENT_SampleCollected,
                                            PATIENT_City,
                                            PATIENT_Country,
                                            PATIENT_State,
                                            PATIENT_Pincode,
                                            PATIENT_Region,
                                            PATIENT_Telno,
                                            PATIENT_Gender,
                                            PATIENT_Date,
                                            Sample_Date,
                                            PATIENT_Doctorid,
                                            PATIENT_Companyid,
                                            Doctorid2,
                                            labno,
                                            Wardno,
                                            HospType,
                                            blnCommission,
                                            TotalAmount,
                                            EmergencyCharges,
                                            EmergencyChargesPecent,
                                            Discount,
                                            PATIENT_AmountPaid,
                                            Remarks,
                                            userid,
                                            CurrentDate,
                                            PATIENTno};
} // namespace patient

namespace dochdr {
inline constexpr std::string_view table = "DOCHDR";
inline constexpr Column DOCHDR_lDocumentId{0, "DOCHDR_lDocumentId"};
inline constexpr Column DOCHDR_sDocNo{1, "DOCHDR_sDocNo"};
inline constexpr Column DOCHDR_lPatientId{2, "DOCHDR_lPatientId"};
inline constexpr Column DOCHDR_lDoctorId{3, "DOCHDR_lDoctorId"};
inline constexpr Column DOCHDR_sDescription{4, "DOCHDR_sDescription"};
inline constexpr Column DOCHDR_dDate{5, "DOCHDR_dDate"};
inline constexpr Column DOCHDR_TestCatID{6, "DOCHDR_TestCatID"};
inline constexpr Column DOCHDR_Sex{7, "DOCHDR_Sex"};
inline constexpr Column DOCHDR_Age{8, "DOCHDR_Age"};
inline constexpr Column DOCHDR_Sample{9, "DOCHDR_Sample"};
inline constexpr Column DOCHDR_Rate{10, "DOCHDR_Rate"};
inline constexpr Column DOCHDR_bCommission{11, "DOCHDR_bCommission"};
inline constexpr Column DOCHDR_lEmployeeid{12, "DOCHDR_lEmployeeid"};
inline constexpr Column NoOfPrintOuts{13, "NoOfPrintOuts"};
inline constexpr Column MarkComplete{14, "MarkComplete"};
// Same name as in patient, where it stands at 17 instead of 15.
inline constexpr Column Doctorid2{15, "Doctorid2"};
inline constexpr Column labno{16, "labno"};
// Differs from patient::Wardno in case, as HOSPTYPE and Userid differ from HospType and userid;
// C++ tells them apart, so each spelling compiles only with its own namespace.
inline constexpr Column WardNo{17, "WardNo"};
inline constexpr Column HOSPTYPE{18, "HOSPTYPE"};
inline constexpr Column Sample_Date{19, "Sample_Date"};
inline constexpr Column Userid{20, "Userid"};
inline constexpr Column CurrentDate{21, "CurrentDate"};
inline constexpr Column Profileid{22, "Profileid"};
inline constexpr Column IsProfile{23, "IsProfile"};
// Has to list the 24 constants by rising position; a one-row insert binds 24 values,
// DOCHDR_lDocumentId first and IsProfile last.
inline constexpr std::array<Column, 24> all{DOCHDR_lDocumentId,
                                            DOCHDR_sDocNo,
                                            DOCHDR_lPatientId,
                                            DOCHDR_lDoctorId,
                                            DOCHDR_sDescription,
                                            DOCHDR_dDate,
                                            DOCHDR_TestCatID,
                                            DOCHDR_Sex,
                                            DOCHDR_Age,
                                            DOCHDR_Sample,
                                            DOCHDR_Rate,
                                            DOCHDR_bCommission,
                                            DOCHDR_lEmployeeid,
                                            NoOfPrintOuts,
                                            MarkComplete,
                                            Doctorid2,
                                            labno,
                                            WardNo,
                                            HOSPTYPE,
                                            Sample_Date,
                                            Userid,
                                            CurrentDate,
                                            Profileid,
                                            IsProfile};
} // namespace dochdr

namespace docdet {
inline constexpr std::string_view table = "DOCDET";
inline constexpr Column DOCDET_lHeaderId{0, "DOCDET_lHeaderId"};
inline constexpr Column DOCDET_lFieldNo{1, "DOCDET_lFieldNo"};
inline constexpr Column DOCDET_tFieldValue{2, "DOCDET_tFieldValue"};
inline constexpr Column DOCDET_lTestCatId{3, "DOCDET_lTestCatId"};
inline constexpr Column DOCDET_tFieldValue1{4, "DOCDET_tFieldValue1"};
// Five marks a row: with two rows the statement takes ten values, and DOCDET_tFieldValue of the
// second row is bound at 1 * 5 + 2 = 7.
inline constexpr std::array<Column, 5> all{DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue,
                                           DOCDET_lTestCatId, DOCDET_tFieldValue1};
} // namespace docdet

} // namespace schema
