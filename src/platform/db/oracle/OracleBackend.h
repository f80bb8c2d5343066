#pragma once

#include <memory>

#include "platform/db/Db.h"

namespace db {
// The backend over the Oracle client library, loaded at run time.
std::unique_ptr<Backend> MakeOracleBackend();
}  // namespace db
