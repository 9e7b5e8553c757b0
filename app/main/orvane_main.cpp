// The editor program. It takes no arguments: whatever is given is ignored.
#include "app/main_menu.h"

int main() {
  return orvane::EditorMain();
}
