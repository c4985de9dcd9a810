/*
 * Links walls in the model and reports them by root wall, so that walls merged into one count as
 * the same. A connection starts from a geometric cell or from an input connection; without a cell,
 * StreamWalls and the output operator treat it as internal. Wall lists are numbered from 1.
 */
#include "carton/YaxVariationalConnection.h"

#include "YaxFailureReport.h"
#include "YaxGeometry.h"
#include "YaxMathStream.h"
#include "YaxNoxOutput.h"
#include "carton/YaxVariationalWall.h"

YaxVariationalConnection::YaxVariationalConnection(YaxGeometry* iCell, YaxVariationalCartonModel* iModel)
    : _cell(iCell), _model(iModel) {}

YaxVariationalConnection::YaxVariationalConnection(YaxVarCrtConnection* iInput,
                                                   YaxVariationalCartonModel* iModel)
    : _model(iModel), _inputConnection(iInput) {}

void YaxVariationalConnection::GetWalls(YaxListPtrYaxVariationalWall& oWalls) const {
  oWalls.RemoveAll();
  for (YaxVariationalWall* wall : _listOfVariationalWalls) {
    YaxVariationalWall* root = wall != nullptr ? wall->GetRoot() : nullptr;
    if (root != nullptr) oWalls.Append(root);
  }
}

// Gives null unless exactly one root is shared: {A, B} and {B, C} give B, while {A, B} on both
// sides gives null. Duplicates go first because two merged walls yield the same root twice.
void YaxVariationalConnection::GetCommonWall(const YaxVariationalConnection* iOther,
                                             YaxVariationalWall*& oWall) const {
  oWall = nullptr;
  if (iOther == nullptr) return;
  YaxListPtrYaxVariationalWall mine, theirs;
  GetWalls(mine);
  iOther->GetWalls(theirs);
  mine.RemoveDuplicates();
  mine.Intersect(theirs);
  if (mine.Size() == 1) oWall = mine[1];
}

void YaxVariationalConnection::StreamWalls(YaxMathStream& ioStream) const {
  if (_cell != nullptr) {
    ioStream.WriteULong(_cell->GetPersistentTag());
    return;
  }
  // When the failed check returns true, writing goes on, and faceTag gives 0 for a position past
  // the end of the list.
  if (_listOfVariationalWalls.Size() != 2 &&
      !YaxSysCheckFailure("ExpressionCheck:_listOfVariationalWalls.Size() == 2", __FILE__, __LINE__))
    return;
  // An internal connection is named by the faces of the two walls it joins.
  auto faceTag = [this](int iPosition) -> YaxULONG32 {
    if (iPosition > _listOfVariationalWalls.Size()) return 0;
    const YaxVariationalWall* wall = _listOfVariationalWalls[iPosition];
    return wall != nullptr && wall->GetFace() != nullptr ? wall->GetFace()->GetPersistentTag() : 0;
  };
  // This 0 stands where a cell's tag would be, so an internal connection writes three values and
  // any other writes one.
  ioStream.WriteULong(0);
  ioStream.WriteULong(faceTag(1));
  ioStream.WriteULong(faceTag(2));
}

YaxNoxOutput& operator<<(YaxNoxOutput& ioOut, const YaxVariationalConnection& iConnection) {
  if (iConnection._cell != nullptr) return ioOut << "connection = " << iConnection._cell->GetPersistentTag();
  return ioOut << "internal connection.";
}
