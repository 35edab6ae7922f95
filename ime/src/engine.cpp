/*
 * Turns IBus engine callbacks into calls on a Session, which translates key presses for a Composer
 * and sends the results to the daemon. For a key, text to commit goes out first, then the panel is
 * redrawn from the composer's state. A GObject instance holds the Session, made once the object is
 * constructed and deleted when it is destroyed. The sessions share one set of settings, so an
 * output chosen in one reaches another at its next focus in. The settings have to be loaded before
 * a session is made for it to start with the stored output.
 */
#include "engine.hpp"

#include <ibus.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <tulondo/utf.hpp>

#include "composer.hpp"
#include "gobject.hpp"
#include "keycodes.hpp"

namespace tulondo::ime {
namespace {

EngineSettings g_settings;

constexpr const char *kOutputProperty = "output";
constexpr const char *kMandombeProperty = "output.mandombe";
constexpr const char *kLatinProperty = "output.latin";

const char *output_label(Output output) { return output == Output::latin ? "Latin" : "Mandombe"; }

// An IBusText of UTF-16 text; the engine's calls take its floating reference.
IBusText *text_of(std::u16string_view text) {
  // The UTF-8 string is a temporary that dies with this statement, so the copying constructor is
  // needed; the static_string variant keeps the pointer and suits literals only.
  return ibus_text_new_from_string(utf16_to_utf8(text).c_str());
}

// Covers the accents the composer has spacing forms for. Any other dead key gives 0, which the
// composer's Latin layout does not take as a combining mark: it ends the word and lets the key
// through.
char16_t dead_mark(guint keyval) {
  switch (keyval) {
  case IBUS_KEY_dead_grave: return 0x0300;
  case IBUS_KEY_dead_acute: return 0x0301;
  case IBUS_KEY_dead_circumflex: return 0x0302;
  case IBUS_KEY_dead_tilde: return 0x0303;
  case IBUS_KEY_dead_diaeresis: return 0x0308;
  case IBUS_KEY_dead_caron: return 0x030C;
  default: return 0;
  }
}

// Keys that match nothing here, such as arrows, keep kind other and ch 0, which ends the word
// being composed.
KeyEvent key_event(guint keyval, guint keycode, guint state) {
  KeyEvent key;
  key.code = code_of_keycode(keycode);
  key.shift = (state & IBUS_SHIFT_MASK) != 0;
  key.ctrl = (state & IBUS_CONTROL_MASK) != 0;
  key.alt = (state & IBUS_MOD1_MASK) != 0;
  key.super = (state & (IBUS_SUPER_MASK | IBUS_MOD4_MASK | IBUS_META_MASK | IBUS_HYPER_MASK)) != 0;
  switch (keyval) {
  case IBUS_KEY_BackSpace: key.kind = KeyKind::backspace; return key;
  case IBUS_KEY_Return: case IBUS_KEY_KP_Enter: case IBUS_KEY_ISO_Enter:
    key.kind = KeyKind::enter; return key;
  case IBUS_KEY_Tab: case IBUS_KEY_KP_Tab: case IBUS_KEY_ISO_Left_Tab:
    key.kind = KeyKind::tab; return key;
  case IBUS_KEY_Escape: key.kind = KeyKind::escape; return key;
  // These lie outside the modifier ranges tested below; left as other, they would end the word.
  case IBUS_KEY_Mode_switch: case IBUS_KEY_Num_Lock: case IBUS_KEY_Multi_key:
    key.kind = KeyKind::modifier; return key;
  default: break;
  }
  if ((keyval >= IBUS_KEY_Shift_L && keyval <= IBUS_KEY_Hyper_R) ||
      (keyval >= IBUS_KEY_ISO_Lock && keyval <= IBUS_KEY_ISO_Level5_Lock)) {
    // The second range includes ISO_Level3_Shift, so holding AltGr to reach a character leaves the
    // word open.
    key.kind = KeyKind::modifier;
  } else if (keyval >= IBUS_KEY_dead_grave && keyval <= IBUS_KEY_dead_greek) {
    key.kind = KeyKind::dead;
    key.ch = dead_mark(keyval);
  } else if (const gunichar ch = ibus_keyval_to_unicode(keyval); ch >= 0x20 && ch != 0x7F) {
    key.kind = KeyKind::character;
    key.ch = ch;
  }
  return key;
}

// One input context's engine: the composer and the panel state it shows.
class Session {
public:
  Session(IBusEngine *engine, Layout layout)
      : engine_(engine), composer_(layout, g_settings.settings.output) {
    // Needs composer_ already built, since the radio states are taken from its output.
    build_properties();
  }

