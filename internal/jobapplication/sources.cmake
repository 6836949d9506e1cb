list(APPEND KORVALO_CORE_SOURCES
  internal/jobapplication/queries.cpp
  internal/jobapplication/service.cpp
  internal/jobapplication/handler.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/jobapplication/service_test.cpp
)
