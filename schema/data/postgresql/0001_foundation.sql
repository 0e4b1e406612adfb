-- The tables the application shell reads and writes at start-up, login and registration.
-- Keys are taken by the program (Max+1 inside the writing transaction); no AUTOINCREMENT.
-- Dates are ISO text "yyyy-MM-dd HH:mm:ss" (a date without time at 00:00:00), Booleans 0/1.
-- Names that compare without case (SQLite NOCASE) are citext.
CREATE EXTENSION IF NOT EXISTS citext;

-- A key column left out of an INSERT gets Max+1, as SQLite's INTEGER PRIMARY KEY does.
CREATE FUNCTION key_default() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    next INTEGER;
BEGIN
    IF to_jsonb(NEW) ->> TG_ARGV[0] IS NULL THEN
        EXECUTE format('SELECT COALESCE(MAX(%I), 0) + 1 FROM %I', TG_ARGV[0], TG_TABLE_NAME) INTO next;
        NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], next));
    END IF;
    RETURN NEW;
END;
$$;

-- Users and their granted menu items ----------------------------------------------------

-- userid must stay the first column; password holds an Argon2id hash string, never the password.
CREATE TABLE USERS (
    userid   INTEGER PRIMARY KEY,
    UserName CITEXT NOT NULL UNIQUE,
    password TEXT NOT NULL,
    admin    INTEGER NOT NULL DEFAULT 0 CHECK (admin IN (0, 1))
);

-- One row per granted menu item; administrators have none. Deleting a user removes them.
CREATE TABLE USERRIGHTS (
    Userid   INTEGER NOT NULL REFERENCES USERS (userid) ON DELETE CASCADE,
    MenuName TEXT NOT NULL,
    PRIMARY KEY (Userid, MenuName)
);

-- A field total checked at result entry; at most one row counts per test.
CREATE TABLE TESTVALIDATION (
    TESTMST_CurrentId INTEGER NOT NULL UNIQUE,
    TotalVal          TEXT,
    Msg               TEXT,
    FieldNos          TEXT
);

-- Tests and their fields ----------------------------------------------------------------

-- TESTMST_CurrentId and TESTMST_Name must stay columns 1 and 2: lists read them by position.
CREATE TABLE TESTMST (
    TESTMST_CurrentId     INTEGER PRIMARY KEY,
    TESTMST_Name          CITEXT,
    -- P pathology, R profile, X X-ray, S sonography, H histopathology (other letters never match).
    Type                  TEXT NOT NULL DEFAULT 'P',
    TESTMST_PrintFormat   TEXT,
    TESTMST_Rate          DOUBLE PRECISION,
    TESTMST_ReportHeading TEXT,
    TESTMST_Alias         CITEXT,
    TESTMST_TestCost      DOUBLE PRECISION,
    TESTMST_Percentage    DOUBLE PRECISION,
    TESTMST_Lumsum        DOUBLE PRECISION,
    Comments              TEXT,
    Active                TEXT,
    TESTMST_Companyid     INTEGER,
    -- Category letter; 'B' (biochemistry) tests of a patient print together.
    TESTMST_TestType      TEXT,
    SpecialTest           TEXT
);
CREATE INDEX TESTMST_Type_Name_idx ON TESTMST (Type, TESTMST_Name);
CREATE INDEX TESTMST_Name_idx ON TESTMST (TESTMST_Name);

