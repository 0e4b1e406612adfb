-- Result rows are stored in the order of their key (document, field number): one b-tree
-- instead of a table plus an index holding the same rows again. The column order stays.
-- The lookup by test and field over all documents served no reader (every query starts
-- from a document or a patient), so its index goes.
-- legacy_alter_table keeps the rename from re-checking the views that name DOCDET.
PRAGMA legacy_alter_table = ON;

CREATE TABLE DOCDET_by_document (
    DOCDET_lHeaderId    INTEGER NOT NULL,
    DOCDET_lFieldNo     INTEGER NOT NULL,
    DOCDET_tFieldValue  TEXT,
    DOCDET_lTestCatId   INTEGER,
    -- The text (RTF) of a radiology or histopathology document.
    DOCDET_tFieldValue1 TEXT,
    PRIMARY KEY (DOCDET_lHeaderId, DOCDET_lFieldNo)
) WITHOUT ROWID;

INSERT INTO DOCDET_by_document
SELECT DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, DOCDET_lTestCatId, DOCDET_tFieldValue1 FROM DOCDET;

DROP TABLE DOCDET;
ALTER TABLE DOCDET_by_document RENAME TO DOCDET;

PRAGMA legacy_alter_table = OFF;
