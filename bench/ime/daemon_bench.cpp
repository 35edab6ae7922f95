// Key event → preedit update through a real ibus-daemon (started by daemon-bench.sh), for the
// Mandombe engine and for an engine that only echoes the key, in the same run; then the Mandombe
// engine's resident memory while 10,000 words are typed. Prints figures; never fails.
#include <ibus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One input context with a running count of its preedit updates. on_preedit gets its address as
// signal data, so it has to outlive the connection.
struct Context {
  IBusInputContext *ic = nullptr;
  int preedits = 0;
};

void on_preedit(IBusInputContext *, IBusText *, guint, gboolean, gpointer data) {
  ++static_cast<Context *>(data)->preedits;
}

// Turns the main loop until done holds or ms have passed, then answers what done says last. An
// iteration may block, and the deadline is looked at only between two of them, so a wait without
// events ends only because of the 100 ms timer set in main.
bool wait_for(const std::function<bool()> &done, int ms = 3000) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!done() && Clock::now() < end)
    g_main_context_iteration(nullptr, TRUE);
  return done();
}

// Empty while the context has no engine, which measure takes as a different engine.
std::string engine_of(IBusInputContext *ic) {
  IBusEngineDesc *desc = ibus_input_context_get_engine(ic);
  return desc ? ibus_engine_desc_get_name(desc) : "";
}

std::string word_of(std::mt19937 &rng) {
  static const char *syllables[] = {"ba", "ka", "ntu", "mbo", "te", "nsi", "ngo", "lu", "di",
                                    "kia", "nza", "mpa", "ngi", "nke", "u", "e"};
  std::uniform_int_distribution<int> pick(0, sizeof syllables / sizeof *syllables - 1);
  std::uniform_int_distribution<int> count(1, 4);
  std::string w;
  for (int n = count(rng); n > 0; --n)
    w += syllables[pick(rng)];
  return w;
}

// Sends one key press and waits for the preedit update it causes; answers the time in µs.
double timed_key(Context &c, char ch) {
  // Read before the key is sent, so that the update it causes is sure to raise the count above it.
  // The call does not block and asks for no reply: the clock stops on the signal, and a key that
  // brings no update is entered at about the full 3000 ms.
  const int before = c.preedits;
  const auto start = Clock::now();
  ibus_input_context_process_key_event_async(c.ic, static_cast<guint>(ch), 0, 0, -1, nullptr,
                                             nullptr, nullptr);
  wait_for([&] { return c.preedits > before; });
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Ends the word outside the timing; unlike the timed keys, this call blocks until the key is
// answered.
void space(Context &c) { ibus_input_context_process_key_event(c.ic, IBUS_KEY_space, 0, 0); }

// Resident memory in KiB from the VmRSS line, whose number follows the six characters of the
// label; strtol skips the blanks and stops at the unit. Answers -1 when the process has no such
// line to read.
long rss_kib(const std::string &pid_file) {
  std::ifstream pid_in(pid_file);
  std::string pid;
  pid_in >> pid;
  std::ifstream status("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0)
      return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

struct Latency {
  double median, p95;
};

Latency measure(Context &c, const char *engine, int keys) {
  ibus_input_context_focus_in(c.ic);
  if (engine_of(c.ic) != engine)
    ibus_input_context_set_engine(c.ic, engine);
  if (!wait_for([&] { return engine_of(c.ic) == engine; })) {
    std::printf("%s: the daemon did not start it\n", engine);
    return {0, 0};
  }
  // The same seed in each call gives both engines the same words in both rounds.
  std::mt19937 rng(3);
  std::vector<double> times;
  for (int warm = 0; warm < 200;) {
    for (char ch : word_of(rng)) timed_key(c, ch), ++warm;
    space(c);
  }
  while (static_cast<int>(times.size()) < keys) {
    for (char ch : word_of(rng)) times.push_back(timed_key(c, ch));
    space(c);
  }
  std::sort(times.begin(), times.end());
  // With 1500 sorted times these are entries 750 and 1425, counted from 0.
  return {times[times.size() / 2], times[times.size() * 95 / 100]};
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_ime_daemon ENGINE_PID_FILE\n");
    return 2;
  }
  ibus_init();
  IBusBus *bus = IBUS_BUS(g_object_ref_sink(ibus_bus_new()));
  if (!ibus_bus_is_connected(bus)) {
    std::printf("no ibus-daemon\n");
    return 0;
  }
  // Wakes the blocking waits now and then, so that a key without a preedit update cannot hang.
  g_timeout_add(100, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  Context c;
  c.ic = ibus_bus_create_input_context(bus, "tulondo-bench");
  g_signal_connect(c.ic, "update-preedit-text", G_CALLBACK(on_preedit), &c);
  ibus_input_context_set_capabilities(c.ic, IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_AUXILIARY_TEXT |
                                                IBUS_CAP_LOOKUP_TABLE | IBUS_CAP_FOCUS);

  const int keys = 3000;
  std::printf("key event -> preedit update through ibus-daemon, %d letter keys each (µs)\n", keys);
  // Alternated, so that neither engine has the machine to itself for its whole run.
  Latency echo{}, mandombe{};
  for (int round = 0; round < 2; ++round) {
    const Latency e = measure(c, "tulondo-bench-echo", keys / 2);
    const Latency m = measure(c, "tulondo-latin", keys / 2);
    // Each round adds half its figure, so the result is the mean of two medians, not the median of
    // all keys: 40 and 60 give 20 + 30 = 50.
    echo = {echo.median + e.median / 2, echo.p95 + e.p95 / 2};
    mandombe = {mandombe.median + m.median / 2, mandombe.p95 + m.p95 / 2};
  }
  std::printf("  echo engine     median %7.1f  p95 %7.1f\n", echo.median, echo.p95);
  std::printf("  tulondo-latin   median %7.1f  p95 %7.1f\n", mandombe.median, mandombe.p95);
  // Zero when the echo engine started in neither round; there is then nothing to divide by.
  if (echo.median > 0)
    std::printf("  ratio           median %7.2fx p95 %7.2fx (target <= 1.5x)\n",
                mandombe.median / echo.median, mandombe.p95 / echo.p95);

  // Memory while typing: the engine is now tulondo-latin.
  std::printf("tulondo-latin resident memory while typing 10,000 words (MiB)\n");
  std::mt19937 rng(11);
  std::printf("  %6d words %6.2f\n", 0, rss_kib(argv[1]) / 1024.0);
  for (int words = 1; words <= 10000; ++words) {
    for (char ch : word_of(rng))
      ibus_input_context_process_key_event(c.ic, static_cast<guint>(ch), 0, 0);
    space(c);
    // Handles the signals these keys have queued, without blocking, so that they do not pile up in
    // this process over the run.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (words % 2000 == 0)
      std::printf("  %6d words %6.2f\n", words, rss_kib(argv[1]) / 1024.0);
  }
  ibus_proxy_destroy(IBUS_PROXY(c.ic));
  g_object_unref(c.ic);
  g_object_unref(bus);
  return 0;
}
