// The replay record of the sheet-carton operator: its input (what the host gave, enough to rebuild
// the operator), its output (every result a host reads), the loader that rebuilds an operator from
// an input record, and the reading of a connection named in an output record.
#include <memory>
#include <vector>

#include "YaxBody.h"
#include "YaxExtNoxReplay.h"
#include "YaxMathLine.h"
#include "YaxMathTransformation.h"
#include "YaxNoxStream.h"
#include "YaxTopData.h"
#include "YaxVarCrtConnection.h"
#include "carton/YaxVarNoxProgressBar.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"
#include "carton/YaxVariationalSheetCartonRecord.h"
#include "carton/YaxVariationalWall.h"

using namespace YaxSheetCartonRecord;
using YaxRelationRecord::TagOf;

namespace {

// The labels of the input record's counts; every other value goes without one.
constexpr const char* kAngleCountLabel = "number of angle";
constexpr const char* kOrientationCountLabel = "number of orientations";
constexpr const char* kAltitudeCountLabel = "number of altitudes";
constexpr const char* kInternalBendCountLabel = "number of internal bends";
constexpr const char* kConnectionCountLabel = "number of connections";

// The stream takes its counts as YaxLONG32, so the size_t of a container is converted here in one
// place.
YaxLONG32 CountOf(std::size_t iSize) { return static_cast<YaxLONG32>(iSize); }

// A Boolean and, when the getter answered a value (0, or 1 for an inactive connection), the value.
template <class Value, class Write>
void WriteOptional(YaxNoxStream& ioStream, HRESULT iAnswer, const Value& iValue, Write iWrite) {
  // ReadOptional reads this Boolean first and goes on to a value only when it is true. A failed
  // getter must therefore leave nothing after the false, or the next field would be read from the
  // wrong place.
  const bool present = iAnswer >= 0;
  ioStream.WriteBoolean(present);
  if (present) (ioStream.*iWrite)(iValue, "");
}

// The caller has already written the type. The two support tags come first here, as in
// WriteLinkConnection, because ReadConnections reads them before it chooses between the two
// layouts. After them come the cell tag, the number of points and, for each point, the point with
// its two axes.
void WriteCurvedConnection(YaxNoxStream& ioStream, YaxVarCrtConnection& iConnection) {
  YaxGeometry* support1 = nullptr;
  YaxGeometry* support2 = nullptr;
  YaxListValYaxMathPoint points;
  YaxListValYaxMathAxis axes1, axes2;
  iConnection.GetCurvedBendAxes(support1, support2, points, axes1, axes2);
  ioStream.WriteULong(TagOf(support1));
  ioStream.WriteULong(TagOf(support2));
  ioStream.WriteULong(TagOf(iConnection.GetCellManifoldGroup()));
  // ReadCurvedConnection takes this count back with ReadShort, so the width written here and the
  // width read there must change together.
  ioStream.WriteShort(static_cast<std::int16_t>(points.Size()));
  for (int i = 1; i <= points.Size(); ++i) {
    ioStream.WritePoint(points[i]);
    // Either axis list may be shorter than the list of points. A default axis fills the gap, so
    // that each point is followed by exactly two axes: with 3 points and 2 entries in axes1, the
    // third point gets axes1[1], axes1[2] having gone to the second, so its first axis is
    // YaxMathAxis().
    ioStream.WriteAxis(i <= axes1.Size() ? axes1[i] : YaxMathAxis());
    ioStream.WriteAxis(i <= axes2.Size() ? axes2[i] : YaxMathAxis());
  }
}

// The order is supports, frames, cell, then four optional values: target angle, orientation,
// preferred angle, fixed altitude. ReadLinkConnection repeats it field by field, so a value added
// here needs its counterpart there, behind a version test, for older records to remain readable.
void WriteLinkConnection(YaxNoxStream& ioStream, YaxVarCrtConnection& iConnection) {
  YaxMathAxis frame1, frame2;
  YaxGeometry* support1 = nullptr;
  YaxGeometry* support2 = nullptr;
  iConnection.GetSupports(frame1, support1, frame2, support2);
  ioStream.WriteULong(TagOf(support1));
  ioStream.WriteULong(TagOf(support2));
  ioStream.WriteAxis(frame1);
  ioStream.WriteAxis(frame2);
  ioStream.WriteULong(TagOf(iConnection.GetCellManifoldGroup()));
  // Each value starts at 0, so that a getter that leaves its output untouched records 0.
  double target = 0.0;
  WriteOptional(ioStream, iConnection.GetTargetAngle(target), target, &YaxNoxStream::WriteDouble);
  std::int16_t orientation = 0;
  WriteOptional(ioStream, iConnection.GetOrientation(orientation), orientation, &YaxNoxStream::WriteShort);
  double preferred = 0.0;
  WriteOptional(ioStream, iConnection.GetPreferredAngle(preferred), preferred, &YaxNoxStream::WriteDouble);
  double altitude = 0.0;
  WriteOptional(ioStream, iConnection.GetFixedAltitude(altitude), altitude, &YaxNoxStream::WriteDouble);
}

// The entries of the input lists, read back before the operator exists.
struct FaceValues {
  // Parallel to values: faces[k] goes with values[k], and ReadFaceEntries adds to both or to
  // neither.
  std::vector<YaxGeometry*> faces;
  std::vector<double> values;
};
// The same pairing as FaceValues with 16-bit values, since orientations are written with
// WriteShort.
struct FaceOrientations {
  std::vector<YaxGeometry*> faces;
  std::vector<std::int16_t> values;
};

// Entries are a count followed by pairs of tag and value. The type of the value is deduced from
// the read method passed in. That pointer belongs to YaxMathStream because the address of an
// inherited method has the type of the class that declares it, even when it is spelled
// &YaxNoxStream::ReadDouble.
template <class Entries, class Value>
bool ReadFaceEntries(YaxNoxStream& ioStream, YaxGeoFactory* iFactory, Entries& oEntries,
                     HRESULT (YaxMathStream::*iRead)(Value&, const char*)) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, count)) return false;
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxULONG32 tag = 0;
    Value value{};
    // A failed read stops at once and leaves the earlier entries in oEntries; the loader then
    // gives up the whole record, so they are not used.
    if (ioStream.ReadULong(tag) != S_OK) return false;
    YaxGeometry* face = LookUp(iFactory, tag);
    if ((ioStream.*iRead)(value, "") != S_OK) return false;
    oEntries.faces.push_back(face);
    oEntries.values.push_back(value);
  }
  return true;
}

