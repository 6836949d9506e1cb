# Snapshots of the database: the copies, their retention and restore.
list(APPEND KORVALO_DB_SOURCES
  internal/backup/retention.cpp
  internal/backup/service.cpp
)
# The bound operations, in the bridge layer.
list(APPEND KORVALO_BRIDGE_SOURCES
  internal/backup/handler.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/backup/retention_test.cpp
  internal/backup/service_test.cpp
)
