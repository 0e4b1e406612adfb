-- Whether a lab number is taken within its series' period: the number first, then the date, so the
-- check reads only that number's few rows however long the period (a server plans it once for any
-- values, and with the date first it read every patient of the month). Reads by the number alone
-- use it as they used the index it replaces.
DROP INDEX PATIENT_Labno_idx;
CREATE INDEX PATIENT_Labno_Date_idx ON PATIENT (labno, PATIENT_Date);