// Reads the internal bends of the record and, with an operator, makes a connection of each.
bool ReadInternalBends(YaxNoxStream& ioStream, YaxGeoFactory* iFactory,
                       YaxVariationalSheetCartonOperatorImpl* iOperator) {
  // The count was written by WriteInternalBends and covers only the entries that are in the
  // stream, so the loop can take exactly that many.
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, count)) return false;
  for (YaxULONG32 k = 0; k < count; ++k) {
    std::array<YaxULONG32, 2> tags{};
    if (ioStream.ReadULong(tags[0]) != S_OK || ioStream.ReadULong(tags[1]) != S_OK) return false;
    const auto walls = LookUp(iFactory, tags);
    YaxMathAxis frame1, frame2;
    bool hasTarget = false;
    double target = 0.0;
    // The order of the tests is the order of the fields. The target is read only after a true
    // hasTarget, as WriteInternalBends leaves it out otherwise.
    if (ioStream.ReadAxis(frame1) != S_OK || ioStream.ReadAxis(frame2) != S_OK ||
        ioStream.ReadBoolean(hasTarget) != S_OK || (hasTarget && ioStream.ReadDouble(target) != S_OK))
      return false;
    // The entry is already consumed at this point, so without an operator the loop can go on to
    // the next one with the stream in step.
    if (iOperator == nullptr) continue;
    // An internal bend is recorded by its two wall faces and frames, with no cell, hence the null
    // argument.
    if (YaxVarCrtConnection* connection = iOperator->CreateConnection(nullptr)) {
      connection->SetSupports(frame1, walls[0], frame2, walls[1]);
      connection->SetType(YaxVarCrtConnection_Bend);
      if (hasTarget) connection->SetTargetAngle(target);
      // The check comes last, once the supports, the type and the target, if there is one, are in
      // place.
      iOperator->CheckConnection(connection);
    }
  }
  return true;
}

