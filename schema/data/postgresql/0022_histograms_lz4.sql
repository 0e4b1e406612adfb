-- The cell counter's charts are pictures of some 90 kB each that compress to a few: lz4 packs them
-- in a tenth of the time of the server's default, at the same size. A server built without lz4
-- keeps its default. Rows stored before keep theirs; both are read alike.
DO $$
BEGIN
    ALTER TABLE DOCHISTO ALTER COLUMN WBC_HISTO SET COMPRESSION lz4,
                         ALTER COLUMN RBC_HISTO SET COMPRESSION lz4,
                         ALTER COLUMN PLT_HISTO SET COMPRESSION lz4;
EXCEPTION WHEN feature_not_supported THEN
    NULL;
END;
$$;
