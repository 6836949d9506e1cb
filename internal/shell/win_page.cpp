/*
 * Serves the packed page to a WebView2 view and runs bridge calls. OnRequest answers asset
 * requests at once from assets_ and hands bridge POSTs to StartCall. StartCall parks each request
 * behind a deferral under a fresh id and runs call_ on a worker thread. The worker posts its reply
 * back to the interface thread, where FinishCall answers the request and completes the deferral.
 * Once closing_ is set, requests are refused, workers post nothing and parked requests are dropped
 * without an answer.
 */
#include <windows.h>
// A Win32 macro that would rename Shell::CreateWindow.
#undef CreateWindow
// After windows.h:
#include <shlwapi.h>

#include "internal/shell/win_page.hpp"

#include <string>

#include "internal/shell/asset_path.hpp"
#include "internal/sys/win_utf16.hpp"

namespace korvalo::shell {
namespace {

constexpr std::string_view kBridgePath = "/__bridge/call";
constexpr std::string_view kOrigin = "https://korvalo.localhost";

// Returns empty when headers is null, when the header is absent, or when a step fails, so a
// missing header and an empty one look alike.
std::string Header(ICoreWebView2HttpRequestHeaders* headers, const wchar_t* name) {
  if (headers == nullptr) return {};
  BOOL present = FALSE;
  if (FAILED(headers->Contains(name, &present)) || !present) return {};
  LPWSTR value = nullptr;
  if (FAILED(headers->GetHeader(name, &value)) || value == nullptr) return {};
  std::string out = sys::WideToUtf8(value);
  ::CoTaskMemFree(value);
  return out;
}

// Any status not listed here, such as 500 from a failing call, gets "Internal Server Error".
const wchar_t* Reason(int status) {
  switch (status) {
    case 200: return L"OK";
    case 400: return L"Bad Request";
    case 403: return L"Forbidden";
    case 404: return L"Not Found";
    case 405: return L"Method Not Allowed";
    case 415: return L"Unsupported Media Type";
    default: return L"Internal Server Error";
  }
}

// Up to cap bytes of the request's body; past the cap the rest is left
// unread and the handler refuses the cut body for its length.
std::string ReadBody(IStream* stream, size_t cap) {
  std::string body;
  if (stream == nullptr) return body;
  char buf[16384];
  while (body.size() < cap) {
    ULONG n = 0;
    // Each read asks only for what fits under the cap; with cap 1001 and 1000 bytes already held,
    // just 1 byte is requested.
    ULONG want = static_cast<ULONG>(std::min(sizeof buf, cap - body.size()));
    HRESULT hr = stream->Read(buf, want, &n);
    // A failed read or the end of the stream ends the body early, without an error.
    if (FAILED(hr) || n == 0) break;
    body.append(buf, n);
  }
  return body;
}

}  // namespace

void WinPage::Attach(ICoreWebView2Environment* env, ICoreWebView2* view) {
  env_ = env;
  view_ = view;
  std::wstring filter = sys::Utf8ToWide(std::string(kPageOrigin) + "*").value_or(L"");
  view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  EventRegistrationToken token;
  // The registration token is not kept, so this code never removes the handler, which calls
  // OnRequest on this object.
  view->add_WebResourceRequested(
      Callback<ICoreWebView2WebResourceRequestedEventHandler,
               IID_ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
               ICoreWebView2WebResourceRequestedEventArgs*>::Make(
          [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            return OnRequest(args);
          })
          .Get(),
      &token);
}

void WinPage::Close() {
  closing_.store(true);
  std::vector<Worker> workers;
  {
    std::lock_guard lock(workers_mu_);
    // Workers are taken out under the lock and joined outside it, so workers_mu_ is not held
    // during the joins.
    workers.swap(workers_);
  }
  for (Worker& w : workers) w.thread.join();
  // Parked requests are dropped here without Complete being called on their deferrals.
  waiting_.clear();
}

void WinPage::Respond(ICoreWebView2WebResourceRequestedEventArgs* args, int status,
                      std::string_view content_type, std::string_view body) {
  ComPtr<IStream> stream;
  // SHCreateMemStream copies the bytes, so body need not outlive this call.
  stream.Attach(::SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()),
                                    static_cast<UINT>(body.size())));
  std::wstring headers = L"Content-Type: " + sys::Utf8ToWide(content_type).value_or(L"") +
                         L"\r\nX-Content-Type-Options: nosniff\r\nCache-Control: no-store";
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(env_->CreateWebResourceResponse(stream.Get(), status, Reason(status),
                                                headers.c_str(), &response))) {
    args->put_Response(response.Get());
  }
}

