-- Lab and bill numbers are Max+1 within a day, month, year or financial year (1 April to
-- 31 March), looked up by exactly these period expressions: one index seek each.
CREATE INDEX PATIENT_LabDay_idx ON PATIENT (strftime('%Y-%m-%d', PATIENT_Date), labno);
CREATE INDEX PATIENT_LabMonth_idx ON PATIENT (strftime('%Y-%m', PATIENT_Date), labno);
CREATE INDEX PATIENT_LabYear_idx ON PATIENT (strftime('%Y', PATIENT_Date), labno);
CREATE INDEX PATIENT_LabFinYear_idx ON PATIENT (strftime('%Y', PATIENT_Date, '-3 months'), labno);

CREATE INDEX PBD_BillDay_idx ON PATIENT_BILL_DETAILS (Bill_Category, strftime('%Y-%m-%d', Bill_Date), Bill_no);
CREATE INDEX PBD_BillMonth_idx ON PATIENT_BILL_DETAILS (Bill_Category, strftime('%Y-%m', Bill_Date), Bill_no);
CREATE INDEX PBD_BillYear_idx ON PATIENT_BILL_DETAILS (Bill_Category, strftime('%Y', Bill_Date), Bill_no);
CREATE INDEX PBD_BillFinYear_idx ON PATIENT_BILL_DETAILS (Bill_Category, strftime('%Y', Bill_Date, '-3 months'), Bill_no);

-- The leading column of DOCHDR_Date_Labno_Test_idx serves every date range already.
DROP INDEX DOCHDR_Date_idx;
