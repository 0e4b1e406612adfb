-- How many times each test's definition has been saved. An editor keeps the number it loaded;
-- its save is refused when another save came in between, since the field numbers it holds
-- would then attach stored results to other fields. No row: never saved since this step.
CREATE TABLE TESTMST_VERSION (
    TestId  INTEGER PRIMARY KEY,
    Version INTEGER NOT NULL DEFAULT 0
);

-- Keys an INSERT leaves out.
CREATE TRIGGER TESTMST_VERSION_KeyDefault BEFORE INSERT ON TESTMST_VERSION
FOR EACH ROW EXECUTE FUNCTION key_default('testid');
