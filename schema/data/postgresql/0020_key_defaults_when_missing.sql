-- A key an INSERT leaves out is the table's highest + 1. Each table gets a function of its own, whose
-- statement the server plans once per session (the shared function built its statement anew for
-- every row and read the whole new row as JSON), and an INSERT that gives its key (most of them)
-- calls no function at all.

CREATE FUNCTION users_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(userid), 0) + 1 INTO NEW.userid FROM users;
    RETURN NEW;
END;
$$;
DROP TRIGGER USERS_KeyDefault ON USERS;
CREATE TRIGGER USERS_KeyDefault BEFORE INSERT ON USERS
FOR EACH ROW WHEN (NEW.userid IS NULL) EXECUTE FUNCTION users_key_default();

CREATE FUNCTION testmst_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(testmst_currentid), 0) + 1 INTO NEW.testmst_currentid FROM testmst;
    RETURN NEW;
END;
$$;
DROP TRIGGER TESTMST_KeyDefault ON TESTMST;
CREATE TRIGGER TESTMST_KeyDefault BEFORE INSERT ON TESTMST
FOR EACH ROW WHEN (NEW.testmst_currentid IS NULL) EXECUTE FUNCTION testmst_key_default();

CREATE FUNCTION testdet_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(testdet_currentid), 0) + 1 INTO NEW.testdet_currentid FROM testdet;
    RETURN NEW;
END;
$$;
DROP TRIGGER TESTDET_KeyDefault ON TESTDET;
CREATE TRIGGER TESTDET_KeyDefault BEFORE INSERT ON TESTDET
FOR EACH ROW WHEN (NEW.testdet_currentid IS NULL) EXECUTE FUNCTION testdet_key_default();

CREATE FUNCTION labelgroup_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(grpid), 0) + 1 INTO NEW.grpid FROM labelgroup;
    RETURN NEW;
END;
$$;
DROP TRIGGER LABELGROUP_KeyDefault ON LABELGROUP;
CREATE TRIGGER LABELGROUP_KeyDefault BEFORE INSERT ON LABELGROUP
FOR EACH ROW WHEN (NEW.grpid IS NULL) EXECUTE FUNCTION labelgroup_key_default();

CREATE FUNCTION employee_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(employee_id), 0) + 1 INTO NEW.employee_id FROM employee;
    RETURN NEW;
END;
$$;
DROP TRIGGER EMPLOYEE_KeyDefault ON EMPLOYEE;
CREATE TRIGGER EMPLOYEE_KeyDefault BEFORE INSERT ON EMPLOYEE
FOR EACH ROW WHEN (NEW.employee_id IS NULL) EXECUTE FUNCTION employee_key_default();

CREATE FUNCTION patient_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(patient_id), 0) + 1 INTO NEW.patient_id FROM patient;
    RETURN NEW;
END;
$$;
DROP TRIGGER PATIENT_KeyDefault ON PATIENT;
CREATE TRIGGER PATIENT_KeyDefault BEFORE INSERT ON PATIENT
FOR EACH ROW WHEN (NEW.patient_id IS NULL) EXECUTE FUNCTION patient_key_default();

CREATE FUNCTION amountpaid_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(paymentid), 0) + 1 INTO NEW.paymentid FROM amountpaid;
    RETURN NEW;
END;
$$;
DROP TRIGGER AMOUNTPAID_KeyDefault ON AMOUNTPAID;
CREATE TRIGGER AMOUNTPAID_KeyDefault BEFORE INSERT ON AMOUNTPAID
FOR EACH ROW WHEN (NEW.paymentid IS NULL) EXECUTE FUNCTION amountpaid_key_default();

CREATE FUNCTION dochdr_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(dochdr_ldocumentid), 0) + 1 INTO NEW.dochdr_ldocumentid FROM dochdr;
    RETURN NEW;
END;
$$;
DROP TRIGGER DOCHDR_KeyDefault ON DOCHDR;
CREATE TRIGGER DOCHDR_KeyDefault BEFORE INSERT ON DOCHDR
FOR EACH ROW WHEN (NEW.dochdr_ldocumentid IS NULL) EXECUTE FUNCTION dochdr_key_default();

