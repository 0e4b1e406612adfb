-- The folder of a collection centre's uploaded reports, on the local disk and on the FTP server,
-- once the centre has it: kept for that centre for good, so that no other centre whose name gives
-- the same folder writes into it, whatever becomes of the first (made an outside laboratory for a
-- while, renamed). The key is the folder's name as a Windows disk or server compares names (one
-- Unicode form, letter case folded); the name is the folder as it was made.
CREATE TABLE UPLOADFOLDER (
    UPLOADFOLDER_Key      TEXT PRIMARY KEY,
    UPLOADFOLDER_Name     TEXT NOT NULL,
    UPLOADFOLDER_CenterId INTEGER NOT NULL
);
