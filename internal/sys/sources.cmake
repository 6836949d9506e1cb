list(APPEND KORVALO_SYS_SOURCES
  internal/sys/clock.cpp
  internal/sys/fd.cpp
  internal/sys/file.cpp
  internal/sys/log.cpp
)
list(APPEND KORVALO_TEST_SOURCES
  internal/sys/clock_test.cpp
  internal/sys/file_test.cpp
  internal/sys/log_test.cpp
)
