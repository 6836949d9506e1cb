# Records, their queries and service rules.
list(APPEND KORVALO_ENTITY_SOURCES
  internal/interviewround/queries.cpp
  internal/interviewround/service.cpp
)
# The bound operations, in the bridge layer.
list(APPEND KORVALO_BRIDGE_SOURCES
  internal/interviewround/handler.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/interviewround/service_test.cpp
)
