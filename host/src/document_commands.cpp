/*
 * Turns a command name and its JSON arguments into one call on the document store, and the result
 * back into JSON text. run_document_command parses the arguments once; the branch for the command
 * then reads them through the small readers, which answer nullopt for a wrong shape, and refuses
 * before the store is called. Each branch that takes ids checks them with valid_document_id, and
 * list arguments are read to the end before the store sees them. Nothing is kept between calls:
 * the state lives in the store passed in.
 */
#include "document_commands.hpp"

#include <optional>
#include <string>
#include <vector>

#include "json.hpp"

namespace tulondo {
namespace {

constexpr std::string_view prefix = "documents_";

// Writes the members that read_record asks for, so a record sent out has the shape documents_put
// takes back.
std::string record_json(const StoredDocument &doc) {
  std::string text =
      "{\"id\":" + json::quote(doc.id) + ",\"title\":" + json::quote(doc.title) + ",\"latin\":";
  text += json::quote(doc.latin);
  text += ",\"up\":" + json::number(doc.up) + "}";
  return text;
}

std::string set_aside_json(const std::vector<SetAsideFile> &files) {
  std::string text = "[";
  for (const auto &file : files) {
    // Longer than the opening bracket means an entry is already there; an empty list stays [].
    if (text.size() > 1)
      text += ',';
    text += "{\"id\":" + json::quote(file.id) + ",\"file\":" + json::quote(file.file) +
            ",\"why\":" + json::quote(file.why) +
            ",\"text\":" + json::quote(utf8_lossy(file.contents)) + "}";
  }
  return text + "]";
}

// Takes the pointer that find returns, null for an absent member, so callers need no test of their
// own. All four members must be there with the right kind; others are ignored.
std::optional<StoredDocument> read_record(const json::Value *value) {
  if (value == nullptr || !value->is_object())
    return std::nullopt;
  const json::Value *id = value->find("id");
  const json::Value *title = value->find("title");
  const json::Value *latin = value->find("latin");
  const json::Value *up = value->find("up");
  if (id == nullptr || !id->is_text() || title == nullptr || !title->is_text() ||
      latin == nullptr || !latin->is_text() || up == nullptr || !up->is_number())
    return std::nullopt;
  return StoredDocument{id->text, title->text, latin->text, up->number};
}

// Accepts whole numbers from 0 to 2^53 - 1, up to which a double holds each integer exactly. The
// range is tested before the cast, since converting a double that does not fit is undefined.
// Casting there and back shows a fraction: 2.5 becomes 2, which differs, and is refused.
std::optional<std::uint64_t> count(const json::Value *value) {
  if (value == nullptr || !value->is_number() || value->number < 0 ||
      value->number > 9007199254740991.0 ||
      static_cast<double>(static_cast<std::uint64_t>(value->number)) != value->number)
    return std::nullopt;
  return static_cast<std::uint64_t>(value->number);
}

std::optional<DocumentEdit> read_edit(const json::Value &value) {
  const auto at = count(value.find("at"));
  const auto removed = count(value.find("del"));
  const json::Value *inserted = value.find("ins");
  const json::Value *title = value.find("title");
  const json::Value *up = value.find("up");
  // An absent title means the edit leaves the title alone; one that is there must be text, so null
  // is refused too.
  if (!at || !removed || inserted == nullptr || !inserted->is_text() || up == nullptr ||
      !up->is_number() || (title != nullptr && !title->is_text()))
    return std::nullopt;
  DocumentEdit edit{*at, *removed, inserted->text, std::nullopt, up->number};
  if (title != nullptr)
    edit.title = title->text;
  return edit;
}

// On failure the prepared text is dropped and the store's reason goes out, so callers may build
// the success text before knowing how the call ended.
CommandAnswer answer(const StoreResult &result, std::string text = "{}") {
  return result.ok() ? CommandAnswer::success(std::move(text))
                     : CommandAnswer::failure(result.text);
}

} // namespace

bool is_document_command(std::string_view command) {
  return command.starts_with(prefix);
}

CommandAnswer run_document_command(DocumentStore &store, std::string_view command,
                                   std::string_view arguments) {
  const std::string name(command);
  const auto refuse = [&](std::string_view why) {
    return CommandAnswer::failure("invalid arguments for " + name + ": " + std::string(why));
  };
  // An empty argument string is read as an empty object, so commands without arguments need not
  // send {}.
  const auto args = json::parse(arguments.empty() ? "{}" : arguments);
  if (!args || !args->is_object())
    return refuse("expected an object (texts must be whole UTF-16, without unpaired surrogates)");
  const json::Value *id = args->find("id");
  const auto needs_id = [&]() -> std::optional<std::string> {
    if (id == nullptr || !id->is_text())
      return std::nullopt;
    return id->text;
  };
  // Ids name files: one that could reach outside the folder is refused before the store sees it.
  const auto bad_id = [&] { return refuse("id must be a document id"); };

  if (command == "documents_list") {
    StoredList list;
    const auto result = store.list(list);
    if (!result.ok())
      return answer(result);
    std::string text = "{\"docs\":[";
    for (std::size_t i = 0; i < list.docs.size(); ++i) {
      if (i > 0)
        text += ',';
      text += record_json(list.docs[i]);
    }
    text += "],\"setAside\":" + set_aside_json(list.set_aside) +
            ",\"migrated\":" + (list.migrated ? "true" : "false") +
            ",\"folder\":" + json::quote(utf8_lossy(store.folder())) + "}";
    return CommandAnswer::success(std::move(text));
  }
  if (command == "documents_load") {
    const auto which = needs_id();
    if (!which || !valid_document_id(*which))
      return bad_id();
    StoredDocument doc;
    std::vector<SetAsideFile> set_aside;
    const auto result = store.load(*which, doc, set_aside);
    return answer(result, "{\"doc\":" + record_json(doc) +
                              ",\"setAside\":" + set_aside_json(set_aside) + "}");
  }
  if (command == "documents_append") {
    const auto which = needs_id();
    if (!which || !valid_document_id(*which))
      return bad_id();
    const json::Value *edits = args->find("edits");
    if (edits == nullptr || !edits->is_array())
      return refuse("edits must be a list");
    std::vector<DocumentEdit> read;
    // One malformed edit refuses the whole command, so no part of the list is written.
    for (const auto &item : edits->items) {
      auto edit = read_edit(item);
      if (!edit)
        return refuse("each edit is {at, del, ins, title?, up}");
      read.push_back(std::move(*edit));
    }
    return answer(store.append(*which, read), "{\"written\":" + std::to_string(read.size()) + "}");
  }
  if (command == "documents_put") {
    const auto doc = read_record(args->find("doc"));
    if (!doc)
      return refuse("doc must be {id, title, latin, up}");
    if (!valid_document_id(doc->id))
      return bad_id();
    return answer(store.put(*doc));
  }
  if (command == "documents_order") {
    const json::Value *ids = args->find("ids");
    if (ids == nullptr || !ids->is_array())
      return refuse("ids must be a list");
    std::vector<std::string> order;
    for (const auto &item : ids->items) {
      if (!item.is_text() || !valid_document_id(item.text))
        return bad_id();
      order.push_back(item.text);
    }
    return answer(store.set_order(order));
  }
  if (command == "documents_delete" || command == "documents_restore") {
    const auto which = needs_id();
    if (!which || !valid_document_id(*which))
      return bad_id();
    return answer(command == "documents_delete" ? store.remove(*which) : store.restore(*which));
  }
  if (command == "documents_sync")
    return answer(store.sync());
  if (command == "documents_migrate") {
    const json::Value *docs = args->find("docs");
    if (docs == nullptr || !docs->is_array())
      return refuse("docs must be a list");
    std::vector<StoredDocument> read;
    // An entry that is bad near the end refuses the migration before the store has written a file.
    for (const auto &item : docs->items) {
      auto doc = read_record(&item);
      if (!doc)
        return refuse("each doc is {id, title, latin, up}");
      if (!valid_document_id(doc->id))
        return bad_id();
      read.push_back(std::move(*doc));
    }
    return answer(store.migrate(read), "{\"count\":" + std::to_string(read.size()) + "}");
  }
  // Names without the prefix end here too, as the prefix is not tested in this function.
  return CommandAnswer::failure("unknown command: " + name);
}

} // namespace tulondo
