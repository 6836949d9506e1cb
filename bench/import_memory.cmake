# Peak memory of the lead import on a large file of bad rows against the
# file's size (bench/import_memory.cpp).
add_executable(korvalo_bench_import_memory import_memory.cpp)
target_include_directories(korvalo_bench_import_memory PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(korvalo_bench_import_memory PRIVATE korvalo_core korvalo_warnings)
