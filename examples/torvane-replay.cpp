// Replays a record file in this process: torvane-replay FILE
//
// Every record is rebuilt by the loader its operator exports, run, and compared with the output it
// recorded. Only operators of the libraries this program has loaded (Torvane and the platform) can
// be replayed; a record names no library to load. Exit status: 0 when every record validated, 1 when
// one did not or could not be replayed, 2 when the file was refused or no file was given.
#include <iostream>
#include <vector>

#include "YaxNoxOutput.h"
#include "YaxNoxReplayer.h"

namespace {

constexpr int kAllValidated = 0;
constexpr int kNotValidated = 1;
constexpr int kRefused = 2;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: torvane-replay FILE\n";
    return kRefused;
  }
  YaxNoxOutput differences;
  std::vector<YaxNoxReplayResult> results;
  YaxString error;
  if (YaxFailed(YaxNoxReplayFile(argv[1], differences, results, error))) {
    std::cerr << "torvane-replay: " << error << "\n";
    return kRefused;
  }
  std::cout << differences.Get();
  int status = kAllValidated;
  for (const YaxNoxReplayResult& result : results) {
    std::cout << result.operatorId << ": " << (result.validated ? "validated" : "not validated");
    if (!result.message.IsEmpty()) std::cout << " (" << result.message << ")";
    std::cout << "\n";
    if (!result.validated) status = kNotValidated;
  }
  std::cout << results.size() << " record(s), "
            << (status == kAllValidated ? "all validated" : "not all validated") << "\n";
  return status;
}
