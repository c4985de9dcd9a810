// The declarations: each checks its whole input, then splits manifolds, then stores its record.

#include <algorithm>
#include <cmath>

#include "DesignKernel.h"
#include "DesignStore.h"

using namespace yax_design;

namespace {

// Offset skins are counted by a 16-bit integer.
constexpr int kMaxSkins = 32767;

// Also installs the reader when the library is loaded, before any geometry block is read.
[[maybe_unused]] const bool kReaderInstalled = (YaxDesignDeclarations::InstallReader(), true);

std::unique_ptr<DesignRecord> NewRecord(YaxDesignKind iKind) {
  auto record = std::make_unique<DesignRecord>();
  record->kind = iKind;
  return record;
}

// Splitting changes the live body, so it must come after the input's verdict.
void SplitAll(YaxLiveBody& ioBody, const DesignRecord& iRecord) {
  for (const FaceItems& items : iRecord.roles) SplitForItems(ioBody, items);
}

HRESULT Store(YaxLiveBody& ioBody, std::unique_ptr<DesignRecord> iRecord, bool iWithGroup,
              YaxCellManifoldGroup** oGroup) {
  // The split comes before Add, so the record enters the store when its faces already have their
  // final manifolds. Methods that need those manifolds earlier, such as DeclarePattern, split the
  // record themselves first.
  SplitAll(ioBody, *iRecord);
  // The record moves into the store, so from here on it is reached through the pointer that Add
  // returns. The caller gets a borrowed group that the record owns.
  DesignRecord* record = DesignStore::Get(&ioBody)->Add(std::move(iRecord), iWithGroup);
  if (oGroup) *oGroup = record->group.get();
  return S_OK;
}

// A null body is handled apart from other bad input because DeclarationInput is built on a
// reference to the body.
HRESULT RefuseNullBody() { return E_FAIL; }

// Flattens a [row][column] table of face lists into items, row by row; missing cells stay empty.
FaceItems Table(DeclarationInput& ioInput, const std::vector<std::vector<YaxDesignFaces>>& iTable, int iRows,
                int iColumns, const char* iRole) {
  // The cell at row r and column c goes to r * iColumns + c: with 2 rows of 3 columns, row 1 and
  // column 2 give item 5, the last of six.
  FaceItems items(static_cast<std::size_t>(iRows) * iColumns);
  if (static_cast<int>(iTable.size()) > iRows)
    ioInput.Refuse(std::string("more rows of ") + iRole + " than references");
  // The loops stop at the table's edge even after a refusal, so oversized input cannot write
  // outside items while the rest is still checked.
  for (std::size_t r = 0; r < iTable.size() && static_cast<int>(r) < iRows; ++r) {
    if (static_cast<int>(iTable[r].size()) > iColumns) ioInput.Refuse(std::string("too many ") + iRole);
    for (std::size_t c = 0; c < iTable[r].size() && static_cast<int>(c) < iColumns; ++c)
      items[r * iColumns + c] = ioInput.Faces(iTable[r][c], iRole, false);
  }
  return items;
}

// The plain mean of the faces' centroids, not weighted by area: faces centred at (0, 0, 0) and
// (10, 0, 0) give (5, 0, 0). Without faces the answer is the origin.
YaxMathPoint Centroid(const FaceItems& iItems) {
  YaxMathVector sum;
  int count = 0;
  for (const FaceItem& item : iItems)
    for (const YaxFace* face : item) {
      const YaxMathPoint c = face->GetCentroid();
      sum += YaxMathVector(c.GetX(), c.GetY(), c.GetZ());
      ++count;
    }
  if (count) sum /= count;
  return {sum.GetX(), sum.GetY(), sum.GetZ()};
}

// The record of the wall whose key (or group, for a wall keyed by its group) is iSupport.
const DesignRecord* FindWall(const YaxLiveBody& iBody, const YaxGeometry* iSupport) {
  const DesignStore* store = DesignStore::Find(&iBody);
  if (!store || !iSupport) return nullptr;
  for (const auto& record : store->GetRecords()) {
    if (record->kind != YaxDesignKind::CartonWall) continue;
    // A wall declared with a key is found by that key and not by its group, so a link must name
    // the wall by the key if it has one.
    const YaxGeometry* key = record->Key(kKey) ? record->Key(kKey) : record->group.get();
    if (key == iSupport) return record.get();
  }
  return nullptr;
}

void CheckKey(DeclarationInput& ioInput, const YaxGeometry* iKey) {
  // Null is allowed and means that the declaration has no key.
  if (!iKey) return;
  const bool cell = iKey->IsATypeOf(YaxGeometryType::Face) || iKey->IsATypeOf(YaxGeometryType::Edge);
  // The cast is reached just when the type test has passed, since the first condition ends the
  // evaluation for other geometry.
  if (!cell || static_cast<const YaxCell*>(iKey)->GetBody() != ioInput.GetLiveBody().GetBody())
    ioInput.Refuse("the key is no face or edge of the body");
}

// The distance between two parallel planar faces, or 0.0 for any other pair.
double PlaneDistance(const YaxFace* iFirst, const YaxFace* iSecond) {
  YaxMathPlane first, second;
  if (!IsPlanarFace(iFirst, &first) || !IsPlanarFace(iSecond, &second)) return 0.0;
  const YaxMathVector n = first.GetNormal();
  // For unit normals the norm of the cross product is the sine of the angle between them, so
  // opposite normals count as parallel too.
  if (n.Cross(second.GetNormal()).Norm() > iFirst->GetBody()->GetContainer()->GetAngularTolerance())
    return 0.0;
  // The offset between the origins is projected on the normal, so where each origin lies in its
  // plane does not matter: planes z = 0 and z = 5 give 5.0.
  return std::abs((second.GetOrigin() - first.GetOrigin()).Dot(n));
}

// Do the two planar faces lie in one plane, with their normals either way?
bool AreCoplanar(const YaxFace* iFirst, const YaxFace* iSecond) {
  YaxMathPlane first, second;
  if (!IsPlanarFace(iFirst, &first) || !IsPlanarFace(iSecond, &second)) return false;
  const YaxGeoFactory* factory = iFirst->GetBody()->GetContainer();
  const YaxMathVector n = first.GetNormal();
  // Parallel normals alone would also accept two shifted planes, so the offset along the normal
  // must be within the resolution as well.
  return n.Cross(second.GetNormal()).Norm() <= factory->GetAngularTolerance() &&
         std::abs((second.GetOrigin() - first.GetOrigin()).Dot(n)) <= factory->GetResolution();
}

// The two frames of a flat crease from P to Q, with the first wall (the side of iFirst) on its left
// seen from +iZ, the normal that every wall of the sheet takes.
bool CreaseFrames(const YaxEdge* iEdge, const YaxFace* iFirst, const YaxMathVector& iZ, YaxMathAxis& oFirst,
                  YaxMathAxis& oSecond) {
  YaxMathPlane plane;
  YaxMathPoint p, q;
  if (!IsPlanarFace(iFirst, &plane) || !GetEdgeEndsInFace(iEdge, iFirst, p, q)) return false;
  // The face runs along the edge with itself on the left seen from its own normal.
  if (plane.GetNormal().Dot(iZ) < 0.0) std::swap(p, q);
  const YaxMathVector z = iZ.GetNormalized();
  // For P = (0, 0, 0), Q = (0, 1, 0) and Z = (0, 0, 1), the first X is (1, 0, 0), pointing away
  // from the first wall. The second frame turns X and Y round and keeps Z, so its X is (-1, 0, 0),
  // pointing away from the second wall. Both frames start at P and are right-handed.
  const YaxMathVector y1 = (q - p).GetNormalized();
  oFirst = YaxMathAxis(p, y1.Cross(z), y1, z);
  oSecond = YaxMathAxis(p, (-y1).Cross(z), -y1, z);
  return true;
}

// The face of each wall on either side of a straight crease edge, when the walls lie flat there.
bool FlatCreaseFaces(const YaxEdge* iEdge, const DesignRecord& iFirst, const DesignRecord& iSecond,
                     const YaxFace*& oFirst, const YaxFace*& oSecond) {
  // A null edge is accepted and answered with false, so DeclareLink can pass the key's edge
  // without a test of its own.
  if (!iEdge || !IsStraightEdge(iEdge)) return false;
  auto holds = [](const DesignRecord& iWall, const YaxFace* iFace) {
    for (const FaceItem& item : iWall.Role(kFaces))
      if (std::find(item.begin(), item.end(), iFace) != item.end()) return true;
    return false;
  };
  YaxListPtrYaxFace sides;
  iEdge->GetFaces(sides);
  oFirst = oSecond = nullptr;
  for (const YaxFace* side : sides) {
    if (!oFirst && holds(iFirst, side)) oFirst = side;
    if (!oSecond && holds(iSecond, side)) oSecond = side;
  }
  // Both sides must be found, differ and lie in one plane; walls that are already folded along the
  // edge give false, and their frames must be supplied.
  return oFirst && oSecond && oFirst != oSecond && AreCoplanar(oFirst, oSecond);
}

// Bends, curved bends and glues share this path. All checks come before the record is built, so a
// refused link leaves the body and its store unchanged.
HRESULT DeclareLink(YaxLiveBody* iBody, YaxDesignKind iKind, const YaxCartonLinkDeclaration& iLink,
                    YaxCellManifoldGroup** oGroup) {
  if (!iBody) return RefuseNullBody();
  DeclarationInput input(*iBody);
  CheckKey(input, iLink.key);
  FaceItems faces = input.Items(iLink.faces, "faces", false);
  // Both walls must have been declared before the link that joins them, since they are looked up
  // in the store now.
  const DesignRecord* first = FindWall(*iBody, iLink.firstSupport);
  const DesignRecord* second = FindWall(*iBody, iLink.secondSupport);
  if (!first || !second)
    input.Refuse("a support is no wall of the body");
  else if (first == second)
    input.Refuse("both supports are one wall");
  if (iLink.firstFrame) input.CheckFrame(*iLink.firstFrame, "first frame");
  if (iLink.secondFrame) input.CheckFrame(*iLink.secondFrame, "second frame");
  // A straight bend or a glue has a frame on each wall. Those missing are those of a flat crease
  // edge that the two walls share; without one they cannot be known.
  std::optional<YaxMathAxis> firstFrame = iLink.firstFrame, secondFrame = iLink.secondFrame;
  // A curved bend may be stored with one or both frames missing; no attempt is made to derive
  // them.
  const bool framed = iKind != YaxDesignKind::CartonCurvedBend;
  // Invalid supports have been refused above, and the walls are dereferenced below, so derivation
  // is skipped for them.
  if (framed && first && second && first != second && (!firstFrame || !secondFrame)) {
    const auto* edge = iLink.key && iLink.key->IsATypeOf(YaxGeometryType::Edge)
                           ? static_cast<const YaxEdge*>(iLink.key)
                           : nullptr;
    const YaxFace *firstFace = nullptr, *secondFace = nullptr;
    YaxMathPlane plane;
    YaxMathAxis derived1, derived2;
    if (FlatCreaseFaces(edge, *first, *second, firstFace, secondFace) && IsPlanarFace(firstFace, &plane) &&
        CreaseFrames(edge, firstFace, plane.GetNormal(), derived1, derived2)) {
      // A frame that the caller gave is kept and just the missing one is filled in.
      if (!firstFrame) firstFrame = derived1;
      if (!secondFrame) secondFrame = derived2;
    } else {
      input.Refuse("a frame is missing and the key is no flat crease edge shared by the two walls");
    }
  }
  input.CheckNumber(iLink.thickness, "thickness");
  input.CheckNumber(iLink.altitude, "altitude");
  if (iLink.thickness < 0.0) input.Refuse("the thickness is negative");
  if (const HRESULT verdict = input.Verdict(); verdict < 0) return verdict;

  auto record = NewRecord(iKind);
  record->roles = {std::move(faces)};
  record->keys = {iLink.key, iLink.firstSupport, iLink.secondSupport};
  // A missing frame is stored as a default axis to hold its place, and the first two integers
  // below tell a reader which frames are real.
  record->frames = {firstFrame.value_or(YaxMathAxis()), secondFrame.value_or(YaxMathAxis())};
  record->ints = {firstFrame ? 1 : 0, secondFrame ? 1 : 0, iLink.hasNoTopology ? 1 : 0,
                  static_cast<int>(iLink.law)};
  record->doubles = {iLink.thickness, iLink.altitude};
  return Store(*iBody, std::move(record), true, oGroup);
}

}  // namespace

