-- Report work tables, emptied and refilled by each print that uses them.
-- The file is shared by every workstation of the company, so each print marks its rows
-- with its own PrintKey and deletes and reads only those; '' is the key of a print that
-- does not mark its rows.

-- Barcode labels, one row per label group of a patient.
CREATE TABLE BARCODEPRINT (
    GRPID        INTEGER,
    GRPNAME      TEXT,
    -- The label text: prefix, "yyMMdd" and the lab number as "000".
    labno        TEXT,
    PATIENT_Name TEXT,
    TEST_ALIAS   TEXT,
    PATIENT_Date TEXT,
    PATIENT_id   INTEGER,
    WardNo       TEXT,
    PrintKey     TEXT NOT NULL DEFAULT ''
);
CREATE INDEX BARCODEPRINT_PrintKey_idx ON BARCODEPRINT (PrintKey);

-- "Values" is an SQL keyword: always quote it.
CREATE TABLE CollectionCenterRegister (
    Patient_id INTEGER,
    Amount     REAL DEFAULT 0,
    "Values"   TEXT,
    PrintKey   TEXT NOT NULL DEFAULT ''
);
CREATE INDEX CollectionCenterRegister_PrintKey_idx ON CollectionCenterRegister (PrintKey);

CREATE TABLE ResultRegister (
    Patient_id   INTEGER,
    Patient_Name TEXT,
    Patient_Date TEXT,
    Labno        INTEGER,
    "Values"     TEXT,
    PrintKey     TEXT NOT NULL DEFAULT ''
);
CREATE INDEX ResultRegister_PrintKey_idx ON ResultRegister (PrintKey);

CREATE TABLE temppatient (
    Patient_id        INTEGER,
    testmst_name      TEXT,
    Patient_Name      TEXT,
    Patient_Date      TEXT,
    Labno             INTEGER,
    testmst_currentid INTEGER,
    "Values"          TEXT,
    PrintKey          TEXT NOT NULL DEFAULT ''
);
CREATE INDEX temppatient_PrintKey_idx ON temppatient (PrintKey);
