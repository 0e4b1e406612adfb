-- A token that each unit of work on a server writes inside its transaction: when the connection
-- goes while the server commits, the program looks its token up to learn whether it was saved.
-- Written: ISO text, so that tokens of programs that ended without a word can be cleared.
CREATE TABLE UNITOUTCOME (
    Token   TEXT PRIMARY KEY,
    Written TEXT NOT NULL
);
