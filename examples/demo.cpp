// A host's first call into Torvane.
#include <iostream>

#include "TorvaneVersion.h"

int main() {
  std::cout << "Torvane " << TorvaneVersion() << "\n";
  return 0;
}
