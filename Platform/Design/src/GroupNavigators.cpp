// The group navigators: offset, sheet-metal, pattern and carton views of one declaration.

#include "YaxCellManifoldGroupNavigator.h"

#include <algorithm>

#include "DesignKernel.h"
#include "DesignStore.h"
#include "YaxWBFactory.h"

using namespace yax_design;

// The record is read at once for its group, so iRecord must not be null. The group stays owned by
// the record; this object merely borrows the pointer.
YaxCellManifoldGroupNavigator::YaxCellManifoldGroupNavigator(const YaxLiveBody* iBody,
                                                             const DesignRecord* iRecord)
    : _body(iBody), _record(iRecord), _group(iRecord->group.get()) {}

// Gathers the manifolds role by role, in the order in which the record stores its roles. The local
// list keeps oManifolds unchanged on failure, and on success the result is added after whatever
// the caller's list already held.
HRESULT YaxCellManifoldGroupNavigator::GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const {
  YaxListPtrYaxCellManifold found;
  for (const FaceItems& items : _record->roles) AppendManifolds(*_body, items, found);
  if (found.IsEmpty()) return E_FAIL;
  oManifolds.Append(found);
  return S_OK;
}

namespace {

// The one-role counterpart of GetCellManifolds, shared by the offset, sheet-metal and carton
// navigators. A role that yields no manifold is a failure, not an empty success.
HRESULT AppendRole(const YaxLiveBody& iBody, const FaceItems& iItems, YaxListPtrYaxCellManifold& oManifolds) {
  YaxListPtrYaxCellManifold found;
  AppendManifolds(iBody, iItems, found);
  if (found.IsEmpty()) return E_FAIL;
  oManifolds.Append(found);
  return S_OK;
}

// The rank of the item that holds a face of the manifold, or -1.
int ItemOf(const FaceItems& iItems, const YaxCellManifold* iManifold) {
  // One shared face is enough for a match, and the first such item wins. The rank returned counts
  // from 0 and serves GetImages as a row number.
  for (std::size_t k = 0; k < iItems.size(); ++k)
    if (std::any_of(iItems[k].begin(), iItems[k].end(),
                    [&](const YaxFace* face) { return iManifold->Contains(face); }))
      return static_cast<int>(k);
  return -1;
}

}  // namespace

int YaxCellManifoldOffsetNavigator::GetNumberOfSkins() const { return Record().Int(kOffsetSkins); }

HRESULT YaxCellManifoldOffsetNavigator::GetReferenceCellManifolds(
    YaxListPtrYaxCellManifold& oReferences) const {
  return AppendRole(Body(), Record().Role(kReferences), oReferences);
}

// Images and distances lie in one flat table, row by row: a row for each reference and a column
// for each skin. With 3 skins, the second reference (row 1) and skin 2 lead to slot 1 * 3 + 2 = 5.
HRESULT YaxCellManifoldOffsetNavigator::GetImages(const YaxCellManifold* iReference, short iSkin,
                                                  YaxListPtrYaxCellManifold& oImages,
                                                  double& oDistance) const {
  const int skins = GetNumberOfSkins();
  const int row = iReference ? ItemOf(Record().Role(kReferences), iReference) : -1;
  // Skins count from 0 here, unlike the references and ranks that count from 1 elsewhere. With no
  // skins recorded, any iSkin is refused by the last test.
  if (row < 0 || iSkin < 0 || iSkin >= skins) return E_FAIL;
  const std::size_t at = static_cast<std::size_t>(row) * skins + iSkin;
  const FaceItems& images = Record().Role(kImages);
  // The table may stop short of the slot. The call then succeeds with no image added, and the
  // distance is still given.
  if (at < images.size()) AppendManifolds(Body(), images[at], oImages);
  oDistance = Record().Double(at);
  return S_OK;
}

YaxBoolean YaxCellManifoldSHMNavigator::IsReferenceWall() const {
  return Record().Int(kShmReferenceWall) ? 1 : 0;
}

