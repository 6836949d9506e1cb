# The daily reminder's bound operation, in the bridge layer.
list(APPEND KORVALO_BRIDGE_SOURCES
  internal/reminder/handler.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/reminder/handler_test.cpp
)
