# The WebView2 SDK of webview2.lock, restored by scripts/install-deps into the
# user's cache folder: its header for the shell (korvalo_webview2) and the
# loader DLL shipped beside korvalo.exe (KORVALO_WEBVIEW2_LOADER_DLL).
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/webview2.lock" lock REGEX "^[a-z0-9]+ ")
foreach(line IN LISTS lock)
  string(REGEX MATCH "^([a-z0-9]+) (.*)$" _ "${line}")
  set(webview2_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()

if(DEFINED ENV{KORVALO_NUGET_CACHE})
  set(nuget_cache "$ENV{KORVALO_NUGET_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(nuget_cache "$ENV{XDG_CACHE_HOME}/korvalo/nuget")
else()
  set(nuget_cache "$ENV{HOME}/.cache/korvalo/nuget")
endif()
string(TOLOWER "${webview2_package}" webview2_id)
set(webview2_dir "${nuget_cache}/${webview2_id}/${webview2_version}")
set(webview2_nupkg "${webview2_dir}/${webview2_id}.${webview2_version}.nupkg")
if(NOT EXISTS "${webview2_nupkg}")
  message(FATAL_ERROR "${webview2_package} ${webview2_version} is not in ${nuget_cache}: "
                      "run scripts/install-deps")
endif()
file(SHA256 "${webview2_nupkg}" got)
if(NOT got STREQUAL webview2_sha256)
  message(FATAL_ERROR "${webview2_nupkg}: SHA-256 ${got} is not the pinned ${webview2_sha256}")
endif()

# The header includes "EventToken.h", which MinGW-w64 spells in lower case.
set(webview2_stage "${CMAKE_BINARY_DIR}/_deps/webview2/include")
file(MAKE_DIRECTORY "${webview2_stage}")
file(CREATE_LINK "${webview2_dir}/build/native/include/WebView2.h" "${webview2_stage}/WebView2.h"
     SYMBOLIC)
file(CREATE_LINK "/usr/${KORVALO_MINGW}/include/eventtoken.h" "${webview2_stage}/EventToken.h"
     SYMBOLIC)
add_library(korvalo_webview2 INTERFACE)
target_include_directories(korvalo_webview2 SYSTEM INTERFACE "${webview2_stage}")
set(KORVALO_WEBVIEW2_LOADER_DLL "${webview2_dir}/runtimes/win-x64/native/WebView2Loader.dll")
