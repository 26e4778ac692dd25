-- Moves the imported CSV rows (staging tables stage_v1, stage_v2, stage_cid, stage_mcc, all
-- text) into the catalogue tables. An empty cell is NULL, except default_value of a parameter
-- row, where it is the empty text. value starts as the default, as after the program's start.

INSERT INTO Ostrel (id, section, parameter, name, value, device_value, file_value,
                    default_value, type, max_length, min_value, max_value, enable, help, basic,
                    write_default, unit, choices)
SELECT CAST(id AS INTEGER), NULLIF(section, ''), NULLIF(parameter, ''), name,
       IIF(section = '', NULL, default_value), NULL, NULL, IIF(section = '', NULL, default_value),
       NULLIF(type, ''), NULLIF(max_length, ''), NULLIF(min_value, ''), NULLIF(max_value, ''),
       enable, NULLIF(help, ''), basic, write_default, NULLIF(unit, ''), NULLIF(choices, '')
FROM stage_v1 ORDER BY CAST(id AS INTEGER);

INSERT INTO Ostrel_v2 (id, section, parameter, name, value, device_value, file_value,
                       default_value, type, max_length, min_value, max_value, enable, help,
                       basic, write_default, unit, choices, v1_id)
SELECT CAST(id AS INTEGER), NULLIF(section, ''), NULLIF(parameter, ''), name,
       IIF(section = '', NULL, default_value), NULL, NULL, IIF(section = '', NULL, default_value),
       NULLIF(type, ''), NULLIF(max_length, ''), NULLIF(min_value, ''), NULLIF(max_value, ''),
       enable, NULLIF(help, ''), basic, write_default, NULLIF(unit, ''), NULLIF(choices, ''),
       NULLIF(v1_id, '')
FROM stage_v2 ORDER BY CAST(id AS INTEGER);

INSERT INTO ContactID (cid, type, zu, en, de)
SELECT cid, type, zu, en, de FROM stage_cid ORDER BY length(cid), cid;

INSERT INTO MCCMNC (mccmnc, network, country)
SELECT CAST(mccmnc AS INTEGER), network, country FROM stage_mcc ORDER BY CAST(mccmnc AS INTEGER);

DROP TABLE stage_v1;
DROP TABLE stage_v2;
DROP TABLE stage_cid;
DROP TABLE stage_mcc;

PRAGMA user_version = 1;
