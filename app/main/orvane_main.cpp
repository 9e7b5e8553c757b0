// The editor program: `orvane [FILE]`, `--help`, `--version`.
#include "app/main_menu.h"

int main(int argc, char** argv) {
  return orvane::EditorMain(argc, argv);
}
