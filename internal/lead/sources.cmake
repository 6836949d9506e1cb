# Records, their queries and service rules.
list(APPEND KORVALO_ENTITY_SOURCES
  internal/lead/queries.cpp
  internal/lead/service.cpp
  internal/lead/csv_import.cpp
  internal/lead/skipped_rows.cpp
  internal/lead/import_progress.cpp
)
# The bound operations, in the bridge layer.
list(APPEND KORVALO_BRIDGE_SOURCES
  internal/lead/handler.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/lead/service_test.cpp
  internal/lead/csv_import_test.cpp
  internal/lead/skipped_rows_test.cpp
  internal/lead/import_progress_test.cpp
)
