-- The highest key a table has handed out, kept when its top rows are deleted, so that NextId never
-- gives a key twice: Word report files and bills are named by patient and document ids.
CREATE TABLE KEYFLOOR (
    TableName CITEXT PRIMARY KEY,
    LastId    INTEGER NOT NULL
);

-- Only a delete of the highest remaining key has to be remembered. The trigger names its table
-- and key column as arguments.
CREATE FUNCTION keyfloor_after_delete() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    gone INTEGER;
    top  INTEGER;
BEGIN
    EXECUTE format('SELECT ($1).%I', TG_ARGV[1]) INTO gone USING OLD;
    EXECUTE format('SELECT MAX(%I) FROM %I', TG_ARGV[1], TG_ARGV[0]) INTO top;
    IF gone > COALESCE(top, 0) THEN
        INSERT INTO KEYFLOOR (TableName, LastId) VALUES (TG_ARGV[0], gone)
        ON CONFLICT (TableName) DO UPDATE SET LastId = GREATEST(KEYFLOOR.LastId, excluded.LastId);
    END IF;
    RETURN NULL;
END;
$$;

CREATE TRIGGER PATIENT_KeyFloor AFTER DELETE ON PATIENT
FOR EACH ROW EXECUTE FUNCTION keyfloor_after_delete('patient', 'patient_id');

CREATE TRIGGER DOCHDR_KeyFloor AFTER DELETE ON DOCHDR
FOR EACH ROW EXECUTE FUNCTION keyfloor_after_delete('dochdr', 'dochdr_ldocumentid');
