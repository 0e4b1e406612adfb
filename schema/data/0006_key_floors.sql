-- The highest key a table has handed out, kept when its top rows are deleted, so that NextId never
-- gives a key twice: Word report files and bills are named by patient and document ids.
CREATE TABLE KEYFLOOR (
    TableName TEXT PRIMARY KEY COLLATE NOCASE,
    LastId    INTEGER NOT NULL
) WITHOUT ROWID;

-- Only a delete of the highest remaining key has to be remembered.
CREATE TRIGGER PATIENT_KeyFloor AFTER DELETE ON PATIENT
WHEN old.PATIENT_id > COALESCE((SELECT MAX(PATIENT_id) FROM PATIENT), 0)
BEGIN
    INSERT INTO KEYFLOOR (TableName, LastId) VALUES ('PATIENT', old.PATIENT_id)
    ON CONFLICT (TableName) DO UPDATE SET LastId = MAX(LastId, excluded.LastId);
END;

CREATE TRIGGER DOCHDR_KeyFloor AFTER DELETE ON DOCHDR
WHEN old.DOCHDR_lDocumentId > COALESCE((SELECT MAX(DOCHDR_lDocumentId) FROM DOCHDR), 0)
BEGIN
    INSERT INTO KEYFLOOR (TableName, LastId) VALUES ('DOCHDR', old.DOCHDR_lDocumentId)
    ON CONFLICT (TableName) DO UPDATE SET LastId = MAX(LastId, excluded.LastId);
END;