  bool key(guint keyval, guint keycode, guint state) {
    // Releases are the program's: the press they follow was answered already.
    if (state & IBUS_RELEASE_MASK)
      return false;
    const Reaction reaction = composer_.key(key_event(keyval, keycode, state));
    commit(reaction.commit);
    show();
    // Returning false hands the key on after the commit above. Enter in the middle of a word thus
    // inserts the word first, and the program then acts on Enter itself.
    return reaction.consumed;
  }

  // On focus out and reset the daemon (or the program) commits the preedit text it was shown,
  // which is exactly the word's glyphs, so the word is only let go of here.
  void let_go() {
    composer_.clear();
    show();
  }

  // Another session may have changed the shared output since this one was made or last had the
  // focus. Anything still composed is committed in the old output before the switch.
  void focus_in() {
    if (composer_.output() != g_settings.settings.output)
      commit(composer_.set_output(g_settings.settings.output));
    // The states are brought up to date before registering, so the panel receives the current
    // choice with the list.
    update_properties();
    ibus_engine_register_properties(engine_, properties_.get());
  }

  // An index past the last candidate makes the composer answer none, and the word stays as it was.
  void pick(guint index) {
    if (auto text = composer_.pick(index)) {
      commit(*text);
      show();
    }
  }

  void property(const char *name, guint state) {
    // Only the radio item being switched on counts; a report that the other one went off is
    // ignored.
    if (state != PROP_STATE_CHECKED)
      return;
    Output output;
    if (std::strcmp(name, kMandombeProperty) == 0)
      output = Output::mandombe;
    else if (std::strcmp(name, kLatinProperty) == 0)
      output = Output::latin;
    else
      return;
    commit(composer_.set_output(output));
    show();
    // Choosing the output already in the settings does not write the file again.
    if (g_settings.settings.output != output) {
      g_settings.settings.output = output;
      save();
    }
    update_properties();
  }

private:
  // Most letters only extend the word and commit nothing, so the early return leaves the preedit
  // for show() to replace.
  void commit(const std::u16string &text) {
    if (text.empty())
      return;
    // The preedit goes first, so that the program never shows the word twice.
    ibus_engine_update_preedit_text_with_mode(engine_, ibus_text_new_from_static_string(""), 0,
                                              FALSE, IBUS_ENGINE_PREEDIT_CLEAR);
    ibus_engine_commit_text(engine_, text_of(text));
  }

  void show() {
    if (!composer_.composing()) {
      // With nothing on display there is nothing to hide, which spares the daemon these calls for
      // keys typed outside a word.
      if (shown_) {
        ibus_engine_update_preedit_text_with_mode(engine_, ibus_text_new_from_static_string(""),
                                                  0, FALSE, IBUS_ENGINE_PREEDIT_CLEAR);
        ibus_engine_hide_auxiliary_text(engine_);
        ibus_engine_hide_lookup_table(engine_);
        shown_ = false;
      }
      return;
    }
    IBusText *preedit = text_of(composer_.preedit());
    // Counted in characters, not UTF-16 units: a surrogate pair counts once. It serves both as the
    // end of the underline and as the cursor position, after the last glyph.
    const guint length = ibus_text_get_length(preedit);
    ibus_text_append_attribute(preedit, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0,
                               static_cast<gint>(length));
    // Commit mode: whatever takes the focus away or resets the program's input commits the
    // glyphs shown, so a word is never lost.
    ibus_engine_update_preedit_text_with_mode(engine_, preedit, length, TRUE,
                                              IBUS_ENGINE_PREEDIT_COMMIT);
    ibus_engine_update_auxiliary_text(engine_, text_of(composer_.latin()), TRUE);
    // Nine to a page matches the number keys 1 to 9 that the composer accepts as picks.
    IBusLookupTable *table = ibus_lookup_table_new(9, 0, TRUE, FALSE);
    // The glide completions look much alike as glyphs: each carries its spelling. The word's own
    // glyphs (first) have theirs in the auxiliary text already.
    bool first = true;
    for (const Candidate &candidate : composer_.candidates()) {
      std::u16string shown = candidate.text;
      // The exchange stands on the left of the condition so that it runs for every candidate and
      // clears the flag after the first. The Latin candidate has the same text and spelling, so it
      // is not shown twice.
      if (!std::exchange(first, false) && shown != candidate.latin) {
        shown += u"  ";
        shown += candidate.latin;
      }
      ibus_lookup_table_append_candidate(table, text_of(shown));
    }
    ibus_engine_update_lookup_table(engine_, table, TRUE);
    shown_ = true;
  }

