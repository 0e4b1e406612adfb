-- The server that holds the company's data database, in libpq's own form (a postgresql:// URI
-- or a service name of pg_service.conf); empty: the data file of the data folder. Never a password.
ALTER TABLE COMPANY ADD COLUMN COMPANY_DataServer TEXT NOT NULL DEFAULT '';