void YaxDesignDeclarations::InstallReader() {
  // The comparison makes repeated calls harmless: the reader is set just when another one, or
  // none, is installed.
  if (YaxLiveBody::GetDeclarationsReader() != &DesignStore::Read)
    YaxLiveBody::SetDeclarationsReader(&DesignStore::Read);
}

HRESULT YaxDesignDeclarations::DeclareOffset(YaxLiveBody* iBody, const YaxOffsetDeclaration& iOffset,
                                             YaxCellManifoldGroup** oGroup) {
  if (!iBody) return RefuseNullBody();
  DeclarationInput input(*iBody);
  FaceItems references = input.Items(iOffset.references, "references", true);
  if (iOffset.numberOfSkins < 0 || iOffset.numberOfSkins > kMaxSkins)
    input.Refuse("the number of skins is out of range");
  const int rows = static_cast<int>(references.size());
  // The count is clamped although a bad one is already refused, because it sizes the tables below:
  // -1 becomes 0 and 40000 becomes 32767, and checking goes on to gather further refusals.
  const int skins = std::clamp(iOffset.numberOfSkins, 0, kMaxSkins);
  FaceItems images = Table(input, iOffset.images, rows, skins, "images");
  std::vector<double> distances(static_cast<std::size_t>(rows) * skins, 0.0);
  // Marks the distances that the caller gave. 0.0 is itself a valid distance, so the value alone
  // cannot tell a given one from a missing one.
  std::vector<char> given(distances.size(), 0);
  for (std::size_t r = 0; r < iOffset.distances.size() && static_cast<int>(r) < rows; ++r)
    for (std::size_t s = 0; s < iOffset.distances[r].size() && static_cast<int>(s) < skins; ++s) {
      const double distance = iOffset.distances[r][s];
      input.CheckNumber(distance, "distance");
      if (distance < 0.0) input.Refuse("a distance is negative");
      distances[r * skins + s] = distance;
      given[r * skins + s] = 1;
    }
  // The caller holds a pair of planes at this distance and drops every result when it is false, so
  // a missing one is measured; other pairs get no constraint and keep 0.0.
  for (std::size_t at = 0; at < distances.size() && !input.IsRefused(); ++at) {
    // Distances and images share one index: with 3 skins, index 4 belongs to reference 4 / 3 = 1
    // and to that reference's skin 4 - 3 = 1, both counted from 0.
    const FaceItem& reference = references[at / skins];
    if (!given[at] && !reference.empty() && !images[at].empty())
      distances[at] = PlaneDistance(reference.front(), images[at].front());
  }
  if (const HRESULT verdict = input.Verdict(); verdict < 0) return verdict;

  auto record = NewRecord(YaxDesignKind::Offset);
  record->roles = {std::move(references), std::move(images)};
  record->ints = {skins};
  record->doubles = std::move(distances);
  return Store(*iBody, std::move(record), true, oGroup);
}