-- One row per field; ids are consecutive in field order, field numbers 1..n.
CREATE TABLE TESTDET (
    TESTDET_CurrentId    INTEGER PRIMARY KEY,
    TESTDET_TestMasterID INTEGER NOT NULL,
    TESTDET_FieldNo      INTEGER NOT NULL,
    TESTDET_FieldName    CITEXT,
    -- 0 typed, 1 predefined, 2 formula.
    TESTDET_FieldType    INTEGER NOT NULL DEFAULT 0 CHECK (TESTDET_FieldType IN (0, 1, 2)),
    TESTDET_NormalValue  TEXT,
    TESTDET_Description  TEXT,
    TESTDET_GroupName    TEXT DEFAULT '',
    TESTDET_GroupNo      INTEGER NOT NULL DEFAULT 0,
    -- 0 alphanumeric, 1 numeric.
    TESTDET_FieldStyle   INTEGER DEFAULT 0,
    TESTDET_Compulsory   INTEGER DEFAULT 0 CHECK (TESTDET_Compulsory IN (0, 1)),
    TESTDET_MaxValue     DOUBLE PRECISION DEFAULT 0,
    TESTDET_MinValue     DOUBLE PRECISION DEFAULT 0,
    TESTDET_sDefault     TEXT,
    TESTDET_sAlias       TEXT,
    TESTDET_sUnit        TEXT,
    TESTDET_sFormula     TEXT
);
CREATE INDEX TESTDET_Test_Field_idx ON TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo);
CREATE INDEX TESTDET_FieldName_idx ON TESTDET (TESTDET_FieldName);

-- Barcode label groups and their member tests (a test belongs to at most one group).
CREATE TABLE LABELGROUP (
    grpId     INTEGER PRIMARY KEY,
    grpName   CITEXT NOT NULL,
    Active    TEXT,
    Companyid INTEGER,
    Prefix    TEXT CHECK (length(Prefix) <= 1)
);

CREATE TABLE GROUPDET (
    grpId  INTEGER NOT NULL,
    testid INTEGER NOT NULL UNIQUE,
    PRIMARY KEY (grpId, testid)
);

-- Employees (who performed a test); a document naming one keeps it from being deleted.
CREATE TABLE EMPLOYEE (
    EMPLOYEE_id            INTEGER PRIMARY KEY,
    EMPLOYEE_Name          CITEXT NOT NULL,
    EMPLOYEE_Address1      TEXT,
    EMPLOYEE_Address2      TEXT,
    EMPLOYEE_City          TEXT,
    EMPLOYEE_Country       TEXT,
    EMPLOYEE_State         TEXT,
    EMPLOYEE_Email         TEXT,
    EMPLOYEE_MobileNo      TEXT,
    EMPLOYEE_Pincode       TEXT,
    EMPLOYEE_Region        TEXT,
    EMPLOYEE_Telno         TEXT,
    EMPLOYEE_DateofBirth   TEXT,
    EMPLOYEE_DateofJoining TEXT,
    -- Marital status: -1 none, 0 single, 1 married, 2 divorced.
    EMPLOYEE_Status        INTEGER DEFAULT -1,
    -- -1 none, 0 female, 1 male.
    EMPLOYEE_Gender        INTEGER DEFAULT -1,
    EMPLOYEE_Qualification TEXT,
    EMPLOYEE_Salary        DOUBLE PRECISION DEFAULT 0,
    EMPLOYEE_SalaryType    TEXT,
    EMPLOYEE_Companyid     INTEGER
);
CREATE INDEX EMPLOYEE_Name_idx ON EMPLOYEE (EMPLOYEE_Name);

-- Registrations ---------------------------------------------------------------------------

