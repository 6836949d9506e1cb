# The GTK 3 + WebKitGTK shell: every GTK and WebKit include stays in these
# files. The program, its packaging and the window tests are in the top-level
# CMakeLists.txt.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1)

set(KORVALO_GTK_SOURCES
  internal/shell/gtk_browser.cpp
  internal/shell/gtk_dialogs.cpp
  internal/shell/gtk_page_scheme.cpp
  internal/shell/gtk_shell.cpp
  internal/shell/gtk_theme.cpp
)
korvalo_layer(korvalo_shell SOURCES ${KORVALO_GTK_SOURCES}
              DEPS korvalo_shell_base PkgConfig::GTK3 PkgConfig::WEBKITGTK)

if(KORVALO_BUILD_TESTS OR KORVALO_BUILD_BENCH)
  # The same shell, copying the page's console to stderr on request
  # (KORVALO_PAGE_CONSOLE) and printing on stdout when the page finished
  # loading: the window tests read Content-Security-Policy reports from it,
  # bench/startup the load time. Never installed.
  korvalo_layer(korvalo_shell_instrumented SOURCES ${KORVALO_GTK_SOURCES}
                DEPS korvalo_shell_base PkgConfig::GTK3 PkgConfig::WEBKITGTK)
  target_compile_definitions(korvalo_shell_instrumented PRIVATE KORVALO_INSTRUMENTED)
endif()
