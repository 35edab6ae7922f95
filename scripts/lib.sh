# Shared by the build and test scripts; sourced, not run.

# Parallel jobs; TULONDO_JOBS overrides the machine's core count (on a shared machine).
jobs=${TULONDO_JOBS:-$(nproc)}

# Configures the build folder $1 with the CMake options after it, unless it already holds a
# configuration made with exactly those options. Once configured, `cmake --build` re-runs CMake by
# itself whenever a CMakeLists.txt changes, so configuring again would only cost time.
configure_once() {
  local dir=$1
  shift
  local stamp=$dir/.tulondo-configure-options
  if [ -f "$dir/CMakeCache.txt" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$*" ]; then
    return 0
  fi
  rm -f "$stamp"
  cmake -S . -B "$dir" "$@" >/dev/null
  printf '%s\n' "$*" >"$stamp"
}