CREATE TABLE PATIENT (
    PATIENT_id              INTEGER PRIMARY KEY,
    PATIENT_Name            CITEXT,
    PATIENT_Address1        TEXT,
    PATIENT_Address2        TEXT,
    -- As typed, "years;months;days".
    PATIENT_Age             TEXT,
    PATIENT_SampleCollected INTEGER,
    PATIENT_City            TEXT,
    -- The patient's e-mail address.
    PATIENT_Country         TEXT,
    PATIENT_State           TEXT,
    PATIENT_Pincode         TEXT,
    PATIENT_Region          TEXT,
    -- The mobile number that SMS go to.
    PATIENT_Telno           TEXT,
    PATIENT_Gender          TEXT,
    PATIENT_Date            TEXT,
    Sample_Date             TEXT,
    PATIENT_Doctorid        INTEGER,
    PATIENT_Companyid       INTEGER,
    -- 0 = no second doctor.
    Doctorid2               INTEGER NOT NULL DEFAULT 0,
    labno                   INTEGER,
    Wardno                  TEXT,
    HospType                TEXT,
    -- 'Y' / 'N' here (the document's own flag is the Boolean DOCHDR_bCommission).
    blnCommission           TEXT,
    TotalAmount             DOUBLE PRECISION,
    EmergencyCharges        DOUBLE PRECISION,
    EmergencyChargesPecent  DOUBLE PRECISION,
    -- The concession, an amount.
    Discount                DOUBLE PRECISION,
    PATIENT_AmountPaid      DOUBLE PRECISION,
    Remarks                 TEXT,
    userid                  TEXT,
    CurrentDate             TEXT,
    -- Read by the bill and outside-test lists; nothing writes it yet.
    PATIENTno               INTEGER
);
CREATE INDEX PATIENT_Date_Labno_idx ON PATIENT (PATIENT_Date, labno);
CREATE INDEX PATIENT_Labno_idx ON PATIENT (labno);
CREATE INDEX PATIENT_Name_idx ON PATIENT (PATIENT_Name);
CREATE INDEX PATIENT_SampleDate_idx ON PATIENT (Sample_Date);
CREATE INDEX PATIENT_Doctor_Date_idx ON PATIENT (PATIENT_Doctorid, PATIENT_Date);
CREATE INDEX PATIENT_Center_Date_idx ON PATIENT (PATIENT_SampleCollected, PATIENT_Date);

-- Payments; the lowest Paymentid of a patient is the payment made at registration.
-- The database numbers Paymentid (rowid: Max+1, increasing).
CREATE TABLE AMOUNTPAID (
    Paymentid   INTEGER PRIMARY KEY,
    Patientid   INTEGER NOT NULL,
    PayDate     TEXT,
    -- A refund is negative.
    AmountPaid  DOUBLE PRECISION,
    userid      TEXT,
    CurrentDate TEXT
);
CREATE INDEX AMOUNTPAID_Patient_idx ON AMOUNTPAID (Patientid, Paymentid);
CREATE INDEX AMOUNTPAID_CurrentDate_idx ON AMOUNTPAID (CurrentDate);
CREATE INDEX AMOUNTPAID_PayDate_idx ON AMOUNTPAID (PayDate);

-- Documents: one per ordered test, profile header or profile member. Written by position:
-- the 24 columns keep this order. Profileid: 0 single test, -1 profile header, else the
-- profile of a member; the defaults make a document written without them a single test.
CREATE TABLE DOCHDR (
    DOCHDR_lDocumentId  INTEGER PRIMARY KEY,
    DOCHDR_sDocNo       TEXT,
    DOCHDR_lPatientId   INTEGER NOT NULL,
    DOCHDR_lDoctorId    INTEGER,
    DOCHDR_sDescription TEXT,
    DOCHDR_dDate        TEXT,
    DOCHDR_TestCatID    INTEGER,
    DOCHDR_Sex          TEXT,
    DOCHDR_Age          TEXT,
    DOCHDR_Sample       INTEGER,
    DOCHDR_Rate         DOUBLE PRECISION,
    DOCHDR_bCommission  INTEGER NOT NULL DEFAULT 0 CHECK (DOCHDR_bCommission IN (0, 1)),
    -- NULL when no employee performed it.
    DOCHDR_lEmployeeid  INTEGER REFERENCES EMPLOYEE (EMPLOYEE_id) ON DELETE RESTRICT,
    NoOfPrintOuts       INTEGER NOT NULL DEFAULT 0,
    MarkComplete        TEXT NOT NULL DEFAULT 'N',
    Doctorid2           INTEGER NOT NULL DEFAULT 0,
    labno               INTEGER,
    WardNo              TEXT,
    HOSPTYPE            TEXT,
    Sample_Date         TEXT,
    Userid              TEXT,
    CurrentDate         TEXT,
    Profileid           INTEGER NOT NULL DEFAULT 0,
    IsProfile           TEXT NOT NULL DEFAULT 'N'
);
CREATE INDEX DOCHDR_Patient_Profile_idx ON DOCHDR (DOCHDR_lPatientId, Profileid);
CREATE INDEX DOCHDR_Date_idx ON DOCHDR (DOCHDR_dDate);
CREATE INDEX DOCHDR_Test_Date_idx ON DOCHDR (DOCHDR_TestCatID, DOCHDR_dDate);
CREATE INDEX DOCHDR_Date_Labno_Test_idx ON DOCHDR (DOCHDR_dDate, labno, DOCHDR_TestCatID);
CREATE INDEX DOCHDR_Doctor_Date_idx ON DOCHDR (DOCHDR_lDoctorId, DOCHDR_dDate);
CREATE INDEX DOCHDR_Sample_Date_idx ON DOCHDR (DOCHDR_Sample, DOCHDR_dDate);
CREATE INDEX DOCHDR_Employee_idx ON DOCHDR (DOCHDR_lEmployeeid);

-- Result fields of a document, one row per field number. Written by position (5 columns).
CREATE TABLE DOCDET (
    DOCDET_lHeaderId    INTEGER NOT NULL,
    DOCDET_lFieldNo     INTEGER NOT NULL,
    DOCDET_tFieldValue  TEXT,
    DOCDET_lTestCatId   INTEGER,
    -- The text (RTF) of a radiology or histopathology document.
    DOCDET_tFieldValue1 TEXT
);
CREATE UNIQUE INDEX DOCDET_Header_Field_idx ON DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo);
CREATE INDEX DOCDET_Test_Field_idx ON DOCDET (DOCDET_lTestCatId, DOCDET_lFieldNo);

