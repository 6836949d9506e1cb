#pragma once
// Opening the database file: folder, pool, pending check, backup, migrations.

#include <memory>
#include <string>

#include "internal/db/pool.hpp"
#include "internal/error.hpp"

namespace korvalo::db {

// Returns a ready pool over path: folder created (0755), foreign keys on for
// every connection, the file backed up when it existed and migrations are
// pending, all pending migrations applied. On failure the message names the
// step ("check existing database: ...", "create db directory: ...",
// "check pending migrations: ...", "backup before migration: ...",
// "apply migrations: ...") and no connection is left open.
Result<std::unique_ptr<Pool>> Open(const std::string& path);

}  // namespace korvalo::db
