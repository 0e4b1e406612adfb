-- The saved queries of the data file. Rules: unique column names (no two that differ only
-- in case), no ORDER BY (readers order), LEFT JOIN wherever a missing master row must not hide
-- a document, money sums through COALESCE. Per-patient payment sums are correlated subqueries
-- so that a filter on the patient or the date reaches the indexes.

-- One row per result field of a document (profile headers have no fields, so none).
-- DOCTOR_Name is the document's doctor; the patient's own is in QER_PATIENT.
CREATE VIEW QER_TESTS AS
SELECT
    H.DOCHDR_lDocumentId,
    H.DOCHDR_sDocNo,
    H.DOCHDR_dDate,
    H.DOCHDR_lPatientId,
    H.DOCHDR_lDoctorId,
    H.DOCHDR_sDescription,
    H.DOCHDR_Sex,
    H.DOCHDR_Age,
    H.DOCHDR_Sample,
    H.DOCHDR_Rate,
    H.MarkComplete,
    H.labno,
    H.WardNo,
    H.HOSPTYPE,
    H.Sample_Date,
    H.Profileid,
    H.IsProfile,
    P.PATIENT_Name,
    P.PATIENT_Age,
    P.PATIENT_Gender,
    P.PATIENT_Date,
    P.PATIENT_Telno,
    P.PATIENT_Country,
    D1.DOCTOR_Name,
    D2.DOCTOR_Name AS Doctor_Name2,
    C.CENTER_Name,
    E.EMPLOYEE_Name,
    PR.TESTMST_Name AS ProfileName,
    D.DOCDET_lTestCatId,
    T.TESTMST_Name,
    T.TESTMST_Alias,
    T.TESTMST_ReportHeading,
    T.TESTMST_PrintFormat,
    T.TESTMST_TestType,
    T.Type,
    D.DOCDET_lFieldNo,
    F.TESTDET_FieldName,
    F.TESTDET_sUnit,
    F.TESTDET_NormalValue,
    F.TESTDET_GroupName,
    F.TESTDET_GroupNo,
    F.TESTDET_MinValue,
    F.TESTDET_MaxValue,
    F.TESTDET_FieldStyle,
    F.TESTDET_FieldType,
    F.TESTDET_sAlias,
    D.DOCDET_tFieldValue,
    D.DOCDET_tFieldValue1
FROM DOCDET D
JOIN DOCHDR H ON H.DOCHDR_lDocumentId = D.DOCDET_lHeaderId
JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId
LEFT JOIN TESTMST T ON T.TESTMST_CurrentId = D.DOCDET_lTestCatId
LEFT JOIN TESTDET F ON F.TESTDET_TestMasterID = D.DOCDET_lTestCatId AND F.TESTDET_FieldNo = D.DOCDET_lFieldNo
LEFT JOIN DOCTOR D1 ON D1.DOCTOR_id = H.DOCHDR_lDoctorId
LEFT JOIN DOCTOR D2 ON D2.DOCTOR_id = H.Doctorid2
LEFT JOIN COLLECTIONCENTER C ON C.CENTER_id = H.DOCHDR_Sample
LEFT JOIN EMPLOYEE E ON E.EMPLOYEE_id = H.DOCHDR_lEmployeeid
LEFT JOIN TESTMST PR ON PR.TESTMST_CurrentId = H.Profileid AND H.Profileid > 0;

