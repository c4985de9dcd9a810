// The declarations of one live body, as stored: each record keeps its faces (never manifolds, so
// that a later split is seen at once), its edges, keys, numbers and frames, and owns its group.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "YaxBody.h"
#include "YaxDesignDeclarations.h"
#include "YaxGeoFactory.h"

namespace yax_design {

// The faces of one item of a declaration: one face, or every face of a manifold.
using FaceItem = std::vector<YaxFace*>;
using FaceItems = std::vector<FaceItem>;

// Slots of DesignRecord::roles, by kind.
enum Role : int {
  kReferences = 0,  // offset, pattern
  kImages = 1,      // offset [r * skins + s], pattern [r * positions + k]
  kTops = 0,        // sheet-metal wall
  kBottoms = 1,
  kLaterals = 2,
  kAnchors = 3,
  kFaces = 0,  // draft, carton elements, rigid block, dependent faces, split
  kNeutrals = 1,
};

// Slots of DesignRecord::keys for carton links.
enum KeySlot : int { kKey = 0, kFirstSupport = 1, kSecondSupport = 2 };

struct DesignRecord {
  YaxDesignKind kind = YaxDesignKind::Split;
  std::unique_ptr<YaxCellManifoldGroup> group;
  YaxDeclarativeManifold* declarative = nullptr;
  std::vector<FaceItems> roles;
  // Sheet metal: [0] the lateral edge candidates, then one list of four (nulls kept) per link.
  std::vector<std::vector<YaxEdge*>> edgeLists;
  std::vector<YaxGeometry*> keys;
  std::vector<int> ints;
  std::vector<double> doubles;
  std::vector<YaxMathVector> vectors;
  std::vector<YaxMathAxis> frames;
  std::vector<YaxMathTransformation> transformations;

  const FaceItems& Role(int iSlot) const;
  int Int(std::size_t iSlot, int iDefault = 0) const { return iSlot < ints.size() ? ints[iSlot] : iDefault; }
  double Double(std::size_t iSlot) const { return iSlot < doubles.size() ? doubles[iSlot] : 0.0; }
  YaxGeometry* Key(std::size_t iSlot) const { return iSlot < keys.size() ? keys[iSlot] : nullptr; }
};

// Integer slots.
enum IntSlot : int {
  kOffsetSkins = 0,
  kShmReferenceWall = 0,
  kPatternType = 0,
  kPatternFixed = 1,
  kPatternHasStep = 2,
  kPatternHasAxis = 3,
  kPatternHasAngle = 4,
  kPatternFirstPosition = 5,  // then every position
  kDraftHasDirection = 0,
  kWallFakeBend = 0,
  kLinkHasFirstFrame = 0,
  kLinkHasSecondFrame = 1,
  kLinkNoTopology = 2,
  kLinkLaw = 3,
};
enum DoubleSlot : int { kPatternAngle = 0, kLinkThickness = 0, kLinkAltitude = 1 };
enum VectorSlot : int {
  kPatternStep = 0,
  kPatternAxisOrigin = 1,
  kPatternAxisDirection = 2,
  kDraftDirection = 0
};

// The declarations of one live body: what YaxLiveBody keeps and the geometry block stores.
class DesignStore : public YaxBodyDeclarations {
 public:
  explicit DesignStore(YaxLiveBody& iBody) : _body(iBody) {}
  ~DesignStore() override;

  // The store of a live body, made on first demand (null for null).
  static DesignStore* Get(YaxLiveBody* iBody);
  // The store if the body has one, else null.
  static const DesignStore* Find(const YaxLiveBody* iBody);

  YaxLiveBody& GetLiveBody() const { return _body; }
  const std::vector<std::unique_ptr<DesignRecord>>& GetRecords() const { return _records; }
  // Takes the record, gives it its rank and, when iWithGroup, a new group with a new tag.
  DesignRecord* Add(std::unique_ptr<DesignRecord> iRecord, bool iWithGroup);
  const DesignRecord* FindRecord(const YaxCellManifoldGroup* iGroup) const;
  YaxCellManifoldGroupLayer* GetRigidBlockLayer() const;

  void Write(std::vector<std::uint8_t>& oBytes) const override;
  static std::unique_ptr<YaxBodyDeclarations> Read(YaxLiveBody& iBody, const std::uint8_t* iBytes,
                                                   std::size_t iSize);

 private:
  YaxLiveBody& _body;
  std::vector<std::unique_ptr<DesignRecord>> _records;
  mutable std::unique_ptr<YaxCellManifoldGroupLayer> _rigidBlockLayer;
};

// The distinct face manifolds of the faces of some items, in order.
void AppendManifolds(const YaxLiveBody& iBody, const FaceItem& iItem, YaxListPtrYaxCellManifold& ioManifolds);
void AppendManifolds(const YaxLiveBody& iBody, const FaceItems& iItems,
                     YaxListPtrYaxCellManifold& ioManifolds);
// The manifold of the first face of an item, or null.
YaxCellManifold* FirstManifold(const YaxLiveBody& iBody, const FaceItem& iItem);
// Every face of every role, each once, in order.
void AppendAllFaces(const DesignRecord& iRecord, YaxListPtrYaxFace& ioFaces);

// Checks and resolves the input of one declaration, collecting the first reason of refusal.
class DeclarationInput {
 public:
  explicit DeclarationInput(YaxLiveBody& iBody) : _body(iBody) {}
  // Each element of the list becomes one item; a refusal leaves the items unchanged.
  FaceItems Items(const YaxDesignFaces& iFaces, const char* iRole, bool iRequired);
  FaceItem Faces(const YaxDesignFaces& iFaces, const char* iRole, bool iRequired);
  void CheckEdge(const YaxEdge* iEdge, const char* iRole, bool iRequired);
  void CheckNumber(double iValue, const char* iRole);
  void CheckVector(const YaxMathVector& iVector, const char* iRole, bool iNonZero);
  void CheckPoint(const YaxMathPoint& iPoint, const char* iRole);
  void CheckFrame(const YaxMathAxis& iFrame, const char* iRole);
  void CheckTransformation(const YaxMathTransformation& iMap, const char* iRole);
  void Refuse(std::string iWhy);
  bool IsRefused() const { return !_why.empty(); }
  // Reports the refusal on the factory and answers E_FAIL, or clears the error and answers S_OK.
  HRESULT Verdict() const;
  YaxLiveBody& GetLiveBody() const { return _body; }

 private:
  bool Resolve(YaxGeometry* iElement, FaceItem& oFaces) const;
  YaxLiveBody& _body;
  std::string _why;
};

// Gives the faces of each item that cover only part of a manifold a manifold of their own.
void SplitForItems(YaxLiveBody& ioBody, const FaceItems& iItems);

}  // namespace yax_design
