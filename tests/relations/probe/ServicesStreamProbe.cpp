// Records the snapshot scene's services, wrapped with a reference that only the wrapper knows (for
// the first distance), with the switches this process read at load; reads them back and prints the
// first entry of the record, the reference that the new wrapper holds for each distance, and the
// volatile sets read back:
//   version <Short>
//   reference <id> <orientation 1> <orientation 2> <orientation 3>     (first, then second distance)
//   sets <kind and cell count of each volatile set read back>
#include <iostream>
#include <memory>

#include "SnapshotScene.h"

int main() {
  relations_test::SnapshotScene scene;
  YaxNoxBaseServices wrapper(&scene.relations, false);
  const short recorded[3] = {-1, 1, 0};
  wrapper.SetReferenceConstraint(scene.d1, scene.d2, recorded);
  YaxNoxStream record;
  YaxVariationalUtilities::StreamNoxBaseServices(&wrapper, record);
  std::int16_t version = 0;
  record.ReadShort(version);
  std::cout << "version " << version << "\n";
  record.Rewind();
  YaxNoxBaseServices* read = nullptr;
  YaxVariationalUtilities::UnStreamNoxBaseServices(record, &scene.factory, read, nullptr);
  const std::unique_ptr<YaxNoxBaseServices> owned(read);
  if (!owned) return 1;
  for (const YaxRuxLiveConstraint* distance : {scene.d1, scene.d2}) {
    YaxGMRelation* relation = nullptr;
    owned->GetRelationFromID(distance->GetId(), relation);
    YaxGMConstraint* reference = nullptr;
    short values[3] = {};
    if (!relation ||
        owned->GetReferenceConstraint(relation->SafeCastToGMConstraint(), reference, values) != S_OK)
      return 2;
    std::cout << "reference " << reference->GetId() << " " << values[0] << " " << values[1] << " "
              << values[2] << "\n";
  }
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
