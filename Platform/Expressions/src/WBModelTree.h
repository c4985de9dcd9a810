// The parse tree that a YaxWBModel holds: nodes in a flat array, operands by index.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "YaxWBExpression.h"
#include "YaxWBModel.h"

struct YaxWBModel::Tree {
  struct Node {
    YaxWBExpressionKind kind = YaxWBExpressionKind::Constant;
    YaxWBValue value;             // of a constant
    bool isPi = false;            // a constant written "pi"
    YaxTezString name;            // of a variable or a black box
    YaxWBVarNode* var = nullptr;  // of a variable
    std::vector<int> operands;
    int depth = 1;
  };

  const Node& At(int iIndex) const { return nodes[iIndex]; }
  int Add(Node iNode) {
    for (const int operand : iNode.operands) iNode.depth = std::max(iNode.depth, nodes[operand].depth + 1);
    nodes.push_back(std::move(iNode));
    return static_cast<int>(nodes.size()) - 1;
  }

  std::vector<Node> nodes;
  std::vector<std::unique_ptr<YaxWBVarNode>> varNodes;  // in text order
  std::vector<YaxWBModelEquation> equations;            // by identifier
};