// One optional value: the Boolean and, when it is true, the value handed to the setter.
template <class Value, class Set>
bool ReadOptional(YaxNoxStream& ioStream, HRESULT (YaxMathStream::*iRead)(Value&, const char*),
                  YaxVarCrtConnection* iConnection, Set iSet) {
  // The result tells whether the stream could be read, not whether a value was there: an absent
  // value gives true and leaves the setter uncalled.
  bool present = false;
  if (ioStream.ReadBoolean(present) != S_OK) return false;
  if (!present) return true;
  Value value{};
  if ((ioStream.*iRead)(value, "") != S_OK) return false;
  // The value has been read even when there is no connection to receive it, which keeps the
  // following fields in step.
  if (iConnection != nullptr) (iConnection->*iSet)(value);
  return true;
}

// Reads what WriteCurvedConnection wrote after the two support tags, which ReadConnections has
// already taken and looked up. The connection is made only after the last axis is read, so a short
// record leaves no half-filled curved bend in the operator.
bool ReadCurvedConnection(YaxNoxStream& ioStream, YaxGeoFactory* iFactory, YaxGeometry* iSupport1,
                          YaxGeometry* iSupport2, YaxVariationalSheetCartonOperatorImpl* iOperator) {
  YaxULONG32 cellTag = 0;
  std::int16_t count = 0;
  if (ioStream.ReadULong(cellTag) != S_OK) return false;
  YaxGeometry* cell = LookUp(iFactory, cellTag);
  // The count is tested before it sizes three vectors. A negative one matters most: -1 converted
  // to size_t would become the largest value of that type. The tests run left to right, so CanHold
  // sees only a count that was read and is not negative.
  if (ioStream.ReadShort(count) != S_OK || count < 0 ||
      !ioStream.CanHold(static_cast<std::uint64_t>(count), YaxMathStreamType::Point)) {
    // The stream is marked as failed as well, because a count that was read without error but is
    // refused here would otherwise leave no trace in the stream itself.
    ioStream.SetFailed();
    return false;
  }
  std::vector<YaxMathPoint> points(static_cast<std::size_t>(count));
  std::vector<YaxMathAxis> axes1(points.size()), axes2(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    if (ioStream.ReadPoint(points[i]) != S_OK || ioStream.ReadAxis(axes1[i]) != S_OK ||
        ioStream.ReadAxis(axes2[i]) != S_OK)
      return false;
  YaxVarCrtConnection* connection = iOperator != nullptr ? iOperator->CreateConnection(cell) : nullptr;
  // The data is fully consumed, so a missing operator or connection is not a read error and the
  // caller goes on with the next connection.
  if (connection == nullptr) return true;
  connection->SetType(YaxVarCrtConnection_CurvedBend);
  // Both supports are the same for the whole bend and are repeated with each point; only the point
  // and its two axes change. A count of 0 gives a curved bend with no axis.
  for (std::size_t i = 0; i < points.size(); ++i)
    connection->AddCurvedBendAxis(points[i], axes1[i], iSupport1, axes2[i], iSupport2);
  iOperator->CheckConnection(connection);
  return true;
}

// Unlike the curved case, the connection is made halfway through the record, so that each optional
// value can go straight to its setter. On a later failed read it stays with the operator, which
// the loader then frees.
bool ReadLinkConnection(YaxNoxStream& ioStream, YaxGeoFactory* iFactory, short iVersion,
                        YaxVarCrtConnectionType iType, YaxGeometry* iSupport1, YaxGeometry* iSupport2,
                        YaxVariationalSheetCartonOperatorImpl* iOperator) {
  YaxMathAxis frame1, frame2;
  YaxULONG32 cellTag = 0;
  if (ioStream.ReadAxis(frame1) != S_OK || ioStream.ReadAxis(frame2) != S_OK ||
      ioStream.ReadULong(cellTag) != S_OK)
    return false;
  YaxGeometry* cell = LookUp(iFactory, cellTag);
  YaxVarCrtConnection* connection = iOperator != nullptr ? iOperator->CreateConnection(cell) : nullptr;
  if (connection != nullptr) {
    connection->SetType(iType);
    connection->SetSupports(frame1, iSupport1, frame2, iSupport2);
  }
  if (!ReadOptional(ioStream, &YaxNoxStream::ReadDouble, connection, &YaxVarCrtConnection::SetTargetAngle) ||
      !ReadOptional(ioStream, &YaxNoxStream::ReadShort, connection, &YaxVarCrtConnection::SetOrientation))
    return false;
  // Older records end the connection earlier. Reading this Boolean from a record below that
  // version would take bytes of the next connection, starting with its type, so the version
  // decides before the stream is touched. The fixed altitude below follows the same rule.
  if (iVersion >= kFirstVersionWithPreferredAngle &&
      !ReadOptional(ioStream, &YaxNoxStream::ReadDouble, connection, &YaxVarCrtConnection::SetPreferredAngle))
    return false;
  if (iVersion >= kFirstVersionWithFixedAltitude &&
      !ReadOptional(ioStream, &YaxNoxStream::ReadDouble, connection, &YaxVarCrtConnection::SetFixedAltitude))
    return false;
  // Held back until the last optional value has been set, so that the check is made on the
  // complete connection.
  if (connection != nullptr) iOperator->CheckConnection(connection);
  return true;
}

bool ReadConnections(YaxNoxStream& ioStream, YaxGeoFactory* iFactory, short iVersion,
                     YaxVariationalSheetCartonOperatorImpl* iOperator) {
  YaxULONG32 count = 0;
  // Each entry opens with a short, its type, and that is the element type given for the count.
  if (!YaxRelationRecord::ReadLongCount(ioStream, count, YaxMathStreamType::Short)) return false;
  for (YaxULONG32 k = 0; k < count; ++k) {
    std::int16_t type = 0;
    std::array<YaxULONG32, 2> tags{};
    if (ioStream.ReadShort(type) != S_OK || ioStream.ReadULong(tags[0]) != S_OK ||
        ioStream.ReadULong(tags[1]) != S_OK)
      return false;
    const auto supports = LookUp(iFactory, tags);
    const auto kind = static_cast<YaxVarCrtConnectionType>(type);
    // Only the curved bend has a layout of its own; the other types share the link layout.
    // WriteInput makes the same choice on the same type, and the two tests must stay alike.
    const bool read =
        kind == YaxVarCrtConnection_CurvedBend
            ? ReadCurvedConnection(ioStream, iFactory, supports[0], supports[1], iOperator)
            : ReadLinkConnection(ioStream, iFactory, iVersion, kind, supports[0], supports[1], iOperator);
    if (!read) return false;
  }
  return true;
}

// The settings that follow the connections: the target check, the maximum step, the mid-surface mode.
bool ReadSettings(YaxNoxStream& ioStream, short iVersion, YaxVariationalSheetCartonOperatorImpl& ioOperator) {
  // The settings were added to the record one after the other. Each version test skips a field
  // that an older record does not hold, and the operator then keeps the setting it was constructed
  // with.
  if (iVersion >= kFirstVersionWithCheckFlag) {
    bool check = false;
    if (ioStream.ReadBoolean(check) != S_OK) return false;
    ioOperator.SetCheckTargetAngles(check);
  }
  if (iVersion >= kFirstVersionWithMaxStep) {
    YaxULONG32 maxStep = 0;
    if (ioStream.ReadULong(maxStep) != S_OK) return false;
    // WriteInput records 0 when the operator has no progress bar, so 0 creates none here. A bar
    // whose maximum step was 0 is recorded the same way and is not recreated either.
    if (maxStep != 0) {
      auto counter = std::make_unique<YaxVarNoxProgressBar>(nullptr);
      counter->SetMaxStep(static_cast<int>(maxStep));
      // The unique_ptr frees the bar if setting its step raises. With release() this function
      // gives the bar up and the operator is handed the raw pointer.
      ioOperator.SetVarProgressBar(counter.release());
    }
  }
  if (iVersion >= kFirstVersionWithMidSurface) {
    bool midSurface = false;
    if (ioStream.ReadBoolean(midSurface) != S_OK) return false;
    // The setter takes no argument and can only switch the mode on, so a recorded false needs no
    // call.
    if (midSurface) ioOperator.SetMidSurfaceMode();
  }
  return true;
}

}  // namespace

