-- The companies of this installation; every report receives all rows as its company table.
CREATE TABLE COMPANY (
    COMPANY_Setupid     INTEGER PRIMARY KEY,
    COMPANY_Name        TEXT COLLATE NOCASE,
    COMPANY_Address1    TEXT,
    COMPANY_Address2    TEXT,
    COMPANY_City        TEXT,
    COMPANY_State       TEXT,
    COMPANY_PostalCode  TEXT,
    COMPANY_Country     TEXT,
    COMPANY_PhoneNumber TEXT,
    COMPANY_FaxNumber   TEXT,
    COMPANY_Email       TEXT,
    COMPANY_Url         TEXT,
    COMPANY_DataLoc     TEXT,
    COMPANY_Username    TEXT CHECK (length(COMPANY_Username) <= 10),
    -- Read by nothing; whoever writes it stores a hash, never the typed text.
    COMPANY_Password    TEXT,
    COMPANY_ReportLoc   TEXT,
    -- Lab-number series: D daily, M monthly, Y yearly, A financial year.
    COMPANY_Series      TEXT COLLATE NOCASE,
    COMPANY_Pathologist TEXT,
    COMPANY_PathoDegree TEXT,
    COMPANY_Radiologist TEXT,
    COMPANY_RadDegree   TEXT,
    COMPANY_SonoLogist  TEXT,
    COMPANY_SonoDegree  TEXT,
    COMPANY_Abnormal    TEXT,
    Remarks             TEXT CHECK (length(Remarks) <= 255),
    COMPANY_TopMargin   REAL,
    COMPANY_BotMargin   REAL,
    -- 0 = the printer's default, else a paper code 1..41.
    COMPANY_PaperSize   INTEGER DEFAULT 0
);

CREATE INDEX COMPANY_Name_idx ON COMPANY (COMPANY_Name);
