// The engine as programs meet it: through a real ibus-daemon (started by run_with_daemon.sh),
// with an input context of libibus, as a toolkit's input module drives it.
#include <ibus.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <tulondo/transliterate.hpp>
#include <tulondo/utf.hpp>

#include "keycodes.hpp"

namespace {

// Builds the expected text with the converter library, so the tests compare the engine with it
// instead of with glyphs written out by hand. Input that is not valid UTF-8 would make std::get
// throw.
std::string glyphs(std::string_view latin) {
  return tulondo::utf16_to_utf8(
      tulondo::mandombe_text(std::get<std::u16string>(tulondo::utf8_to_utf16(latin))));
}

// Runs the main loop until `done` holds or two seconds pass; answers `done()`.
bool poll(const std::function<bool()> &done) {
  // The steady clock keeps the limit at two seconds even if the system time is changed during a
  // test.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done() && std::chrono::steady_clock::now() < end) {
    // The iteration does not block, and the short sleep comes only when nothing was pending. A
    // blocking one could wait past the deadline if no event came.
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(2000);
  }
  // Asked once more after the loop, so an event handled in the last iteration still counts.
  return done();
}

// Lets every signal the daemon has sent so far arrive.
void settle() {
  // Waits the full time whatever arrives. It serves where there is no condition to poll for:
  // before an action that depends on earlier signals, or before checking that something is not
  // shown.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
  while (std::chrono::steady_clock::now() < end) {
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(1000);
  }
}

// Plays the part of a program's text field: it sends keys to one input context and records what
// the signals bring back. The records fill while the main loop runs, so a test has to poll or
// settle before it reads them. It cannot be copied, because the signal handlers keep a pointer to
// this object.
class Client {
public:
  explicit Client(IBusBus *bus, const char *engine) {
    context_ = ibus_bus_create_input_context(bus, "tulondo-test");
    // The handlers are connected before the context gets focus or an engine, so that no early
    // signal is missed.
    g_signal_connect(context_, "commit-text", G_CALLBACK(on_commit), this);
    g_signal_connect(context_, "update-preedit-text", G_CALLBACK(on_preedit), this);
    g_signal_connect(context_, "hide-preedit-text", G_CALLBACK(on_hide_preedit), this);
    g_signal_connect(context_, "update-auxiliary-text", G_CALLBACK(on_auxiliary), this);
    g_signal_connect(context_, "update-lookup-table", G_CALLBACK(on_lookup_table), this);
    // Declares that this client draws the preedit, auxiliary text and candidates itself; the
    // daemon then sends them here rather than leaving them to the panel.
    ibus_input_context_set_capabilities(context_, IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_AUXILIARY_TEXT |
                                                      IBUS_CAP_LOOKUP_TABLE | IBUS_CAP_FOCUS |
                                                      IBUS_CAP_PROPERTY);
    // As in a desktop session, a newly focused context gets the engine in use; only another one
    // is asked for by name.
    ibus_input_context_focus_in(context_);
    if (!has_engine(engine))
      ibus_input_context_set_engine(context_, engine);
    // The engine change takes effect some time after the request. A constructor cannot use ASSERT,
    // so the outcome is kept for the test to assert through ready().
    ready_ = poll([&] { return has_engine(engine); });
  }
  bool has_engine(const char *engine) {
    {
      IBusEngineDesc *desc = ibus_input_context_get_engine(context_);
      // There may be no engine yet, in which case the answer is false and the caller's poll goes
      // on.
      return desc && std::string(ibus_engine_desc_get_name(desc)) == engine;
    }
  }
  ~Client() {
    // Destroying the proxy ends the context on the daemon's side as well; the unref then gives
    // back our own reference.
    ibus_proxy_destroy(IBUS_PROXY(context_));
    g_object_unref(context_);
  }
  Client(const Client &) = delete;
  Client &operator=(const Client &) = delete;

  bool ready() const { return ready_; }

  // Sends a press and its release, as a real keyboard would, and answers only whether the press
  // was handled. The call waits for the engine's reply, but the text it causes arrives later as
  // signals.
  bool press(guint keyval, guint keycode = 0, guint state = 0) {
    const bool handled =
        ibus_input_context_process_key_event(context_, keyval, keycode, state) != FALSE;
    ibus_input_context_process_key_event(context_, keyval, keycode, state | IBUS_RELEASE_MASK);
    return handled;
  }
  // Types Latin text, one key per character; answers the keys that were not handled.
  std::string type(std::string_view text) {
    std::string passed;
    for (char c : text) {
      // Key values of printable ASCII equal their character codes, so this works for ASCII text
      // only. A capital carries the Shift state without a Shift key event before it.
      const guint keyval = c == ' ' ? IBUS_KEY_space : static_cast<guint>(c);
      const guint state = (c >= 'A' && c <= 'Z') ? IBUS_SHIFT_MASK : 0;
      // The keycode stays 0, which suits the Latin engine; the Basa engine goes by position and
      // needs press() with a real keycode.
      if (!press(keyval, 0, state))
        passed += c;
    }
    return passed;
  }
  void set_engine(const char *engine) {
    ibus_input_context_set_engine(context_, engine);
    // The result is not checked here, so a failed switch shows in the expectations that follow.
    poll([&] { return has_engine(engine); });
  }
  void focus_out() { ibus_input_context_focus_out(context_); }
  void focus_in() { ibus_input_context_focus_in(context_); }
  void reset() { ibus_input_context_reset(context_); }
  void property(const char *name) {
    // The checked state is what picking an item of a radio group in the panel sends.
    ibus_input_context_property_activate(context_, name, PROP_STATE_CHECKED);
  }

