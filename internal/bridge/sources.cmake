list(APPEND KORVALO_BRIDGE_SOURCES
  internal/bridge/ahead.cpp
  internal/bridge/args.cpp
  internal/bridge/json.cpp
  internal/bridge/parse.cpp
  internal/bridge/registry.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/bridge/ahead_test.cpp
  internal/bridge/json_test.cpp
  internal/bridge/registry_test.cpp
)