// Tops and bottoms are matched by rank: entry i of one list belongs with entry i of the other.
// Lists of unequal length are refused because that pairing would be lost.
HRESULT YaxCellManifoldSHMNavigator::GetTopAndBottomCellManifolds(YaxListPtrYaxCellManifold& oTops,
                                                                  YaxListPtrYaxCellManifold& oBottoms) const {
  const FaceItems& tops = Record().Role(kTops);
  const FaceItems& bottoms = Record().Role(kBottoms);
  if (tops.empty() || tops.size() != bottoms.size()) return E_FAIL;
  for (std::size_t i = 0; i < tops.size(); ++i) {
    // One manifold is taken per item, where AppendManifolds could shift the ranks of the two lists
    // against each other.
    oTops.Append(FirstManifold(Body(), tops[i]));
    oBottoms.Append(FirstManifold(Body(), bottoms[i]));
  }
  return S_OK;
}

HRESULT YaxCellManifoldSHMNavigator::GetLateralCellManifolds(YaxListPtrYaxCellManifold& oLaterals) const {
  return AppendRole(Body(), Record().Role(kLaterals), oLaterals);
}

HRESULT YaxCellManifoldSHMNavigator::GetAnchorCellManifolds(YaxListPtrYaxCellManifold& oAnchors) const {
  return AppendRole(Body(), Record().Role(kAnchors), oAnchors);
}

// The first edge list of the record holds the lateral candidates; the lists after it are the
// linked quadruples that GetLinkedEdges searches.
HRESULT YaxCellManifoldSHMNavigator::GetLateralEdgeCandidates(YaxListPtrYaxEdge& oEdges) const {
  if (Record().edgeLists.empty() || Record().edgeLists.front().empty()) return E_FAIL;
  for (YaxEdge* edge : Record().edgeLists.front()) oEdges.Append(edge);
  return S_OK;
}

// The caller sets exactly one of the four pointers and leaves the others null; the call fills in
// the rest. Given just ioBottom, slot 1 is searched, and a list {t, b, l1, l2} whose entry 1 is
// that edge supplies all four. With none or several set, or no list found, the pointers keep their
// values.
HRESULT YaxCellManifoldSHMNavigator::GetLinkedEdges(YaxEdge*& ioTop, YaxEdge*& ioBottom, YaxEdge*& ioLateral1,
                                                    YaxEdge*& ioLateral2) const {
  // The addresses are held in an array so that one slot number serves both the caller's pointers
  // and the recorded lists. Their order (top, bottom, first lateral, second lateral) must stay
  // that of the lists.
  YaxEdge** roles[4] = {&ioTop, &ioBottom, &ioLateral1, &ioLateral2};
  const auto given =
      std::count_if(std::begin(roles), std::end(roles), [](YaxEdge** role) { return *role != nullptr; });
  if (given != 1) return E_FAIL;
  const int slot = static_cast<int>(
      std::find_if(std::begin(roles), std::end(roles), [](YaxEdge** role) { return *role; }) -
      std::begin(roles));
  const auto& lists = Record().edgeLists;
  // Starts at 1 because list 0 holds the lateral candidates, which are no quadruple.
  for (std::size_t k = 1; k < lists.size(); ++k) {
    // The size is tested before the subscript, so a list of another length is passed over and not
    // read out of bounds.
    if (lists[k].size() != 4 || lists[k][slot] != *roles[slot]) continue;
    for (int r = 0; r < 4; ++r) *roles[r] = lists[k][r];
    return S_OK;
  }
  return E_FAIL;
}