// The loader reads these fields in this very order, and most carry no label, so a field cannot be
// moved or inserted here alone. All sections are written each time; the version tests exist only
// in the reader.
void YaxVariationalSheetCartonOperatorImpl::WriteInput(YaxNoxStream& ioStream) {
  YaxGeometry* body = _pBody;
  // The body comes first because the loader gets from it the factory that turns the later tags
  // back into geometry.
  ioStream.WriteGeometryQrx(1, &body, "");
  YaxExtNoxReplay::StreamConfig(ioStream, GetTopData()->GetSoftwareConfiguration());
  ioStream.WriteLong(CountOf(_targetAngles.size()), kAngleCountLabel);
  // The count comes from the values and the loop from the faces, so the two lists must have equal
  // length. The face list starts at 1 and the vector at 0: face 1 goes with _targetAngles[0], face
  // 2 with _targetAngles[1]. Orientations and altitudes follow the same rule.
  for (int i = 1; i <= _listOfTargetAngleFaces.Size(); ++i) {
    ioStream.WriteULong(TagOf(_listOfTargetAngleFaces[i]));
    ioStream.WriteDouble(_targetAngles[static_cast<std::size_t>(i - 1)]);
  }
  ioStream.WriteLong(CountOf(_orientations.size()), kOrientationCountLabel);
  for (int i = 1; i <= _listOfOrientationFaces.Size(); ++i) {
    ioStream.WriteULong(TagOf(_listOfOrientationFaces[i]));
    ioStream.WriteShort(_orientations[static_cast<std::size_t>(i - 1)]);
  }
  ioStream.WriteLong(CountOf(_altitudes.size()), kAltitudeCountLabel);
  for (int i = 1; i <= _listOfAltitudeFaces.Size(); ++i) {
    ioStream.WriteULong(TagOf(_listOfAltitudeFaces[i]));
    ioStream.WriteDouble(_altitudes[static_cast<std::size_t>(i - 1)]);
  }
  ioStream.WriteBoolean(_pReferenceWall != nullptr);
  // The tag follows only a true Boolean; the loader reads it under the same condition.
  if (_pReferenceWall != nullptr) ioStream.WriteULong(TagOf(_pReferenceWall));
  ioStream.WriteDouble(_thickness);
  WriteInternalBends(ioStream);
  ioStream.WriteLong(CountOf(_listOfCreatedConnections.size()), kConnectionCountLabel);
  for (const auto& connection : _listOfCreatedConnections) {
    const YaxVarCrtConnectionType type = connection->GetType();
    ioStream.WriteShort(static_cast<std::int16_t>(type));
    if (type == YaxVarCrtConnection_CurvedBend)
      WriteCurvedConnection(ioStream, *connection);
    else
      WriteLinkConnection(ioStream, *connection);
  }
  ioStream.WriteBoolean(_checkTargetAngles);
  ioStream.WriteULong(_pProgressBar != nullptr ? static_cast<YaxULONG32>(_pProgressBar->GetMaxStep()) : 0);
  ioStream.WriteBoolean(_midSurfaceMode);
}

