list(APPEND KORVALO_DB_SOURCES
  internal/db/sqlite_connection.cpp
  internal/db/pool.cpp
  internal/db/migrate.cpp
  internal/db/migration_file.cpp
  internal/db/open.cpp
  internal/db/named.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/db/migrate_test.cpp
  internal/db/migration_file_test.cpp
  internal/db/named_test.cpp
  internal/db/pool_test.cpp
)
