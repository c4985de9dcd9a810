// The model's tables that own what they hold: shared by the model's own sources only.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "YaxDRepNavigator.h"
#include "design/YaxVariationalDRepManager.h"
#include "frame/YaxVariationalModel.h"

// Multi-edges in the order they were made, found by their representative edge. The model deletes
// them in CleanAll, like its entities.
struct YaxVariationalModel::MultiEdges {
  std::vector<YaxVarMultiEdge*> chains;
  std::unordered_map<const YaxEdge*, YaxVarMultiEdge*> byRepresentative;
};

// The per-body navigators, bridges and design-representation managers; a bridge may be stored null
// when the platform made none.
struct YaxVariationalModel::Navigators {
  std::unordered_map<const YaxBody*, std::unique_ptr<YaxNavigatorBase>> navigators;
  std::unordered_map<const YaxBody*, std::unique_ptr<YaxDRepNavigatorBridge>> bridges;
  std::unordered_map<const YaxBody*, std::unique_ptr<YaxVariationalDRepManager>> managers;
};

// Constructions of constraints by their unordered pair of geometries, and the pairs of each.
struct YaxVariationalModel::ConstructionIndex {
  using Pair = std::pair<const YaxVariationalBaseGeometry*, const YaxVariationalBaseGeometry*>;
  struct PairHash {
    std::size_t operator()(const Pair& iPair) const {
      const std::hash<const void*> hash;
      return hash(iPair.first) * 31 + hash(iPair.second);
    }
  };
  static Pair Key(const YaxVariationalBaseGeometry* iFirst, const YaxVariationalBaseGeometry* iSecond) {
    return std::less<const YaxVariationalBaseGeometry*>()(iSecond, iFirst) ? Pair{iSecond, iFirst}
                                                                           : Pair{iFirst, iSecond};
  }
  std::unordered_map<Pair, YaxVariationalInternalGeometry*, PairHash> byPair;
  std::unordered_map<const YaxVariationalInternalGeometry*, std::vector<Pair>> pairsOf;
};