  void build_properties() {
    // A new list has a floating reference; sinking it gives properties_ a reference of its own to
    // release.
    properties_.reset(IBUS_PROP_LIST(g_object_ref_sink(ibus_prop_list_new())));
    IBusPropList *choices = ibus_prop_list_new();
    mandombe_ = ibus_property_new(kMandombeProperty, PROP_TYPE_RADIO,
                                  ibus_text_new_from_static_string("Mandombe"), nullptr,
                                  ibus_text_new_from_static_string("Type Mandombe glyphs"), TRUE,
                                  TRUE, PROP_STATE_UNCHECKED, nullptr);
    latin_ = ibus_property_new(kLatinProperty, PROP_TYPE_RADIO,
                               ibus_text_new_from_static_string("Latin"), nullptr,
                               ibus_text_new_from_static_string("Type Latin letters unchanged"),
                               TRUE, TRUE, PROP_STATE_UNCHECKED, nullptr);
    ibus_prop_list_append(choices, mandombe_);
    ibus_prop_list_append(choices, latin_);
    menu_ = ibus_property_new(kOutputProperty, PROP_TYPE_MENU,
                              ibus_text_new_from_static_string("Mandombe / Latin"), nullptr,
                              ibus_text_new_from_static_string("What the keys type"), TRUE, TRUE,
                              PROP_STATE_UNCHECKED, choices);
    // Ownership runs from properties_ to the menu, from the menu to choices and from there to both
    // radio items, which keeps the three raw pointers valid as long as the session.
    ibus_prop_list_append(properties_.get(), menu_);
    update_properties();
  }

  void update_properties() {
    const bool latin = composer_.output() == Output::latin;
    ibus_property_set_state(mandombe_, latin ? PROP_STATE_UNCHECKED : PROP_STATE_CHECKED);
    ibus_property_set_state(latin_, latin ? PROP_STATE_CHECKED : PROP_STATE_UNCHECKED);
    ibus_property_set_symbol(menu_, ibus_text_new_from_static_string(latin ? "A" : "M"));
    ibus_property_set_tooltip(menu_, ibus_text_new_from_string(
                                         (std::string("Typing ") + output_label(composer_.output())).c_str()));
    ibus_engine_update_property(engine_, mandombe_);
    ibus_engine_update_property(engine_, latin_);
    ibus_engine_update_property(engine_, menu_);
  }

  // Without a writable settings file the choice still holds for this process, through g_settings.
  void save() {
    if (!g_settings.file || !g_settings.writable)
      return;
    if (auto problem = save_settings(*g_settings.file, g_settings.settings))
      std::fprintf(stderr, "tulondo-ibus: the output choice is not kept: %s\n", problem->c_str());
  }

  IBusEngine *engine_;
  Composer composer_;
  GObjectPtr<IBusPropList> properties_;
  // Owned by properties_.
  IBusProperty *menu_ = nullptr;
  IBusProperty *mandombe_ = nullptr;
  IBusProperty *latin_ = nullptr;
  bool shown_ = false;
};

} // namespace
} // namespace tulondo::ime