HRESULT YaxDesignDeclarations::DeclareSheetMetalWall(YaxLiveBody* iBody,
                                                     const YaxSheetMetalWallDeclaration& iWall,
                                                     YaxCellManifoldGroup** oGroup) {
  if (!iBody) return RefuseNullBody();
  DeclarationInput input(*iBody);
  FaceItems tops = input.Items(iWall.tops, "top faces", false);
  FaceItems bottoms = input.Items(iWall.bottoms, "bottom faces", false);
  FaceItems laterals = input.Items(iWall.laterals, "lateral faces", false);
  FaceItems anchors = input.Items(iWall.anchors, "anchor faces", false);
  // Tops and bottoms are paired by position, so their numbers must match.
  if (iWall.tops.Size() != iWall.bottoms.Size()) input.Refuse("top and bottom faces differ in number");
  // Every lateral face is made perpendicular to the first top face.
  if (!tops.empty() && !IsPlanarFace(tops.front().front())) input.Refuse("the first top face is not planar");
  for (const YaxEdge* edge : iWall.lateralEdgeCandidates) input.CheckEdge(edge, "lateral edge", true);
  // List 0 holds the lateral edge candidates and the sets of linked edges follow from list 1 on; a
  // reader depends on this order.
  std::vector<std::vector<YaxEdge*>> edgeLists{
      {iWall.lateralEdgeCandidates.begin(), iWall.lateralEdgeCandidates.end()}};
  for (const auto& link : iWall.linkedEdges) {
    // The four places have fixed meanings, so a missing edge stays as null instead of being
    // removed. A set with four nulls is refused.
    const std::vector<YaxEdge*> four{link.top, link.bottom, link.lateral1, link.lateral2};
    for (const YaxEdge* edge : four) input.CheckEdge(edge, "linked edge", false);
    if (std::all_of(four.begin(), four.end(), [](const YaxEdge* edge) { return !edge; }))
      input.Refuse("a set of linked edges is empty");
    edgeLists.push_back(four);
  }
  if (const HRESULT verdict = input.Verdict(); verdict < 0) return verdict;

  auto record = NewRecord(YaxDesignKind::SheetMetalWall);
  record->roles = {std::move(tops), std::move(bottoms), std::move(laterals), std::move(anchors)};
  record->edgeLists = std::move(edgeLists);
  record->ints = {iWall.referenceWall ? 1 : 0};
  return Store(*iBody, std::move(record), true, oGroup);
}