// The count is that of the entries written (linear bends with a definition), so that a reader
// that takes as many entries as the count says stays in step with the stream.
void YaxVariationalSheetCartonOperatorImpl::WriteInternalBends(YaxNoxStream& ioStream) const {
  // Definitions are gathered before anything is written, since the count has to precede the
  // entries. Of 5 internal bends with one curved and one without a definition, 3 are kept and the
  // count is 3.
  struct Definition {
    YaxVariationalWall* wall1 = nullptr;
    YaxVariationalWall* wall2 = nullptr;
    YaxMathAxis frame1, frame2;
    bool hasTarget = false;
    double target = 0.0;
  };
  std::vector<Definition> definitions;
  for (const YaxVariationalBend* bend : _listOfInternalBends) {
    Definition entry;
    if (bend != nullptr && !bend->isCurvedBend() &&
        bend->GetDefinition(entry.wall1, entry.frame1, entry.wall2, entry.frame2, entry.hasTarget,
                            entry.target))
      definitions.push_back(entry);
  }
  ioStream.WriteLong(CountOf(definitions.size()), kInternalBendCountLabel);
  for (const Definition& entry : definitions) {
    // A missing wall is recorded as tag 0, which keeps two tags in each entry.
    ioStream.WriteULong(entry.wall1 != nullptr ? TagOf(entry.wall1->GetFace()) : 0);
    ioStream.WriteULong(entry.wall2 != nullptr ? TagOf(entry.wall2->GetFace()) : 0);
    ioStream.WriteAxis(entry.frame1);
    ioStream.WriteAxis(entry.frame2);
    ioStream.WriteBoolean(entry.hasTarget);
    if (entry.hasTarget) ioStream.WriteDouble(entry.target);
  }
}

