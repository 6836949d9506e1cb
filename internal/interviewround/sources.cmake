list(APPEND KORVALO_CORE_SOURCES
  internal/interviewround/queries.cpp
  internal/interviewround/service.cpp
  internal/interviewround/handler.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/interviewround/service_test.cpp
)
