// The Win32 + WebView2 shell: one framed window whose web view shows the
// packed page from https://korvalo.localhost/ (win_page.cpp), bound calls
// run on worker threads and answered on the interface thread, and the
// dialogs of win_dialogs.cpp.
#include <windows.h>
// A Win32 macro that would rename Shell::CreateWindow.
#undef CreateWindow
// After windows.h:
#include <dwmapi.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "internal/shell/shell.hpp"
#include "internal/shell/single_instance.hpp"
#include "internal/shell/win_com.hpp"
#include "internal/shell/win_dialogs.hpp"
#include "internal/shell/win_open_external.hpp"
#include "internal/shell/win_page.hpp"
#include "internal/shell/win_runtime.hpp"
#include "internal/sys/log.hpp"
#include "internal/sys/win_utf16.hpp"

namespace korvalo::shell {
namespace {

constexpr const wchar_t* kWindowClass = L"KorvaloWindow";
// Runs the tasks queued by other threads (PostTask).
constexpr UINT kRunTasks = WM_APP + 1;
// The program file's icon (korvalo.rc).
constexpr int kIconId = 1;

// Two calls are made. The first, with no buffer, returns the length plus the terminator; the
// second returns the length alone, so the resize drops the terminator. For C:\work that is 8, then
// 7.
std::string CurrentDir() {
  DWORD n = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring buf(n, L'\0');
  n = ::GetCurrentDirectoryW(n, buf.data());
  buf.resize(n);
  return sys::WideToUtf8(buf);
}

// The web view's profile: a folder named after the program file inside the
// roaming application-data folder, e.g. %APPDATA%\korvalo.exe.
Result<std::wstring> ProfileDir() {
  // GetModuleFileNameW returns the full buffer size when it had to cut the path, so the buffer
  // doubles, 260 to 520 and on, until the result is shorter than the buffer.
  std::wstring exe(MAX_PATH, L'\0');
  DWORD n;
  while ((n = ::GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()))) ==
         exe.size()) {
    exe.resize(exe.size() * 2);
  }
  exe.resize(n);
  // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
  // the name.
  std::wstring name = exe.substr(exe.find_last_of(L"\\/") + 1);
  // This uses the same two-call pattern as CurrentDir; a missing variable gives 0, so appdata
  // stays empty and the function fails.
  DWORD size = ::GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  std::wstring appdata(size, L'\0');
  size = ::GetEnvironmentVariableW(L"APPDATA", appdata.data(), size);
  appdata.resize(size);
  if (appdata.empty()) return Fail("%AppData% is not defined");
  return appdata + L"\\" + name;
}

