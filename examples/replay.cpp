// Replays operator records in this process:
//   torvane-replay            records a move of a box's face under a distance, saves the record in the
//                             temporary directory and replays that file
//   torvane-replay FILE       replays every record of FILE
// Every record is rebuilt by the loader its operator exports, run, and compared with the output it
// recorded; the differences that the comparison finds are printed, then a verdict per record. Only
// operators of the libraries this program has loaded (Torvane and the platform) can be replayed; a
// record names no library to load. Exit status: 0 when every record validated, 1 when one did not
// or could not be replayed, 2 when the file was refused or the arguments are wrong.
#include <BRepPrimAPI_MakeBox.hxx>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "TorvaneVersion.h"
#include "YaxBody.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxReplayer.h"
#include "YaxRuxLiveServices.h"
#include "YaxTopData.h"
#include "YaxVariationalManager.h"
#include "YaxVariationalTransformation.h"

namespace {

constexpr int kAllValidated = 0;
constexpr int kNotValidated = 1;
constexpr int kRefused = 2;

// The box [0,100]x[0,60]x[0,40] with the distance of 100 between its faces at x = 0 and x = 100;
// the face at x = 100 moves by 15 along x, and the record of that run is saved into iFile.
int RecordAMove(const std::string& iFile) {
  YaxGeoFactory factory;
  YaxBody* box = YaxCreateBodyFromShape(factory, BRepPrimAPI_MakeBox(100, 60, 40).Shape());
  YaxCellManifold* left = box->FaceAt({0, 30, 20});
  YaxCellManifold* right = box->FaceAt({100, 30, 20});
  YaxRuxLiveServices relations(&factory);
  relations.SetCurrentBodies({box});
  relations.AddDistance(left, right, 100.0, "length");

  YaxTopData topData;
  std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(&factory, &topData));
  manager->SetBaseServices(nullptr, &relations);
  manager->SetWorkBodies({box});
  YaxVariationalTransformation move(YaxMathTransformation(YaxMathVector(15, 0, 0)));
  manager->SetUserMovedGeometries({right}, {box}, {&move});
  YaxNoxRecorder::Start();
  const int answer = manager->Run();
  YaxNoxRecorder::Stop();
  const std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
  std::cout << "Moved the face at x = 100 by 15: Run answers " << answer << ", " << records.size()
            << " record(s)\n";
  YaxString error;
  if (records.empty() || YaxFailed(YaxNoxSaveRecords(iFile.c_str(), records, error))) {
    std::cerr << "torvane-replay: nothing to replay" << (error.IsEmpty() ? "" : ": ") << error << "\n";
    return kNotValidated;
  }
  std::cout << "Recorded into " << iFile << "\n";
  return kAllValidated;
}

int ReplayFile(const std::string& iFile) {
  YaxNoxOutput differences;
  std::vector<YaxNoxReplayResult> results;
  YaxString error;
  if (YaxFailed(YaxNoxReplayFile(iFile.c_str(), differences, results, error))) {
    std::cerr << "torvane-replay: " << error << "\n";
    return kRefused;
  }
  std::cout << differences.Get();
  int status = results.empty() ? kNotValidated : kAllValidated;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: torvane-replay [FILE]\n";
    return kRefused;
  }
  // Naming the library's version also keeps it loaded: its stream factory registers the operators
  // that can be replayed when it loads.
  std::cout << "Torvane " << TorvaneVersion() << "\n";
  if (argc == 2) return ReplayFile(argv[1]);
  const std::string file = (std::filesystem::temp_directory_path() / "torvane-replay-move.tvr").string();
  const int recorded = RecordAMove(file);
  return recorded == kAllValidated ? ReplayFile(file) : recorded;
}
