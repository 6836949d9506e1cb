# The GTK-free parts of the shell, in their own layer so the unit tests reach them.
list(APPEND KORVALO_SHELL_SOURCES
  internal/shell/asset_path.cpp
  internal/shell/external_url.cpp
  internal/shell/file_pattern.cpp
  internal/shell/handler.cpp
  internal/shell/instance.cpp
  internal/shell/launch_codec.cpp
  internal/shell/page_url.cpp
  internal/shell/paths.cpp
  internal/shell/single_instance.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/shell/asset_path_test.cpp
  internal/shell/external_url_test.cpp
  internal/shell/file_pattern_test.cpp
  internal/shell/instance_test.cpp
  internal/shell/page_url_test.cpp
  internal/shell/paths_test.cpp
)

# Windows: the lock file, the Unix socket and the XDG folders are Unix
# mechanisms; there the instance is a named mutex and a named pipe, the
# configuration folder comes from %APPDATA%.
if(WIN32)
  list(REMOVE_ITEM KORVALO_SHELL_SOURCES internal/shell/instance.cpp internal/shell/paths.cpp)
  list(APPEND KORVALO_SHELL_SOURCES
    internal/shell/win_instance.cpp
    internal/shell/win_open_external.cpp
    internal/shell/win_paths.cpp
    internal/shell/win_picker.cpp
  )
  list(REMOVE_ITEM KORVALO_TEST_SOURCES
    internal/shell/instance_test.cpp internal/shell/paths_test.cpp)
  list(APPEND KORVALO_TEST_SOURCES
    internal/shell/win_open_external_test.cpp
    internal/shell/win_paths_test.cpp
    internal/shell/win_picker_test.cpp
  )
endif()
