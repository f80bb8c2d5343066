#pragma once

// Objects of every source kind of the code search that hold the word "zebra", added
// to the demo dictionary: same-named objects in two schemas, a unit matching on
// several lines and inside block comments, a wrapped unit followed by a plain
// one, an object named with an apostrophe, partitions of the same name under two
// tables, columns of tables, triggers, indexes and constraints, and a recycle bin.
inline const char* kZebraRows = R"SQL(
INSERT INTO DBA_SOURCE (OWNER, NAME, TYPE, LINE, TEXT, ORIGIN_CON_ID) VALUES
  ('HRM', 'ZP', 'PACKAGE', 1, 'package zp is' || char(10), 0),
  ('HRM', 'ZP', 'PACKAGE', 2, '  -- zebra here' || char(10), 0),
  ('HRM', 'ZP', 'PACKAGE', 3, '  /* zebra' || char(10), 0),
  ('HRM', 'ZP', 'PACKAGE', 4, '     zebra */ x zebra;' || char(10), 0),
  ('HRM', 'ZP', 'PACKAGE', 5, '  y zebra giraffe;' || char(10), 0),
  ('HRM', 'ZP', 'PACKAGE', 6, 'end;' || char(10), 0),
  ('SALES', 'ZP', 'PACKAGE', 1, 'package zp is zebra; end;' || char(10), 0),
  ('HRM', 'ZW', 'PACKAGE BODY', 1, 'package body zw wrapped' || char(10) || 'a000000' || char(10) || 'zebra 1f' || char(10), 0),
  ('HRM', 'ZX', 'PACKAGE BODY', 1, 'package body zx is' || char(10), 0),
  ('HRM', 'ZX', 'PACKAGE BODY', 2, '  z zebra;' || char(10), 0),
  ('HRM', 'ZEB''RA', 'PROCEDURE', 1, 'procedure "ZEB''RA" is begin zebra; giraffe; end;' || char(10), 0),
  ('HRM', 'BIN$ZZ==$0', 'PROCEDURE', 1, 'procedure zebra_old is begin zebra; end;' || char(10), 0);
INSERT INTO DBA_OBJECTS (OWNER, OBJECT_NAME, SUBOBJECT_NAME, OBJECT_TYPE) VALUES
  ('HRM', 'ZP', NULL, 'PACKAGE'), ('SALES', 'ZP', NULL, 'PACKAGE'), ('HRM', 'ZW', NULL, 'PACKAGE BODY'),
  ('HRM', 'ZX', NULL, 'PACKAGE BODY'), ('HRM', 'ZEB''RA', NULL, 'PROCEDURE'),
  ('HRM', 'ZEBRA', NULL, 'TABLE'), ('HRM', 'T_A', NULL, 'TABLE'), ('HRM', 'T_B', NULL, 'TABLE'),
  ('HRM', 'T_A', 'ZEBRA', 'TABLE PARTITION'), ('HRM', 'T_B', 'ZEBRA', 'TABLE PARTITION'),
  ('HRM', 'ZEBRA_TRG', NULL, 'TRIGGER'), ('HRM', 'V_Z', NULL, 'VIEW'), ('SALES', 'V_Z', NULL, 'VIEW'),
  ('HRM', 'V''Q', NULL, 'VIEW'), ('SALES', 'T_A', NULL, 'TABLE');
INSERT INTO DBA_VIEWS (OWNER, VIEW_NAME, TEXT) VALUES
  ('HRM', 'V_Z', 'select zebra' || char(10) || '  from t'),
  ('SALES', 'V_Z', 'select zebra, giraffe' || char(10) || '  from t'),
  ('HRM', 'V''Q', 'select /* zebra */ 1' || char(10) || '  from t where zebra = 1 and giraffe = 2');
INSERT INTO DBA_MVIEWS (OWNER, MVIEW_NAME, QUERY) VALUES ('HRM', 'MV_Z', 'select zebra from t');
INSERT INTO DBA_JOBS (JOB, LOG_USER, PRIV_USER, SCHEMA_USER, WHAT) VALUES (901, 'HRM', 'HRM', 'HRM', 'zp.zebra;');
INSERT INTO DBA_SCHEDULER_JOBS (OWNER, JOB_NAME, JOB_ACTION) VALUES ('HRM', 'J_Z', 'begin zebra; giraffe; end;');
INSERT INTO DBA_SCHEDULER_PROGRAMS (OWNER, PROGRAM_NAME, PROGRAM_ACTION) VALUES ('HRM', 'P_Z', 'begin zebra; end;');
INSERT INTO DBA_TAB_COLUMNS (OWNER, TABLE_NAME, COLUMN_NAME) VALUES
  ('HRM', 'ZEBRA', 'ZEBRA'), ('HRM', 'ZEBRA', 'GIRAFFE'), ('HRM', 'T_A', 'ZEBRA'), ('HRM', 'T_B', 'ZEBRA'),
  ('SALES', 'T_A', 'GIRAFFE');
INSERT INTO DBA_TRIGGER_COLS (TRIGGER_OWNER, TRIGGER_NAME, TABLE_OWNER, TABLE_NAME, COLUMN_NAME) VALUES
  ('HRM', 'ZEBRA_TRG', 'HRM', 'T_A', 'ZEBRA');
INSERT INTO DBA_INDEXES (OWNER, INDEX_NAME, TABLE_OWNER, TABLE_NAME) VALUES ('HRM', 'IX_Z', 'HRM', 'T_A');
INSERT INTO DBA_IND_COLUMNS (INDEX_OWNER, INDEX_NAME, TABLE_OWNER, TABLE_NAME, COLUMN_NAME) VALUES
  ('HRM', 'IX_Z', 'HRM', 'T_A', 'ZEBRA');
INSERT INTO DBA_CONSTRAINTS (OWNER, CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME) VALUES ('HRM', 'CK_Z', 'C', 'T_B');
INSERT INTO DBA_CONS_COLUMNS (OWNER, CONSTRAINT_NAME, TABLE_NAME, COLUMN_NAME) VALUES ('HRM', 'CK_Z', 'T_B', 'ZEBRA');
INSERT INTO DBA_RECYCLEBIN (OWNER, OBJECT_NAME, ORIGINAL_NAME, TYPE) VALUES ('HRM', 'BIN$ZQ==$0', 'ZEBRA', 'TABLE');
)SQL";
