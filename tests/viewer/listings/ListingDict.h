/*
 * Adds the listing tests' rows to the demo dictionary and hands out sessions on it at three
 * dictionary levels. ListingDict builds that dictionary once, on first use, and every session
 * ListingSession creates reads that same instance. Each level logs in as a different demo user.
 */
#pragma once

#include "support/DemoDict.h"

// Rows the listing tests add to the demo dictionary: an index on 12 columns whose
// fourth is an expression, a constraint of a type letter the listing does not
// know, a sequence named with an apostrophe and a 19-digit maximum (the most digits
// the local dictionary stores exactly), and a user
// never locked.
inline const char* kListingRows = R"SQL(
INSERT INTO DBA_INDEXES (OWNER, INDEX_NAME, INDEX_TYPE, TABLE_OWNER, TABLE_NAME, TABLE_TYPE, UNIQUENESS,
                         TABLESPACE_NAME, STATUS, TEMPORARY) VALUES
  ('OPS', 'WIDE_FX', 'FUNCTION-BASED NORMAL', 'SALES', 'ORDERS', 'TABLE', 'NONUNIQUE', 'USERS', 'VALID', 'N');
INSERT INTO DBA_IND_COLUMNS (INDEX_OWNER, INDEX_NAME, TABLE_OWNER, TABLE_NAME, COLUMN_NAME, COLUMN_POSITION,
                             COLUMN_LENGTH, DESCEND) VALUES
  ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'C01', 1, 22, 'ASC'), ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'C02', 2, 22, 'ASC'),
  ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'C03', 3, 22, 'ASC'),
  ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'SYS_NC00013$', 4, 22, 'DESC'),
  ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'C05', 5, 22, 'ASC'), ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'C06', 6, 22, 'ASC'),
  ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'C07', 7, 22, 'ASC'), ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'C08', 8, 22, 'ASC'),
  ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'C09', 9, 22, 'ASC'), ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'C10', 10, 22, 'ASC'),
  ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'C11', 11, 22, 'ASC'), ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'C12', 12, 22, 'ASC');
INSERT INTO DBA_IND_EXPRESSIONS (INDEX_OWNER, INDEX_NAME, TABLE_OWNER, TABLE_NAME, COLUMN_EXPRESSION, COLUMN_POSITION)
  VALUES ('OPS', 'WIDE_FX', 'SALES', 'ORDERS', 'TRUNC("ORDER_DATE")', 4);
INSERT INTO DBA_CONSTRAINTS (OWNER, CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME, STATUS, "DEFERRABLE", DEFERRED,
                             VALIDATED, GENERATED, LAST_CHANGE) VALUES
  ('HRM', 'FUTURE_KIND', 'X', 'EMPLOYEES', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME', NULL);
INSERT INTO DBA_OBJECTS (OWNER, OBJECT_NAME, OBJECT_ID, OBJECT_TYPE, CREATED, LAST_DDL_TIME, STATUS) VALUES
  ('SALES', 'O''SEQ', 99001, 'SEQUENCE', '2025-01-02 03:04:05', '2025-06-07 08:09:10', 'VALID'),
  ('SALES', 'COUNTDOWN_SEQ', 99002, 'SEQUENCE', '2025-01-02 03:04:05', '2025-06-07 08:09:10', 'VALID');
INSERT INTO DBA_SEQUENCES (SEQUENCE_OWNER, SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG,
                           CACHE_SIZE, LAST_NUMBER) VALUES
  ('SALES', 'O''SEQ', 1, 9999999999999999999999999998, 5, 'Y', 'N', 20, 41),
  ('SALES', 'COUNTDOWN_SEQ', -999999999999999999999999999, -1, -1, 'N', 'N', 20, -21);
)SQL";

inline const DemoDict& ListingDict() {
    // A function-local static is initialised once, on the first call, so the SQL rows are loaded a
    // single time per test binary.
    static const DemoDict dict(kListingRows);
    return dict;
}

// Level 1 logs in as HRM and level 2 as REPORTER; any other value, not only 3, gives the DBA user
// at level 3.
inline DemoSession ListingSession(int level) {
    if (level == 1)
        return DemoSession(ListingDict(), "HRM", "Lorvane#Hrm1", 1);
    if (level == 2)
        return DemoSession(ListingDict(), "REPORTER", "Lorvane#Rep1", 2);
    return DemoSession(ListingDict(), "DEMO_DBA", "Lorvane#Dba1", 3);
}