-- A test's format with its defaults: the columns of QER_TESTS, so one layout binds either.
CREATE VIEW QER_Preview AS
SELECT
    NULL AS DOCHDR_lDocumentId,
    NULL AS DOCHDR_sDocNo,
    NULL AS DOCHDR_dDate,
    NULL AS DOCHDR_lPatientId,
    NULL AS DOCHDR_lDoctorId,
    NULL AS DOCHDR_sDescription,
    NULL AS DOCHDR_Sex,
    NULL AS DOCHDR_Age,
    NULL AS DOCHDR_Sample,
    NULL AS DOCHDR_Rate,
    NULL AS MarkComplete,
    NULL AS labno,
    NULL AS WardNo,
    NULL AS HOSPTYPE,
    NULL AS Sample_Date,
    NULL AS Profileid,
    NULL AS IsProfile,
    NULL AS PATIENT_Name,
    NULL AS PATIENT_Age,
    NULL AS PATIENT_Gender,
    NULL AS PATIENT_Date,
    NULL AS PATIENT_Telno,
    NULL AS PATIENT_Country,
    NULL AS DOCTOR_Name,
    NULL AS Doctor_Name2,
    NULL AS CENTER_Name,
    NULL AS EMPLOYEE_Name,
    NULL AS ProfileName,
    T.TESTMST_CurrentId AS DOCDET_lTestCatId,
    T.TESTMST_Name,
    T.TESTMST_Alias,
    T.TESTMST_ReportHeading,
    T.TESTMST_PrintFormat,
    T.TESTMST_TestType,
    T.Type,
    F.TESTDET_FieldNo AS DOCDET_lFieldNo,
    F.TESTDET_FieldName,
    F.TESTDET_sUnit,
    F.TESTDET_NormalValue,
    F.TESTDET_GroupName,
    F.TESTDET_GroupNo,
    F.TESTDET_MinValue,
    F.TESTDET_MaxValue,
    F.TESTDET_FieldStyle,
    F.TESTDET_FieldType,
    F.TESTDET_sAlias,
    F.TESTDET_sDefault AS DOCDET_tFieldValue,
    NULL AS DOCDET_tFieldValue1,
    T.TESTMST_CurrentId
FROM TESTMST T
LEFT JOIN TESTDET F ON F.TESTDET_TestMasterID = T.TESTMST_CurrentId;

-- One row per registration, with its doctors' and centre's names.
CREATE VIEW QER_PATIENT AS
SELECT
    P.*,
    D1.DOCTOR_Name AS Doc1,
    D2.DOCTOR_Name AS Doc2,
    C.CENTER_Name
FROM PATIENT P
LEFT JOIN DOCTOR D1 ON D1.DOCTOR_id = P.PATIENT_Doctorid
LEFT JOIN DOCTOR D2 ON D2.DOCTOR_id = P.Doctorid2
LEFT JOIN COLLECTIONCENTER C ON C.CENTER_id = P.PATIENT_SampleCollected;

-- One row per registration with its bill (total + emergency charges - concession) and
-- everything paid or refunded; exactly one row per patient.
CREATE VIEW QER_PAYMENTS AS
SELECT
    P.PATIENT_id,
    P.PATIENT_Name,
    P.labno,
    P.PATIENT_Date,
    P.PATIENT_Doctorid,
    D.DOCTOR_Name,
    P.TotalAmount,
    P.EmergencyCharges,
    P.Discount,
    P.Sample_Date,
    COALESCE(P.TotalAmount, 0) + COALESCE(P.EmergencyCharges, 0) - COALESCE(P.Discount, 0) AS BillAmount,
    (SELECT COALESCE(SUM(A.AmountPaid), 0) FROM AMOUNTPAID A WHERE A.Patientid = P.PATIENT_id) AS TotalAmountPaid
FROM PATIENT P
LEFT JOIN DOCTOR D ON D.DOCTOR_id = P.PATIENT_Doctorid;

-- A patient's invoice: one row per ordered item (single test or profile header), and one row
-- with empty item columns for a patient without documents; the last payment feeds the receipts.
CREATE VIEW QER_BILL AS
SELECT
    P.*,
    D1.DOCTOR_Name AS Doc1,
    D2.DOCTOR_Name AS Doc2,
    C.CENTER_Name,
    H.DOCHDR_lDocumentId,
    T.TESTMST_Name,
    T.TESTMST_Alias,
    T.Type,
    H.DOCHDR_Rate,
    M.BillAmount,
    M.TotalAmountPaid,
    CAST(ROUND(CAST(M.BillAmount - M.TotalAmountPaid AS NUMERIC), 2) AS DOUBLE PRECISION) AS Balance,
    L.Paymentid AS LastPaymentid,
    L.PayDate AS LastPayDate,
    L.AmountPaid AS LastAmountPaid
