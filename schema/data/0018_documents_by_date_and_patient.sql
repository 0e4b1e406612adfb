-- The patients with a document in a period, from the index alone: the registers' patient lists
-- read the period's few pages of this index instead of each document's whole row.
CREATE INDEX DOCHDR_Date_Patient_idx ON DOCHDR (DOCHDR_dDate, DOCHDR_lPatientId);