-- Bill lines: one row per billed test; the lines of one bill share Bill_no and PatientBillDetId.
-- Bill numbers run per category (P, X, S, H, A) and financial year.
CREATE TABLE PATIENT_BILL_DETAILS (
    Bill_Id                    INTEGER PRIMARY KEY,
    Bill_no                    INTEGER,
    PATIENT_Date               TEXT,
    Bill_Date                  TEXT,
    Patient_id                 INTEGER,
    Patientno                  INTEGER,
    PATIENT_Name               CITEXT,
    Patient_address1           TEXT,
    -- Holds the test's alias.
    Patient_address2           TEXT,
    Patient_City               TEXT,
    Patient_Country            TEXT,
    Patient_State              TEXT,
    Patient_Age                TEXT,
    Patient_Region             TEXT,
    Patient_sex                TEXT,
    Patient_telno              TEXT,
    patient_Pincode            TEXT,
    Patient_Collection_Center  TEXT,
    DoctorName1                TEXT,
    DoctorName2                TEXT,
    Emergency_Charge           DOUBLE PRECISION,
    EmergencyChargesPercentage DOUBLE PRECISION,
    Discount                   DOUBLE PRECISION,
    DiscountPercentage         DOUBLE PRECISION,
    DocHdrRate                 DOUBLE PRECISION,
    TestName                   TEXT,
    AmtPaid                    DOUBLE PRECISION,
    -- The line's amount; a bill's total is the sum over its lines.
    BillAmt                    DOUBLE PRECISION,
    Labno                      INTEGER,
    TotalAmtPaid               DOUBLE PRECISION,
    PatientBillDetId           CITEXT,
    Bill_Category              CITEXT
);
CREATE INDEX PBD_Category_Date_No_idx ON PATIENT_BILL_DETAILS (Bill_Category, Bill_Date, Bill_no);
CREATE INDEX PBD_No_Category_idx ON PATIENT_BILL_DETAILS (Bill_no, Bill_Category);
CREATE INDEX PBD_DetId_idx ON PATIENT_BILL_DETAILS (PatientBillDetId);
CREATE INDEX PBD_Patient_No_idx ON PATIENT_BILL_DETAILS (Patient_id, Bill_no);

