-- Tables of data.db, the parameter catalogue delivered with the program.
--
-- Ostrel and Ostrel_v2 hold one row per device parameter (first and second generation) and
-- one group header row per group. The Settings page and the parameter edit dialog read the
-- columns by position (SELECT *), so the order below is part of the contract:
--   1 id, 2 section, 3 parameter, 4 name, 5 value, 9 type, 10 max_length, 11 min_value,
--   12 max_value, 14 help, 19 v1_id (Ostrel_v2 only) are fixed;
--   6 device_value, 7 file_value, 8 default_value, 13 enable, 15 basic, 16 write_default,
--   17 unit and 18 choices are our choice and are read by name.
-- Every value column is text, exactly as the device's configuration text spells the value.
-- id is the row id: table order is id order.
-- No collation is named here, so the file opens without the program's SQLite extension.

CREATE TABLE Ostrel (
    id            INTEGER PRIMARY KEY, --  1 row number; also the first-generation parameter number
    section       TEXT,                --  2 section of the configuration text; NULL in header rows
    parameter     TEXT,                --  3 parameter name in the section; NULL in header rows
    name          TEXT,                --  4 display name; the group title in header rows
    value         TEXT,                --  5 the edited value
    device_value  TEXT,                --  6 value last read from the device
    file_value    TEXT,                --  7 value last loaded from a configuration file
    default_value TEXT,                --  8 factory default
    type          INTEGER,             --  9 editor kind
    max_length    INTEGER,             -- 10 most characters the editor accepts
    min_value     INTEGER,             -- 11 lowest number of number editors
    max_value     INTEGER,             -- 12 highest number of number editors
    enable        INTEGER,             -- 13 1: listed and written to the device
    help          TEXT,                -- 14 help text of the editor's "?" button
    basic         INTEGER,             -- 15 1: shown on the Settings page
    write_default INTEGER,             -- 16 1: written on every write, even when unchanged
    unit          TEXT,                -- 17 unit of a number, for display ("ms", "s", ...)
    choices       TEXT                 -- 18 meanings of the values of a list-like number
);

CREATE TABLE Ostrel_v2 (
    id            INTEGER PRIMARY KEY, --  1 row number
    section       TEXT,                --  2
    parameter     TEXT,                --  3
    name          TEXT,                --  4
    value         TEXT,                --  5
    device_value  TEXT,                --  6
    file_value    TEXT,                --  7
    default_value TEXT,                --  8
    type          INTEGER,             --  9
    max_length    INTEGER,             -- 10
    min_value     INTEGER,             -- 11
    max_value     INTEGER,             -- 12
    enable        INTEGER,             -- 13
    help          TEXT,                -- 14
    basic         INTEGER,             -- 15
    write_default INTEGER,             -- 16
    unit          TEXT,                -- 17
    choices       TEXT,                -- 18
    v1_id         INTEGER              -- 19 id of the corresponding Ostrel row; NULL when none
);

-- A configuration text line names its row by section and parameter.
CREATE UNIQUE INDEX Ostrel_key ON Ostrel (section, parameter);
CREATE UNIQUE INDEX Ostrel_v2_key ON Ostrel_v2 (section, parameter);
-- The Settings page and the conversion address second-generation rows by v1_id.
CREATE UNIQUE INDEX Ostrel_v2_v1_id ON Ostrel_v2 (v1_id);

-- Contact ID event codes: cid, event class, zone or user, then one text column per language,
-- named by the language code of the program's language setting.
CREATE TABLE ContactID (
    cid  TEXT PRIMARY KEY,
    type INTEGER,
    zu   TEXT,
    en   TEXT,
    de   TEXT
);

-- Mobile network operators by MCC and MNC written as one decimal number.
CREATE TABLE MCCMNC (
    mccmnc  INTEGER PRIMARY KEY,
    network TEXT,
    country TEXT
);
