// The baseline for the daemon benchmark: an IBus engine that does nothing but echo each key it
// is given into the preedit, and commit the preedit on a space. Whatever the Mandombe engine
// takes beyond this is its own work.
#include <ibus.h>

#include <string>

// parent comes first so that a pointer to the engine can be cast to this struct. GObject allocates
// the instance without running C++ constructors, hence a pointer to the string, made in
// echo_engine_init and deleted in echo_destroy.
struct EchoEngine {
  IBusEngine parent;
  std::string *word;
};
struct EchoEngineClass {
  IBusEngineClass parent;
};

G_DEFINE_TYPE(EchoEngine, echo_engine, IBUS_TYPE_ENGINE)

namespace {

gboolean echo_key(IBusEngine *engine, guint keyval, guint, guint state) {
  if (state & IBUS_RELEASE_MASK)
    return FALSE;
  std::string &word = *reinterpret_cast<EchoEngine *>(engine)->word;
  const gunichar ch = ibus_keyval_to_unicode(keyval);
  // A key with no character, such as Shift, gives 0 and so ends the word just as a space does;
  // with no word begun, the key is left to the application.
  if (ch == ' ' || ch < 0x20) {
    if (word.empty())
      return FALSE;
    ibus_engine_update_preedit_text_with_mode(engine, ibus_text_new_from_static_string(""), 0,
                                              FALSE, IBUS_ENGINE_PREEDIT_CLEAR);
    ibus_engine_commit_text(engine, ibus_text_new_from_string((word + " ").c_str()));
    word.clear();
    return TRUE;
  }
  // g_unichar_to_utf8 writes no terminator; the zeroed array supplies it.
  char utf8[8] = {};
  g_unichar_to_utf8(ch, utf8);
  word += utf8;
  IBusText *text = ibus_text_new_from_string(word.c_str());
  // The cursor goes to the end of the word, counted in characters, not bytes.
  ibus_engine_update_preedit_text_with_mode(engine, text, ibus_text_get_length(text), TRUE,
                                            IBUS_ENGINE_PREEDIT_COMMIT);
  return TRUE;
}

void echo_destroy(IBusObject *object) {
  auto *self = reinterpret_cast<EchoEngine *>(object);
  delete self->word;
  // destroy can run more than once on an object; deleting a null pointer then does nothing.
  self->word = nullptr;
  IBUS_OBJECT_CLASS(echo_engine_parent_class)->destroy(object);
}

void quit(IBusBus *, gpointer) { ibus_quit(); }

} // namespace

static void echo_engine_init(EchoEngine *self) { self->word = new std::string; }
static void echo_engine_class_init(EchoEngineClass *klass) {
  IBUS_OBJECT_CLASS(klass)->destroy = echo_destroy;
  IBUS_ENGINE_CLASS(klass)->process_key_event = echo_key;
}

int main() {
  ibus_init();
  IBusBus *bus = IBUS_BUS(g_object_ref_sink(ibus_bus_new()));
  if (!ibus_bus_is_connected(bus))
    return 1;
  g_signal_connect(bus, "disconnected", G_CALLBACK(quit), nullptr);
  IBusFactory *factory = IBUS_FACTORY(g_object_ref_sink(ibus_factory_new(ibus_bus_get_connection(bus))));
  // The engine is registered before the name is requested, so the factory is ready once the name
  // appears on the bus.
  ibus_factory_add_engine(factory, "tulondo-bench-echo", echo_engine_get_type());
  ibus_bus_request_name(bus, "org.freedesktop.IBus.TulondoBenchEcho", 0);
  ibus_main();
  g_object_unref(factory);
  g_object_unref(bus);
  return 0;
}
