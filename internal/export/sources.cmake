list(APPEND KORVALO_BRIDGE_SOURCES
  internal/export/csv.cpp
  internal/export/handler.cpp
  internal/export/ical.cpp
  internal/export/live_calendar.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/export/csv_test.cpp
  internal/export/handler_test.cpp
  internal/export/ical_test.cpp
  internal/export/live_calendar_test.cpp
)
