// The registry of nodes: one per entity that the solver holds, in order of addition. A node outlives
// its entity: once the entity is erased or deleted the node is inactive, and what referred to it
// ignores it.
#include <algorithm>

#include "SolverModel.h"
#include "YaxConstraintSolver.h"

using torvane::solver::NodeKind;
using torvane::solver::SolverModel;

namespace {

// The bits by which GetNodes selects kinds of nodes. The geometric constraints answer to the mask
// that callers use for them, 4908.
constexpr int kLeafBit = 0x0001;
constexpr int kSketchBit = 0x0002;
constexpr int kRigidSetBit = 0x0010;
constexpr int kVariableBit = 0x0040;
constexpr int kPatternBit = 0x0080;
constexpr int kEquationBit = 0x0400;

// The most nodes in one block of the registry.
constexpr std::size_t kLargestBlock = 256;

int MaskOf(NodeKind iKind) {
  switch (iKind) {
    case NodeKind::Leaf: return kLeafBit;
    case NodeKind::Sketch: return kSketchBit;
    case NodeKind::RigidSet: return kRigidSetBit;
    case NodeKind::Variable: return kVariableBit;
    case NodeKind::Constraint: return YaxConstraintSolver::kGeometricConstraintNodes;
    case NodeKind::Pattern: return kPatternBit;
    case NodeKind::Equation: return kEquationBit;
  }
  return 0;
}

}  // namespace

namespace torvane::solver {

SolverModel::~SolverModel() {
  // The entities outlive the solver: they must no longer point to it.
  for (const auto& node : _nodes)
    if (node->entity) YaxCSNode::Bind(*node->entity, nullptr);
}

YaxCSNode* SolverModel::NodeOf(const YaxCSEntity* iEntity) const {
  if (!iEntity) return nullptr;
  YaxCSNode* node = iEntity->GetNode();
  return node && node->owner == this ? node : nullptr;
}

YaxCSNode* SolverModel::Register(YaxCSEntity& iEntity, NodeKind iKind) {
  if (_blockUsed == _blockSize) {
    // Each block as large as all before it (one at first), up to the largest.
    _blockSize = std::clamp<std::size_t>(_nodes.size(), 1, kLargestBlock);
    _blocks.push_back(std::make_unique<YaxCSNode[]>(_blockSize));
    _blockUsed = 0;
  }
  YaxCSNode* node = &_blocks.back()[_blockUsed++];
  node->owner = this;
  node->entity = &iEntity;
  node->kind = iKind;
  node->type = iEntity.GetType();
  node->order = static_cast<int>(_nodes.size());
  YaxCSNode::Bind(iEntity, node);
  _nodes.push_back(node);
  MarkChanged();
  return node;
}

void SolverModel::Forget(YaxCSNode& ioNode) {
  if (!ioNode.entity) return;
  YaxCSNode::Bind(*ioNode.entity, nullptr);
  ioNode.entity = nullptr;
  MarkChanged();
}

void SolverModel::BindLater(const YaxCSEntity* iConstraint, YaxCSNode* iVariable) {
  for (auto& binding : _laterBindings)
    if (binding.first == iConstraint) {
      binding.second = iVariable;  // the last binding counts
      return;
    }
  _laterBindings.emplace_back(iConstraint, iVariable);
}

const std::vector<const YaxCSNode*>& SolverModel::StatementsOn(const YaxCSNode& iNode) const {
  if (!_mentionsCurrent) {
    _mentions.assign(_nodes.size(), {});
    for (const auto& node : _nodes) {
      if (node->kind != NodeKind::Constraint && node->kind != NodeKind::Pattern &&
          node->kind != NodeKind::Equation)
        continue;
      const auto mention = [&](const YaxCSNode* iNamed) {
        if (!iNamed) return;
        std::vector<const YaxCSNode*>& statements = _mentions[iNamed->order];
        if (statements.empty() || statements.back() != node) statements.push_back(node);
      };
      for (const YaxCSNode* arg : node->args) mention(arg);
      mention(node->variable);
    }
    _mentionsCurrent = true;
  }
  return _mentions[iNode.order];
}

YaxCSNode* SolverModel::TakeLaterBinding(const YaxCSEntity* iConstraint) {
  for (auto it = _laterBindings.begin(); it != _laterBindings.end(); ++it)
    if (it->first == iConstraint) {
      YaxCSNode* variable = it->second;
      _laterBindings.erase(it);
      return variable;
    }
  return nullptr;
}

}  // namespace torvane::solver

int YaxConstraintSolver::GetNodes(int iMask, YaxListPtrYaxCSEntity& oNodes) const {
  for (const auto& node : _model->Nodes())
    if (node->entity && (MaskOf(node->kind) & iMask)) oNodes.Append(node->entity);
  return 0;
}

int YaxConstraintSolver::GetCallbacks(int iType, YaxListPtrYaxCSEntity& oEntities) const {
  for (const auto& node : _model->Nodes())
    if (node->entity && node->entity->IsMatched(iType)) oEntities.Append(node->entity);
  return 0;
}

int YaxConstraintSolver::EraseNode(YaxCSEntity* iEntity) {
  YaxCSNode* node = _model->NodeOf(iEntity);
  if (!iEntity) return kRefusedNull;
  if (!node) return kRefusedForeign;
  _model->Forget(*node);
  return 0;
}

int YaxConstraintSolver::ReplaceGeometry(YaxCSGeometryLeaf* iOld, YaxCSGeometryLeaf* iNew) {
  YaxCSNode* node = _model->NodeOf(iOld);
  if (!iOld) return kRefusedNull;
  if (!node) return kRefusedForeign;
  if (!iNew) return EraseNode(iOld);
  if (iNew->GetNode() && iNew->GetNode()->owner != _model.get()) return kRefusedForeign;
  if (YaxCSNode* own = _model->NodeOf(iNew)) _model->Forget(*own);
  // The new leaf takes the old one's node, and so its constraints, fixation, set and rank; it is read
  // afresh.
  _model->Forget(*node);
  node->entity = iNew;
  node->type = iNew->GetType();
  node->read = false;
  node->Placed().written = {};
  YaxCSNode::Bind(*iNew, node);
  _model->MarkChanged();
  return 0;
}
