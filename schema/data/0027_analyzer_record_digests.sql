-- The digest of each analyzer record's bytes beside its key: a record taken up again is known as
-- written only when it holds the same bytes, so that a link whose files of received bytes were put
-- back or copied never takes a new record for one written before. NULL for the rows written before
-- digests were kept.
ALTER TABLE ANALYZERSTORED ADD COLUMN RecordDigest TEXT;

-- A link whose received bytes cannot be kept on disk (a full or read-only disk) says so here while
-- that lasts, one row per link (its computer and folder), so that its next start can tell that
-- records received meanwhile and not stored when it stopped were lost.
CREATE TABLE ANALYZERJOURNAL (
    Link    TEXT PRIMARY KEY,
    Since   TEXT NOT NULL,
    Problem TEXT NOT NULL
);
