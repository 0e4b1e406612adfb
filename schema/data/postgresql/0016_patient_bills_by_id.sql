-- Each patient's doctor and bill amounts in patient order, from the index alone: the balances of
-- all patients (the dashboard's pending figures) scan these few columns instead of every
-- registration's whole row, and meet the payments index in the same order.
CREATE INDEX PATIENT_Bill_idx ON PATIENT (PATIENT_id, PATIENT_Doctorid, TotalAmount, EmergencyCharges, Discount);
