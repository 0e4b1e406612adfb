-- Result rows are keyed by (document, field number); the lookup by test and field over all
-- documents served no reader (every query starts from a document or a patient), so its index goes.
DROP INDEX DOCDET_Test_Field_idx;
DROP INDEX DOCDET_Header_Field_idx;
ALTER TABLE DOCDET ADD PRIMARY KEY (DOCDET_lHeaderId, DOCDET_lFieldNo);
