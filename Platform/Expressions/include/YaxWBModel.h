// The parse tree of a white-box text, filled by YaxWBParser::Parse and turned into factory
// expressions by FillFactory. Between the two, callers may give variables a unit
// (YaxWBVarNode::SetUnit) for the homogeneity check.
//
// Equations are numbered from 0 in text order. The model owns its nodes; it keeps no pointer to a
// factory, nor a factory to it.
#pragma once

#include <memory>

#include "YaxList.h"
#include "YaxString.h"
#include "YaxTypes.h"

class YaxWBFactory;

// One occurrence of a variable in the text.
class YaxWBVarNode {
 public:
  explicit YaxWBVarNode(const YaxTezString& iName) : _name(iName) {}
  const YaxTezString& GetName() const { return _name; }
  // "Distance", "Angle", "Unsolved", or empty for none.
  const YaxTezString& GetUnit() const { return _unit; }
  void SetUnit(const YaxTezString& iUnit) { _unit = iUnit; }

 private:
  YaxTezString _name;
  YaxTezString _unit;
};

enum YaxWBModelEquationKind : int { YaxWBModelExpression = 0, YaxWBModelEquality = 1 };

class YaxWBModelEquation {
 public:
  // iLeft and iRight are nodes of the model's tree; iRight is -1 unless the kind is an equality.
  YaxWBModelEquation(int iId, YaxWBModelEquationKind iKind, int iLeft, int iRight,
                     YaxListVal<YaxTezString> iVariableNames, const YaxTezString& iText)
      : _id(iId),
        _kind(iKind),
        _left(iLeft),
        _right(iRight),
        _variableNames(std::move(iVariableNames)),
        _text(iText) {}

  int GetId() const { return _id; }
  YaxWBModelEquationKind GetKind() const { return _kind; }
  // Distinct names in order of first appearance.
  const YaxListVal<YaxTezString>& GetVariableNames() const { return _variableNames; }
  // The statement as written, without its ";".
  const YaxTezString& GetText() const { return _text; }
  // The expression, or the left side of an equality, and the right side.
  int GetLeft() const { return _left; }
  int GetRight() const { return _right; }

 private:
  int _id;
  YaxWBModelEquationKind _kind;
  int _left;
  int _right;
  YaxListVal<YaxTezString> _variableNames;
  YaxTezString _text;
};

class YaxWBModel {
 public:
  YaxWBModel();
  YaxWBModel(const YaxWBModel&) = delete;
  YaxWBModel& operator=(const YaxWBModel&) = delete;
  ~YaxWBModel();

  bool IsEmpty() const;
  void Clear();

  int GetNbOfEquations() const;
  // Null when unknown.
  const YaxWBModelEquation* GetEquation(int iId) const;
  // Every occurrence of the name, in text order; the model owns them.
  YaxListPtr<YaxWBVarNode> GetVarNodes(const YaxTezString& iName) const;

  // Builds each equation in iFactory and appends the identifiers of the factory equations. Variables
  // and black boxes are bound by name to those the factory already has (with iRenameVariables every
  // variable is created anew instead); the other variables are created in order of first
  // appearance. An equation that calls a black box that the factory lacks is not filled.
  // Answers the number of equations filled.
  int FillFactory(YaxWBFactory& iFactory, YaxRawCollint& oIds, bool iRenameVariables = false) const;

  // The parse tree, for the parser and the checks of this library.
  struct Tree;
  Tree& GetTree() const { return *_tree; }

 private:
  std::unique_ptr<Tree> _tree;
};
