-- Every patient's sum paid from the index alone: the balances of all patients (the dashboard's
-- pending figures) read a million registrations in one pass.
CREATE INDEX AMOUNTPAID_Patient_Amount_idx ON AMOUNTPAID (Patientid, AmountPaid);
