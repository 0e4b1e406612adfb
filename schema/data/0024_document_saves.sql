-- How often a document's results were saved, and by what: every save that writes results counts here
-- (result entry, the quick window, the analyzer links, the pending data screen). No row: no save since
-- registration. An analyzer record that had to wait compares this with what it saw when it arrived, so
-- that whether someone saved meanwhile is read from the data, never from two computers' clocks.
-- LastRecord: the analyzer record whose write was the last save (its key), NULL for any other save.
CREATE TABLE DOCSAVES (
    DOCHDR_lDocumentId INTEGER PRIMARY KEY,
    Saves              INTEGER NOT NULL,
    LastRecord         TEXT
);

-- Every analyzer record written, by its key (the link's stream and the record's place in it), so that
-- a record tried again after its program stopped halfway is known as written, and written once.
CREATE TABLE ANALYZERSTORED (
    RecordKey          TEXT PRIMARY KEY,
    DOCHDR_lDocumentId INTEGER NOT NULL,
    StoredAt           TEXT NOT NULL
);