namespace {

// Positions fill the tail of the integer array, after the fixed slots, and are narrowed to short
// just as RankOf narrows them before comparing.
std::vector<short> PositionsOf(const DesignRecord& iRecord) {
  std::vector<short> positions;
  for (std::size_t k = kPatternFirstPosition; k < iRecord.ints.size(); ++k)
    positions.push_back(static_cast<short>(iRecord.ints[k]));
  return positions;
}

// The sizes are unsigned, so a record shorter than its fixed slots must be caught before the
// subtraction: 3 - 5 would wrap round to a huge count instead of a negative one.
std::size_t CountOfPositions(const DesignRecord& iRecord) {
  return iRecord.ints.size() > kPatternFirstPosition ? iRecord.ints.size() - kPatternFirstPosition : 0;
}

// A slot beyond the stored vectors yields a default vector, so callers that care whether it was
// recorded test the matching flag first.
YaxMathVector VectorOf(const DesignRecord& iRecord, std::size_t iSlot) {
  return iSlot < iRecord.vectors.size() ? iRecord.vectors[iSlot] : YaxMathVector();
}

// The record has no line of its own: the axis is kept as two vectors, and the first has to be
// turned into a point before a line can be built.
YaxMathLine AxisOf(const DesignRecord& iRecord) {
  const YaxMathVector origin = VectorOf(iRecord, kPatternAxisOrigin);
  return YaxMathLine(YaxMathPoint(origin.GetX(), origin.GetY(), origin.GetZ()),
                     VectorOf(iRecord, kPatternAxisDirection));
}

// The step raised to a power: a translation by n steps or a rotation by n angles.
HRESULT StepPower(const DesignRecord& iRecord, double iPower, YaxMathTransformation& oMap) {
  const int type = iRecord.Int(kPatternType);
  const bool hasStep = iRecord.Int(kPatternHasStep) != 0;
  const bool hasTurn = iRecord.Int(kPatternHasAxis) != 0 && iRecord.Int(kPatternHasAngle) != 0;
  // The step wins when the type is Linear or when no complete turn is recorded. A Linear pattern
  // without a step but with axis and angle falls through to the rotation, and another type with
  // both a step and a turn uses the turn.
  const bool linear = hasStep && (type == YaxCellManifoldPatternNavigator::Linear || !hasTurn);
  if (linear) {
    oMap = YaxMathTransformation(iPower * VectorOf(iRecord, kPatternStep));
    return S_OK;
  }
  if (!hasTurn) return E_FAIL;
  // The power multiplies the angle in place of composing the map repeatedly: a step of 30 degrees
  // at power 3 is one rotation by 90 degrees. Power 0 gives a zero angle and a negative power
  // turns back.
  oMap = YaxMathTransformation(iPower * iRecord.Double(kPatternAngle), AxisOf(iRecord));
  return S_OK;
}

}  // namespace

// Read in place: a pattern asks the rank of each of its positions in turn.
int YaxCellManifoldPatternNavigator::RankOf(short iPosition) const {
  // The rank counts from 0 in recorded order and indexes both the deviations and the columns of
  // the image table. If a position is recorded twice, the first one answers.
  const std::vector<int>& ints = Record().ints;
  for (std::size_t k = kPatternFirstPosition; k < ints.size(); ++k)
    if (static_cast<short>(ints[k]) == iPosition) return static_cast<int>(k - kPatternFirstPosition);
  return -1;
}

HRESULT YaxCellManifoldPatternNavigator::GetPatternType(PatternType& oType) const {
  oType = static_cast<PatternType>(Record().Int(kPatternType));
  return S_OK;
}

// Counts the recorded positions, including position 0 when it is among them. With none recorded
// the call fails and oCount is left alone.
HRESULT YaxCellManifoldPatternNavigator::GetNumberOfInstances(int& oCount) const {
  const std::size_t count = CountOfPositions(Record());
  if (count == 0) return E_FAIL;
  oCount = static_cast<int>(count);
  return S_OK;
}

YaxBoolean YaxCellManifoldPatternNavigator::IsFixedSpacing() const {
  return Record().Int(kPatternFixed) ? 1 : 0;
}

HRESULT YaxCellManifoldPatternNavigator::GetPositions(YaxListValShort& oPositions) const {
  const auto positions = PositionsOf(Record());
  if (positions.empty()) return E_FAIL;
  for (const short position : positions) oPositions.Append(position);
  return S_OK;
}

HRESULT YaxCellManifoldPatternNavigator::GetUnitaryTransfo(YaxMathTransformation& oStep) const {
  return StepPower(Record(), 1.0, oStep);
}

HRESULT YaxCellManifoldPatternNavigator::GetStepVector(YaxMathVector& oStep) const {
  if (!Record().Int(kPatternHasStep)) return E_FAIL;
  oStep = VectorOf(Record(), kPatternStep);
  return S_OK;
}

// Asks for the same two flags that StepPower needs for a turn, so an axis without an angle is a
// failure here too.
HRESULT YaxCellManifoldPatternNavigator::GetAxisAndAngle(YaxMathLine& oAxis, double& oAngle) const {
  if (!Record().Int(kPatternHasAxis) || !Record().Int(kPatternHasAngle)) return E_FAIL;
  oAxis = AxisOf(Record());
  oAngle = Record().Double(kPatternAngle);
  return S_OK;
}

