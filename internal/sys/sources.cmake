# The operating system's side; Windows has its own files (win_*), the only
# ones that include <windows.h>.
list(APPEND KORVALO_SYS_SOURCES internal/sys/clock.cpp)
list(APPEND KORVALO_TEST_SOURCES
  internal/sys/clock_test.cpp
  internal/sys/log_test.cpp
)
if(WIN32)
  list(APPEND KORVALO_SYS_SOURCES
    internal/sys/win_args.cpp
    internal/sys/win_file.cpp
    internal/sys/win_log.cpp
    internal/sys/win_utf16.cpp
  )
  list(APPEND KORVALO_TEST_SOURCES internal/sys/win_file_test.cpp)
else()
  list(APPEND KORVALO_SYS_SOURCES
    internal/sys/args.cpp
    internal/sys/fd.cpp
    internal/sys/file.cpp
    internal/sys/log.cpp
  )
  list(APPEND KORVALO_TEST_SOURCES internal/sys/file_test.cpp)
endif()
