-- The outside-laboratory list shows one row per result-bearing document (single tests and
-- profile members) of a registered patient, with the laboratory and rate assigned to that
-- patient and test, if any. The earlier view folded equal rows together.
DROP VIEW IF EXISTS QER_TstOutSide;

CREATE VIEW QER_TstOutSide AS
SELECT
    H.DOCHDR_lDocumentId,
    P.labno,
    P.PATIENTno AS Patientno,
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

-- The export reads a laboratory's rows by the patients' registration dates.
CREATE INDEX IF NOT EXISTS TSTOUTSIDE_Center_Patient_idx ON TSTOUTSIDE (Center_Id, Patient_Id);