// The count is also the upper bound of iReference in GetReferenceCellManifoldImages, which counts
// from 1.
HRESULT YaxCellManifoldPatternNavigator::GetNumberOfReferenceCellManifolds(short& oCount) const {
  const FaceItems& references = Record().Role(kReferences);
  if (references.empty()) return E_FAIL;
  oCount = static_cast<short>(references.size());
  return S_OK;
}

// iReference is a rank from 1, while iPosition is a position value that must be among the recorded
// ones; RankOf turns it into a column. On failure neither output is touched.
HRESULT YaxCellManifoldPatternNavigator::GetReferenceCellManifoldImages(
    short iReference, short iPosition, YaxCellManifold*& oReference,
    YaxListPtrYaxCellManifold& oImages) const {
  const FaceItems& references = Record().Role(kReferences);
  const int rank = RankOf(iPosition);
  if (iReference < 1 || iReference > static_cast<int>(references.size()) || rank < 0) return E_FAIL;
  YaxCellManifold* reference = FirstManifold(Body(), references[iReference - 1]);
  if (!reference) return E_FAIL;
  oReference = reference;
  // At position 0 the reference is its own image, and the image table is not consulted. Position 0
  // must still be recorded, or the rank test above has already refused it.
  if (iPosition == 0) {
    oImages.Append(reference);
    return S_OK;
  }
  // Row by reference, column by position rank. With positions {0, 1, 2}, reference 2 at position 2
  // reads slot (2 - 1) * 3 + 2 = 5, so the row for each reference keeps a column for position 0 as
  // well.
  const std::size_t at = static_cast<std::size_t>(iReference - 1) * CountOfPositions(Record()) + rank;
  const FaceItems& images = Record().Role(kImages);
  // A table that stops before this slot means success with no image added; the caller sees it from
  // an unchanged oImages.
  if (at < images.size()) AppendManifolds(Body(), images[at], oImages);
  return S_OK;
}

// Deviations are stored by rank, not by position value. A recorded position beyond the end of the
// stored list gets a default transformation, and an unknown position fails.
HRESULT YaxCellManifoldPatternNavigator::GetInstanceDeviation(short iPosition,
                                                              YaxMathTransformation& oDeviation) const {
  const int rank = RankOf(iPosition);
  if (rank < 0) return E_FAIL;
  const auto& deviations = Record().transformations;
  oDeviation =
      static_cast<std::size_t>(rank) < deviations.size() ? deviations[rank] : YaxMathTransformation();
  return S_OK;
}

// The power is the position itself, not its rank: with positions {0, 2, 5}, position 5 has rank 2
// but lies five steps away. The deviation of the instance is not included; GetInstanceDeviation
// gives it separately.
HRESULT YaxCellManifoldPatternNavigator::GetInstanceTransformation(short iPosition,
                                                                   YaxMathTransformation& oMap) const {
  if (RankOf(iPosition) < 0) return E_FAIL;
  return StepPower(Record(), iPosition, oMap);
}

namespace {

// The explicit key of the record comes first and its group stands in when there is none, so the
// navigators and the wall boundary name a record by the same object.
YaxGeometry* KeyOf(const DesignRecord& iRecord) {
  return iRecord.Key(kKey) ? iRecord.Key(kKey) : iRecord.group.get();
}

// Shared by bends, curved bends and glues. A null oFrame means that the caller wants no frame, and
// a missing one is then no failure; when a frame is asked for, its flag must be set. The outputs
// are written after both tests, so a failure changes nothing.
HRESULT SupportOf(const DesignRecord& iRecord, int iSlot, YaxGeometry*& oSupport, YaxMathAxis* oFrame) {
  YaxGeometry* support = iRecord.Key(iSlot);
  const int frameSlot = iSlot == kFirstSupport ? 0 : 1;
  const bool hasFrame = iRecord.Int(iSlot == kFirstSupport ? kLinkHasFirstFrame : kLinkHasSecondFrame) != 0;
  if (!support || (oFrame && !hasFrame)) return E_FAIL;
  oSupport = support;
  if (oFrame) *oFrame = iRecord.frames[frameSlot];
  return S_OK;
}

// The key of the link (bend, curved bend or glue) that lies across an edge of a wall, or null.
YaxGeometry* LinkAcross(const DesignStore& iStore, const YaxEdge* iEdge, const YaxFace* iWallFace) {
  // A link is recognised in two ways: its key is the edge itself, or one of its faces borders the
  // edge. The records are tried in store order and the first link that fits is returned.
  YaxListPtrYaxFace sides;
  iEdge->GetFaces(sides);
  for (const auto& record : iStore.GetRecords()) {
    const bool link = record->kind == YaxDesignKind::CartonBend ||
                      record->kind == YaxDesignKind::CartonCurvedBend ||
                      record->kind == YaxDesignKind::CartonGlue;
    if (!link) continue;
    if (record->Key(kKey) == iEdge) return KeyOf(*record);
    // The wall's own face borders the edge too, so it is left out; otherwise a link that lists
    // that face would seem to lie across each of its edges.
    for (const FaceItem& item : record->Role(kFaces))
      for (const YaxFace* face : item)
        if (face != iWallFace && sides.Contains(const_cast<YaxFace*>(face))) return KeyOf(*record);
  }
  return nullptr;
}

// What lies across an edge of a wall: the key of a link on it, else the face on the other side, else
// the free edge itself.
YaxGeometry* Across(const DesignStore& iStore, YaxEdge* iEdge, const YaxFace* iWallFace) {
  if (YaxGeometry* link = LinkAcross(iStore, iEdge, iWallFace)) return link;
  YaxListPtrYaxFace sides;
  iEdge->GetFaces(sides);
  // Reached when no link fits. A neighbouring face answers if there is one; an edge bordered by
  // the wall face alone falls through and is returned itself.
  for (YaxFace* side : sides)
    if (side != iWallFace) return side;
  return iEdge;
}

}  // namespace

