/*
 * Shows system dialogs on behalf of worker threads. Each public call wraps its dialog in a task,
 * and Run posts that task to the interface thread, then blocks on cv_ until the shared Request is
 * marked done. Each Request is answered once under mu_: either the posted task stores the dialog's
 * result, or Shutdown stores a cancellation. Because of this, a waiting worker is released at
 * Shutdown even if its dialog never ran. Run posts nothing before Start has stored the owner and
 * post function.
 */
#include "internal/shell/win_dialogs.hpp"

// After windows.h:
#include <shobjidl.h>

#include <algorithm>
#include <string>

#include "internal/shell/win_com.hpp"
#include "internal/shell/win_picker.hpp"
#include "internal/sys/win_utf16.hpp"

namespace korvalo::shell {
namespace {

using platform::FileFilter;
using platform::kCancelledByUser;

// One IFileOpenDialog: a folder when filter is null, else one existing file
// of that type. Runs on the interface thread (an apartment-threaded one).
Result<std::string> ShowPicker(HWND owner, const std::string& title, const FileFilter* filter) {
  ComPtr<IFileOpenDialog> dialog;
  HRESULT hr = ::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&dialog));
  // Every failed step returns through PickerAnswer with an empty path, so PickerAnswer's handling
  // of the HRESULT decides what the caller receives.
  if (FAILED(hr)) return PickerAnswer(hr, L"");
  FILEOPENDIALOGOPTIONS options = 0;
  // The current options are read first and passed to PickerOptions, together with whether a folder
  // is wanted.
  dialog->GetOptions(&options);
  dialog->SetOptions(PickerOptions(options, filter == nullptr));
  // If the title is not valid UTF-8, it is skipped and the dialog keeps its default title.
  if (auto wide = sys::Utf8ToWide(title)) dialog->SetTitle(wide->c_str());
  if (filter != nullptr) {
    auto spec = FilterSpecFor(*filter);
    if (!spec) return std::unexpected(spec.error());
    // row only points into spec's strings, so spec must stay alive until SetFileTypes returns,
    // which holds for the rest of this block.
    COMDLG_FILTERSPEC row{spec->name.c_str(), spec->spec.c_str()};
    dialog->SetFileTypes(1, &row);
    dialog->SetFileTypeIndex(1);
  }
  hr = dialog->Show(owner);
  if (FAILED(hr)) return PickerAnswer(hr, L"");
  ComPtr<IShellItem> item;
  hr = dialog->GetResult(&item);
  if (FAILED(hr)) return PickerAnswer(hr, L"");
  PWSTR path = nullptr;
  hr = item->GetDisplayName(SIGDN_FILESYSPATH, &path);
  // The answer is built while path is still allocated, because the view points into that buffer;
  // the buffer is freed only after.
  auto answer = PickerAnswer(hr, path != nullptr ? std::wstring_view(path) : std::wstring_view());
  ::CoTaskMemFree(path);
  return answer;
}

}  // namespace

void WinDialogs::Start(HWND owner, Post post) {
  std::lock_guard lock(mu_);
  owner_ = owner;
  post_ = std::move(post);
  running_ = true;
}

void WinDialogs::Shutdown() {
  std::lock_guard lock(mu_);
  running_ = false;
  owner_ = nullptr;
  // Requests queued or showing are answered as cancelled here, and notify_all wakes their workers
  // blocked in Run.
  for (auto& req : pending_) {
    req->done = true;
    req->answer = Fail(std::string(kCancelledByUser));
  }
  pending_.clear();
  cv_.notify_all();
}

Result<std::string> WinDialogs::Run(std::function<Result<std::string>(HWND)> show) {
  auto req = std::make_shared<Request>();
  std::unique_lock lock(mu_);
  // Before Start or after Shutdown, nothing is posted and the call answers cancelled at once.
  if (!running_) return Fail(std::string(kCancelledByUser));
  pending_.push_back(req);
  HWND owner = owner_;
  bool posted = post_([this, req, owner, show = std::move(show)] {
    {
      // The lock is dropped before show runs, so Shutdown can answer this request while its dialog
      // is open.
      std::lock_guard check(mu_);
      if (req->done) return;  // answered by Shutdown
    }
    auto answer = show(owner);
    std::lock_guard finish(mu_);
    // If Shutdown already answered while the dialog was up, its cancellation stands and this
    // result is discarded.
    if (req->done) return;
    req->done = true;
    req->answer = std::move(answer);
    std::erase(pending_, req);
    cv_.notify_all();
  });
  // A false return means the task will never run, so the request is removed and answered here
  // rather than waited on.
  if (!posted) {
    std::erase(pending_, req);
    return Fail(std::string(kCancelledByUser));
  }
  // The wait releases mu_ while blocked, which lets the task or Shutdown take the lock to set
  // done.
  cv_.wait(lock, [&] { return req->done; });
  return std::move(req->answer);
}

Result<std::string> WinDialogs::PickFolder(std::string_view title) {
  std::string t(title);
  return Run([t](HWND owner) { return ShowPicker(owner, t, nullptr); });
}

Result<std::string> WinDialogs::PickFile(std::string_view title, const FileFilter& filter) {
  std::string t(title);
  // filter is captured by copy, so the pointer handed to ShowPicker refers to the lambda's own
  // copy.
  return Run([t, filter](HWND owner) { return ShowPicker(owner, t, &filter); });
}

// Not owned by the window, as on Linux, and kept above other windows.
void WinDialogs::ShowMessage(platform::MessageKind kind, std::string_view title,
                             std::string_view text) {
  std::wstring t = sys::Utf8ToWide(title).value_or(L"Korvalo");
  std::wstring body = sys::Utf8ToWide(text).value_or(L"");
  UINT icon = kind == platform::MessageKind::kError ? MB_ICONERROR : MB_ICONINFORMATION;
  // The answer is discarded; the call just blocks until the box closes or Shutdown cancels the
  // request.
  Run([t, body, icon](HWND) -> Result<std::string> {
    ::MessageBoxW(nullptr, body.c_str(), t.c_str(), MB_OK | icon | MB_TOPMOST | MB_SETFOREGROUND);
    return std::string();
  });
}

}  // namespace korvalo::shell
