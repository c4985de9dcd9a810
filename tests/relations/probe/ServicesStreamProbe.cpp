// Records the snapshot scene's services with the switches this process read at load, reads them
// back and prints the first entry of the record and the recorded reference of the second distance:
//   version <Short>
//   reference <id> <orientation 1> <orientation 2> <orientation 3>
//   sets <kind and cell count of each volatile set read back>
#include <iostream>
#include <memory>

#include "SnapshotScene.h"

int main() {
  relations_test::SnapshotScene scene;
  YaxNoxStream record = scene.Record();
  std::int16_t version = 0;
  record.ReadShort(version);
  std::cout << "version " << version << "\n";
  record.Rewind();
  YaxNoxBaseServices* read = nullptr;
  YaxVariationalUtilities::UnStreamNoxBaseServices(record, &scene.factory, read, nullptr);
  const std::unique_ptr<YaxNoxBaseServices> owned(read);
  if (!owned) return 1;
  YaxGMRelation* second = nullptr;
  owned->GetRelationFromID(scene.d2->GetId(), second);
  YaxGMConstraint* reference = nullptr;
  short values[3] = {};
  if (!second || owned->GetReferenceConstraint(second->SafeCastToGMConstraint(), reference, values) != S_OK)
    return 2;
  std::cout << "reference " << reference->GetId() << " " << values[0] << " " << values[1] << " " << values[2]
            << "\n";
  std::cout << "sets";
  for (YaxGMVolatileSetOfObjects* set = nullptr; owned->GetNextVolatileSet(set) == S_OK;) {
    int kind = 0;
    YaxListPtrYaxCell cells;
    YaxListPtrYaxBody bodies;
    set->GetKind(kind);
    set->GetCellsAndBodies(cells, bodies);
    std::cout << " " << kind << ":" << cells.Size();
  }
  std::cout << "\n";
  return 0;
}
