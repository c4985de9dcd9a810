// Live relation services over a box that hold one of each kind of object the library records: an
// equation, then the two named distances it relates (the second copied from the first), a mirror, a
// rigid group with a sub-group, a publication and a volatile set. The equation comes first in the
// walk of the live services, and must come last in a record.
#pragma once

#include "RelationsFixture.h"
#include "YaxNoxBaseServices.h"
#include "YaxNoxStream.h"
#include "YaxVariationalUtilities.h"

namespace relations_test {

struct SnapshotScene : BoxScene {
  static constexpr double kValue = 10.0;
  static constexpr double kMaximum = 40.0;
  static constexpr double kCache = 12.5;

  YaxRuxLiveConstraint* d1 = nullptr;
  YaxRuxLiveConstraint* d2 = nullptr;
  YaxRuxLiveEquation* equation = nullptr;
  YaxRuxLiveMirror* mirror = nullptr;
  YaxRuxLiveRigidGroup* group = nullptr;
  YaxRuxLiveRigidGroup* subGroup = nullptr;
  const YaxMathPoint helpPoint{50, 60, 20};

  SnapshotScene() {
    equation = relations.AddEquation("d2=2*d1");
    d1 = relations.AddDistance(Left(), Right(), kValue, "d1");
    d1->SetMaximum(kMaximum);
    d1->SetCache(YaxRuxRelationCacheData(kCache));
    d1->SetHelpPoint(2, helpPoint);
    CORBAAny accent;
    accent.SetUnicodeString(YaxUnicodeString("\xC3\xA9"));
    d1->SetProperty("Comment", accent);
    d2 = relations.AddDistance(Bottom(), Top(), 40.0, "d2");
    d2->SetReferenceConstraint(d1, {1, -1, 1});
    mirror = relations.AddMirror(YaxMathPlane(YaxMathPoint(50, 0, 0), YaxMathVector(1, 0, 0)));
    group = relations.AddRigidGroup({Left()});
    subGroup = relations.AddRigidGroup({Right()}, group);
    relations.AddPublication(d1, YaxGMPublication::kImposed);
    relations.AddVolatileSet(1, {Top()});
    relations.SetCurrentBodies({box});
  }

  // The services written into a replay record.
  YaxNoxStream Record() {
    YaxNoxStream stream;
    YaxVariationalUtilities::StreamNoxBaseServices(&relations, stream);
    return stream;
  }
};

}  // namespace relations_test
