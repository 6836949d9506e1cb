#pragma once
// Dialogs of the Windows shell, shown on the interface thread while the
// calling worker waits: IFileOpenDialog for the file and folder pickers,
// MessageBoxW for information and error boxes.

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "internal/platform/dialogs.hpp"

namespace korvalo::shell {

class WinDialogs final : public platform::Dialogs {
 public:
  // Runs a task on the interface thread; false when it no longer can.
  using Post = std::function<bool(std::function<void()>)>;

  WinDialogs() = default;
  ~WinDialogs() override = default;

  // Called on the interface thread: Start once the window exists (pickers
  // belong to owner), Shutdown after the loop ended. Outside Start..Shutdown
  // every dialog answers at once as cancelled; Shutdown also answers those
  // still waiting to be shown.
  void Start(HWND owner, Post post);
  void Shutdown();

  Result<std::string> PickFolder(std::string_view title) override;
  Result<std::string> PickFile(std::string_view title, const platform::FileFilter& filter) override;
  void ShowMessage(platform::MessageKind kind, std::string_view title,
                   std::string_view text) override;

 private:
  struct Request {
    bool done = false;
    Result<std::string> answer;
  };
  // Runs show on the interface thread and waits for its answer.
  Result<std::string> Run(std::function<Result<std::string>(HWND)> show);

  std::mutex mu_;
  std::condition_variable cv_;
  bool running_ = false;
  HWND owner_ = nullptr;
  Post post_;
  std::vector<std::shared_ptr<Request>> pending_;
};

}  // namespace korvalo::shell
