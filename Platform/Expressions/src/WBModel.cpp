/*
 * Turns the parsed equations of a model into factory expressions, and answers queries on the tree
 * the model holds. FillFactory runs one Filler over the equations in order: HasAllBlackBoxes walks
 * the operand trees first, then Build creates nodes from the operands up. The check must come
 * before Build, which passes on the result of FindBlackBox untested. The Filler's map of created
 * variables lasts for the whole run, so equations that name the same variable share one object.
 */
#include <map>

#include "WBModelTree.h"
#include "YaxWBFactory.h"
#include "YaxWBModel.h"

namespace {

using Tree = YaxWBModel::Tree;
using Kind = YaxWBExpressionKind;

// Builds the factory expression of one model equation.
class Filler {
 public:
  Filler(const Tree& iTree, YaxWBFactory& iFactory, bool iRenameVariables)
      : _tree(iTree), _factory(iFactory), _rename(iRenameVariables) {}

  bool HasAllBlackBoxes(int iNode) const {
    const Tree::Node& node = _tree.At(iNode);
    if (node.kind == Kind::BlackBoxCall && !_factory.FindBlackBox(node.name)) return false;
    for (const int operand : node.operands)
      if (!HasAllBlackBoxes(operand)) return false;
    return true;
  }

  YaxWBExpression* Build(int iNode) {
    const Tree::Node& node = _tree.At(iNode);
    switch (node.kind) {
      case Kind::Constant:
        return node.isPi ? _factory.CreateConstantPi() : _factory.CreateConstant(node.value);
      case Kind::Variable: return VariableNamed(node.name);
      case Kind::BlackBoxCall: return _factory.CreateBlackBoxCall(_factory.FindBlackBox(node.name));
      default: break;
    }
    std::vector<YaxWBExpression*> operands;
    for (const int operand : node.operands) operands.push_back(Build(operand));
    return _factory.Create(node.kind, operands);
  }

 private:
  YaxWBVariable* VariableNamed(const YaxTezString& iName) {
    if (const auto found = _created.find(iName); found != _created.end()) return found->second;
    // With _rename set, the factory's existing variables are not looked up, so the first use of a
    // name creates a variable and later uses find it in _created.
    YaxWBVariable* variable = _rename ? nullptr : _factory.FindVariable(iName);
    if (!variable) variable = _created[iName] = _factory.CreateVariable(iName);
    return variable;
  }

  const Tree& _tree;
  YaxWBFactory& _factory;
  bool _rename;
  std::map<YaxTezString, YaxWBVariable*> _created;
};

}  // namespace

YaxWBModel::YaxWBModel() : _tree(std::make_unique<Tree>()) {}
// Defined here, where Tree is a complete type, because destroying the unique_ptr needs its full
// definition.
YaxWBModel::~YaxWBModel() = default;

bool YaxWBModel::IsEmpty() const { return _tree->equations.empty() && _tree->nodes.empty(); }

void YaxWBModel::Clear() { *_tree = Tree(); }

int YaxWBModel::GetNbOfEquations() const { return static_cast<int>(_tree->equations.size()); }

// The identifier doubles as the index. The pointer leads into a vector, so it does not outlive
// Clear.
const YaxWBModelEquation* YaxWBModel::GetEquation(int iId) const {
  return iId >= 0 && iId < GetNbOfEquations() ? &_tree->equations[iId] : nullptr;
}

YaxListPtr<YaxWBVarNode> YaxWBModel::GetVarNodes(const YaxTezString& iName) const {
  YaxListPtr<YaxWBVarNode> found;
  for (const auto& var : _tree->varNodes)
    if (var->GetName() == iName) found.Append(var.get());
  return found;
}

// An equation with an unknown black box is skipped whole and adds no identifier, so positions in
// oIds can differ from the model's own numbering.
int YaxWBModel::FillFactory(YaxWBFactory& iFactory, YaxRawCollint& oIds, bool iRenameVariables) const {
  Filler filler(*_tree, iFactory, iRenameVariables);
  int filled = 0;
  for (const YaxWBModelEquation& equation : _tree->equations) {
    const bool isEquality = equation.GetKind() == YaxWBModelEquality;
    if (!filler.HasAllBlackBoxes(equation.GetLeft()) ||
        (isEquality && !filler.HasAllBlackBoxes(equation.GetRight())))
      continue;
    YaxWBExpression* root = filler.Build(equation.GetLeft());
    // An equality becomes a difference: "x = 2" gives the root x - 2.
    if (isEquality) root = iFactory.CreateSub(root, filler.Build(equation.GetRight()));
    YaxWBEquation* made = iFactory.AddEquation(root, isEquality ? YaxWBEquality : YaxWBFunction);
    made->SetText(equation.GetText());
    oIds.Append(made->GetId());
    ++filled;
  }
  return filled;
}
