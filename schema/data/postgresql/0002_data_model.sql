-- The masters and the settings tables of the data file.

-- Predefined values of a field, in id order.
CREATE TABLE PREDEFVAL (
    PREDEFVAL_Id      INTEGER PRIMARY KEY,
    PREDEFVAL_Fieldid INTEGER NOT NULL,
    PREDEFVAL_ValNo   INTEGER NOT NULL DEFAULT 0,
    PREDEFVAL_Value   TEXT NOT NULL DEFAULT ''
);
CREATE INDEX PREDEFVAL_Field_idx ON PREDEFVAL (PREDEFVAL_Fieldid, PREDEFVAL_Id);

-- Member tests of a profile (a TESTMST row of Type 'R').
CREATE TABLE PROFDET (
    ProfileId INTEGER NOT NULL,
    Testid    INTEGER NOT NULL,
    PRIMARY KEY (ProfileId, Testid)
);
CREATE INDEX PROFDET_Test_idx ON PROFDET (Testid);

-- Word templates of a radiology or histopathology test, in list order.
CREATE TABLE TEST_Format_DET (
    TEST_TestMasterID INTEGER NOT NULL,
    TEST_FormatSrNo   INTEGER NOT NULL,
    -- File name with extension, no folder.
    TEST_FieldName    TEXT,
    TEST_sDefault     TEXT,
    PRIMARY KEY (TEST_TestMasterID, TEST_FormatSrNo)
);

-- Doctors, in the order the edit screen writes them.
CREATE TABLE DOCTOR (
    DOCTOR_id            INTEGER PRIMARY KEY,
    DOCTOR_Name          CITEXT NOT NULL,
    DOCTOR_Qualification TEXT,
    DOCTOR_Address1      TEXT,
    DOCTOR_Address2      TEXT,
    DOCTOR_City          TEXT,
    DOCTOR_State         TEXT,
    DOCTOR_Region        TEXT,
    DOCTOR_Country       TEXT,
    DOCTOR_Pincode       TEXT,
    DOCTOR_Telno         TEXT,
    DOCTOR_MobileNo      TEXT,
    -- '' = no e-mailed reports.
    DOCTOR_Email         TEXT,
    OFFICE_Address1      TEXT,
    OFFICE_Address2      TEXT,
    OFFICE_City          TEXT,
    OFFICE_State         TEXT,
    OFFICE_Region        TEXT,
    OFFICE_Country       TEXT,
    OFFICE_Pincode       TEXT,
    OFFICE_Telno         TEXT,
    OFFICE_url           TEXT,
    -- Referral per cent by test type: P, X, S, R (profiles), H.
    DOCTOR_Commission    DOUBLE PRECISION DEFAULT 0,
    DOCTOR_xCommission   DOUBLE PRECISION DEFAULT 0,
    DOCTOR_SCommission   DOUBLE PRECISION DEFAULT 0,
    DOCTOR_RCommission   DOUBLE PRECISION DEFAULT 0,
    DOCTOR_HCommission   DOUBLE PRECISION DEFAULT 0,
    -- Only 'Y' doctors are offered as first doctor.
    DOCTOR_Permanent     TEXT,
    DOCTOR_Companyid     INTEGER
);
CREATE INDEX DOCTOR_Name_idx ON DOCTOR (DOCTOR_Name);

-- Collection centres and outside laboratories (CENTER_Status 1).
CREATE TABLE COLLECTIONCENTER (
    CENTER_id        INTEGER PRIMARY KEY,
    CENTER_Name      CITEXT NOT NULL,
    CENTER_Address1  TEXT,
    CENTER_Address2  TEXT,
    CENTER_City      TEXT,
    CENTER_State     TEXT,
    CENTER_Region    TEXT,
    CENTER_Pincode   TEXT,
    -- The centre's e-mail address; '' = no e-mailed reports.
    CENTER_Country   TEXT,
    CENTER_Telno     TEXT,
    CENTER_Companyid INTEGER,
    Percentage       DOUBLE PRECISION DEFAULT 0,
    CENTER_Status    INTEGER NOT NULL DEFAULT 0 CHECK (CENTER_Status IN (0, 1))
);
CREATE INDEX COLLECTIONCENTER_Name_idx ON COLLECTIONCENTER (CENTER_Name);

-- A centre's own rates. Exactly these four columns: the list copy inserts a SELECT of four.
-- Discount is the referral fee in per cent.
CREATE TABLE RATELIST (
    Centerid INTEGER NOT NULL,
    Testid   INTEGER NOT NULL,
    TestRate DOUBLE PRECISION,
    Discount DOUBLE PRECISION,
    PRIMARY KEY (Centerid, Testid)
);
CREATE INDEX RATELIST_Test_idx ON RATELIST (Testid);

-- Narrations offered at result entry. NarrationText must stay column 2.
CREATE TABLE NARRATIONS (
    NarrationId   INTEGER PRIMARY KEY,
    NarrationText TEXT
);

-- The fields of a test that the result register prints.
CREATE TABLE TESTREGISTER (
    TESTMST_ID      INTEGER NOT NULL,
    TESTDET_Fieldno INTEGER NOT NULL,
    PRIMARY KEY (TESTMST_ID, TESTDET_Fieldno)
);

-- The analyzer's serial line: one row, written by position. Port holds a device path.
CREATE TABLE COMSETTING (
    Port       TEXT,
    BitsPerSec TEXT,
    DataBits   TEXT,
    Parity     TEXT,
    StopBit    TEXT
);

-- The upload server: one row, which its screen only updates. password is kept in a
-- reversible protected form; a plain legacy value is still accepted.
CREATE TABLE FTP (
    ID       INTEGER PRIMARY KEY,
    URL      TEXT,
    UserName TEXT,
    password TEXT
);
INSERT INTO FTP (ID, URL, UserName, password) VALUES (1, '', '', '');

-- Keys an INSERT leaves out.
CREATE TRIGGER PREDEFVAL_KeyDefault BEFORE INSERT ON PREDEFVAL
FOR EACH ROW EXECUTE FUNCTION key_default('predefval_id');
CREATE TRIGGER DOCTOR_KeyDefault BEFORE INSERT ON DOCTOR
FOR EACH ROW EXECUTE FUNCTION key_default('doctor_id');
CREATE TRIGGER COLLECTIONCENTER_KeyDefault BEFORE INSERT ON COLLECTIONCENTER
FOR EACH ROW EXECUTE FUNCTION key_default('center_id');
CREATE TRIGGER NARRATIONS_KeyDefault BEFORE INSERT ON NARRATIONS
FOR EACH ROW EXECUTE FUNCTION key_default('narrationid');
CREATE TRIGGER FTP_KeyDefault BEFORE INSERT ON FTP
FOR EACH ROW EXECUTE FUNCTION key_default('id');
