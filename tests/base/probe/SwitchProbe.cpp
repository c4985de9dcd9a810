// Prints the library's switch table as "name value" lines, as the library read it at load. With the
// argument "flip" it then turns every switch variable's presence around and prints the table again,
// which must not have changed. With "ids" it prints the number of every message identifier.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "YaxMessageCatalogue.h"
#include "YaxVariationalError.h"
#include "YaxVariationalSwitches.h"

namespace {

void PrintSwitches() {
  const YaxVariationalSwitches& table = YaxVarSwitches();
  for (const YaxSwitchDescription& description : YaxVarSwitchDescriptions())
    std::cout << description.name << ' ' << (table.*description.flag ? 1 : 0) << '\n';
  std::cout << "YaxTezReplayMode " << table.YaxTezReplayMode << '\n';
}

void Toggle(const char* iName) {
  if (std::getenv(iName))
    unsetenv(iName);
  else
    setenv(iName, "1", 1);
}

void FlipEnvironment() {
  for (const YaxSwitchDescription& description : YaxVarSwitchDescriptions()) Toggle(description.name);
  Toggle("YaxTezReplayMode");
  Toggle("YaxNoxDebugAvailable");
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "ids") == 0) {
    for (const char* identifier : YaxVariationalErrorId::kAll)
      std::cout << identifier << ' ' << YaxMessageIdOf(identifier) << '\n';
    return 0;
  }
  PrintSwitches();
  if (std::strcmp(mode, "flip") == 0) {
    FlipEnvironment();
    std::cout << "--\n";
    PrintSwitches();
  }
  return 0;
}