FROM PATIENT P
JOIN QER_PAYMENTS M ON M.PATIENT_id = P.PATIENT_id
LEFT JOIN DOCHDR H ON H.DOCHDR_lPatientId = P.PATIENT_id AND H.Profileid < 1
LEFT JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID
LEFT JOIN DOCTOR D1 ON D1.DOCTOR_id = P.PATIENT_Doctorid
LEFT JOIN DOCTOR D2 ON D2.DOCTOR_id = P.Doctorid2
LEFT JOIN COLLECTIONCENTER C ON C.CENTER_id = P.PATIENT_SampleCollected
LEFT JOIN AMOUNTPAID L ON L.Paymentid =
    (SELECT MAX(A.Paymentid) FROM AMOUNTPAID A WHERE A.Patientid = P.PATIENT_id);

-- The daily entry register: QER_PAYMENTS with the rest of the registration.
CREATE VIEW QER_DAILYREGISTER AS
SELECT
    M.*,
    P.PATIENT_SampleCollected,
    P.PATIENT_Age,
    P.PATIENT_Gender,
    P.PATIENT_Telno,
    P.HospType,
    P.Wardno,
    P.EmergencyChargesPecent,
    P.PATIENT_AmountPaid,
    P.userid,
    D1.DOCTOR_Name AS Doc1,
    D2.DOCTOR_Name AS Doc2,
    C.CENTER_Name,
    CAST(ROUND(CAST(M.BillAmount - M.TotalAmountPaid AS NUMERIC), 2) AS DOUBLE PRECISION) AS Balance
FROM QER_PAYMENTS M
JOIN PATIENT P ON P.PATIENT_id = M.PATIENT_id
LEFT JOIN DOCTOR D1 ON D1.DOCTOR_id = P.PATIENT_Doctorid
LEFT JOIN DOCTOR D2 ON D2.DOCTOR_id = P.Doctorid2
LEFT JOIN COLLECTIONCENTER C ON C.CENTER_id = P.PATIENT_SampleCollected;

CREATE VIEW QER_PATIENTSUMMARY AS
SELECT * FROM QER_DAILYREGISTER;

-- Every document (single tests, profile headers and members), so that the work sheet finds
-- members and the referral figures find headers; readers choose with Profileid.
-- labno is the patient's; blnCommission is the document's 0/1 flag; DOCTOR_* the document's doctor.
CREATE VIEW QER_PATIENTREPORT AS
SELECT
    P.PATIENT_id,
    P.PATIENT_Name,
    P.PATIENT_Date,
    P.labno,
    P.PATIENT_Age,
    P.PATIENT_Gender,
    P.PATIENT_Country,
    P.PATIENT_City,
    P.PATIENT_Telno,
    P.PATIENT_Doctorid,
    P.PATIENT_SampleCollected,
    P.HospType,
    P.TotalAmount,
    P.EmergencyCharges,
    P.Discount,
    H.DOCHDR_lDocumentId,
    H.DOCHDR_dDate,
    H.DOCHDR_TestCatID,
    H.DOCHDR_lDoctorId,
    H.DOCHDR_Rate,
    H.DOCHDR_Sample,
    H.Profileid,
    H.IsProfile,
    H.MarkComplete,
    H.NoOfPrintOuts,
    H.DOCHDR_bCommission AS blnCommission,
    T.TESTMST_CurrentId,
    T.TESTMST_Name,
    T.TESTMST_Alias,
    T.TESTMST_PrintFormat,
    T.TESTMST_TestType,
    T.Type,
    T.TESTMST_Lumsum,
    T.TESTMST_TestCost,
    T.TESTMST_Rate,
    T.SpecialTest,
    PR.TESTMST_Name AS ProfileName,
    D.DOCTOR_id,
    D.DOCTOR_Name,
    D.DOCTOR_Commission,
    D.DOCTOR_xCommission,
    D.DOCTOR_SCommission,
    D.DOCTOR_RCommission,
    D.DOCTOR_HCommission
