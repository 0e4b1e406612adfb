-- The dashboard's figures of a period from the indexes alone. The period's documents with what
-- the counts, the category amounts, the referral fees and the doctors' tests read; it starts as
-- the index it replaces, so the registers' patient lists read it as they read that one.
DROP INDEX DOCHDR_Date_Patient_idx;
CREATE INDEX DOCHDR_Date_Patient_Rate_idx ON DOCHDR (DOCHDR_dDate, DOCHDR_lPatientId, DOCHDR_TestCatID,
    DOCHDR_Rate, DOCHDR_lDoctorId, DOCHDR_bCommission);
-- Each patient's documents with their rates (what the patients were billed per doctor); it starts
-- as the index it replaces.
DROP INDEX DOCHDR_Patient_Profile_idx;
CREATE INDEX DOCHDR_Patient_Profile_Rate_idx ON DOCHDR (DOCHDR_lPatientId, Profileid, DOCHDR_TestCatID,
    DOCHDR_Rate);

-- The patients whose bill and payments differ, with what they owe (negative: paid more), as
-- QER_PAYMENTS reckons it; kept by the triggers below on every change of a patient's bill, doctor
-- or payments. The pending balances of all patients read these few rows instead of every
-- registration with its payments.
CREATE TABLE PATIENTDUE (
    PATIENT_id       INTEGER PRIMARY KEY,
    PATIENT_Doctorid INTEGER,
    Due              REAL NOT NULL
);
INSERT INTO PATIENTDUE (PATIENT_id, PATIENT_Doctorid, Due)
SELECT PATIENT_id, PATIENT_Doctorid, Due
FROM (SELECT PATIENT_id, PATIENT_Doctorid, BillAmount - TotalAmountPaid AS Due FROM QER_PAYMENTS) M
WHERE Due <> 0;

CREATE TRIGGER PATIENT_Due_Insert AFTER INSERT ON PATIENT
BEGIN
    DELETE FROM PATIENTDUE WHERE PATIENT_id = new.PATIENT_id;
    INSERT INTO PATIENTDUE (PATIENT_id, PATIENT_Doctorid, Due)
    SELECT PATIENT_id, PATIENT_Doctorid, BillAmount - TotalAmountPaid FROM QER_PAYMENTS
    WHERE PATIENT_id = new.PATIENT_id AND BillAmount - TotalAmountPaid <> 0;
END;

CREATE TRIGGER PATIENT_Due_Update AFTER UPDATE OF PATIENT_id, PATIENT_Doctorid, TotalAmount,
    EmergencyCharges, Discount ON PATIENT
BEGIN
    DELETE FROM PATIENTDUE WHERE PATIENT_id IN (old.PATIENT_id, new.PATIENT_id);
    INSERT INTO PATIENTDUE (PATIENT_id, PATIENT_Doctorid, Due)
    SELECT PATIENT_id, PATIENT_Doctorid, BillAmount - TotalAmountPaid FROM QER_PAYMENTS
    WHERE PATIENT_id = new.PATIENT_id AND BillAmount - TotalAmountPaid <> 0;
END;

CREATE TRIGGER PATIENT_Due_Delete AFTER DELETE ON PATIENT
BEGIN
    DELETE FROM PATIENTDUE WHERE PATIENT_id = old.PATIENT_id;
END;

CREATE TRIGGER AMOUNTPAID_Due_Insert AFTER INSERT ON AMOUNTPAID
BEGIN
    DELETE FROM PATIENTDUE WHERE PATIENT_id = new.Patientid;
    INSERT INTO PATIENTDUE (PATIENT_id, PATIENT_Doctorid, Due)
    SELECT PATIENT_id, PATIENT_Doctorid, BillAmount - TotalAmountPaid FROM QER_PAYMENTS
    WHERE PATIENT_id = new.Patientid AND BillAmount - TotalAmountPaid <> 0;
END;

CREATE TRIGGER AMOUNTPAID_Due_Update AFTER UPDATE OF Patientid, AmountPaid ON AMOUNTPAID
BEGIN
    DELETE FROM PATIENTDUE WHERE PATIENT_id IN (old.Patientid, new.Patientid);
    INSERT INTO PATIENTDUE (PATIENT_id, PATIENT_Doctorid, Due)
    SELECT PATIENT_id, PATIENT_Doctorid, BillAmount - TotalAmountPaid FROM QER_PAYMENTS
    WHERE PATIENT_id IN (old.Patientid, new.Patientid) AND BillAmount - TotalAmountPaid <> 0;
END;

CREATE TRIGGER AMOUNTPAID_Due_Delete AFTER DELETE ON AMOUNTPAID
BEGIN
    DELETE FROM PATIENTDUE WHERE PATIENT_id = old.Patientid;
    INSERT INTO PATIENTDUE (PATIENT_id, PATIENT_Doctorid, Due)
    SELECT PATIENT_id, PATIENT_Doctorid, BillAmount - TotalAmountPaid FROM QER_PAYMENTS
    WHERE PATIENT_id = old.Patientid AND BillAmount - TotalAmountPaid <> 0;
END;
