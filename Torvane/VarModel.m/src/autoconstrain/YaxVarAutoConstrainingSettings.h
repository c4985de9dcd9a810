// The automatic-constraining block of the manager's replay record: which weights (the platform's
// parameters, a weight factory, or none), whether implicit constraints are made, the two selections
// as persistent tags, and the coaxiality, tangency and plane-coincidence options.
//
//   YaxVarAutoConstrainingSettings::WriteWeightFactory(stream, factory, settings);   // or WriteParameters
//   YaxVarAutoConstrainingSettings read;  read.Read(stream, version);                // tags unresolved
//
// The block carries no version of its own: the manager record's version gates what it holds. Reading
// a block of the parameters changes the platform's process-wide parameters.
#pragma once

#include <memory>
#include <vector>

#include "YaxTypes.h"

class YaxBody;
class YaxGeometry;
class YaxNoxStream;
class YaxWB_ACWeightFactory;
class YaxWB_ACWeightFactoryImp;

struct YaxVarAutoConstrainingSettings {
  // What the block's leading Short says, and the manager's mode that it gives.
  static constexpr int kNoBlock = 0;
  static constexpr int kParametersBlock = 1;
  static constexpr int kWeightFactoryBlock = 2;
  static constexpr int kParametersMode = 0;
  static constexpr int kWeightFactoryMode = 1;
  static constexpr int kNoMode = 2;

  // The selections as written: (geometry, body) pairs.
  struct Selection {
    std::vector<YaxGeometry*> geometries;
    std::vector<YaxBody*> bodies;
  };
  struct Tags {
    std::vector<YaxULONG32> geometries;
    std::vector<YaxULONG32> bodies;
  };

  int mode = kNoMode;
  bool createImplicit = true;
  Tags first;
  Tags second;
  bool coaxiality = false;
  bool tangency = false;
  bool planeCoincidence = false;
  // Made by a block of a weight factory; the reader's to keep.
  std::unique_ptr<YaxWB_ACWeightFactory> weightFactory;

  // The block of the platform's parameters: a lone Short 0 while they are not activated.
  static void WriteParameters(YaxNoxStream& ioStream, bool iCreateImplicit, const Selection& iFirst,
                              const Selection& iSecond, const bool iOptions[3]);
  // The block of a weight factory: a lone Short 0 without one.
  static void WriteWeightFactory(YaxNoxStream& ioStream, YaxWB_ACWeightFactoryImp* iFactory,
                                 bool iCreateImplicit, const Selection& iFirst, const Selection& iSecond,
                                 const bool iOptions[3]);
  // Reads either block, as written at the manager record's version iVersion. A kind it does not know
  // leaves the mode as it was.
  void Read(YaxNoxStream& ioStream, short iVersion);
};
