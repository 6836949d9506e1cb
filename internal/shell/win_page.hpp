#pragma once
// The page of the Windows web view: the packed files served on
// https://korvalo.localhost/ through WebResourceRequested, and the bridge's
// front door, POST https://korvalo.localhost/__bridge/call, whose calls run
// on worker threads and are answered on the interface thread.
// Include after <windows.h>.

#include <WebView2.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "internal/embed/embed.hpp"
#include "internal/shell/page_url.hpp"
#include "internal/shell/shell.hpp"
#include "internal/shell/win_com.hpp"

namespace korvalo::shell {

class WinPage {
 public:
  // Runs a task on the interface thread; false when it no longer can.
  using Post = std::function<bool(std::function<void()>)>;

  // REQUIRES: assets outlive the page.
  WinPage(std::span<const embed::File> assets, CallHandler call, size_t max_call_body, Post post)
      : assets_(assets), call_(std::move(call)), max_call_body_(max_call_body),
        post_(std::move(post)) {}
  WinPage(const WinPage&) = delete;
  WinPage& operator=(const WinPage&) = delete;
  ~WinPage() { Close(); }

  // Serves view's requests on the page's origin (interface thread).
  void Attach(ICoreWebView2Environment* env, ICoreWebView2* view);
  // Refuses every later request; answers not yet sent are dropped.
  void StopAccepting() { closing_.store(true); }
  // Lets running calls finish and joins their threads. Call after
  // StopAccepting and after the dialogs a call may wait on were released.
  void Close();

 private:
  struct Waiting {
    ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args;
    ComPtr<ICoreWebView2Deferral> deferral;
  };

  HRESULT OnRequest(ICoreWebView2WebResourceRequestedEventArgs* args);
  void Respond(ICoreWebView2WebResourceRequestedEventArgs* args, int status,
               std::string_view content_type, std::string_view body);
  void StartCall(ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args, std::string body);
  void FinishCall(uint64_t id, CallReply reply);

  std::span<const embed::File> assets_;
  CallHandler call_;
  size_t max_call_body_;
  Post post_;
  ComPtr<ICoreWebView2Environment> env_;
  ComPtr<ICoreWebView2> view_;
  std::atomic<bool> closing_{false};
  // Interface thread only.
  uint64_t next_id_ = 0;
  std::map<uint64_t, Waiting> waiting_;
  // One thread per call, so that calls waiting on a dialog starve no other.
  struct Worker {
    std::shared_ptr<std::atomic<bool>> done;
    std::thread thread;
  };
  std::mutex workers_mu_;
  std::vector<Worker> workers_;
};

}  // namespace korvalo::shell