YaxGeometry* YaxCellManifoldCRTWallNavigator::GetFace() const { return KeyOf(Record()); }

// Flattens the loops of the wall's faces into one list of keys, one key per edge, with a second
// list that tells where each loop starts. A null iBody is accepted, but a body other than the
// navigator's own is refused.
HRESULT YaxCellManifoldCRTWallNavigator::GetBoundary(const YaxLiveBody* iBody,
                                                     const YaxSoftwareConfiguration*,
                                                     YaxListPtrYaxGeometry& oKeys,
                                                     YaxListValShort& oLoopStarts) const {
  if (iBody && iBody != &Body()) return E_FAIL;
  const DesignStore* store = DesignStore::Find(&Body());
  if (!store) return E_FAIL;
  // The starts count from the keys gathered in this call, so they fit oKeys directly when the
  // caller passes empty lists. Filling local lists first also leaves the outputs unchanged when no
  // loop is found.
  YaxListPtrYaxGeometry keys;
  YaxListValShort starts;
  for (const FaceItem& item : Record().Role(kFaces))
    for (const YaxFace* face : item) {
      std::vector<std::vector<YaxEdge*>> loops;
      GetFaceLoops(face, loops);
      for (const auto& loop : loops) {
        // Taken before the keys of the loop are added, and counted from 1. An outer loop of 4
        // edges and a hole of 3 start at 1 and 5.
        starts.Append(static_cast<short>(keys.Size() + 1));
        for (YaxEdge* edge : loop) keys.Append(Across(*store, edge, face));
      }
    }
  if (starts.IsEmpty()) return E_FAIL;
  // A closing entry one past the last key, 8 in a wall of 4 and 3 edges, lets a reader take the
  // end of loop k as start k + 1 minus 1, the last loop included.
  starts.Append(static_cast<short>(keys.Size() + 1));
  oKeys.Append(keys);
  oLoopStarts.Append(starts);
  return S_OK;
}

HRESULT YaxCellManifoldCRTWallNavigator::IsFakeBendAllowed(const YaxSoftwareConfiguration*,
                                                           bool& oAllowed) const {
  oAllowed = Record().Int(kWallFakeBend, 1) != 0;
  return S_OK;
}

// The faces of the wall go to the first list; the second is unnamed and left as it came.
HRESULT YaxCellManifoldCRTWallNavigator::GetLiveFaces(YaxListPtrYaxCellManifold& oManifolds,
                                                      YaxListPtrYaxCellManifold&) const {
  return AppendRole(Body(), Record().Role(kFaces), oManifolds);
}

YaxGeometry* YaxCellManifoldCRTBendNavigator::GetFoldFace() const { return KeyOf(Record()); }

// The support is returned together with its frame, so a bend whose frame is not recorded fails
// here even if the support is known.
HRESULT YaxCellManifoldCRTBendNavigator::GetFirstSupport(YaxGeometry*& oSupport, YaxMathAxis& oFrame) const {
  return SupportOf(Record(), kFirstSupport, oSupport, &oFrame);
}

