#pragma once

// Search records of both search types, run-control flags, counters and the
// long-value list. Filled by the hit-table work; empty until then.
struct RunState {};