// The GObject type. Its instances carry the session; the class only forwards.
struct TulondoEngine {
  // Must stay the first member: GObject treats a pointer to the instance as a pointer to its
  // parent type, and the casts below rely on that.
  IBusEngine parent;
  // A plain pointer, because GObject allocates the instance without running C++ constructors or
  // destructors. Owned by the instance.
  tulondo::ime::Session *session;
};
struct TulondoEngineClass {
  IBusEngineClass parent;
};

// Defines tulondo_engine_get_type and tulondo_engine_parent_class, and declares the two static
// init functions defined further down, whose names must match this prefix.
G_DEFINE_TYPE(TulondoEngine, tulondo_engine, IBUS_TYPE_ENGINE)

namespace {

// Requires a live session, so it may be used only between engine_constructed and engine_destroy.
tulondo::ime::Session &session_of(IBusEngine *engine) {
  return *reinterpret_cast<TulondoEngine *>(engine)->session;
}

// The engine name is a construction property, not yet set when the instance init runs, so the
// session is made here. A name containing "basa" selects the positional layout; any other name, or
// none, selects Latin.
void engine_constructed(GObject *object) {
  G_OBJECT_CLASS(tulondo_engine_parent_class)->constructed(object);
  IBusEngine *engine = IBUS_ENGINE(object);
  const char *name = ibus_engine_get_name(engine);
  const bool basa = name && std::strstr(name, "basa") != nullptr;
  reinterpret_cast<TulondoEngine *>(object)->session = new tulondo::ime::Session(
      engine, basa ? tulondo::ime::Layout::basa : tulondo::ime::Layout::latin);
}

void engine_destroy(IBusObject *object) {
  auto *self = reinterpret_cast<TulondoEngine *>(object);
  delete self->session;
  // Destroy can run more than once on an object; with the pointer cleared, a second delete does
  // nothing.
  self->session = nullptr;
  IBUS_OBJECT_CLASS(tulondo_engine_parent_class)->destroy(object);
}

gboolean engine_key(IBusEngine *engine, guint keyval, guint keycode, guint state) {
  return session_of(engine).key(keyval, keycode, state) ? TRUE : FALSE;
}
void engine_let_go(IBusEngine *engine) { session_of(engine).let_go(); }
void engine_focus_in(IBusEngine *engine) { session_of(engine).focus_in(); }
void engine_property(IBusEngine *engine, const gchar *name, guint state) {
  session_of(engine).property(name, state);
}
// The mouse button and modifier state are ignored, so any reported click picks the candidate.
void engine_candidate(IBusEngine *engine, guint index, guint, guint) {
  session_of(engine).pick(index);
}

} // namespace

static void tulondo_engine_init(TulondoEngine *self) { self->session = nullptr; }

static void tulondo_engine_class_init(TulondoEngineClass *klass) {
  G_OBJECT_CLASS(klass)->constructed = engine_constructed;
  IBUS_OBJECT_CLASS(klass)->destroy = engine_destroy;
  IBusEngineClass *engine = IBUS_ENGINE_CLASS(klass);
  engine->process_key_event = engine_key;
  engine->focus_in = engine_focus_in;
  engine->focus_out = engine_let_go;
  engine->reset = engine_let_go;
  engine->disable = engine_let_go;
  engine->property_activate = engine_property;
  engine->candidate_clicked = engine_candidate;
}

namespace tulondo::ime {

void load_engine_settings() {
  g_settings.file = settings_path();
  // With no settings path the defaults stay in force and save() does nothing.
  if (!g_settings.file)
    return;
  LoadedSettings loaded = load_settings(*g_settings.file);
  g_settings.settings = loaded.settings;
  g_settings.writable = loaded.writable;
  // A problem is only reported; the settings that came with it have already been taken over.
  if (!loaded.problem.empty())
    std::fprintf(stderr, "tulondo-ibus: %s\n", loaded.problem.c_str());
}

// The first call registers the type with GObject; later calls return the same id.
GType engine_type() { return tulondo_engine_get_type(); }

} // namespace tulondo::ime
