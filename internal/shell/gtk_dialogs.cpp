/*
 * Lets worker threads show GTK dialogs and wait for the answer. Each public call builds a shared
 * Request; Run queues it in pending_, schedules ShowOnGuiThread as an idle source and sleeps on
 * the request's condition variable. The GUI thread builds a native file chooser or a message
 * dialog, and its response handler passes the answer to Finish. Shutdown answers everything still
 * queued as cancelled. Because a request leaves pending_ once answered and Finish ignores a
 * request already done, the first answer is the one the caller sees.
 */
#include "internal/shell/gtk_dialogs.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <condition_variable>

#include "internal/shell/file_pattern.hpp"
#include "internal/shell/gtk_ptr.hpp"

namespace korvalo::shell {

using platform::FileFilter;
using platform::kCancelledByUser;
using platform::MessageKind;

// Shared through shared_ptr by the waiting worker, the idle source and the response connection, so
// it outlives whichever of them ends last.
struct GtkDialogs::Request {
  enum class Kind { kFolder, kFile, kMessage };
  Kind kind = Kind::kMessage;
  std::string title;
  std::string text;
  FileFilter filter;
  MessageKind message_kind = MessageKind::kInfo;
  // Set by Run before queuing; the GUI-side callbacks reach mu_ and Finish through it.
  GtkDialogs* owner = nullptr;

  // Guarded by owner->mu_.
  GObject* widget = nullptr;  // the GtkFileChooserNative or GtkMessageDialog while shown
  // Once true it is not reset; the waiting worker reads accepted and path only after that.
  bool done = false;
  bool accepted = false;
  std::string path;
  std::condition_variable cv;
};

namespace {

// Heap box holding a strong reference to a request, because GLib callbacks carry one raw pointer.
// Each idle source and each response connection gets its own box.
struct Shown {
  std::shared_ptr<GtkDialogs::Request> req;
};

// Destroy notify of the response connections: frees the box, and with it that connection's request
// reference, when GLib releases the connection.
void DeleteShown(gpointer data, GClosure*) { delete static_cast<Shown*>(data); }

}  // namespace

GtkDialogs::GtkDialogs() = default;
GtkDialogs::~GtkDialogs() = default;

void GtkDialogs::Start() {
  std::lock_guard lock(mu_);
  running_ = true;
}

// Two phases. Under the lock, every queued request is answered as cancelled and its worker woken.
// The widgets are then closed with mu_ released, so a handler reached from those GTK calls can
// take it in Finish.
void GtkDialogs::Shutdown() {
  std::vector<std::shared_ptr<Request>> open;
  {
    std::lock_guard lock(mu_);
    running_ = false;
    open.swap(pending_);
    for (auto& req : open) {
      req->done = true;
      req->accepted = false;
      req->cv.notify_all();
    }
  }
  // Close what is still on screen; their response handlers see done == true.
  for (auto& req : open) {
    GObject* w = nullptr;
    {
      std::lock_guard lock(mu_);
      // Taking the widget leaves null behind, so it is closed only once. Null means it was never
      // published or has already been answered.
      w = std::exchange(req->widget, nullptr);
    }
    if (w == nullptr) continue;
    if (GTK_IS_NATIVE_DIALOG(w)) {
      GPtr<GObject> native(w);  // the reference its response would have dropped
      gtk_native_dialog_hide(GTK_NATIVE_DIALOG(w));
    } else {
      gtk_widget_destroy(GTK_WIDGET(w));
    }
  }
}

// Runs from the response handlers on the GUI thread. The widget is cleared in every case, so
// Shutdown will not close an answered dialog.
void GtkDialogs::Finish(Request& req, bool accepted, std::string path) {
  std::lock_guard lock(mu_);
  req.widget = nullptr;
  if (req.done) return;
  req.done = true;
  req.accepted = accepted;
  req.path = std::move(path);
  // Removed so Shutdown cannot answer it a second time.
  std::erase_if(pending_, [&](const std::shared_ptr<Request>& p) { return p.get() == &req; });
  req.cv.notify_all();
}

// Answered at once, with accepted false, before Start, after Shutdown, or when called on the GUI
// thread, where waiting would stall the loop that must show the dialog.
void GtkDialogs::Run(const std::shared_ptr<Request>& req) {
  std::unique_lock lock(mu_);
  // Never block the GUI thread on itself.
  if (!running_ || g_main_context_is_owner(g_main_context_default())) {
    req->done = true;
    return;
  }
  req->owner = this;
  pending_.push_back(req);
  // g_idle_add rather than g_main_context_invoke: the latter may run the
  // function on this worker thread when nobody owns the main context.
  g_idle_add_full(G_PRIORITY_DEFAULT, &GtkDialogs::ShowOnGuiThread, new Shown{req},
                  [](void* p) { delete static_cast<Shown*>(p); });
  // The wait releases mu_ while sleeping, which lets the GUI thread take it. The predicate absorbs
  // spurious wakeups.
  req->cv.wait(lock, [&] { return req->done; });
}

namespace {

// Only GTK_RESPONSE_ACCEPT counts as accepted. An accepted answer with no local file name still
// reports an empty path.
void OnNativeResponse(GtkNativeDialog* dialog, int response, gpointer data) {
  GPtr<GtkNativeDialog> owned(dialog);  // the reference taken when it was shown
  auto* shown = static_cast<Shown*>(data);
  std::string path;
  bool accepted = response == GTK_RESPONSE_ACCEPT;
  if (accepted) {
    if (GPtr<char> f{gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))}) path = f.get();
  }
  auto req = shown->req;
  req->owner->Finish(*req, accepted, std::move(path));
}

