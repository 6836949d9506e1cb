# The Windows program: the Win32 + WebView2 shell, korvalo.exe with its
# icon, manifest and version record, WebView2Loader.dll beside it, the
# installer (NSIS) and the portable zip.
include("${CMAKE_CURRENT_LIST_DIR}/webview2.cmake")

set(KORVALO_WIN_SOURCES
  internal/shell/win_dialogs.cpp
  internal/shell/win_page.cpp
  internal/shell/win_runtime.cpp
  internal/shell/win_shell.cpp
)
korvalo_layer(korvalo_shell SOURCES ${KORVALO_WIN_SOURCES}
              DEPS korvalo_shell_base korvalo_webview2
                   ole32 shell32 shlwapi dwmapi uuid user32 gdi32 advapi32)

set(win_out "${CMAKE_BINARY_DIR}/windows")
file(MAKE_DIRECTORY "${win_out}")
set(KORVALO_ICO "${win_out}/korvalo.ico")
set(KORVALO_MANIFEST "${CMAKE_SOURCE_DIR}/assets/windows/korvalo.manifest")
add_custom_command(
  OUTPUT "${KORVALO_ICO}"
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/make-icon.sh" "${desktop_dir}/${KORVALO_APP_ID}.svg" "${KORVALO_ICO}"
  DEPENDS "${desktop_dir}/${KORVALO_APP_ID}.svg" "${CMAKE_CURRENT_LIST_DIR}/make-icon.sh"
  COMMENT "Drawing korvalo.ico")
configure_file("${CMAKE_SOURCE_DIR}/assets/windows/korvalo.rc.in" "${win_out}/korvalo.rc" @ONLY)
set_source_files_properties("${win_out}/korvalo.rc" PROPERTIES
  OBJECT_DEPENDS "${KORVALO_ICO};${KORVALO_MANIFEST}")

# A window program (no console); main() still is its entry point.
add_executable(korvalo WIN32 main.cpp "${win_out}/korvalo.rc")
target_compile_definitions(korvalo PRIVATE KORVALO_APP_ID="${KORVALO_APP_ID}")
target_link_libraries(korvalo PRIVATE korvalo_shell korvalo_assets korvalo_warnings)
add_custom_command(TARGET korvalo POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${KORVALO_WEBVIEW2_LOADER_DLL}"
          "$<TARGET_FILE_DIR:korvalo>/WebView2Loader.dll")

# The installer and the portable zip of the program files.
set(KORVALO_SETUP "${CMAKE_BINARY_DIR}/Korvalo-${PROJECT_VERSION}-x64-setup.exe")
set(KORVALO_ZIP "${CMAKE_BINARY_DIR}/Korvalo-${PROJECT_VERSION}-x64-portable.zip")
find_program(KORVALO_MAKENSIS makensis REQUIRED)
add_custom_command(
  OUTPUT "${KORVALO_SETUP}"
  COMMAND "${KORVALO_MAKENSIS}" -V2 -INPUTCHARSET UTF8
          "-DVERSION=${PROJECT_VERSION}"
          "-DPROGRAM=$<TARGET_FILE:korvalo>"
          "-DLOADER=$<TARGET_FILE_DIR:korvalo>/WebView2Loader.dll"
          "-DICON=${KORVALO_ICO}"
          "-DOUTFILE=${KORVALO_SETUP}"
          "${CMAKE_CURRENT_LIST_DIR}/installer.nsi"
  DEPENDS korvalo "${CMAKE_CURRENT_LIST_DIR}/installer.nsi" "${KORVALO_ICO}"
  COMMENT "Building Korvalo-${PROJECT_VERSION}-x64-setup.exe")
add_custom_command(
  OUTPUT "${KORVALO_ZIP}"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${KORVALO_ZIP}"
  COMMAND zip -q -j -X "${KORVALO_ZIP}" "$<TARGET_FILE:korvalo>"
          "$<TARGET_FILE_DIR:korvalo>/WebView2Loader.dll"
  DEPENDS korvalo
  COMMENT "Packing Korvalo-${PROJECT_VERSION}-x64-portable.zip")
add_custom_target(korvalo_packages ALL DEPENDS "${KORVALO_SETUP}" "${KORVALO_ZIP}")