CREATE FUNCTION patient_bill_details_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(bill_id), 0) + 1 INTO NEW.bill_id FROM patient_bill_details;
    RETURN NEW;
END;
$$;
DROP TRIGGER PATIENT_BILL_DETAILS_KeyDefault ON PATIENT_BILL_DETAILS;
CREATE TRIGGER PATIENT_BILL_DETAILS_KeyDefault BEFORE INSERT ON PATIENT_BILL_DETAILS
FOR EACH ROW WHEN (NEW.bill_id IS NULL) EXECUTE FUNCTION patient_bill_details_key_default();

CREATE FUNCTION smsapi_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(id), 0) + 1 INTO NEW.id FROM smsapi;
    RETURN NEW;
END;
$$;
DROP TRIGGER SMSAPI_KeyDefault ON SMSAPI;
CREATE TRIGGER SMSAPI_KeyDefault BEFORE INSERT ON SMSAPI
FOR EACH ROW WHEN (NEW.id IS NULL) EXECUTE FUNCTION smsapi_key_default();

CREATE FUNCTION predefval_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(predefval_id), 0) + 1 INTO NEW.predefval_id FROM predefval;
    RETURN NEW;
END;
$$;
DROP TRIGGER PREDEFVAL_KeyDefault ON PREDEFVAL;
CREATE TRIGGER PREDEFVAL_KeyDefault BEFORE INSERT ON PREDEFVAL
FOR EACH ROW WHEN (NEW.predefval_id IS NULL) EXECUTE FUNCTION predefval_key_default();

CREATE FUNCTION doctor_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(doctor_id), 0) + 1 INTO NEW.doctor_id FROM doctor;
    RETURN NEW;
END;
$$;
DROP TRIGGER DOCTOR_KeyDefault ON DOCTOR;
CREATE TRIGGER DOCTOR_KeyDefault BEFORE INSERT ON DOCTOR
FOR EACH ROW WHEN (NEW.doctor_id IS NULL) EXECUTE FUNCTION doctor_key_default();

CREATE FUNCTION collectioncenter_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(center_id), 0) + 1 INTO NEW.center_id FROM collectioncenter;
    RETURN NEW;
END;
$$;
DROP TRIGGER COLLECTIONCENTER_KeyDefault ON COLLECTIONCENTER;
CREATE TRIGGER COLLECTIONCENTER_KeyDefault BEFORE INSERT ON COLLECTIONCENTER
FOR EACH ROW WHEN (NEW.center_id IS NULL) EXECUTE FUNCTION collectioncenter_key_default();

CREATE FUNCTION narrations_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(narrationid), 0) + 1 INTO NEW.narrationid FROM narrations;
    RETURN NEW;
END;
$$;
DROP TRIGGER NARRATIONS_KeyDefault ON NARRATIONS;
CREATE TRIGGER NARRATIONS_KeyDefault BEFORE INSERT ON NARRATIONS
FOR EACH ROW WHEN (NEW.narrationid IS NULL) EXECUTE FUNCTION narrations_key_default();

CREATE FUNCTION ftp_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(id), 0) + 1 INTO NEW.id FROM ftp;
    RETURN NEW;
END;
$$;
DROP TRIGGER FTP_KeyDefault ON FTP;
CREATE TRIGGER FTP_KeyDefault BEFORE INSERT ON FTP
FOR EACH ROW WHEN (NEW.id IS NULL) EXECUTE FUNCTION ftp_key_default();

CREATE FUNCTION testmst_version_key_default() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    SELECT COALESCE(MAX(testid), 0) + 1 INTO NEW.testid FROM testmst_version;
    RETURN NEW;
END;
$$;
DROP TRIGGER TESTMST_VERSION_KeyDefault ON TESTMST_VERSION;
CREATE TRIGGER TESTMST_VERSION_KeyDefault BEFORE INSERT ON TESTMST_VERSION
FOR EACH ROW WHEN (NEW.testid IS NULL) EXECUTE FUNCTION testmst_version_key_default();

DROP FUNCTION key_default();
