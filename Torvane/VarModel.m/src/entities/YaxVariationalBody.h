// The model's record of one input body: the body a match operation made of it, its topological
// journal, whether it is frozen as a whole, its rank in the model and the constraints on it.
//
// Made through YaxVariationalModel::GetAssociatedVariationalBody, which owns it; with a model the
// constructor registers the record under the input body. The record owns its journal and borrows
// everything else.
#pragma once

#include <memory>

#include "YaxTopologyTypes.h"
#include "YaxVariationalLists.h"

class YaxNoxJournalList;
class YaxSoftwareConfiguration;
class YaxVariationalModel;

class YaxVariationalBody {
 public:
  YaxVariationalBody(YaxVariationalModel* iModel, YaxBody* iBody, YaxSoftwareConfiguration* iConfig);
  ~YaxVariationalBody();
  YaxVariationalBody(const YaxVariationalBody&) = delete;
  YaxVariationalBody& operator=(const YaxVariationalBody&) = delete;

  YaxBody* GetInputBody() const { return _inputBody; }
  // The result body once one was set, else the input body.
  YaxBody* GetCurrentBody() const { return _hasResultBody ? _resultBody : _inputBody; }
  // A later result replaces an earlier one.
  void SetResultBody(YaxBody* iBody);
  bool HasResultBody() const { return _hasResultBody; }
  YaxSoftwareConfiguration* GetSoftwareConfiguration() const { return _config; }
  YaxNoxJournalList* GetJournal() const { return _journal.get(); }
  // The number of variational bodies of the model made before this one.
  int GetIndex() const { return _index; }
  void SetFrozen() { _isFrozen = true; }
  bool IsFrozen() const { return _isFrozen; }
  // No duplicate test.
  void AddConstraint(YaxVariationalConstraint* iConstraint) { _constraints.Append(iConstraint); }
  const YaxListPtrYaxVariationalConstraint& GetConstraints() const { return _constraints; }

 private:
  YaxBody* _inputBody;
  YaxBody* _resultBody = nullptr;
  bool _hasResultBody = false;
  YaxSoftwareConfiguration* _config;
  std::unique_ptr<YaxNoxJournalList> _journal;
  YaxVariationalModel* _model;
  YaxListPtrYaxVariationalConstraint _constraints;
  bool _isFrozen = false;
  int _index = 0;
};
