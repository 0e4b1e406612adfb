-- The laboratory's mail server, through which result reports are e-mailed: one row, which its
-- screen only updates. password is kept in a reversible protected form.
CREATE TABLE SMTPSETTING (
    ID          INTEGER PRIMARY KEY,
    Host        TEXT NOT NULL DEFAULT '',
    Port        INTEGER NOT NULL DEFAULT 587,
    Security    TEXT NOT NULL DEFAULT 'STARTTLS',
    UserName    TEXT NOT NULL DEFAULT '',
    password    TEXT NOT NULL DEFAULT '',
    FromAddress TEXT NOT NULL DEFAULT '',
    FromName    TEXT NOT NULL DEFAULT ''
);
INSERT INTO SMTPSETTING (ID) VALUES (1);
