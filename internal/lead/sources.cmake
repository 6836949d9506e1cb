list(APPEND KORVALO_CORE_SOURCES
  internal/lead/queries.cpp
  internal/lead/service.cpp
  internal/lead/handler.cpp
  internal/lead/csv_import.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/lead/service_test.cpp
  internal/lead/csv_import_test.cpp
)
