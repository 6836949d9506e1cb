#pragma once
// Dialogs shown with GTK on the GUI thread while the calling worker waits.

#include <memory>
#include <mutex>
#include <vector>

#include "internal/platform/dialogs.hpp"

namespace korvalo::shell {

class GtkDialogs final : public platform::Dialogs {
 public:
  GtkDialogs();
  ~GtkDialogs() override;

  // Called on the GUI thread: Start when the loop runs, Shutdown after it
  // ended. Outside Start..Shutdown every dialog answers at once as
  // cancelled; Shutdown also answers (and closes) those still open.
  void Start();
  void Shutdown();

  Result<std::string> PickFolder(std::string_view title) override;
  Result<std::string> PickFile(std::string_view title, const platform::FileFilter& filter) override;
  void ShowMessage(platform::MessageKind kind, std::string_view title,
                   std::string_view text) override;

  struct Request;
  // Records the answer of a shown dialog and wakes its caller (GUI thread).
  void Finish(Request& req, bool accepted, std::string path);

 private:
  // Shows req on the GUI thread and waits for its answer.
  void Run(const std::shared_ptr<Request>& req);
  static int ShowOnGuiThread(void* data);

  std::mutex mu_;
  bool running_ = false;
  std::vector<std::shared_ptr<Request>> pending_;
};

}  // namespace korvalo::shell
