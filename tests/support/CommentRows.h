#pragma once

// Two procedures added to the demo dictionary for comment tests: the word "salary"
// only in comments, and in comments, a string and code.
inline const char* kCommentRows = R"SQL(
INSERT INTO DBA_SOURCE (OWNER, NAME, TYPE, LINE, TEXT, ORIGIN_CON_ID) VALUES
  ('HRM', 'NOTES_ONLY', 'PROCEDURE', 1, 'procedure notes_only is' || char(10), 0),
  ('HRM', 'NOTES_ONLY', 'PROCEDURE', 2, '  -- salary review' || char(10), 0),
  ('HRM', 'NOTES_ONLY', 'PROCEDURE', 3, '  /* salary' || char(10), 0),
  ('HRM', 'NOTES_ONLY', 'PROCEDURE', 4, '     salary */ begin null; end;' || char(10), 0),
  ('HRM', 'MIXED', 'PROCEDURE', 1, 'procedure mixed is' || char(10), 0),
  ('HRM', 'MIXED', 'PROCEDURE', 2, '  /* salary salary */ x := 1; -- salary' || char(10), 0),
  ('HRM', 'MIXED', 'PROCEDURE', 3, '  y := ''salary''; /* salary' || char(10), 0),
  ('HRM', 'MIXED', 'PROCEDURE', 4, '  */' || char(10), 0);
)SQL";
