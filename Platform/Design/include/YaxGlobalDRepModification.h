// The changes of design that one run of the variational manager reports to the host: new pulling
// directions of drafts and new one-step transformations of patterns, each for a manifold of a body
// under a key.
//
// The manager fills the record; the host takes it over, lists its entries and deletes it. Stream
// and UnStream write and read the entries by persistent tag (UnStream replaces the entries).
#pragma once

#include <iosfwd>
#include <vector>

#include "YaxMathTransformation.h"
#include "YaxTopologyTypes.h"

class YaxMathStream;
class YaxManifold;

// Stored keys of the entries.
enum YaxGlobalDRepModificationKey : int {
  DraftPullingDirKey = 34,        // a unit vector, for a draft's face or declarative manifold
  PatternUnitaryTransfoKey = 37,  // a transformation, for a pattern's YaxCellManifoldGroup
};

class YaxGlobalDRepModification {
 public:
  struct Entry {
    YaxManifold* manifold = nullptr;  // null when read back without its object
    YaxBody* body = nullptr;
    YaxULONG32 manifoldTag = 0;
    YaxULONG32 bodyTag = 0;
    int key = 0;
    bool isVector = false;
    YaxMathVector vector;
    YaxMathTransformation transformation;
  };

  explicit YaxGlobalDRepModification(YaxSoftwareConfiguration* iConfiguration = nullptr)
      : _configuration(iConfiguration) {}

  // Both fail for a null manifold.
  HRESULT AppendVector(YaxManifold* iManifold, YaxBody* iBody, int iKey, const YaxMathVector& iVector);
  HRESULT AppendTransfo(YaxManifold* iManifold, YaxBody* iBody, int iKey, const YaxMathTransformation& iMap);

  int GetNumberOfEntries() const { return static_cast<int>(_entries.size()); }
  // 1-based; null out of range.
  const Entry* GetEntry(int iRank) const;
  YaxSoftwareConfiguration* GetSoftwareConfiguration() const { return _configuration; }

  HRESULT Stream(YaxMathStream& oStream) const;
  // Objects are looked up in the factory by tag; a tag it does not know leaves the pointer null.
  HRESULT UnStream(const YaxGeoFactory* iFactory, YaxMathStream& iStream);
  void Dump(std::ostream& oStream) const;
  // True when they differ: entries are matched by tag and key, and values agree within tolerance.
  bool Compare(const YaxGlobalDRepModification& iOther) const;

 private:
  YaxSoftwareConfiguration* _configuration;
  std::vector<Entry> _entries;
};