HRESULT YaxDesignDeclarations::DeclarePattern(YaxLiveBody* iBody, const YaxPatternDeclaration& iPattern,
                                              YaxCellManifoldGroup** oGroup,
                                              YaxDeclarativeManifold** oManifold) {
  if (!iBody) return RefuseNullBody();
  DeclarationInput input(*iBody);
  FaceItems references = input.Items(iPattern.references, "references", false);
  if (iPattern.step) input.CheckVector(*iPattern.step, "step", true);
  if (iPattern.axis) {
    input.CheckPoint(iPattern.axis->GetOrigin(), "axis");
    input.CheckVector(iPattern.axis->GetDirection(), "axis", true);
  }
  if (iPattern.angle) input.CheckNumber(*iPattern.angle, "angle");
  const auto& positions = iPattern.positions;
  // Positions name the occupied places, the first being 0: {0, 1, 3} leaves place 2 free, while
  // {1, 2} and {0, 2, 2} are refused. An empty list is accepted and gives no image columns.
  if (!positions.empty() && positions.front() != 0) input.Refuse("the positions do not start with 0");
  for (std::size_t k = 1; k < positions.size(); ++k)
    if (positions[k] <= positions[k - 1]) input.Refuse("the positions are not strictly increasing");
  // A row belongs to a reference and a column to an entry of positions, not to the position's
  // value: with {0, 1, 3}, the images at place 3 are in column 2.
  const int rows = static_cast<int>(references.size());
  const int columns = static_cast<int>(positions.size());
  FaceItems images = Table(input, iPattern.images, rows, columns, "images");
  // Fewer deviations than positions are allowed; the list is filled up when the record is built.
  if (iPattern.deviations.size() > positions.size()) input.Refuse("more deviations than positions");
  for (const auto& deviation : iPattern.deviations) input.CheckTransformation(deviation, "deviation");
  if (const HRESULT verdict = input.Verdict(); verdict < 0) return verdict;

  auto record = NewRecord(YaxDesignKind::Pattern);
  const bool circular = iPattern.axis.has_value();
  // The centroid is taken while references still holds the faces, before they are moved into the
  // record. It matters just for a pattern without an axis.
  const YaxMathPoint origin = circular ? iPattern.axis->GetOrigin() : Centroid(references);
  record->ints = {iPattern.type, iPattern.fixedSpacing ? 1 : 0, iPattern.step ? 1 : 0, circular ? 1 : 0,
                  iPattern.angle ? 1 : 0};
  // The positions follow the five flags, so they start at index 5 and their number is the size
  // minus 5: {0, 1, 3} makes 8 integers, with the last position at index 7.
  record->ints.insert(record->ints.end(), positions.begin(), positions.end());
  record->doubles = {iPattern.angle.value_or(0.0)};
  const YaxMathVector step = iPattern.step.value_or(YaxMathVector());
  const YaxMathVector direction = circular ? YaxMathVector(iPattern.axis->GetDirection()) : YaxMathVector();
  // Step, origin and direction keep fixed places; a missing step or direction is stored as a zero
  // vector, and the flags above tell whether it was given.
  record->vectors = {step, YaxMathVector(origin.GetX(), origin.GetY(), origin.GetZ()), direction};
  record->transformations = iPattern.deviations;
  // Gives every position a deviation, with default-constructed ones at the end, so a reader can
  // index the list by column.
  record->transformations.resize(positions.size());
  record->roles = {std::move(references), std::move(images)};
  // The split must come before the manifolds are gathered, since it decides which manifold each
  // face belongs to.
  SplitAll(*iBody, *record);
  YaxListPtrYaxCellManifold manifolds;
  AppendManifolds(*iBody, record->Role(kReferences), manifolds);
  AppendManifolds(*iBody, record->Role(kImages), manifolds);
  // Without faces there are no manifolds and no declarative manifold, and the caller then receives
  // null.
  if (!manifolds.IsEmpty())
    record->declarative = iBody->AddDeclarativeManifold(
        YaxDeclarativeKind::Pattern, YaxMathLine(origin, circular ? direction : step), manifolds);
  // Read before the record is moved into the store on the next line.
  if (oManifold) *oManifold = record->declarative;
  return Store(*iBody, std::move(record), true, oGroup);
}

