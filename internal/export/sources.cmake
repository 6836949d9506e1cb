list(APPEND KORVALO_BRIDGE_SOURCES
  internal/export/csv.cpp
  internal/export/handler.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/export/csv_test.cpp
  internal/export/handler_test.cpp
)
