#pragma once

#include <span>
#include <string_view>

#include "internal/db/dbtx.hpp"
#include "internal/error.hpp"

namespace korvalo::db {

// Returns the statement that follows the line "-- name: <name>" in the packed
// file (e.g. "lead/queries.sql"), trimmed; empty when there is none (running an
// empty statement fails). Thread-safe; the text lives as long as the program.
std::string_view NamedQuery(std::string_view file, std::string_view name);

// Compiles each named statement of file once on db, so that a missing name or
// a statement the engine refuses fails at start-up rather than on first use.
// Fails with "prepare query NAME of FILE: not found" or "prepare query NAME
// of FILE: <engine message>".
Status PrepareNamed(DBTX& db, std::string_view file, std::span<const std::string_view> names);

}  // namespace korvalo::db
