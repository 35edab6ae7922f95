#pragma once
// The page's command channel: each call is checked where it arrives, and a save is written on a
// worker thread, so that a large file never stalls the window; the page's call is answered on
// the main thread once the file is in place.

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include "gobject.hpp"

namespace tulondo {

// Registers the channel config::message_channel on `content`. `application` is held while a save
// runs, so that closing the window does not end the process before the file is complete. False
// when WebKit refuses the channel.
bool open_command_channel(SignalConnections &connections, WebKitUserContentManager *content,
                          GApplication *application);

// Syncs the document journals to the disk now: when the window is hidden or closed.
void sync_documents();

// Syncs and closes the document store, before the process ends.
void close_documents();

} // namespace tulondo