FROM DOCHDR H
JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId
JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID
LEFT JOIN DOCTOR D ON D.DOCTOR_id = H.DOCHDR_lDoctorId
LEFT JOIN TESTMST PR ON PR.TESTMST_CurrentId = H.Profileid AND H.Profileid > 0;

-- The priced items of a patient (single tests and profile headers): the amount is the sum of
-- the registration's rates and a profile shows its alias once.
CREATE VIEW QER_Collection AS
SELECT
    H.DOCHDR_lPatientId,
    H.DOCHDR_Rate,
    T.TESTMST_Alias,
    H.DOCHDR_lDocumentId,
    H.DOCHDR_dDate,
    T.TESTMST_Name
FROM DOCHDR H
LEFT JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID
WHERE H.Profileid < 1;

-- Per patient, the amounts of routine and special (lump-sum) tests; members carry rate 0.
CREATE VIEW QER_SPECIALTESTS AS
SELECT
    H.DOCHDR_lPatientId,
    SUM(CASE WHEN COALESCE(T.TESTMST_Lumsum, 0) > 0 THEN 0 ELSE COALESCE(H.DOCHDR_Rate, 0) END) AS NormalTests,
    SUM(CASE WHEN COALESCE(T.TESTMST_Lumsum, 0) > 0 THEN COALESCE(H.DOCHDR_Rate, 0) ELSE 0 END) AS SpecialTests
FROM DOCHDR H
JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID
GROUP BY H.DOCHDR_lPatientId;

CREATE VIEW QER_Amountpaid AS
SELECT Patientid, COALESCE(SUM(AmountPaid), 0) AS TotalAmountPaid
FROM AMOUNTPAID
GROUP BY Patientid;

-- One row per entered value of a field chosen for the result register; rs is "alias value".
CREATE VIEW QER_ResultRegisterReport AS
SELECT
    P.PATIENT_id,
    P.PATIENT_Name,
    P.PATIENT_Date,
    P.labno,
    H.DOCHDR_lDocumentId,
    D.DOCDET_lTestCatId,
    D.DOCDET_lFieldNo,
    COALESCE(NULLIF(F.TESTDET_sAlias, ''), F.TESTDET_FieldName, '') || ' ' || D.DOCDET_tFieldValue AS rs
FROM DOCDET D
JOIN TESTREGISTER R ON R.TESTMST_ID = D.DOCDET_lTestCatId AND R.TESTDET_Fieldno = D.DOCDET_lFieldNo
JOIN DOCHDR H ON H.DOCHDR_lDocumentId = D.DOCDET_lHeaderId
JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId
LEFT JOIN TESTDET F ON F.TESTDET_TestMasterID = D.DOCDET_lTestCatId AND F.TESTDET_FieldNo = D.DOCDET_lFieldNo
WHERE TRIM(COALESCE(D.DOCDET_tFieldValue, '')) <> '';

-- The fields of a test; TESTMST_ID is not NULL exactly when the field is in the register.
CREATE VIEW Qer_ResultRegister AS
SELECT
    F.TESTDET_TestMasterID,
    F.TESTDET_FieldNo,
    F.TESTDET_FieldName,
    F.TESTDET_sAlias,
    T.TESTMST_Name,
    R.TESTMST_ID
FROM TESTDET F
JOIN TESTMST T ON T.TESTMST_CurrentId = F.TESTDET_TestMasterID
LEFT JOIN TESTREGISTER R ON R.TESTMST_ID = F.TESTDET_TestMasterID AND R.TESTDET_Fieldno = F.TESTDET_FieldNo;