  std::string committed;
  std::string auxiliary;
  std::vector<std::string> candidates;
  std::vector<std::string> preedits; // every preedit text shown, in order
  bool preedit_visible = false;

private:
  static void on_commit(IBusInputContext *, IBusText *text, gpointer self) {
    // Text adds up over the whole life of the client, so expectations name everything committed
    // since the start or the last clear().
    static_cast<Client *>(self)->committed += ibus_text_get_text(text);
  }
  static void on_preedit(IBusInputContext *, IBusText *text, guint, gboolean visible, gpointer self) {
    auto *client = static_cast<Client *>(self);
    // Texts are recorded even when they arrive as not visible; visibility is kept apart.
    client->preedits.emplace_back(ibus_text_get_text(text));
    client->preedit_visible = visible;
  }
  static void on_auxiliary(IBusInputContext *, IBusText *text, gboolean, gpointer self) {
    static_cast<Client *>(self)->auxiliary = ibus_text_get_text(text);
  }
  static void on_lookup_table(IBusInputContext *, IBusLookupTable *table, gboolean, gpointer self) {
    auto &list = static_cast<Client *>(self)->candidates;
    // Replaces the previous list, so it mirrors the latest table, and the count covers the whole
    // table rather than its current page.
    list.clear();
    for (guint i = 0; i < ibus_lookup_table_get_number_of_candidates(table); ++i)
      list.emplace_back(ibus_text_get_text(ibus_lookup_table_get_candidate(table, i)));
  }
  static void on_hide_preedit(IBusInputContext *, gpointer self) {
    // Leaves the recorded texts alone: after a hide, preedits.back() is still the last text shown.
    static_cast<Client *>(self)->preedit_visible = false;
  }

  IBusInputContext *context_;
  bool ready_ = false;
};

// The tests share one bus connection, made once for the suite, while each test opens its own input
// context on it.
class ThroughDaemon : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ibus_init();
    bus_ = IBUS_BUS(g_object_ref_sink(ibus_bus_new()));
  }
  static void TearDownTestSuite() { g_object_unref(bus_); }
  // A fatal failure here keeps the test body from running, so a missing daemon gives one clear
  // message.
  void SetUp() override { ASSERT_TRUE(ibus_bus_is_connected(bus_)) << "no ibus-daemon"; }
  static IBusBus *bus_;
};
IBusBus *ThroughDaemon::bus_ = nullptr;

TEST_F(ThroughDaemon, LatinLettersShowGlyphsAndCommitThemOnSpace) {
  Client client(bus_, "tulondo-latin");
  ASSERT_TRUE(client.ready());
  EXPECT_EQ(client.type("mbote"), "");
  ASSERT_TRUE(poll([&] { return !client.preedits.empty() && client.preedits.back() == glyphs("mbote"); }));
  EXPECT_TRUE(client.preedit_visible);
  EXPECT_TRUE(poll([&] { return client.auxiliary == "mbote"; })) << client.auxiliary;
  EXPECT_EQ(client.committed, "");
  // Both spaces are handled because each follows a letter and so ends a word being composed: the
  // first commits "mbote ", the second "mama ".
  EXPECT_EQ(client.type(" mama "), "");
  EXPECT_TRUE(poll([&] { return client.committed == glyphs("mbote mama "); })) << client.committed;
  // The hide signal may come after the commit, so it gets time to arrive before the check.
  settle();
  EXPECT_FALSE(client.preedit_visible);
}

TEST_F(ThroughDaemon, NumberKeysPickFromTheCandidates) {
  Client client(bus_, "tulondo-latin");
  ASSERT_TRUE(client.ready());
  client.type("kabi");
  // Seven rows: the glyphs of "kabi", the same with a, e, i, o and u added, and the plain Latin
  // letters last.
  ASSERT_TRUE(poll([&] { return client.candidates.size() == 7; })) << client.candidates.size();
  EXPECT_EQ(client.candidates.front(), glyphs("kabi"));
  EXPECT_EQ(client.candidates.back(), "kabi");
  // The row shows the glyphs, two spaces and the spelling, but picking it commits the glyphs
  // alone. Key 3 picks index 2.
  EXPECT_EQ(client.candidates[2], glyphs("kabie") + "  kabie");
  EXPECT_EQ(client.type("3"), "");
  EXPECT_TRUE(poll([&] { return client.committed == glyphs("kabie"); })) << client.committed;
}

