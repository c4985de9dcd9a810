// The steps that the manager's input record, output record and dumps share. A friend of the
// manager: it reads the fields that the records carry.
#pragma once

#include <memory>
#include <vector>

#include "YaxVariationalLists.h"
#include "YaxVariationalTransformation.h"

class YaxNoxStream;
class YaxVariationalManagerImpl;

struct YaxVarManagerRecord {
  // The versions of the manager's records at which a layout changed: of the input (first and further
  // runs) and of the output.
  enum Version : short {
    kWithTracker = 2,
    kWithBodyCount = 3,
    kWithServicesFlag = 4,
    kWithFrozenValue = 5,
    kWithUpdatedBodies = 6,
    kFirstWithMirrorServices = 7,
    kWithPropagationMode = 8,
    kWithAutoConstraining = 9,
    kWithTwoBodyCounts = 10,
    kWithAutoConstrainingResults = 11,
    kWithDescriptorBodies = 13,
    kLastWithMirrorServices = 13,
    kWithError = 15,
    kWithDiagnosisRelations = 16,
    kWithReturnUpdateErrors = 17,
    kWithSolveCount = 18,
    kWithWarningMode = 19,
    kWithWarning = 19,
    kWithTargetValues = 20,
    kWithOwnServices = 21,
    kWithGlobalModification = 22,
    kWithRootContainer = 23,
    kWithBodyTags = 24,
  };

  // The version of every record the manager writes.
  static constexpr short kStreamVersion = kWithBodyTags;
  // The model's light propagation mode, the only one a record restores.
  static constexpr int kLightPropagation = 1;

  // The automatic-constraining block of the first-run input, by the manager's mode.
  static void WriteAutoConstraining(const YaxVariationalManagerImpl& iManager, YaxNoxStream& ioStream);
  // Long "Nb of All Bodies", the bodies, and the work bodies by tag. False for a manager without a
  // body, whose record ends at the count.
  static bool WriteBodies(YaxVariationalManagerImpl& iManager, YaxNoxStream& ioStream);
  // The model's user moves.
  static void WriteUserMoves(const YaxVariationalManagerImpl& iManager, YaxNoxStream& ioStream);

  // The moves of the run, as GetAllGeometriesToMove gives them; the transformations are owned here.
  struct CurrentMoves {
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxVariationalTransformation moves;
    std::vector<std::unique_ptr<YaxVariationalTransformation>> owned;
  };
  static CurrentMoves GetCurrentMoves(YaxVariationalManagerImpl& iManager);
};