// Any response counts as acknowledged. The dialog is destroyed after Finish has recorded the
// answer and released mu_.
void OnMessageResponse(GtkDialog* dialog, int, gpointer data) {
  auto* shown = static_cast<Shown*>(data);
  auto req = shown->req;
  req->owner->Finish(*req, true, {});
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

}  // namespace

// Runs once on the GUI thread, and the idle source's destroy notify frees the box. The dialog is
// built without holding mu_ and is published in widget afterwards.
int GtkDialogs::ShowOnGuiThread(void* data) {
  std::shared_ptr<Request> req = static_cast<Shown*>(data)->req;
  GtkDialogs* self = req->owner;
  {
    std::lock_guard lock(self->mu_);
    if (req->done) return G_SOURCE_REMOVE;  // answered by Shutdown meanwhile
  }
  GObject* widget = nullptr;
  if (req->kind == Request::Kind::kMessage) {
    GtkMessageType type =
        req->message_kind == MessageKind::kError ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO;
    // The text goes through "%s", so a percent sign in it is not read as a format directive.
    GtkWidget* d = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s",
                                          req->text.c_str());
    gtk_window_set_title(GTK_WINDOW(d), req->title.c_str());
    gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_OK);
    gtk_window_set_keep_above(GTK_WINDOW(d), TRUE);
    gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
    g_signal_connect_data(d, "response", G_CALLBACK(OnMessageResponse), new Shown{req}, DeleteShown,
                          GConnectFlags{});
    gtk_widget_show(d);
    widget = G_OBJECT(d);
  } else {
    bool folder = req->kind == Request::Kind::kFolder;
    // The reference from creation is kept while shown; OnNativeResponse or Shutdown adopts it and
    // drops it.
    GtkFileChooserNative* n = gtk_file_chooser_native_new(
        req->title.c_str(), nullptr,
        folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
        folder ? "_Select" : "_Open", "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(n);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (folder) {
      gtk_file_chooser_set_create_folders(chooser, TRUE);
      // GTK 3 would otherwise open on "Recent", where Select stays disabled.
      gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
    } else {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, req->filter.display_name.c_str());
      // With the pattern "*.csv", files named "DATA.CSV" are listed too.
      gtk_file_filter_add_pattern(filter, CaseInsensitiveGlob(req->filter.pattern).c_str());
      gtk_file_chooser_add_filter(chooser, filter);  // takes the floating ref
    }
    g_signal_connect_data(n, "response", G_CALLBACK(OnNativeResponse), new Shown{req}, DeleteShown,
                          GConnectFlags{});
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(n));
    widget = G_OBJECT(n);
  }
  std::lock_guard lock(self->mu_);
  if (!req->done) req->widget = widget;
  return G_SOURCE_REMOVE;
}

Result<std::string> GtkDialogs::PickFolder(std::string_view title) {
  auto req = std::make_shared<Request>();
  req->kind = Request::Kind::kFolder;
  req->title = title;
  Run(req);
  // A cancel, a refusal by Run and an answer from Shutdown all report kCancelledByUser.
  if (!req->accepted) return Fail(std::string(kCancelledByUser));
  return req->path;
}

Result<std::string> GtkDialogs::PickFile(std::string_view title, const FileFilter& filter) {
  auto req = std::make_shared<Request>();
  req->kind = Request::Kind::kFile;
  req->title = title;
  req->filter = filter;
  Run(req);
  if (!req->accepted) return Fail(std::string(kCancelledByUser));
  return req->path;
}

void GtkDialogs::ShowMessage(MessageKind kind, std::string_view title, std::string_view text) {
  auto req = std::make_shared<Request>();
  req->kind = Request::Kind::kMessage;
  req->message_kind = kind;
  req->title = title;
  req->text = text;
  // Returns once the message is acknowledged, or at once when Run refuses it.
  Run(req);
}

}  // namespace korvalo::shell
