#pragma once

#include <string>

#include "core/state/RecSel.h"
#include "support/DemoDict.h"

// Rows the loader tests add to the demo dictionary: a type whose second line says
// it is wrapped, a procedure named with an apostrophe, and a table with a
// 50-character default.
inline const char* kLoaderRows = R"SQL(
INSERT INTO DBA_SOURCE (OWNER, NAME, TYPE, LINE, TEXT, ORIGIN_CON_ID) VALUES
  ('HRM', 'T_LATE_WRAP', 'TYPE', 1, 'type t_late_wrap' || char(10), 0),
  ('HRM', 'T_LATE_WRAP', 'TYPE', 2, 't_late_wrap wrapped' || char(10), 0),
  ('HRM', 'T_LATE_WRAP', 'TYPE BODY', 1, 'type body t_late_wrap is' || char(10), 0),
  ('HRM', 'T_LATE_WRAP', 'TYPE BODY', 2, 't_late_wrap wrapped' || char(10), 0),
  ('HRM', 'O''BRIEN', 'PROCEDURE', 1, 'procedure "O''BRIEN" is' || char(10), 0),
  ('HRM', 'O''BRIEN', 'PROCEDURE', 2, 'begin null; /* salary' || char(10), 0),
  ('HRM', 'O''BRIEN', 'PROCEDURE', 3, '*/ end;   ' || char(13) || char(10), 0),
  ('HRM', 'NOTES_ONLY', 'PROCEDURE', 1, 'procedure notes_only is' || char(10), 0),
  ('HRM', 'NOTES_ONLY', 'PROCEDURE', 2, '  -- salary review' || char(10), 0),
  ('HRM', 'NOTES_ONLY', 'PROCEDURE', 3, '  /* salary' || char(10), 0),
  ('HRM', 'NOTES_ONLY', 'PROCEDURE', 4, '     salary */ begin null; end;' || char(10), 0);
INSERT INTO DBA_TAB_COLUMNS (OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE,
                             NULLABLE, COLUMN_ID, DATA_DEFAULT, CHAR_LENGTH, CHAR_USED) VALUES
  ('HRM', 'WIDE_DEFAULT', 'CODE', 'VARCHAR2', 100, NULL, NULL, 'Y', 1,
   '''abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuv''', 100, 'B'),
  ('HRM', 'WIDE_DEFAULT', 'AMOUNT', 'NUMBER', 22, NULL, NULL, 'N', 2, NULL, 0, NULL);
INSERT INTO DBA_COL_COMMENTS (OWNER, TABLE_NAME, COLUMN_NAME, COMMENTS, ORIGIN_CON_ID) VALUES
  ('HRM', 'WIDE_DEFAULT', 'CODE', NULL, 0), ('HRM', 'WIDE_DEFAULT', 'AMOUNT', 'x', 0);
)SQL";

// One dictionary for all tests of a binary.
inline const DemoDict& LoaderDict() {
    static const DemoDict dict(kLoaderRows);
    return dict;
}

inline DemoSession DbaSession() { return DemoSession(LoaderDict(), "DEMO_DBA", "Lorvane#Dba1", 3); }
inline DemoSession HrmSession() { return DemoSession(LoaderDict(), "HRM", "Lorvane#Hrm1", 1); }

// A stored unit of the dictionary as a code search's candidate.
inline Rec_Sel StoredUnit(const std::string& owner, const std::string& name, const std::string& tip) {
    Rec_Sel r;
    r.OWNER = owner;
    r.NAME = name;
    r.TIP = tip;
    r.TIP_S = "S";
    return r;
}