// The three counts stand ahead of the results, so a reader knows how many bends and walls follow.
// Bends and walls are numbered from 0 in the model and cycles from 1, hence the different loops.
void YaxVariationalSheetCartonOperatorImpl::WriteOutput(YaxNoxStream& ioStream) {
  ioStream.WriteLong(_cartonModel.GetNumberOfBends());
  ioStream.WriteLong(_cartonModel.GetNumberOfGlues());
  ioStream.WriteLong(_cartonModel.GetNumberOfWalls());
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i)
    WriteBendResult(ioStream, _cartonModel.GetBend(i));
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i) {
    const YaxVariationalWall* wall = _cartonModel.GetWall(i);
    YaxGeometry* face = wall != nullptr ? wall->GetFace() : nullptr;
    // A wall without a face keeps the default placement and is still written, so the number of
    // entries equals the number of walls announced above.
    YaxMathTransformation placement;
    if (face != nullptr) GetWallTransformation(face, placement);
    ioStream.WriteULong(TagOf(face));
    ioStream.WriteTransformation(placement);
  }
  const int cycleCount = _cartonModel.GetNumberOfCycles();
  ioStream.WriteLong(cycleCount);
  for (int i = 1; i <= cycleCount; ++i)
    WriteCycleResult(ioStream, *YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, i));
  // The flags form a second pass after the results of all cycles. With 2 cycles the stream holds
  // result 1, result 2, flag 1, flag 2, so a reader cannot take a flag together with its cycle.
  for (int i = 1; i <= cycleCount; ++i)
    ioStream.WriteBoolean(YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, i)->CanBeSolved());
}

void YaxVariationalSheetCartonOperatorImpl::WriteBendResult(YaxNoxStream& ioStream,
                                                            YaxVariationalBend* iBend) {
  // A bend without a cell is recorded with these unset values and E_FAIL for both answers. The
  // answers are written before the values, which tells a reader whether the numbers were computed.
  double angle = kUnsetAngle;
  double altitude = kUnsetAltitude;
  YaxMathLine axis;
  YaxGeometry* cell = iBend->GetCell();
  HRESULT angleResult = E_FAIL;
  HRESULT altitudeResult = E_FAIL;
  if (cell != nullptr) {
    // The results are asked from the operator's own getters by cell, the way a host reads them,
    // rather than from the bend directly.
    angleResult = GetBendAngle(cell, angle);
    GetBendRotationAxis(cell, axis);
    altitudeResult = GetBendAltitude(cell, altitude);
  }
  ioStream.WriteLong(angleResult);
  ioStream.WriteLong(altitudeResult);
  iBend->StreamWalls(ioStream);
  ioStream.WriteDouble(angle);
  ioStream.WritePoint(axis.GetOrigin());
  ioStream.WriteVector(axis.GetDirection());
  ioStream.WriteDouble(altitude);
}

