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
    Due              DOUBLE PRECISION NOT NULL
);
INSERT INTO PATIENTDUE (PATIENT_id, PATIENT_Doctorid, Due)
SELECT PATIENT_id, PATIENT_Doctorid, Due
FROM (SELECT PATIENT_id, PATIENT_Doctorid, BillAmount - TotalAmountPaid AS Due FROM QER_PAYMENTS) M
WHERE Due <> 0;

-- One patient's row made again from the patient and the payments as they stand. Writers hold the
-- data's writer lock, so what is read here is what was committed last; a writer without it meets
-- the other's row instead of failing on its key.
CREATE FUNCTION patientdue_refresh(refreshed INTEGER) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM PATIENTDUE WHERE PATIENT_id = refreshed;
    INSERT INTO PATIENTDUE (PATIENT_id, PATIENT_Doctorid, Due)
    SELECT M.PATIENT_id, M.PATIENT_Doctorid, M.BillAmount - M.TotalAmountPaid FROM QER_PAYMENTS M
    WHERE M.PATIENT_id = refreshed AND M.BillAmount - M.TotalAmountPaid <> 0
    ON CONFLICT (PATIENT_id) DO UPDATE SET PATIENT_Doctorid = EXCLUDED.PATIENT_Doctorid, Due = EXCLUDED.Due;
END;
$$;

CREATE FUNCTION patient_due_after_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM patientdue_refresh(OLD.patient_id);
    END IF;
    IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.patient_id <> OLD.patient_id) THEN
        PERFORM patientdue_refresh(NEW.patient_id);
    END IF;
    RETURN NULL;
END;
$$;
CREATE TRIGGER PATIENT_Due AFTER INSERT OR DELETE OR UPDATE OF PATIENT_id, PATIENT_Doctorid, TotalAmount,
    EmergencyCharges, Discount ON PATIENT
FOR EACH ROW EXECUTE FUNCTION patient_due_after_change();

CREATE FUNCTION amountpaid_due_after_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM patientdue_refresh(OLD.patientid);
    END IF;
    IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.patientid <> OLD.patientid) THEN
        PERFORM patientdue_refresh(NEW.patientid);
    END IF;
    RETURN NULL;
END;
$$;
CREATE TRIGGER AMOUNTPAID_Due AFTER INSERT OR DELETE OR UPDATE OF Patientid, AmountPaid ON AMOUNTPAID
FOR EACH ROW EXECUTE FUNCTION amountpaid_due_after_change();