HRESULT YaxDesignDeclarations::DeclareDraft(YaxLiveBody* iBody, const YaxDraftDeclaration& iDraft,
                                            YaxDeclarativeManifold** oManifold) {
  if (!iBody) return RefuseNullBody();
  DeclarationInput input(*iBody);
  FaceItems faces = input.Items(iDraft.faces, "draft faces", true);
  FaceItems neutrals = input.Items(iDraft.neutrals, "neutral faces", false);
  // The draft's declarative manifold answers its direction to every reader; none would be made up.
  if (!iDraft.pullingDirection)
    input.Refuse("no pulling direction");
  else
    input.CheckVector(*iDraft.pullingDirection, "pulling direction", true);
  if (const HRESULT verdict = input.Verdict(); verdict < 0) return verdict;

  auto record = NewRecord(YaxDesignKind::Draft);
  const YaxMathVector direction =
      iDraft.pullingDirection ? iDraft.pullingDirection->GetNormalized() : YaxMathVector();
  record->ints = {iDraft.pullingDirection ? 1 : 0};
  record->vectors = {direction};
  // Computed before the faces are moved into the record, and used below as the origin of the
  // draft's line.
  const YaxMathPoint origin = Centroid(faces);
  record->roles = {std::move(faces), std::move(neutrals)};
  SplitAll(*iBody, *record);
  YaxListPtrYaxCellManifold manifolds;
  // The draft's faces alone go into the declarative manifold. Neutral faces stay in the record,
  // where NeutralContextToDraftManifold searches them.
  AppendManifolds(*iBody, record->Role(kFaces), manifolds);
  record->declarative =
      iBody->AddDeclarativeManifold(YaxDeclarativeKind::Draft, YaxMathLine(origin, direction), manifolds);
  if (oManifold) *oManifold = record->declarative;
  // A draft is represented by its declarative manifold and gets no group, so GetGroups and
  // CreateGroupNavigators pass it over.
  return Store(*iBody, std::move(record), false, nullptr);
}

