-- The daily register reads each registration once (joined to QER_PAYMENTS, PATIENT was read a
-- second time by its key), as on a server. The same columns in the same order. The inner columns
-- are named, so that the view keeps its names whatever a column of PATIENT is called.
DROP VIEW QER_DAILYREGISTER;
CREATE VIEW QER_DAILYREGISTER AS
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
    P.BillAmount,
    P.TotalAmountPaid,
    P.PATIENT_SampleCollected,
    P.PATIENT_Age,
    P.PATIENT_Gender,
    P.PATIENT_Telno,
    P.HospType,
    P.Wardno,
    P.EmergencyChargesPecent,
    P.PATIENT_AmountPaid,
    P.userid,
    D.DOCTOR_Name AS Doc1,
    D2.DOCTOR_Name AS Doc2,
    C.CENTER_Name,
    ROUND(P.BillAmount - P.TotalAmountPaid, 2) AS Balance
FROM (
    SELECT
        R.PATIENT_id AS PATIENT_id,
        R.PATIENT_Name AS PATIENT_Name,
        R.labno AS labno,
        R.PATIENT_Date AS PATIENT_Date,
        R.PATIENT_Doctorid AS PATIENT_Doctorid,
        R.Doctorid2 AS Doctorid2,
        R.TotalAmount AS TotalAmount,
        R.EmergencyCharges AS EmergencyCharges,
        R.Discount AS Discount,
        R.Sample_Date AS Sample_Date,
        R.PATIENT_SampleCollected AS PATIENT_SampleCollected,
        R.PATIENT_Age AS PATIENT_Age,
        R.PATIENT_Gender AS PATIENT_Gender,
        R.PATIENT_Telno AS PATIENT_Telno,
        R.HospType AS HospType,
        R.Wardno AS Wardno,
        R.EmergencyChargesPecent AS EmergencyChargesPecent,
        R.PATIENT_AmountPaid AS PATIENT_AmountPaid,
        R.userid AS userid,
        COALESCE(R.TotalAmount, 0) + COALESCE(R.EmergencyCharges, 0) - COALESCE(R.Discount, 0) AS BillAmount,
        (SELECT COALESCE(SUM(A.AmountPaid), 0) FROM AMOUNTPAID A WHERE A.Patientid = R.PATIENT_id) AS TotalAmountPaid
    FROM PATIENT R
) P
LEFT JOIN DOCTOR D ON D.DOCTOR_id = P.PATIENT_Doctorid
LEFT JOIN DOCTOR D2 ON D2.DOCTOR_id = P.Doctorid2
LEFT JOIN COLLECTIONCENTER C ON C.CENTER_id = P.PATIENT_SampleCollected;
