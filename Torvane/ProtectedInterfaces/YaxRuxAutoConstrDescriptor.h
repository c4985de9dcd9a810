// One constraint that automatic constraining proposes: its relation type, up to three supports with
// their bodies and contracts, and its value (a length in model units, an angle in radians; 0 for a
// constraint without value). Positions without a support hold null.
//
// A plain value: the engine makes one per accepted candidate, the manager hands them over and the
// automatic-constraining operator copies them, records them and compares them on replay. It never
// owns the geometries and bodies, which belong to the host's geometry factory.
#pragma once

#include "TorvaneExport.h"
#include "YaxTypes.h"

class YaxBody;
class YaxGeoFactory;
class YaxGeometry;
class YaxNoxStream;

class TORVANE_API YaxRuxAutoConstrDescriptor {
 public:
  static constexpr int kNbSupports = 3;

  YaxRuxAutoConstrDescriptor() = default;

  // A relation type (YaxRuxRelationEnum::RelType numbering).
  int _type = 0;
  YaxGeometry* _geometries[kNbSupports] = {nullptr, nullptr, nullptr};
  YaxBody* _bodies[kNbSupports] = {nullptr, nullptr, nullptr};
  // A support contract per position (YaxVarSupportType numbering).
  int _contracts[kNbSupports] = {0, 0, 0};
  double _value = 0.0;

  // Short type; per position the ULong geometry tag, the ULong body tag (0xFFFFFFFF for null) and
  // the Short contract; then the Double value.
  void Write(YaxNoxStream& ioStream) const;
  // Reads that record and looks its tags up in iFactory; a position with a null tag gets null
  // pointers. With a null factory nothing is read. A platform error raised by a look-up is raised
  // again, the positions read before it kept.
  void Read(YaxGeoFactory* iFactory, YaxNoxStream& ioStream);
};