HRESULT YaxDesignDeclarations::DeclareCartonWall(YaxLiveBody* iBody, const YaxCartonWallDeclaration& iWall,
                                                 YaxCellManifoldGroup** oGroup) {
  if (!iBody) return RefuseNullBody();
  DeclarationInput input(*iBody);
  FaceItems faces = input.Items(iWall.faces, "wall faces", true);
  CheckKey(input, iWall.key);
  // Keys must be unique because FindWall returns the first match; a second wall with the same key
  // could not be reached by a link. A wall without a key is named by its group instead.
  if (iWall.key && FindWall(*iBody, iWall.key)) input.Refuse("another wall has this key");
  if (const HRESULT verdict = input.Verdict(); verdict < 0) return verdict;

  auto record = NewRecord(YaxDesignKind::CartonWall);
  record->roles = {std::move(faces)};
  record->keys = {iWall.key};
  record->ints = {iWall.fakeBendAllowed ? 1 : 0};
  return Store(*iBody, std::move(record), true, oGroup);
}

HRESULT YaxDesignDeclarations::DeclareCartonBend(YaxLiveBody* iBody, const YaxCartonLinkDeclaration& iBend,
                                                 YaxCellManifoldGroup** oGroup) {
  return DeclareLink(iBody, YaxDesignKind::CartonBend, iBend, oGroup);
}

HRESULT YaxDesignDeclarations::DeclareCartonCurvedBend(YaxLiveBody* iBody,
                                                       const YaxCartonLinkDeclaration& iBend,
                                                       YaxCellManifoldGroup** oGroup) {
  return DeclareLink(iBody, YaxDesignKind::CartonCurvedBend, iBend, oGroup);
}

HRESULT YaxDesignDeclarations::DeclareCartonGlue(YaxLiveBody* iBody, const YaxCartonLinkDeclaration& iGlue,
                                                 YaxCellManifoldGroup** oGroup) {
  return DeclareLink(iBody, YaxDesignKind::CartonGlue, iGlue, oGroup);
}

