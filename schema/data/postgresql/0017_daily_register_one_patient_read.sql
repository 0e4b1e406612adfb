-- The daily register reads each registration once: joined to QER_PAYMENTS, PATIENT was read a
-- second time by its key, and for a month the server's planner took that for a scan of every
-- registration. The same columns in the same order.
CREATE OR REPLACE VIEW QER_DAILYREGISTER AS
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
    CAST(ROUND(CAST(P.BillAmount - P.TotalAmountPaid AS NUMERIC), 2) AS DOUBLE PRECISION) AS Balance
FROM (
    SELECT
        R.*,
        COALESCE(R.TotalAmount, 0) + COALESCE(R.EmergencyCharges, 0) - COALESCE(R.Discount, 0) AS BillAmount,
        (SELECT COALESCE(SUM(A.AmountPaid), 0) FROM AMOUNTPAID A WHERE A.Patientid = R.PATIENT_id) AS TotalAmountPaid
    FROM PATIENT R
) P
LEFT JOIN DOCTOR D ON D.DOCTOR_id = P.PATIENT_Doctorid
LEFT JOIN DOCTOR D2 ON D2.DOCTOR_id = P.Doctorid2
LEFT JOIN COLLECTIONCENTER C ON C.CENTER_id = P.PATIENT_SampleCollected;
