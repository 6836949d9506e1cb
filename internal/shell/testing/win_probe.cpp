// Test helper for the Windows shell tier (cmake/windows/shell_test.sh), run
// under Wine. Never shipped.
//   win_probe hold APP_ID STOP_FILE   holds the instance, logs hand-overs as
//                                     korvalo.exe does, ends once STOP_FILE exists
//   win_probe claim APP_ID ARGS...    claims the instance as korvalo.exe does:
//                                     status 0 when handed over, 3 when first
//   win_probe raw APP_ID FILE         writes FILE's bytes to the instance pipe
//                                     as they are and prints the reply
//   win_probe resources EXE           prints EXE's version record and manifest
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "internal/shell/instance.hpp"
#include "internal/shell/paths.hpp"
#include "internal/shell/single_instance.hpp"
#include "internal/sys/args.hpp"
#include "internal/sys/log.hpp"
#include "internal/sys/win_utf16.hpp"

namespace {

using namespace korvalo;

// Hand-over handler of the held instance: logs each second launch's arguments on one line, with
// control characters written out by FormatArgs.
void LogLaunch(const shell::Launch& launch) {
  sys::LogLine("second instance launch attempted, args: " + shell::FormatArgs(launch.argv));
}

int Hold(const std::string& app_id, const std::string& stop_file) {
  std::unique_ptr<shell::InstanceLock> lock;
  // Holds with an empty working folder; any result but kFirstInstance, a failure included, exits
  // with status 2.
  auto claimed = shell::ClaimInstance(app_id, {"", {"hold"}}, LogLaunch, &lock);
  if (!claimed || *claimed != shell::Launched::kFirstInstance) return 2;
  std::printf("holding\n");
  std::fflush(stdout);
  auto wide = sys::WidePath(stop_file);
  // Polls every 100 ms for at most 1200 rounds; a stop path that cannot be widened skips the wait
  // and releases at once.
  for (int i = 0; i < 1200 && wide; ++i) {  // at most two minutes
    if (::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  lock->Release();
  std::printf("released\n");
  return 0;
}

int Claim(const std::string& app_id, std::vector<std::string> args) {
  std::unique_ptr<shell::InstanceLock> lock;
  // Puts the program name in front as argv[0], as a launch of korvalo.exe carries it.
  args.insert(args.begin(), "korvalo.exe");
  auto claimed = shell::ClaimInstance(app_id, {"C:\\work", args}, LogLaunch, &lock);
  if (!claimed) {
    sys::LogLine(claimed.error().message);
    return 1;
  }
  // Status 0 also covers a holder that could not be reached, since ClaimInstance then still
  // returns kHandedOver; 3 means this process became the first instance.
  return *claimed == shell::Launched::kHandedOver ? 0 : 3;
}

int Raw(const std::string& app_id, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // On Windows InstanceDir yields the instance's pipe name rather than a folder; it is put under
  // the local pipe namespace.
  auto name = shell::InstanceDir(app_id);
  if (!name) return 1;
  std::wstring pipe = L"\\\\.\\pipe\\" + *sys::Utf8ToWide(*name);
  HANDLE h = ::CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  DWORD n = 0;
  ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  // The reply is read in 64-byte pieces until ReadFile fails or returns no bytes.
  char buf[64];
  std::string reply;
  while (::ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) reply.append(buf, n);
  ::CloseHandle(h);
  // Brackets show an empty reply; a reply containing a NUL byte prints only up to it.
  std::printf("reply [%s]\n", reply.c_str());
  return 0;
}

std::string VersionValue(const std::vector<char>& info, const wchar_t* key) {
  std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + key;
  void* value = nullptr;
  UINT len = 0;
  if (!::VerQueryValueW(info.data(), path.c_str(), &value, &len) || len == 0) return "";
  // len counts wide characters including the terminating NUL, which is dropped here.
  return sys::WideToUtf8(std::wstring(static_cast<const wchar_t*>(value), len - 1));
}

int Resources(const std::string& exe) {
  auto path = sys::WidePath(exe);
  if (!path) return 1;
  DWORD size = ::GetFileVersionInfoSizeW(path->c_str(), nullptr);
  std::vector<char> info(size);
  // A size of 0 means there is no version record or the file could not be read, and the probe
  // exits with 1.
  if (size == 0 || !::GetFileVersionInfoW(path->c_str(), 0, size, info.data())) return 1;
  for (const wchar_t* key : {L"ProductName", L"ProductVersion", L"FileDescription"}) {
    std::printf("%s=%s\n", sys::WideToUtf8(key).c_str(), VersionValue(info, key).c_str());
  }
  // Loaded as a data file, so resources are read without running any of the executable's code.
  HMODULE module = ::LoadLibraryExW(path->c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return 1;
  HRSRC icon = ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
  std::printf("icon=%s\n", icon != nullptr ? "yes" : "no");
  HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  if (manifest != nullptr) {
    const char* text = static_cast<const char*>(::LockResource(::LoadResource(module, manifest)));
    std::fwrite(text, 1, ::SizeofResource(module, manifest), stdout);
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // args[0] is the subcommand, so the program name is not part of args.
  std::vector<std::string> args = sys::CommandLineArgs(argc, argv);
  if (args.size() >= 3 && args[0] == "hold") return Hold(args[1], args[2]);
  // claim takes any number of arguments after APP_ID, while raw and resources need an exact count.
  if (args.size() >= 2 && args[0] == "claim") {
    return Claim(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  }
  if (args.size() == 3 && args[0] == "raw") return Raw(args[1], args[2]);
  if (args.size() == 2 && args[0] == "resources") return Resources(args[1]);
  std::fprintf(stderr, "usage: win_probe hold|claim|raw|resources ...\n");
  return 64;
}
