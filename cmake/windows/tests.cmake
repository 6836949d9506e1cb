# The Windows test tier: korvalo_tests.exe run once under Wine (CTest label
# "windows"). Everything that is not about a Linux-only mechanism runs; what
# does not is named here, with the reason, and nowhere else.

# Test files that do not build for Windows: they drive POSIX calls.
set(KORVALO_WINDOWS_EXCLUDED_TEST_SOURCES
  # fork(2) for a second process, chmod(2) for a read-only folder, umask(2)
  # and mode bits for the written files: Windows has none of these. The
  # export's Windows cases are in internal/export/win_handler_test.cpp.
  internal/export/handler_test.cpp
)
list(REMOVE_ITEM KORVALO_TEST_SOURCES ${KORVALO_WINDOWS_EXCLUDED_TEST_SOURCES})
list(APPEND KORVALO_TEST_SOURCES internal/export/win_handler_test.cpp)

# Tests that build but check a Linux-only behaviour (gtest filter patterns).
set(KORVALO_WINDOWS_EXCLUDED_TESTS
  # Expects the Linux system's error texts ("no such file or directory",
  # "is a directory"); Windows words its own (FormatMessageW), which
  # internal/sys/win_file_test.cpp checks by error code.
  "ImportTest.HandlerPathsAndMessageBoxes"
  # Also the Linux error texts, and a symbolic link, which Windows grants
  # only to administrators or in developer mode (Wine has none).
  "Open.FailureMessages"
  # Checks the folder's mode bits under a umask: Windows applies no modes.
  "Open.NewFileEndsAtVersion*"
  # Runs Debian's Python with its icalendar library, which Wine's Windows lacks.
  "ICalTest.RealParserReadsEveryCase"
)

add_executable(korvalo_tests ${KORVALO_TEST_SOURCES} internal/testing/test_main.cpp)
# shlwapi: PathMatchSpecW checks the file picker's filter as Windows matches it.
target_link_libraries(korvalo_tests PRIVATE korvalo_core korvalo_warnings GTest::gtest shlwapi)
target_compile_definitions(korvalo_tests PRIVATE KORVALO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

list(JOIN KORVALO_WINDOWS_EXCLUDED_TESTS ":" excluded)
add_test(NAME windows_unit_tests
         COMMAND "${CMAKE_SOURCE_DIR}/cmake/windows/run-under-wine.sh"
                 $<TARGET_FILE:korvalo_tests> "--gtest_filter=-${excluded}")
set_tests_properties(windows_unit_tests PROPERTIES LABELS "windows" TIMEOUT 600)

# The shell's tier: the program file, the single instance between real
# processes, the missing-runtime error box and the installer, under Wine in
# Xvfb (cmake/windows/shell_test.sh). Screenshots land in window-tests/.
if(KORVALO_BUILD_APP)
  add_executable(korvalo_win_probe internal/shell/testing/win_probe.cpp)
  target_link_libraries(korvalo_win_probe PRIVATE korvalo_shell_base korvalo_warnings version)
  add_test(NAME windows_shell_tests
           COMMAND "${CMAKE_SOURCE_DIR}/cmake/windows/shell_test.sh"
                   $<TARGET_FILE:korvalo_win_probe> $<TARGET_FILE:korvalo> "${KORVALO_SETUP}"
                   "${CMAKE_BINARY_DIR}/window-tests")
  set_tests_properties(windows_shell_tests PROPERTIES LABELS "windows" TIMEOUT 900 RUN_SERIAL TRUE)
endif()