// Writes the status, the bend cells, the degrees of freedom, the concurrent sub-cycles and last
// the bends of the parallel pairs. The connection descriptions that the cycle hands out are freed
// here.
void YaxVariationalSheetCartonOperatorImpl::WriteCycleResult(YaxNoxStream& ioStream,
                                                             YaxVariationalSheetCartonCycleImpl& iCycle) {
  ioStream.WriteShort(static_cast<std::int16_t>(iCycle.GetStatus()));
  YaxListPtr<YaxGeometry> cells;
  iCycle.GetBendCells(cells);
  ioStream.WriteLong(cells.Size());
  for (const YaxGeometry* cell : cells) ioStream.WriteULong(TagOf(cell));
  ioStream.WriteShort(static_cast<std::int16_t>(iCycle.GetDOF()));

  int count = 0;
  std::vector<YaxListPtrYaxVarCrtConnection> subCycles;
  std::vector<YaxMathPoint> apexes;
  iCycle.GetConcurrentCycles(count, subCycles, apexes);
  ioStream.WriteLong(count);
  // The number of sub-cycles is count, not the size of the vector, and the same count has just
  // been written ahead of them.
  for (int k = 0; k < count; ++k) {
    const YaxListPtrYaxVarCrtConnection& descriptions = subCycles[static_cast<std::size_t>(k)];
    ioStream.WriteLong(descriptions.Size());
    for (YaxVarCrtConnection* description : descriptions) {
      ioStream.WriteULong(TagOf(description->GetCellManifoldGroup()));
      // The description is deleted as soon as its tag is written, so nothing after this loop may
      // use the pointers left in subCycles.
      delete description;
    }
  }

  // Collects the descriptions of all the cycles with parallel pairs, because their total is
  // written before the first tag. Two such cycles with 4 descriptions each give a count of 8 and
  // then 8 tags, with no border between the cycles. The unique_ptrs free them on return.
  std::vector<std::unique_ptr<YaxVarCrtConnection>> pairBends;
  for (int j = 1; j <= iCycle.GetNumberOfCyclesWithPairsOfParallelBends(); ++j) {
    int pairCount = 0;
    int descriptionCount = 0;
    std::vector<YaxGeometry*> wallCells;
    std::vector<YaxVarCrtConnection*> descriptions;
    YaxMathPoint apex;
    iCycle.GetPairOfParallelBends(j, pairCount, wallCells, descriptionCount, descriptions, apex);
    for (YaxVarCrtConnection* description : descriptions) pairBends.emplace_back(description);
  }
  ioStream.WriteShort(static_cast<std::int16_t>(pairBends.size()));
  for (const auto& description : pairBends) ioStream.WriteULong(TagOf(description->GetCellManifoldGroup()));
}

// A recorded connection is named in one of two ways: by the tag of its cell or, when that tag is
// 0, by the tags of the two faces it joins. A failed read gives null.
YaxVariationalConnection* YaxVariationalSheetCartonOperatorImpl::ReadRecordedConnection(
    YaxNoxStream& ioStream) {
  YaxULONG32 tag = 0;
  if (ioStream.ReadULong(tag) != S_OK) return nullptr;
  YaxGeoFactory* factory = _cartonModel.GetGeoFactory();
  if (tag != 0) {
    const YaxGeometry* cell = LookUp(factory, tag);
    // Bends are searched before glues, so a cell known to both yields the bend.
    if (YaxVariationalBend* bend = _cartonModel.FindBend(cell)) return bend;
    return _cartonModel.FindGlue(cell);
  }
  // These two tags are in the stream only after a cell tag of 0; the branch above must return
  // without reading them.
  std::array<YaxULONG32, 2> faceTags{};
  if (ioStream.ReadULong(faceTags[0]) != S_OK || ioStream.ReadULong(faceTags[1]) != S_OK) return nullptr;
  const auto faces = LookUp(factory, faceTags);
  return _cartonModel.FindConnectionBetweenFaces(faces[0], faces[1]);
}