TEST_F(ThroughDaemon, WhateverEndsAWordCommitsIt) {
  Client client(bus_, "tulondo-latin");
  ASSERT_TRUE(client.ready());
  // Focus out: the daemon commits the glyphs it was shown.
  client.type("nkento");
  // The preedit has to reach the daemon before focus leaves, since the daemon can commit only what
  // it has been shown.
  settle();
  client.focus_out();
  EXPECT_TRUE(poll([&] { return client.committed == glyphs("nkento"); }))
      << client.committed << " preedits " << client.preedits.size() << " visible " << client.preedit_visible;
  client.focus_in();
  // A click elsewhere resets the context: the same.
  client.type("mpangi");
  settle();
  client.reset();
  EXPECT_TRUE(poll([&] { return client.committed == glyphs("nkento") + glyphs("mpangi"); }));
  client.committed.clear();
  // A shortcut commits the word and goes on to the program.
  client.type("mbo");
  // Not handled means the program still gets Ctrl+C, although the word was committed on the way.
  EXPECT_FALSE(client.press('c', 0, IBUS_CONTROL_MASK));
  EXPECT_TRUE(poll([&] { return client.committed == glyphs("mbo"); })) << client.committed;
  // Enter too; Escape commits the Latin.
  client.type("ba");
  EXPECT_FALSE(client.press(IBUS_KEY_Return));
  client.type("Ku'a");
  // Escape is handled here because a word is being composed, and the capital K survives in the
  // committed Latin.
  EXPECT_TRUE(client.press(IBUS_KEY_Escape));
  EXPECT_TRUE(poll([&] { return client.committed == glyphs("mbo") + glyphs("ba") + "Ku'a"; }))
      << client.committed;
}

TEST_F(ThroughDaemon, SwitchingEnginesCommitsTheWord) {
  Client client(bus_, "tulondo-latin");
  ASSERT_TRUE(client.ready());
  client.type("kiadi");
  settle();
  // The word belongs to the engine being left, so it must be committed then and not carried over
  // to the new one.
  client.set_engine("tulondo-basa");
  EXPECT_TRUE(poll([&] { return client.committed == glyphs("kiadi"); })) << client.committed;
}

TEST_F(ThroughDaemon, KeysThatAreNotOursPassThrough) {
  Client client(bus_, "tulondo-latin");
  ASSERT_TRUE(client.ready());
  // Nothing is composed in this fresh context, so even keys that would edit or end a word belong
  // to the program.
  EXPECT_FALSE(client.press(IBUS_KEY_BackSpace));
  EXPECT_FALSE(client.press(IBUS_KEY_Left));
  EXPECT_FALSE(client.press(IBUS_KEY_F5));
  EXPECT_FALSE(client.press(IBUS_KEY_space));
  EXPECT_FALSE(client.press(IBUS_KEY_Shift_L));
  // A dead key and a vowel make one accented letter.
  client.type("caf");
  EXPECT_TRUE(client.press(IBUS_KEY_dead_acute));
  client.type("e");
  EXPECT_TRUE(client.press(IBUS_KEY_Escape));
  // The two bytes after "caf" are the single code point é, not an e followed by a combining
  // accent.
  EXPECT_TRUE(poll([&] { return client.committed == "caf\xc3\xa9"; })) << client.committed;
}

TEST_F(ThroughDaemon, BasaKeysTypeByPosition) {
  Client client(bus_, "tulondo-basa");
  ASSERT_TRUE(client.ready());
  using tulondo::ime::keycode_of_code;
  // The characters the keys carry do not matter, only where they are: W M is b a.
  EXPECT_TRUE(client.press('#', keycode_of_code("KeyW")));
  EXPECT_TRUE(client.press('#', keycode_of_code("KeyM")));
  EXPECT_TRUE(poll([&] { return !client.preedits.empty() && client.preedits.back() == glyphs("ba"); }));
  // Shift on the same position gives "mb", so the word grows from "ba" to "bamba"; the key at KeyF
  // then types the comma that ends it.
  EXPECT_TRUE(client.press('W', keycode_of_code("KeyW"), IBUS_SHIFT_MASK));
  EXPECT_TRUE(client.press('#', keycode_of_code("KeyM")));
  EXPECT_TRUE(client.press(',', keycode_of_code("KeyF")));
  EXPECT_TRUE(poll([&] { return client.committed == glyphs("bamba,"); })) << client.committed;
}

TEST_F(ThroughDaemon, LatinOutputFromThePanel) {
  Client client(bus_, "tulondo-latin");
  ASSERT_TRUE(client.ready());
  client.type("mbo");
  settle();
  client.property("output.latin");
  // Changing the output commits the word in the old output first, so "mbo" still comes out as
  // glyphs.
  EXPECT_TRUE(poll([&] { return client.committed == glyphs("mbo"); })) << client.committed;
  settle();
  // In Latin output the letters are left to the program, so both come back as not handled.
  EXPECT_EQ(client.type("te"), "te");
  // The output is shared by the engines of the process, so leaving it on Latin would carry over
  // into tests that run later.
  client.property("output.mandombe");
  settle();
  EXPECT_EQ(client.type("te"), "");
}

} // namespace
