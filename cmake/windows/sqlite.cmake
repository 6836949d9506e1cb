# SQLite for the Windows build: the amalgamation from the package pinned in
# sqlite.lock, fetched through npm, checked by its hash and built as a static
# library. Defines PkgConfig::SQLITE3, as pkg-config does on Linux.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/sqlite.lock" lock REGEX "^[a-z0-9]+ ")
foreach(line IN LISTS lock)
  string(REGEX MATCH "^([a-z0-9]+) (.*)$" _ "${line}")
  set(sqlite_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()

set(sqlite_dir "${CMAKE_BINARY_DIR}/_deps/sqlite")
set(sqlite_tgz "${sqlite_dir}/${sqlite_package}-${sqlite_version}.tgz")
set(sqlite_src "${sqlite_dir}/package/deps/sqlite3")
if(NOT EXISTS "${sqlite_src}/sqlite3.c")
  file(MAKE_DIRECTORY "${sqlite_dir}")
  if(NOT EXISTS "${sqlite_tgz}")
    find_program(NPM npm REQUIRED)
    execute_process(
      COMMAND "${NPM}" pack "${sqlite_package}@${sqlite_version}" --pack-destination "${sqlite_dir}"
              --silent --ignore-scripts
      WORKING_DIRECTORY "${sqlite_dir}" RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0 OR NOT EXISTS "${sqlite_tgz}")
      message(FATAL_ERROR "npm pack ${sqlite_package}@${sqlite_version} failed")
    endif()
  endif()
  file(SHA512 "${sqlite_tgz}" got)
  if(NOT got STREQUAL sqlite_sha512)
    file(REMOVE "${sqlite_tgz}")
    message(FATAL_ERROR "${sqlite_tgz}: SHA-512 ${got} is not the pinned ${sqlite_sha512}")
  endif()
  file(ARCHIVE_EXTRACT INPUT "${sqlite_tgz}" DESTINATION "${sqlite_dir}"
       PATTERNS package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h)
endif()

add_library(korvalo_sqlite3 STATIC "${sqlite_src}/sqlite3.c")
target_include_directories(korvalo_sqlite3 SYSTEM PUBLIC "${sqlite_src}")
# The options of Debian's build that change what SQL does, so both systems
# answer alike; no extension loading (nothing here loads one).
target_compile_definitions(korvalo_sqlite3 PRIVATE
  SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_SECURE_DELETE
  SQLITE_ENABLE_MATH_FUNCTIONS SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_MAX_VARIABLE_NUMBER=250000 SQLITE_DEFAULT_RECURSIVE_TRIGGERS
  SQLITE_DEFAULT_WAL_SYNCHRONOUS=2 SQLITE_ENABLE_COLUMN_METADATA SQLITE_USE_URI=1)
target_compile_options(korvalo_sqlite3 PRIVATE -w -g0)
add_library(PkgConfig::SQLITE3 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SQLITE3 INTERFACE korvalo_sqlite3)