// The loader reads every field of the record, so that the stream stays in step, whether or not an
// operator could be made; a record that ends early or holds a negative count gives no operator.
YaxNoxOperator* YaxLoadYaxVariationalSheetCartonOperator(YaxNoxStream& ioStream, short, short iVersion) {
  YaxGeometry* read = nullptr;
  ioStream.ReadGeometryQrx(1, &read, "");
  // The cast gives null both for a failed read that left the pointer null and for a geometry that
  // is not a body. Without a body there is no factory, and no tag could be looked up.
  YaxBody* body = dynamic_cast<YaxBody*>(read);
  YaxGeoFactory* factory = body != nullptr ? body->GetContainer(YaxTrue, 8) : nullptr;
  if (factory == nullptr) return nullptr;
  YaxTopData topData(YaxExtNoxReplay::UnStreamConfig(ioStream), nullptr);

  // These lists precede the thickness in the record and are kept aside until the operator is made
  // below.
  FaceValues angles;
  FaceOrientations orientations;
  FaceValues altitudes;
  bool hasReference = false;
  YaxULONG32 referenceTag = 0;
  double thickness = 0.0;
  // The || chain runs left to right and stops at the first failure, so it reads the fields in the
  // order WriteInput wrote them. The reference tag is read only when hasReference came back true.
  if (!ReadFaceEntries(ioStream, factory, angles, &YaxNoxStream::ReadDouble) ||
      !ReadFaceEntries(ioStream, factory, orientations, &YaxNoxStream::ReadShort) ||
      !ReadFaceEntries(ioStream, factory, altitudes, &YaxNoxStream::ReadDouble) ||
      ioStream.ReadBoolean(hasReference) != S_OK ||
      (hasReference && ioStream.ReadULong(referenceTag) != S_OK))
    return nullptr;
  YaxGeometry* reference = hasReference ? LookUp(factory, referenceTag) : nullptr;
  if (ioStream.ReadDouble(thickness) != S_OK) return nullptr;

  // Owned here until the whole record is read: a failed read or a raised look-up frees it.
  std::unique_ptr<YaxVariationalSheetCartonOperatorImpl> fold(
      new (std::nothrow) YaxVariationalSheetCartonOperatorImpl(factory, &topData));
  // The nothrow allocation may give null. The bends and connections below are then read with no
  // operator to receive them.
  if (fold != nullptr) {
    fold->SetBody(body);
    fold->SetReferenceWall(reference);
    for (std::size_t k = 0; k < angles.faces.size(); ++k)
      fold->AddTargetAngle(angles.faces[k], angles.values[k]);
    for (std::size_t k = 0; k < orientations.faces.size(); ++k)
      fold->AddOrientation(orientations.faces[k], orientations.values[k]);
    for (std::size_t k = 0; k < altitudes.faces.size(); ++k)
      fold->AddAltitude(altitudes.faces[k], altitudes.values[k]);
    fold->SetThickness(thickness);
  }
  // fold.get() only lends the operator to the readers; the unique_ptr keeps it, so a return of
  // nullptr from here on frees it with the connections it was given.
  if (iVersion >= kFirstVersionWithInternalBends && !ReadInternalBends(ioStream, factory, fold.get()))
    return nullptr;
  if (iVersion >= kFirstVersionWithConnections && !ReadConnections(ioStream, factory, iVersion, fold.get()))
    return nullptr;
  // ReadSettings takes a reference, so the null case has to leave before it.
  if (fold == nullptr) return nullptr;
  // The final IsFailed also covers a failure that no return value reported, such as one from the
  // body read at the top, whose result is not tested.
  if (!ReadSettings(ioStream, iVersion, *fold) || ioStream.IsFailed()) return nullptr;
  // From here the caller owns the operator.
  return fold.release();
}
