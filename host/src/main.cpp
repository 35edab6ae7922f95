// Tulondo: the desktop executable. One window with the embedded page; see application.cpp.

#include "application.hpp"

int main(int argc, char **argv) {
  return tulondo::run_shell(argc, argv);
}
