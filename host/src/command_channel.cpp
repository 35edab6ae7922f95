#include "command_channel.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bridge.hpp"
#include "config.hpp"
#include "document_commands.hpp"
#include "document_store.hpp"
#include "downloads_folder.hpp"
#include "file_layer.hpp"
#include "json.hpp"
#include "save_download.hpp"

namespace tulondo {
namespace {

// `utf8`: the answer's text is known to be UTF-8 (the document commands write it so), and a
// document list of many megabytes is not gone through once more.
void answer(WebKitScriptMessageReply *reply, JSCContext *context, const CommandAnswer &answer,
            bool utf8 = false) {
  if (answer.ok) {
    GObjectPtr<JSCValue> text(
        jsc_value_new_string(context, (utf8 ? answer.text : utf8_lossy(answer.text)).c_str()));
    webkit_script_message_reply_return_value(reply, text.get());
  } else {
    webkit_script_message_reply_return_error_message(reply, utf8_lossy(answer.text).c_str());
  }
}

// What the worker thread sees: plain data only, since the task may be freed on that thread.
struct SaveWork {
  std::optional<std::filesystem::path> downloads;
  SaveArguments arguments;
  CommandAnswer answer;
};

// What stays on the main thread until the save is done.
struct PendingReply {
  // The reply's reference and the application's hold are raw and must be given back by hand, which
  // save_finished does before deleting the record.
  WebKitScriptMessageReply *reply;
  GObjectPtr<JSCContext> context;
  GApplication *application;
};

void save_in_thread(GTask *task, gpointer, gpointer data, GCancellable *) {
  auto &work = *static_cast<SaveWork *>(data);
  work.answer = save_download(work.downloads, work.arguments.name, work.arguments.data);
  // The boolean only marks the end of the work; success or failure of the save travels in
  // work.answer.
  g_task_return_boolean(task, TRUE);
}

void save_finished(GObject *, GAsyncResult *result, gpointer data) {
  const auto *pending = static_cast<PendingReply *>(data);
  // The task owns this data and is alive during its callback, so the reference holds until the
  // function returns.
  const auto &work = *static_cast<SaveWork *>(g_task_get_task_data(G_TASK(result)));
  answer(pending->reply, pending->context.get(), work.answer);
  webkit_script_message_reply_unref(pending->reply);
  g_application_release(pending->application);
  delete pending;
}

// The one document store of the process (the application is unique, so no other process writes
// the folder). Its commands run here on the main thread, one after another, in the order the page
// sent them: each append is a write of a few bytes. The journals reach the disk when typing
// pauses for a second, and at least every five seconds while it goes on.
constexpr guint sync_pause_ms = 1000;
constexpr double sync_at_most_ms = 5000;

struct Documents {
  PosixFiles files;
  std::unique_ptr<DocumentStore> store;
  Source pause;
};

Documents &documents() {
  static Documents *instance = new Documents;
  return *instance;
}

double now_ms() {
  return static_cast<double>(g_get_real_time()) / 1000.0;
}

gboolean sync_after_pause(gpointer) {
  auto &docs = documents();
  docs.pause.ended();
  if (docs.store)
    docs.store->sync();
  return G_SOURCE_REMOVE;
}

CommandAnswer run_documents(const DocumentCall &call) {
  auto &docs = documents();
  if (!docs.store) {
    // $XDG_DATA_HOME/tulondo/documents, ~/.local/share/… by default. Made when missing; when that
    // fails the command says why, and the next one tries again.
    const std::string folder = std::string(g_get_user_data_dir()) + "/tulondo/documents";
    auto store = std::make_unique<DocumentStore>(folder, docs.files, now_ms);
    if (const auto opened = store->open(); !opened.ok())
      return CommandAnswer::failure(opened.text);
    docs.store = std::move(store);
  }
  const CommandAnswer result = run_document_command(*docs.store, call.command, call.arguments);
  // For the tests that end the process at random moments: which edits were answered as written
  // (the text's length after them), printed before the answer leaves.
  static const bool report = [] {
    const char *value = g_getenv("TULONDO_REPORT_WRITES");
    return value != nullptr && std::string_view(value) == "1";
  }();
  if (report && result.ok &&
      (call.command == "documents_append" || call.command == "documents_put")) {
    const auto value = json::parse(call.arguments);
    const json::Value *doc = value ? value->find("doc") : nullptr;
    const json::Value *id = doc != nullptr ? doc->find("id") : value ? value->find("id") : nullptr;
    if (id != nullptr && id->is_text()) {
      const auto length = docs.store->length_of(id->text);
      std::printf("documents-written %s %llu\n", id->text.c_str(),
                  static_cast<unsigned long long>(length.value_or(0)));
      std::fflush(stdout);
    }
  }
  if (docs.store->unsynced()) {
    if (now_ms() - docs.store->unsynced_since() >= sync_at_most_ms) {
      docs.pause.cancel();
      docs.store->sync();
    } else {
      docs.pause.set(g_timeout_add(sync_pause_ms, sync_after_pause, nullptr));
    }
  }
  return result;
}

gboolean command_received(WebKitUserContentManager *, JSCValue *message,
                          WebKitScriptMessageReply *reply, gpointer data) {
  JSCContext *context = jsc_value_get_context(message);
  CommandCall call = read_command(message);
  if (call.documents) {
    answer(reply, context, run_documents(*call.documents), true);
    return TRUE;
  }
  if (!call.save) {
    answer(reply, context, call.refusal);
    return TRUE;
  }
  auto *application = static_cast<GApplication *>(data);
  g_application_hold(application);
  auto *pending =
      new PendingReply{webkit_script_message_reply_ref(reply),
                       GObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(context))), application};
  // The Downloads folder is looked up here: GLib reads it on the main thread.
  auto *work = new SaveWork{downloads_folder(), std::move(*call.save), {}};
  GTask *task = g_task_new(nullptr, nullptr, save_finished, pending);
  g_task_set_task_data(task, work, [](gpointer w) { delete static_cast<SaveWork *>(w); });
  g_task_run_in_thread(task, save_in_thread);
  g_object_unref(task);
  return TRUE;
}

} // namespace

void sync_documents() {
  auto &docs = documents();
  docs.pause.cancel();
  if (docs.store)
    docs.store->sync();
}

void close_documents() {
  auto &docs = documents();
  docs.pause.cancel();
  docs.store.reset();
}

bool open_command_channel(SignalConnections &connections, WebKitUserContentManager *content,
                          GApplication *application) {
  const std::string channel(config::message_channel);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          content, channel.c_str(), nullptr)) {
    return false;
  }
  // The detail after "::" limits the handler to messages posted on this one channel.
  connections.connect(content, ("script-message-with-reply-received::" + channel).c_str(),
                      G_CALLBACK(command_received), application);
  return true;
}

} // namespace tulondo
