# The desktop program: the GTK 3 + WebKitGTK shell, the korvalo executable,
# its desktop integration and packaging, and the window tests.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1)

set(KORVALO_APP_ID "app.korvalo.Korvalo")

# Every GTK and WebKit include stays in these files.
add_library(korvalo_shell STATIC
  internal/shell/gtk_dialogs.cpp
  internal/shell/gtk_page_scheme.cpp
  internal/shell/gtk_shell.cpp
  internal/shell/gtk_theme.cpp
)
target_link_libraries(korvalo_shell
  PUBLIC korvalo_core
  PRIVATE PkgConfig::GTK3 PkgConfig::WEBKITGTK korvalo_warnings)

add_executable(korvalo main.cpp)
target_compile_definitions(korvalo PRIVATE KORVALO_APP_ID="${KORVALO_APP_ID}")
target_link_libraries(korvalo PRIVATE korvalo_core korvalo_assets korvalo_shell korvalo_warnings)

include(GNUInstallDirs)
set(desktop_dir "${CMAKE_SOURCE_DIR}/assets/desktop")
install(TARGETS korvalo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${desktop_dir}/${KORVALO_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${desktop_dir}/${KORVALO_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${desktop_dir}/${KORVALO_APP_ID}.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "korvalo")
set(CPACK_PACKAGE_VENDOR "Korvalo")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Offline job application & freelance lead tracker")
set(CPACK_PACKAGE_DESCRIPTION
    "Tracks job applications, their interview rounds and freelance leads in one local SQLite file. Nothing is sent anywhere.")
set(CPACK_PACKAGE_CONTACT "Korvalo <korvalo@localhost>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Korvalo")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icon theme needs the SVG loader to draw the icon.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "librsvg2-common")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(KORVALO_BUILD_TESTS OR KORVALO_BUILD_BENCH)
  # The same program, copying the page's console to stderr on request
  # (KORVALO_PAGE_CONSOLE) and printing on stdout when the page finished
  # loading: the window tests read Content-Security-Policy reports from it,
  # bench/startup the load time. Never installed.
  add_library(korvalo_shell_instrumented STATIC
    internal/shell/gtk_dialogs.cpp
    internal/shell/gtk_page_scheme.cpp
    internal/shell/gtk_shell.cpp
    internal/shell/gtk_theme.cpp
  )
  target_compile_definitions(korvalo_shell_instrumented PRIVATE KORVALO_INSTRUMENTED)
  target_link_libraries(korvalo_shell_instrumented
    PUBLIC korvalo_core
    PRIVATE PkgConfig::GTK3 PkgConfig::WEBKITGTK korvalo_warnings)
  add_executable(korvalo_instrumented main.cpp)
  target_compile_definitions(korvalo_instrumented PRIVATE KORVALO_APP_ID="${KORVALO_APP_ID}")
  target_link_libraries(korvalo_instrumented
    PRIVATE korvalo_core korvalo_assets korvalo_shell_instrumented korvalo_warnings)
endif()

if(KORVALO_BUILD_TESTS)

  # A helper that closes a window the way a window manager's close button does.
  find_package(X11 REQUIRED)
  add_executable(korvalo_xclose internal/shell/testing/xclose.cpp)
  target_link_libraries(korvalo_xclose PRIVATE X11::X11 korvalo_warnings)

  add_test(NAME desktop_files
           COMMAND sh -c "desktop-file-validate \"$1\" && appstreamcli validate --no-net \"$2\""
                   sh "${desktop_dir}/${KORVALO_APP_ID}.desktop"
                   "${desktop_dir}/${KORVALO_APP_ID}.metainfo.xml")

  if(assets_dir STREQUAL KORVALO_ASSETS_DIR)
    set(packed_page page)
  else()
    set(packed_page placeholder)
  endif()
  add_test(NAME window_tests
           COMMAND "${CMAKE_SOURCE_DIR}/internal/shell/window_test.sh"
                   $<TARGET_FILE:korvalo> $<TARGET_FILE:korvalo_instrumented>
                   $<TARGET_FILE:korvalo_xclose> "${CMAKE_BINARY_DIR}/window-tests" ${packed_page})
  set_tests_properties(window_tests PROPERTIES LABELS "window" TIMEOUT 900 RUN_SERIAL TRUE)
endif()
