#pragma once
// The page's document commands, read from the JSON text of their arguments and run on the
// document store; pure, so they are tested without a window. Every answer is JSON text.
//
//   documents_list    {}                      → {docs, setAside, migrated, folder}
//   documents_load    {id}                    → {doc, setAside}
//   documents_append  {id, edits: [{at, del, ins, title?, up}]} → {written}
//   documents_put     {doc: {id, title, latin, up}}            → {}
//   documents_order   {ids: [...]}            → {}
//   documents_delete  {id}                    → {}
//   documents_restore {id}                    → {}
//   documents_sync    {}                      → {}
//   documents_migrate {docs: [...]}           → {count}
//
// A successful answer's text is valid UTF-8 (what the files hold that is not, a set-aside file, is
// made so). An answer of success means the change is in the files; anything else is a failure whose
// text says why (a full disk, a read-only folder, a folder that is gone), and nothing of it is
// kept.

#include <string_view>

#include "document_store.hpp"
#include "save_download.hpp"

namespace tulondo {

bool is_document_command(std::string_view command);

CommandAnswer run_document_command(DocumentStore &store, std::string_view command,
                                   std::string_view arguments);

} // namespace tulondo
