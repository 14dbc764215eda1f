// The program quivel: everything happens in the main block of the application shell.
#include "shell/hauptprogramm.h"

int main() {
  return quivel::shell::RunHauptprogramm();
}