HRESULT YaxCellManifoldCRTBendNavigator::GetSecondSupport(YaxGeometry*& oSupport, YaxMathAxis& oFrame) const {
  return SupportOf(Record(), kSecondSupport, oSupport, &oFrame);
}

bool YaxCellManifoldCRTBendNavigator::HasNoTopology() const { return Record().Int(kLinkNoTopology) != 0; }

// Builds the altitude of the hinge as an expression in the bend angle. The Constant law reads the
// recorded altitude and the Standard law the thickness; a null factory or another law gives null.
YaxWBExpression* YaxCellManifoldCRTBendNavigator::GetAltitudeLaw(YaxWBFactory* iFactory) const {
  if (!iFactory) return nullptr;
  const auto law = static_cast<YaxAltitudeLawKind>(Record().Int(kLinkLaw));
  if (law == YaxAltitudeLawKind::Constant)
    return iFactory->CreateConstant(YaxWBValue(Record().Double(kLinkAltitude)));
  if (law != YaxAltitudeLawKind::Standard) return nullptr;
  // h(a) = (T/2) sin a above pi/2, T (1 + sin(a)/2) below -pi/2, and T/2 between: the hinge runs
  // from the middle of the board to the outer face of the fold as the bend closes either way.
  YaxWBFactory& f = *iFactory;
  // The angle is the single variable of the expression. Several nodes, such as two, half and sine,
  // are handed to more than one parent, so the result is a graph with shared parts and not a plain
  // tree.
  YaxWBExpression* a = f.CreateVariable();
  YaxWBExpression* t = f.CreateConstant(YaxWBValue(Record().Double(kLinkThickness)));
  YaxWBExpression* two = f.CreateIntegerConstant(2);
  YaxWBExpression* halfPi = f.CreateQuotient(f.CreateConstantPi(), two);
  YaxWBExpression* half = f.CreateQuotient(t, two);
  YaxWBExpression* sine = f.CreateSin(a);
  YaxWBExpression* above = f.CreateProduct(half, sine);
  YaxWBExpression* below =
      f.CreateProduct(t, f.CreateSum(f.CreateIntegerConstant(1), f.CreateQuotient(sine, two)));
  // The branches meet at both limits. With T = 4 the middle value is 2; at pi/2 the upper branch
  // gives 2 * 1 = 2, and at -pi/2 the lower one gives 4 * (1 - 1/2) = 2. Fully closed, the
  // altitude is 0 at pi and 4 at -pi. Changing one branch alone would make the hinge jump.
  return f.CreateIfThenElse(f.CreateGreater(a, halfPi), above,
                            f.CreateIfThenElse(f.CreateLess(a, f.CreateOpposite(halfPi)), below, half));
}

YaxGeometry* YaxCellManifoldCRTCurvedBendNavigator::GetFoldFace() const { return KeyOf(Record()); }

// The null frame tells SupportOf that the support alone is enough, so a curved bend succeeds
// without any frame flag.
HRESULT YaxCellManifoldCRTCurvedBendNavigator::GetFirstSupport(YaxGeometry*& oSupport) const {
  return SupportOf(Record(), kFirstSupport, oSupport, nullptr);
}

HRESULT YaxCellManifoldCRTCurvedBendNavigator::GetSecondSupport(YaxGeometry*& oSupport) const {
  return SupportOf(Record(), kSecondSupport, oSupport, nullptr);
}

HRESULT YaxCellManifoldCRTGlueNavigator::GetFace(YaxGeometry*& oKey) const {
  oKey = KeyOf(Record());
  return S_OK;
}

// As for a straight bend, the frame is required: a glue with a support but no recorded frame
// fails, and both outputs keep their values.
HRESULT YaxCellManifoldCRTGlueNavigator::GetFirstSupport(YaxGeometry*& oSupport, YaxMathAxis& oFrame) const {
  return SupportOf(Record(), kFirstSupport, oSupport, &oFrame);
}

HRESULT YaxCellManifoldCRTGlueNavigator::GetSecondSupport(YaxGeometry*& oSupport, YaxMathAxis& oFrame) const {
  return SupportOf(Record(), kSecondSupport, oSupport, &oFrame);
}
