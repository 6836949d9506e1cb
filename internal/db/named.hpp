#pragma once

#include <string_view>

namespace korvalo::db {

// Returns the statement that follows the line "-- name: <name>" in the packed
// file (e.g. "lead/queries.sql"), trimmed; empty when there is none (running an
// empty statement fails). Thread-safe; the text lives as long as the program.
std::string_view NamedQuery(std::string_view file, std::string_view name);

}  // namespace korvalo::db
