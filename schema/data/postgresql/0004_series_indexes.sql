-- Lab and bill numbers are Max+1 within a day, month, year or financial year (1 April to
-- 31 March), looked up by exactly these period expressions (the dialect's series windows): one
-- index seek each.
CREATE INDEX PATIENT_LabDay_idx ON PATIENT ((substr(PATIENT_Date, 1, 10)), labno);
CREATE INDEX PATIENT_LabMonth_idx ON PATIENT ((substr(PATIENT_Date, 1, 7)), labno);
CREATE INDEX PATIENT_LabYear_idx ON PATIENT ((substr(PATIENT_Date, 1, 4)), labno);
CREATE INDEX PATIENT_LabFinYear_idx ON PATIENT (((CASE WHEN substr(PATIENT_Date, 6, 2) < '04' THEN lpad(CAST(CAST(substr(PATIENT_Date, 1, 4) AS INTEGER) - 1 AS TEXT), 4, '0') ELSE substr(PATIENT_Date, 1, 4) END)), labno);

CREATE INDEX PBD_BillDay_idx ON PATIENT_BILL_DETAILS (Bill_Category, (substr(Bill_Date, 1, 10)), Bill_no);
CREATE INDEX PBD_BillMonth_idx ON PATIENT_BILL_DETAILS (Bill_Category, (substr(Bill_Date, 1, 7)), Bill_no);
CREATE INDEX PBD_BillYear_idx ON PATIENT_BILL_DETAILS (Bill_Category, (substr(Bill_Date, 1, 4)), Bill_no);
CREATE INDEX PBD_BillFinYear_idx ON PATIENT_BILL_DETAILS (Bill_Category, ((CASE WHEN substr(Bill_Date, 6, 2) < '04' THEN lpad(CAST(CAST(substr(Bill_Date, 1, 4) AS INTEGER) - 1 AS TEXT), 4, '0') ELSE substr(Bill_Date, 1, 4) END)), Bill_no);

-- The leading column of DOCHDR_Date_Labno_Test_idx serves every date range already.
DROP INDEX DOCHDR_Date_idx;