HRESULT WinPage::OnRequest(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(&request))) return S_OK;
  LPWSTR uri = nullptr;
  request->get_Uri(&uri);
  std::string url = uri != nullptr ? sys::WideToUtf8(uri) : std::string();
  ::CoTaskMemFree(uri);
  auto path = PagePath(url);
  // Only the page's own origin is served. The view's Source is not asked:
  // it still names the previous document while the first one loads, and
  // the navigation lock keeps every other page out of the view anyway.
  if (closing_.load() || !path) {
    Respond(args, 403, "text/plain", "Forbidden");
    return S_OK;
  }
  LPWSTR method_w = nullptr;
  request->get_Method(&method_w);
  std::string method = method_w != nullptr ? sys::WideToUtf8(method_w) : "GET";
  ::CoTaskMemFree(method_w);
  ComPtr<ICoreWebView2HttpRequestHeaders> headers;
  request->get_Headers(&headers);

  if (*path == kBridgePath) {
    // Respond returns void, so the comma expression answers the request and yields S_OK in one
    // statement.
    if (method != "POST") return Respond(args, 405, "text/plain", "Method Not Allowed"), S_OK;
    std::string origin = Header(headers.Get(), L"Origin");
    // An absent Origin passes, because Header returns it as empty; only a different origin is
    // refused.
    if (!origin.empty() && origin != kOrigin) {
      return Respond(args, 403, "text/plain", "Forbidden"), S_OK;
    }
    // The type without its parameters, as on Linux.
    std::string type = Header(headers.Get(), L"Content-Type");
    // For example, "application/json; charset=utf-8" becomes "application/json"; the comparison
    // below is exact and case-sensitive.
    type = type.substr(0, type.find(';'));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    if (type != "application/json") {
      return Respond(args, 415, "text/plain", "Unsupported Media Type"), S_OK;
    }
    ComPtr<IStream> content;
    request->get_Content(&content);
    // Reading one byte past max_call_body_ lets an oversized body be told apart from one exactly
    // at the limit.
    StartCall(args, ReadBody(content.Get(), max_call_body_ + 1));
    return S_OK;
  }
  if (method != "GET" && method != "HEAD") {
    return Respond(args, 405, "text/plain", "Method Not Allowed"), S_OK;
  }
  const embed::File* file = ResolveAsset(assets_, *path);
  if (file == nullptr) return Respond(args, 404, "text/plain", "Not Found"), S_OK;
  Respond(args, 200, ContentTypeFor(file->path), file->data);
  return S_OK;
}

// Interface thread: parks the request behind a deferral and runs the call
// on its own thread.
void WinPage::StartCall(ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args, std::string body) {
  Waiting parked{args, nullptr};
  // If no deferral can be had, the request is left as it is and no worker starts.
  if (FAILED(args->GetDeferral(&parked.deferral))) return;
  uint64_t id = next_id_++;
  waiting_.emplace(id, std::move(parked));
  std::lock_guard lock(workers_mu_);
  // Threads of calls already answered are joined here, not left to pile up.
  std::erase_if(workers_, [](Worker& w) {
    if (!w.done->load()) return false;
    w.thread.join();
    return true;
  });
  auto done = std::make_shared<std::atomic<bool>>(false);
  workers_.push_back({done, std::thread([this, id, done, body = std::move(body)] {
    // MarkDone sets the flag whenever the lambda exits, including the early return while closing,
    // so the erase_if above can join this thread.
    struct MarkDone {
      std::atomic<bool>& flag;
      ~MarkDone() { flag.store(true); }
    } mark{*done};
    CallReply reply;
    try {
      // Any exception from call_ becomes a 500 with a fixed JSON error, so the parked request
      // still gets an answer.
      reply = call_(body);
    } catch (...) {
      reply = {500, R"({"kind":"RuntimeError","message":"internal error"})"};
    }
    if (closing_.load()) return;
    // FinishCall is posted rather than called here, because waiting_ and Respond are used only on
    // the interface thread.
    post_([this, id, reply = std::move(reply)]() mutable { FinishCall(id, std::move(reply)); });
  })});
}

// Interface thread: answers the parked request exactly once.
void WinPage::FinishCall(uint64_t id, CallReply reply) {
  auto it = waiting_.find(id);
  // An id that is no longer parked, for example after Close cleared waiting_, is ignored, so each
  // request is answered at most once.
  if (it == waiting_.end()) return;
  Waiting done = std::move(it->second);
  waiting_.erase(it);
  // The entry is erased before this check, so while closing, the deferral is released without an
  // answer.
  if (closing_.load()) return;
  Respond(done.args.Get(), reply.status, "application/json", reply.body);
  done.deferral->Complete();
}

}  // namespace korvalo::shell