-- Result-bearing documents with their print count; intRecords is 1 once the document has a
-- result (or is marked complete), so "intRecords > intPrintOuts" lists results never printed.
CREATE VIEW QER_Pending_Test AS
SELECT
    H.DOCHDR_dDate,
    H.DOCHDR_lPatientId,
    H.DOCHDR_lDocumentId,
    P.labno,
    P.PATIENT_Name,
    T.TESTMST_Name,
    D.DOCTOR_Name,
    H.MarkComplete,
    COALESCE(H.NoOfPrintOuts, 0) AS intPrintOuts,
    CASE WHEN H.MarkComplete = 'Y' OR EXISTS (
        SELECT 1 FROM DOCDET X
        WHERE X.DOCDET_lHeaderId = H.DOCHDR_lDocumentId
          AND (TRIM(COALESCE(X.DOCDET_tFieldValue, '')) <> '' OR TRIM(COALESCE(X.DOCDET_tFieldValue1, '')) <> ''))
    THEN 1 ELSE 0 END AS intRecords
FROM DOCHDR H
JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId
JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID
LEFT JOIN DOCTOR D ON D.DOCTOR_id = H.DOCHDR_lDoctorId
WHERE H.Profileid <> -1;

-- The source of bill lines: one row per document of a registration. DiscountPercent is the
-- concession as a share of the total; no table stores it.
CREATE VIEW VW_Patient_Bill_Details AS
SELECT
    P.PATIENT_id,
    P.PATIENTno,
    P.PATIENT_Name,
    P.PATIENT_Address1,
    P.PATIENT_City,
    P.PATIENT_Country,
    P.PATIENT_State,
    P.PATIENT_Age,
    P.PATIENT_Region,
    P.PATIENT_Gender,
    P.PATIENT_Telno,
    P.PATIENT_Pincode,
    P.PATIENT_Date,
    P.labno,
    C.CENTER_Name,
    D1.DOCTOR_Name AS Doctor_Name1,
    D2.DOCTOR_Name AS Doctor_Name2,
    P.EmergencyCharges,
    P.EmergencyChargesPecent,
    P.Discount,
    CASE WHEN P.TotalAmount > 0 THEN COALESCE(P.Discount, 0) * 100.0 / P.TotalAmount ELSE 0 END AS DiscountPercent,
    H.DOCHDR_Rate,
    P.PATIENT_AmountPaid,
    (SELECT COALESCE(SUM(A.AmountPaid), 0) FROM AMOUNTPAID A WHERE A.Patientid = P.PATIENT_id) AS TotalAmountPaid,
    T.TESTMST_Name,
    T.TESTMST_Alias,
    T.Type,
    H.Profileid,
    H.IsProfile,
    H.DOCHDR_lDocumentId
FROM DOCHDR H
JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId
JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID
LEFT JOIN COLLECTIONCENTER C ON C.CENTER_id = P.PATIENT_SampleCollected
LEFT JOIN DOCTOR D1 ON D1.DOCTOR_id = P.PATIENT_Doctorid
LEFT JOIN DOCTOR D2 ON D2.DOCTOR_id = P.Doctorid2;

-- Result-bearing tests of registered patients with any outside-laboratory assignment
-- (all tests; SpecialTest is there for a reader that wants only those).
CREATE VIEW QER_TstOutSide AS
SELECT DISTINCT
    P.labno,
    P.PATIENTno,
    P.PATIENT_id,
    P.PATIENT_Name,
    P.PATIENT_Date,
    T.TESTMST_Name,
    H.DOCHDR_TestCatID,
    T.SpecialTest,
    O.Center_Id,
    O.CenterName,
    O.TestRate
FROM DOCHDR H
JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId
LEFT JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID
LEFT JOIN TSTOUTSIDE O ON O.Patient_Id = H.DOCHDR_lPatientId AND O.Test_Id = H.DOCHDR_TestCatID
WHERE H.Profileid <> -1;

-- A centre's rate list.
CREATE VIEW qer_ratelist AS
SELECT
    R.Centerid,
    R.Testid,
    T.TESTMST_Name,
    T.Type,
    R.TestRate
FROM RATELIST R
JOIN TESTMST T ON T.TESTMST_CurrentId = R.Testid;
