list(APPEND KORVALO_CORE_SOURCES
  internal/lead/db.cpp
  internal/lead/service.cpp
  internal/lead/handler.cpp
)
list(APPEND KORVALO_TEST_SOURCES
)
