-- Settings of the analyzer link program: its company entries and the results it could not match.

-- Company_setupid chooses the field map of the results (1, 2 or 3).
CREATE TABLE Company (
    Company_setupid INTEGER PRIMARY KEY,
    Company_Name    TEXT COLLATE NOCASE,
    Company_DataLoc TEXT
);

-- Blood counts whose lab number and date matched no document. The names with %, # or a
-- blank must be quoted. LABNO is a full integer: lab numbers run past 32767.
CREATE TABLE UNMATCH (
    LABNO       INTEGER,
    LABDATE     TEXT,
    WBC         TEXT,
    RBC         TEXT,
    HGB         TEXT,
    HCT         TEXT,
    MCV         TEXT,
    MCH         TEXT,
    MCHC        TEXT,
    PLT         TEXT,
    "LYMPH%"    TEXT,
    "MO%"       TEXT,
    "GR%"       TEXT,
    "LYMPH#"    TEXT,
    "MO#"       TEXT,
    "GR#"       TEXT,
    HGBPER      TEXT,
    "WBC HISTO" TEXT,
    "RBC HISTO" TEXT,
    "PLT HISTO" TEXT,
    RDW         TEXT
);
CREATE INDEX UNMATCH_Date_Labno_idx ON UNMATCH (LABDATE, LABNO);
