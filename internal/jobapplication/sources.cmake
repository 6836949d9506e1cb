# Records, their queries and service rules.
list(APPEND KORVALO_ENTITY_SOURCES
  internal/jobapplication/queries.cpp
  internal/jobapplication/service.cpp
)
# The bound operations, in the bridge layer.
list(APPEND KORVALO_BRIDGE_SOURCES
  internal/jobapplication/handler.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/jobapplication/service_test.cpp
  internal/jobapplication/status_history_test.cpp
)
