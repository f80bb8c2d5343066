#pragma once

// Connection record, connection state and dictionary view level of the running copy.
// Filled by the data-access work; empty until then.
struct ConnState {};