-- Tests sent to an outside laboratory: one row per patient and test.
CREATE TABLE TSTOUTSIDE (
    Patient_Id  INTEGER NOT NULL,
    PatientName CITEXT,
    Test_Id     INTEGER NOT NULL,
    TestName    TEXT,
    TestRate    DOUBLE PRECISION DEFAULT 0,
    Center_Id   INTEGER DEFAULT 0,
    CenterName  TEXT,
    -- The day the laboratory was chosen (not the sample's date).
    Sample_Date TEXT,
    UID         TEXT,
    UDATE       TEXT,
    -- "HH:mm:ss".
    UTIME       TEXT,
    UNIQUE (Patient_Id, Test_Id)
);
CREATE INDEX TSTOUTSIDE_Center_idx ON TSTOUTSIDE (Center_Id);

-- Messaging settings and log ---------------------------------------------------------------

-- One row; read by position 0..4 (port, settings, sign, msgcenter, emailbody).
CREATE TABLE SMS_SET (
    port      INTEGER,
    settings  TEXT,
    sign      TEXT,
    msgcenter TEXT,
    emailbody TEXT
);

-- The SMS gateway: one row, which its screen only updates. password is kept in a
-- reversible protected form; a plain legacy value is still accepted.
CREATE TABLE SMSAPI (
    ID        INTEGER PRIMARY KEY,
    URL       TEXT,
    UserName  TEXT,
    password  TEXT,
    sender    TEXT,
    EnableSMS INTEGER NOT NULL DEFAULT 0
);
INSERT INTO SMSAPI (ID, URL, UserName, password, sender, EnableSMS) VALUES (1, '', '', '', '', 0);

-- Reports already e-mailed: P patient, D doctor, C collection centre.
CREATE TABLE EMAILLOG (
    DOCID INTEGER NOT NULL,
    TYPE  CITEXT NOT NULL,
    UNIQUE (DOCID, TYPE)
);

-- Exchange ----------------------------------------------------------------------------------

-- One row: Tally folder, XML folder, Tally version.
CREATE TABLE TALLYSETTING (
    TallyPath    TEXT,
    XMLPath      TEXT,
    TallyVersion TEXT
);

-- Blood-count histogram pictures (BMP bytes), one row per document.
CREATE TABLE DOCHISTO (
    DOCHDR_lDocumentId INTEGER NOT NULL UNIQUE,
    DOCHDR_lPatientId  INTEGER,
    WBC_HISTO          BYTEA,
    RBC_HISTO          BYTEA,
    PLT_HISTO          BYTEA
);
CREATE INDEX DOCHISTO_Patient_idx ON DOCHISTO (DOCHDR_lPatientId);

-- Keys an INSERT leaves out.
CREATE TRIGGER USERS_KeyDefault BEFORE INSERT ON USERS
FOR EACH ROW EXECUTE FUNCTION key_default('userid');
CREATE TRIGGER TESTMST_KeyDefault BEFORE INSERT ON TESTMST
FOR EACH ROW EXECUTE FUNCTION key_default('testmst_currentid');
CREATE TRIGGER TESTDET_KeyDefault BEFORE INSERT ON TESTDET
FOR EACH ROW EXECUTE FUNCTION key_default('testdet_currentid');
CREATE TRIGGER LABELGROUP_KeyDefault BEFORE INSERT ON LABELGROUP
FOR EACH ROW EXECUTE FUNCTION key_default('grpid');
CREATE TRIGGER EMPLOYEE_KeyDefault BEFORE INSERT ON EMPLOYEE
FOR EACH ROW EXECUTE FUNCTION key_default('employee_id');
CREATE TRIGGER PATIENT_KeyDefault BEFORE INSERT ON PATIENT
FOR EACH ROW EXECUTE FUNCTION key_default('patient_id');
CREATE TRIGGER AMOUNTPAID_KeyDefault BEFORE INSERT ON AMOUNTPAID
FOR EACH ROW EXECUTE FUNCTION key_default('paymentid');
CREATE TRIGGER DOCHDR_KeyDefault BEFORE INSERT ON DOCHDR
FOR EACH ROW EXECUTE FUNCTION key_default('dochdr_ldocumentid');
CREATE TRIGGER PATIENT_BILL_DETAILS_KeyDefault BEFORE INSERT ON PATIENT_BILL_DETAILS
FOR EACH ROW EXECUTE FUNCTION key_default('bill_id');
CREATE TRIGGER SMSAPI_KeyDefault BEFORE INSERT ON SMSAPI
FOR EACH ROW EXECUTE FUNCTION key_default('id');
