# The libraries of the Windows build, as the same targets the Linux build
# gets from find_package and pkg-config:
#   fmt::fmt, RapidJSON                      Debian's headers (header-only use)
#   PkgConfig::HTTPLIB                       the header of Debian's cpp-httplib source package
#   PkgConfig::SQLITE3                       sqlite.cmake
#   PkgConfig::ICU                           icu_subset.cpp over tables from Debian's ICU
#   GTest::gtest                             built from Debian's googletest source
# Debian's headers are reached through a folder of links to them, never through
# /usr/include itself, whose C library headers are not the target's.
set(stage "${CMAKE_BINARY_DIR}/_deps/include")
file(MAKE_DIRECTORY "${stage}")
foreach(entry fmt rapidjson unicode)
  if(NOT EXISTS "/usr/include/${entry}")
    message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK "/usr/include/${entry}" "${stage}/${entry}" SYMBOLIC)
endforeach()

add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${stage}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

# Debian's libcpp-httplib-dev ships the declarations only (the rest is in its
# Linux library); the source package of the same version has the whole
# header-only httplib.h, with Debian's patches applied by dpkg-source. apt
# checks the downloaded files against Debian's signed index.
execute_process(COMMAND dpkg-query -W -f=\${Version} libcpp-httplib-dev
                OUTPUT_VARIABLE httplib_version RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR httplib_version STREQUAL "")
  message(FATAL_ERROR "libcpp-httplib-dev is not installed: run scripts/install-deps")
endif()
set(httplib_dir "${CMAKE_BINARY_DIR}/_deps/httplib/${httplib_version}")
if(NOT EXISTS "${httplib_dir}/src/httplib.h")
  file(REMOVE_RECURSE "${httplib_dir}")
  file(MAKE_DIRECTORY "${httplib_dir}")
  execute_process(COMMAND apt-get source --download-only -qq "cpp-httplib=${httplib_version}"
                  WORKING_DIRECTORY "${httplib_dir}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  file(GLOB dsc "${httplib_dir}/*.dsc")
  if(NOT rc EQUAL 0 OR NOT dsc)
    message(FATAL_ERROR "apt-get source cpp-httplib=${httplib_version} failed "
                        "(scripts/install-deps enables Debian's source packages)")
  endif()
  execute_process(COMMAND dpkg-source -x "${dsc}" src
                  WORKING_DIRECTORY "${httplib_dir}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${httplib_dir}/src/httplib.h")
    message(FATAL_ERROR "dpkg-source -x ${dsc} failed")
  endif()
endif()
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/_deps/httplib/include")
file(CREATE_LINK "${httplib_dir}/src/httplib.h" "${CMAKE_BINARY_DIR}/_deps/httplib/include/httplib.h"
     SYMBOLIC)
add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED)
target_include_directories(PkgConfig::HTTPLIB SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/_deps/httplib/include")
target_link_libraries(PkgConfig::HTTPLIB INTERFACE ws2_32)

include("${CMAKE_CURRENT_LIST_DIR}/sqlite.cmake")

# The generator runs on the build machine, so it is built by the host's compiler.
find_program(KORVALO_HOST_CXX NAMES c++ g++ REQUIRED)
set(icu_gen "${CMAKE_BINARY_DIR}/_deps/icu_tables_gen")
set(icu_inc "${CMAKE_BINARY_DIR}/_deps/icu/icu_tables.inc")
add_custom_command(
  OUTPUT "${icu_inc}"
  COMMAND "${KORVALO_HOST_CXX}" -O1 -o "${icu_gen}" "${CMAKE_CURRENT_LIST_DIR}/icu_tables_gen.cpp" -licuuc
  COMMAND "${icu_gen}" > "${icu_inc}"
  DEPENDS "${CMAKE_CURRENT_LIST_DIR}/icu_tables_gen.cpp"
  COMMENT "Tabling Unicode data from the build machine's ICU")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/_deps/icu")
add_library(korvalo_icu_subset STATIC "${CMAKE_CURRENT_LIST_DIR}/icu_subset.cpp" "${icu_inc}")
target_include_directories(korvalo_icu_subset
  PRIVATE "${CMAKE_BINARY_DIR}/_deps/icu" PUBLIC "${stage}")
add_library(PkgConfig::ICU INTERFACE IMPORTED)
target_link_libraries(PkgConfig::ICU INTERFACE korvalo_icu_subset)

# GoogleTest from Debian's googletest source, built for the target (it
# defines GTest::gtest itself).
if(KORVALO_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL)
endif()
