# bench/startup.sh: Korvalo's start-up against a bare WebKitGTK window.
if(TARGET korvalo_instrumented)
  add_executable(korvalo_bench_bare_webview ${CMAKE_CURRENT_SOURCE_DIR}/bare_webview.cpp)
  target_link_libraries(korvalo_bench_bare_webview PRIVATE PkgConfig::GTK3 PkgConfig::WEBKITGTK)
endif()