namespace {

// A bend of a flat pattern: a straight edge that a face shares with a face listed after it.
struct Crease {
  YaxEdge* edge;
  YaxFace* first;
  YaxFace* second;
  // Each frame goes with the face of the same rank: firstFrame belongs to first, the face listed
  // earlier.
  YaxMathAxis firstFrame, secondFrame;
};

// Refuses faces that are not planar, not in one plane, or walls already. Every wall takes the normal
// of the first face, so that all use the same side of the sheet: that face's plane is the answer.
YaxMathPlane CheckFlatFaces(DeclarationInput& ioInput, const YaxLiveBody& iBody, const FaceItem& iFaces) {
  for (const YaxFace* face : iFaces)
    if (!IsPlanarFace(face)) ioInput.Refuse("a face of the flat pattern is not planar");
  YaxMathPlane sheet;
  // Planes are compared once all faces are known to be planar. After a refusal the sheet stays a
  // default plane, which goes unused because FindCreases does nothing then.
  if (!ioInput.IsRefused() && !iFaces.empty()) {
    IsPlanarFace(iFaces.front(), &sheet);
    // Every face is compared with the first one and not with its neighbour, so small deviations
    // cannot add up along the sheet.
    for (const YaxFace* face : iFaces)
      if (!AreCoplanar(iFaces.front(), face))
        ioInput.Refuse("the faces of the flat pattern are not in one plane");
  }
  for (const YaxFace* face : iFaces)
    if (FindWall(iBody, face)) ioInput.Refuse("a face of the flat pattern is a wall already");
  return sheet;
}

// The creases between the faces, each with its frames on the sheet's side; none once refused.
std::vector<Crease> FindCreases(DeclarationInput& ioInput, const FaceItem& iFaces,
                                const YaxMathVector& iNormal) {
  std::vector<Crease> creases;
  for (std::size_t i = 0; i < iFaces.size() && !ioInput.IsRefused(); ++i) {
    YaxListPtrYaxEdge edges;
    iFaces[i]->GetEdges(edges);
    for (YaxEdge* edge : edges) {
      YaxListPtrYaxFace sides;
      edge->GetFaces(sides);
      for (YaxFace* side : sides) {
        const auto at = std::find(iFaces.begin(), iFaces.end(), side);
        // Taking just later faces finds each crease once. For faces A, B and C, the edge between A
        // and B is taken at i = 0, where B has index 1; at i = 1, A has index 0 and is skipped, as
        // is the face itself. Edges that are not straight give no bend.
        if (at == iFaces.end() || at - iFaces.begin() <= static_cast<std::ptrdiff_t>(i) ||
            !IsStraightEdge(edge))
          continue;
        Crease crease{edge, iFaces[i], side, {}, {}};
        // A refusal here ends the outer loop at its next test, and the caller drops the collected
        // creases after the verdict.
        if (!CreaseFrames(edge, crease.first, iNormal, crease.firstFrame, crease.secondFrame))
          ioInput.Refuse("the frames of a crease cannot be computed");
        creases.push_back(crease);
      }
    }
  }
  return creases;
}

// A wall for each face, which may take a fake bend, and a bend for each crease, with both frames and
// the pattern's law and thickness.
void StoreFlatCarton(YaxLiveBody& ioBody, const FaceItem& iFaces, const std::vector<Crease>& iCreases,
                     const YaxFlatCartonDeclaration& iCarton, YaxListPtrYaxCellManifoldGroup* oGroups) {
  // Walls are stored before bends, because a bend names its two walls by their faces. The groups
  // follow that order: three faces with two creases give walls 1 to 3 and bends 4 and 5.
  DesignStore* store = DesignStore::Get(&ioBody);
  for (YaxFace* face : iFaces) {
    auto wall = NewRecord(YaxDesignKind::CartonWall);
    wall->roles = {{{face}}};
    // The face is its wall's key, which is what lets the bends below, and links declared later,
    // name the wall by its face.
    wall->keys = {face};
    wall->ints = {1};  // kWallFakeBend
    SplitAll(ioBody, *wall);
    DesignRecord* stored = store->Add(std::move(wall), true);
    if (oGroups) oGroups->Append(stored->group.get());
  }
  for (const Crease& crease : iCreases) {
    auto bend = NewRecord(YaxDesignKind::CartonBend);
    // The bend has no faces of its own, so its faces role is empty and no split is needed.
    bend->roles = {{}};
    bend->keys = {crease.edge, crease.first, crease.second};
    bend->frames = {crease.firstFrame, crease.secondFrame};
    // kLinkHasFirstFrame, kLinkHasSecondFrame, kLinkNoTopology, kLinkLaw
    bend->ints = {1, 1, 0, static_cast<int>(iCarton.law)};
    // Thickness and altitude, in the order that DeclareLink uses; a crease of a flat sheet gets
    // altitude 0.0.
    bend->doubles = {iCarton.thickness, 0.0};
    DesignRecord* stored = store->Add(std::move(bend), true);
    if (oGroups) oGroups->Append(stored->group.get());
  }
}

}  // namespace