// The frame follows the system's app colour setting (dark when
// AppsUseLightTheme is 0). Attribute 20 is DWMWA_USE_IMMERSIVE_DARK_MODE;
// Windows 10 before 20H1 knew it as 19.
void ApplyFrameTheme(HWND window) {
  // The value starts at 1, so a failed registry read leaves the frame light.
  DWORD light = 1;
  DWORD size = sizeof light;
  ::RegGetValueW(HKEY_CURRENT_USER,
                 L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                 L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  BOOL dark = light == 0 ? TRUE : FALSE;
  if (FAILED(::DwmSetWindowAttribute(window, 20, &dark, sizeof dark))) {
    ::DwmSetWindowAttribute(window, 19, &dark, sizeof dark);
  }
}

// Run turns the calling thread into the interface thread: the window, the web view callbacks, the
// dialogs and the queued tasks all run on it. Other threads reach it only through PostTask, which
// wakes the loop with kRunTasks. CreateApplication and CreateWindow only store options that Run
// reads, so they come first.
class WinShell final : public Shell {
 public:
  WinShell() = default;
  ~WinShell() override { Quit(); }

  platform::Dialogs& dialogs() override { return dialogs_; }

  // The options are kept for Run. The claim gets the current folder, the arguments and &lock_, and
  // Quit releases whatever lock ends up there.
  Result<Launched> CreateApplication(AppOptions options) override {
    options_ = std::move(options);
    return ClaimInstance(options_.app_id, Launch{CurrentDir(), options_.argv},
                         options_.on_second_launch, &lock_);
  }

  void CreateWindow(WindowOptions options) override { window_options_ = std::move(options); }

  // Steps with nothing to undo come first: the loader and the profile are checked before COM or
  // the window exist. COM is started single-threaded because WebView2 runs in a single-threaded
  // apartment.
  Status Run() override {
    auto create_environment = LoadWebViewLoader();
    if (!create_environment) return Finish(FailWrapped("start web view", create_environment.error()));
    auto profile = ProfileDir();
    if (!profile) return Finish(FailWrapped("resolve web view profile", profile.error()));
    HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr)) return Finish(std::unexpected(sys::WinError("CoInitializeEx", "", hr)));
    // A window failure undoes CoInitializeEx here, since Finish only runs Quit.
    if (auto made = MakeWindow(); !made) {
      ::CoUninitialize();
      return Finish(made);
    }
    // The page and the dialogs get PostTask as their only way back onto this thread.
    page_ = std::make_unique<WinPage>(options_.assets, options_.call, options_.max_call_body,
                                      [this](std::function<void()> task) {
                                        return PostTask(std::move(task));
                                      });
    dialogs_.Start(window_, [this](std::function<void()> task) { return PostTask(std::move(task)); });
    // This call is asynchronous: the completion arrives later through the message loop below and
    // continues in OnEnvironment, then OnController.
    hr = (*create_environment)(
        nullptr, profile->c_str(), nullptr,
        Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                 IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                 ICoreWebView2Environment*>::Make([this](HRESULT result,
                                                         ICoreWebView2Environment* env) {
          return OnEnvironment(result, env);
        })
            .Get());
    // Abort destroys the window, whose WM_DESTROY posts the quit message, so the loop ends at
    // once.
    if (FAILED(hr)) Abort(sys::WinError("create web view environment", "", hr));

    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 on error; testing for > 0 ends the loop on both.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // Quit runs first, so no task is queued and the page and dialogs stop before the web view they
    // use is released. The controller is closed before the COM pointers are reset, and
    // CoUninitialize comes after the last of them.
    Quit();
    if (controller_) controller_->Close();
    webview_.Reset();
    controller_.Reset();
    environment_.Reset();
    page_.reset();
    ::CoUninitialize();
    if (!failure_.empty()) return Fail(failure_);
    return {};
  }

 private:
  // Every early return of Run goes through here, so the instance lock is released even when no
  // window ever appeared.
  Status Finish(Status status) {
    Quit();
    return status;
  }

  // Ends everything but the database, in order: new calls refused, the
  // instance lock and pipe, pending dialogs, running calls and their
  // worker threads. Idempotent.
  void Quit() {
    {
      // The queue is closed under tasks_mu_, so a PostTask on another thread has either finished
      // already or now returns false; tasks still queued are dropped unrun.
      std::lock_guard lock(tasks_mu_);
      tasks_closed_ = true;
      tasks_.clear();
    }
    if (page_) page_->StopAccepting();
    if (lock_) {
      lock_->Release();
      lock_.reset();
    }
    dialogs_.Shutdown();
    if (page_) page_->Close();
  }

  // Queues task for the interface thread; false once the loop is ending.
  bool PostTask(std::function<void()> task) {
    // The push and the PostMessageW happen under the lock that WM_DESTROY takes, so window_ cannot
    // be cleared between the check and the post.
    std::lock_guard lock(tasks_mu_);
    if (tasks_closed_ || window_ == nullptr) return false;
    tasks_.push_back(std::move(task));
    return ::PostMessageW(window_, kRunTasks, 0, 0) != 0;
  }

  // The queue is swapped out under the lock and run outside it, so a task can call PostTask
  // without deadlock; tasks added meanwhile wait for their own message. One message may drain
  // several tasks and leave later messages an empty queue.
  void RunTasks() {
    std::deque<std::function<void()>> ready;
    {
      std::lock_guard lock(tasks_mu_);
      ready.swap(tasks_);
    }
    for (auto& task : ready) task();
  }

  // A failure after the loop started: logged by Run's caller, window closed.
  void Abort(const Error& error) {
    // Only the first failure is kept, so Run reports the one that started the shutdown.
    if (failure_.empty()) failure_ = error.message;
    if (window_ != nullptr) ::DestroyWindow(window_);
  }

  Status MakeWindow() {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    const auto& w = window_options_;
    // The brush paints the client area until the web view draws, in the colour the web view also
    // gets as its default background.
    background_ = ::CreateSolidBrush(RGB(w.background_r, w.background_g, w.background_b));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // WindowProc is static because Win32 takes a plain function; this object reaches it as the
    // lpCreateParams of CreateWindowExW below.
    wc.lpfnWndProc = &WinShell::WindowProc;
    wc.hInstance = instance;
    wc.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(kIconId));
    wc.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXSMICON),
                                                 ::GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background_;
    wc.lpszClassName = kWindowClass;
    if (::RegisterClassExW(&wc) == 0) {
      return std::unexpected(sys::WinError("RegisterClassEx", "", ::GetLastError()));
    }
    // A title that is not valid UTF-8 falls back to the program name.
    std::wstring title = sys::Utf8ToWide(w.title).value_or(L"Korvalo");
    // Created hidden at a default place, then sized for the DPI of the
    // monitor it landed on and centred on that monitor's work area.
    window_ = ::CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                nullptr, nullptr, instance, this);
    if (window_ == nullptr) {
      return std::unexpected(sys::WinError("CreateWindowEx", "", ::GetLastError()));
    }
    // The options give the client size in 96-DPI units. At 144 DPI, 1000 by 700 becomes 1500 by
    // 1050, and AdjustWindowRectExForDpi then grows that by the frame and caption for the DPI.
    UINT dpi = ::GetDpiForWindow(window_);
    RECT r{0, 0, ::MulDiv(w.width, static_cast<int>(dpi), 96),
           ::MulDiv(w.height, static_cast<int>(dpi), 96)};
    ::AdjustWindowRectExForDpi(&r, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    // Centring example: a work area 1920 wide starting at 0 and a window 1500 wide give left =
    // (1920 - 1500) / 2 = 210.
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    ::SetWindowPos(window_, nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame colour is set before the first ShowWindow, so the window appears already themed.
    ApplyFrameTheme(window_);
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::UpdateWindow(window_);
    return {};
  }

  // This always returns S_OK to the web view; failures go through Abort instead. A null window_
  // means the window was destroyed while creation was pending, so nothing more is built.
  HRESULT OnEnvironment(HRESULT result, ICoreWebView2Environment* env) {
    if (FAILED(result) || env == nullptr) {
      Abort(sys::WinError("create web view environment", "", result));
      return S_OK;
    }
    if (window_ == nullptr) return S_OK;
    environment_ = env;
    HRESULT hr = env->CreateCoreWebView2Controller(
        window_,
        Callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                 IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                 ICoreWebView2Controller*>::Make([this](HRESULT r, ICoreWebView2Controller* c) {
          return OnController(r, c);
        })
            .Get());
    if (FAILED(hr)) Abort(sys::WinError("create web view", "", hr));
    return S_OK;
  }

  HRESULT OnController(HRESULT result, ICoreWebView2Controller* controller) {
    if (FAILED(result) || controller == nullptr) {
      Abort(sys::WinError("create web view", "", result));
      return S_OK;
    }
    // The window went away while the controller was being made. Run's teardown closes only
    // controller_, which this path never sets, so the controller is closed here.
    if (window_ == nullptr) {
      controller->Close();
      return S_OK;
    }
    controller_ = controller;
    const auto& w = window_options_;
    ComPtr<ICoreWebView2Controller2> controller2;
    // Controller2 may be absent; the web view then keeps its own default background.
    if (SUCCEEDED(controller->QueryInterface(IID_ICoreWebView2Controller2,
                                             reinterpret_cast<void**>(controller2.GetAddressOf())))) {
      controller2->put_DefaultBackgroundColor(
          COREWEBVIEW2_COLOR{w.background_a, w.background_r, w.background_g, w.background_b});
    }
    // The bounds are set now because any earlier WM_SIZE found no controller and did nothing.
    Resize();
    controller->get_CoreWebView2(&webview_);
    if (!webview_) {
      Abort(Error{"create web view: no web view"});
      return S_OK;
    }
#ifdef NDEBUG
    ComPtr<ICoreWebView2Settings> settings;
    if (SUCCEEDED(webview_->get_Settings(&settings))) settings->put_AreDevToolsEnabled(FALSE);
#endif
    // The page is attached and navigation locked before Navigate, so the first load already goes
    // through both.
    page_->Attach(environment_.Get(), webview_.Get());
    LockNavigation();
    std::string start(kPageOrigin);
    std::string_view page = w.start_page;
    // A leading slash is dropped, so /app.html and app.html give the same address.
    if (page.starts_with('/')) page.remove_prefix(1);
    start.append(page);
    webview_->Navigate(sys::Utf8ToWide(start).value_or(L"").c_str());
    return S_OK;
  }

  // Navigation stays on the page's origin: no other page, no new window.
  // An http(s) link the user followed opens in the user's browser.
  void LockNavigation() {
    // The token is never used to remove a handler, so one variable serves all three registrations,
    // and the handlers last as long as the web view.
    EventRegistrationToken token;
    webview_->add_NavigationStarting(
        Callback<ICoreWebView2NavigationStartingEventHandler,
                 IID_ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                 ICoreWebView2NavigationStartingEventArgs*>::Make(
            [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
              LPWSTR uri = nullptr;
              args->get_Uri(&uri);
              std::string target = uri != nullptr ? sys::WideToUtf8(uri) : std::string();
              ::CoTaskMemFree(uri);
              // The page's own addresses go through. Anything else is cancelled, whether a script
              // or the user started it, and only a user-started navigation is handed to the
              // browser.
              if (IsPageUrl(target)) return S_OK;
              args->put_Cancel(TRUE);
              BOOL user = FALSE;
              args->get_IsUserInitiated(&user);
              if (user) OpenExternalUrl(target);  // refuses all but http(s)
              return S_OK;
            })
            .Get(),
        &token);
    webview_->add_NewWindowRequested(
        Callback<ICoreWebView2NewWindowRequestedEventHandler,
                 IID_ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                 ICoreWebView2NewWindowRequestedEventArgs*>::Make(
            [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
              // The request is marked handled with no new web view supplied, so no window opens at
              // all.
              args->put_Handled(TRUE);
              LPWSTR uri = nullptr;
              args->get_Uri(&uri);
              std::string target = uri != nullptr ? sys::WideToUtf8(uri) : std::string();
              ::CoTaskMemFree(uri);
              BOOL user = FALSE;
              args->get_IsUserInitiated(&user);
              if (user) OpenExternalUrl(target);
              return S_OK;
            })
            .Get(),
        &token);
    // Never a download.
    ComPtr<ICoreWebView2_4> view4;
    if (SUCCEEDED(webview_->QueryInterface(IID_ICoreWebView2_4,
                                           reinterpret_cast<void**>(view4.GetAddressOf())))) {
      view4->add_DownloadStarting(
          Callback<ICoreWebView2DownloadStartingEventHandler,
                   IID_ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                   ICoreWebView2DownloadStartingEventArgs*>::Make(
              [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                args->put_Cancel(TRUE);
                return S_OK;
              })
              .Get(),
          &token);
    }
  }

  // Resize does nothing until OnController sets controller_.
  void Resize() {
    if (!controller_) return;
    RECT bounds;
    ::GetClientRect(window_, &bounds);
    controller_->put_Bounds(bounds);
  }

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    // WM_NCCREATE is the first message that carries lpCreateParams; messages that come before it
    // find no pointer and go straight to DefWindowProcW.
    if (msg == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<WinShell*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(hwnd, msg, wparam, lparam);
    switch (msg) {
      case kRunTasks:
        self->RunTasks();
        return 0;
      case WM_SIZE:
        self->Resize();
        return 0;
      case WM_DPICHANGED: {
        // lparam holds the system's suggested rectangle for the new DPI; the WM_SIZE that follows
        // resizing to it also resizes the web view.
        const auto* r = reinterpret_cast<const RECT*>(lparam);
        ::SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_SETTINGCHANGE:
        // lparam names the changed setting and may be null. Only a colour-scheme change reapplies
        // the frame theme, and the message still reaches DefWindowProcW.
        if (lparam != 0 &&
            std::wstring_view(reinterpret_cast<const wchar_t*>(lparam)) == L"ImmersiveColorSet") {
          ApplyFrameTheme(hwnd);
        }
        break;
      case WM_DESTROY: {
        // This runs under tasks_mu_, so a PostTask on another thread then sees the queue closed
        // and window_ null rather than posting to a destroyed window.
        std::lock_guard lock(self->tasks_mu_);
        self->tasks_closed_ = true;
        self->window_ = nullptr;
        ::PostQuitMessage(0);
        return 0;
      }
      default:
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wparam, lparam);
  }

  AppOptions options_;
  WindowOptions window_options_;
  WinDialogs dialogs_;
  // Passed to ClaimInstance by address; Quit releases and resets whatever it holds.
  std::unique_ptr<InstanceLock> lock_;
  std::unique_ptr<WinPage> page_;
  // Set in MakeWindow and cleared in WM_DESTROY; null tells PostTask and the web view callbacks
  // that the window is gone.
  HWND window_ = nullptr;
  HBRUSH background_ = nullptr;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> webview_;
  std::string failure_;
  std::mutex tasks_mu_;
  bool tasks_closed_ = false;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace

std::unique_ptr<Shell> NewWinShell() { return std::make_unique<WinShell>(); }

}  // namespace korvalo::shell
