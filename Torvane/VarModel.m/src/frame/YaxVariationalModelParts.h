// The model's tables that own what they hold: shared by the model's own sources only.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "YaxDRepNavigator.h"
#include "frame/YaxVariationalModel.h"

// Multi-edges in the order they were made, found by their representative edge. The model deletes
// them in CleanAll, like its entities.
struct YaxVariationalModel::MultiEdges {
  std::vector<YaxVarMultiEdge*> chains;
  std::unordered_map<const YaxEdge*, YaxVarMultiEdge*> byRepresentative;
};

// The per-body navigators and bridges; a bridge may be stored null when the platform made none.
struct YaxVariationalModel::Navigators {
  std::unordered_map<const YaxBody*, std::unique_ptr<YaxNavigatorBase>> navigators;
  std::unordered_map<const YaxBody*, std::unique_ptr<YaxDRepNavigatorBridge>> bridges;
};
