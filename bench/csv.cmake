# CSV import and export against raw-SQLite floors (bench/csv_bench.cpp); the
# fsync count per imported row is bench/csv_fsync.sh.
add_executable(korvalo_bench_csv csv_bench.cpp ratio_reporter.cpp)
target_include_directories(korvalo_bench_csv PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(korvalo_bench_csv PRIVATE korvalo_core korvalo_warnings benchmark::benchmark)
