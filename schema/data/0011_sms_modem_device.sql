-- The GSM modem's serial device ("/dev/ttyUSB0"); empty or Null: no modem, no port is opened.
-- Added last, so the positions 0..4 of SMS_SET stay as they were.
ALTER TABLE SMS_SET ADD COLUMN modemdevice TEXT;
