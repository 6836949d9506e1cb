# The GTK-free parts of the shell, in their own layer so the unit tests reach them.
list(APPEND KORVALO_SHELL_SOURCES
  internal/shell/asset_path.cpp
  internal/shell/file_pattern.cpp
  internal/shell/instance.cpp
  internal/shell/paths.cpp
  internal/shell/single_instance.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/shell/asset_path_test.cpp
  internal/shell/file_pattern_test.cpp
  internal/shell/instance_test.cpp
  internal/shell/paths_test.cpp
)