HRESULT YaxDesignDeclarations::DeclareFlatCarton(YaxLiveBody* iBody, const YaxFlatCartonDeclaration& iCarton,
                                                 YaxListPtrYaxCellManifoldGroup* oGroups) {
  if (!iBody) return RefuseNullBody();
  DeclarationInput input(*iBody);
  const FaceItem faces = input.Faces(iCarton.faces, "faces", true);
  // The sheet's plane must be known before the creases are sought, since its normal orients their
  // frames.
  const YaxMathPlane sheet = CheckFlatFaces(input, *iBody, faces);
  input.CheckNumber(iCarton.thickness, "thickness");
  if (iCarton.thickness < 0.0) input.Refuse("the thickness is negative");
  const std::vector<Crease> creases = FindCreases(input, faces, sheet.GetNormal());
  // One verdict covers the whole pattern: a single bad face or crease means that no wall and no
  // bend is stored.
  if (const HRESULT verdict = input.Verdict(); verdict < 0) return verdict;
  StoreFlatCarton(*iBody, faces, creases, iCarton, oGroups);
  return S_OK;
}

HRESULT YaxDesignDeclarations::DeclareRigidBlock(YaxLiveBody* iBody, const YaxDesignFaces& iFaces,
                                                 YaxCellManifoldGroup** oGroup) {
  if (!iBody) return RefuseNullBody();
  DeclarationInput input(*iBody);
  // Each declared item keeps its own place in the role, and the whole block gets one group.
  FaceItems faces = input.Items(iFaces, "faces", true);
  if (const HRESULT verdict = input.Verdict(); verdict < 0) return verdict;
  auto record = NewRecord(YaxDesignKind::RigidBlock);
  record->roles = {std::move(faces)};
  return Store(*iBody, std::move(record), true, oGroup);
}

HRESULT YaxDesignDeclarations::DeclareDependentFaces(YaxLiveBody* iBody, const YaxDesignFaces& iFaces) {
  if (!iBody) return RefuseNullBody();
  DeclarationInput input(*iBody);
  FaceItem faces = input.Faces(iFaces, "faces", true);
  if (const HRESULT verdict = input.Verdict(); verdict < 0) return verdict;
  auto record = NewRecord(YaxDesignKind::DependentFaces);
  // One item: the dependent faces of one manifold stay together.
  record->roles = {{std::move(faces)}};
  // Splitting first separates the declared faces from others in the same manifold, so the mark set
  // below falls on the manifolds of the declared faces as they stand after the split.
  SplitAll(*iBody, *record);
  YaxListPtrYaxCellManifold manifolds;
  AppendManifolds(*iBody, record->Role(kFaces), manifolds);
  for (YaxCellManifold* manifold : manifolds) iBody->SetDependent(manifold, true);
  return Store(*iBody, std::move(record), false, nullptr);
}

HRESULT YaxDesignDeclarations::DeclareSplit(YaxLiveBody* iBody, const YaxDesignFaces& iFaces,
                                            YaxCellManifold** oManifold) {
  if (!iBody) return RefuseNullBody();
  DeclarationInput input(*iBody);
  FaceItem faces = input.Faces(iFaces, "faces", true);
  if (const HRESULT verdict = input.Verdict(); verdict < 0) return verdict;
  auto record = NewRecord(YaxDesignKind::Split);
  record->roles = {{std::move(faces)}};
  SplitAll(*iBody, *record);
  // The manifold is looked up after the split and before the record is moved away. The faces form
  // a single item, hence front().
  if (oManifold) *oManifold = FirstManifold(*iBody, record->Role(kFaces).front());
  return Store(*iBody, std::move(record), false, nullptr);
}

int YaxDesignDeclarations::GetNumberOfDeclarations(const YaxLiveBody* iBody) {
  const DesignStore* store = DesignStore::Find(iBody);
  return store ? static_cast<int>(store->GetRecords().size()) : 0;
}

HRESULT YaxDesignDeclarations::GetDeclarationKind(const YaxLiveBody* iBody, int iRank, YaxDesignKind& oKind) {
  const DesignStore* store = DesignStore::Find(iBody);
  // Ranks count from 1: with three declarations, ranks 1 to 3 are valid and read records 0 to 2,
  // while 0 and 4 fail and leave oKind unchanged.
  if (!store || iRank < 1 || iRank > static_cast<int>(store->GetRecords().size())) return E_FAIL;
  oKind = store->GetRecords()[iRank - 1]->kind;
  return S_OK;
}

void YaxDesignDeclarations::GetGroups(const YaxLiveBody* iBody, YaxListPtrYaxCellManifoldGroup& oGroups) {
  const DesignStore* store = DesignStore::Find(iBody);
  if (!store) return;
  for (const auto& record : store->GetRecords())
    if (record->group) oGroups.Append(record->group.get());
}
