// Converts a double far beyond the int range, which is undefined behaviour: a
// build whose sanitizers catch it stops here with a report and a failing exit.
#include <cstdio>

int main(int argc, char**) {
  volatile double far = 1e30 * argc;
  volatile int truncated = static_cast<int>(far);
  std::printf("converted without a report: %d\n", truncated);
  return 0;
}
