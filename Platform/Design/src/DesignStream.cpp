// Declarations in the geometry block: every record in order, objects by persistent tag.
//
//   version | count | per record: kind, group tag, declarative tag, roles (items of face tags),
//   edge lists (tags, 0 for none), keys (tags), ints, doubles, vectors, frames, transformations
//
// The block restores the body's cells and manifolds with their tags before it reads this, but
// registers them with the factory only afterwards: tags are looked up in the body itself. When a block holds
// no split or declarative manifold of its own, the split and the draft or pattern are made again from the
// faces.

#include <unordered_map>

#include "DesignStore.h"
#include "YaxMathStream.h"

namespace yax_design {

namespace {

// Read accepts this number alone. The block carries no field names or sizes, so any change to the
// order or type of what Write puts out needs a new number.
constexpr YaxLONG32 kStreamVersion = 1;
// No record holds more entries than this in one list; a larger count is a corrupt block.
constexpr YaxULONG32 kMaxCount = 1u << 24;

// Null becomes YaxNoTag, which RecordReader::Object turns back into null where null is allowed.
YaxULONG32 TagOf(const YaxGeometry* iObject) { return iObject ? iObject->GetPersistentTag() : YaxNoTag; }

// Writes the count before the values, the form that RecordReader::List expects. iWrite may call
// WriteList again, which is how roles, items and faces nest.
template <class T, class Write>
void WriteList(YaxMathStream& oStream, const std::vector<T>& iValues, Write iWrite) {
  oStream.WriteULong(static_cast<YaxULONG32>(iValues.size()));
  for (const T& value : iValues) iWrite(value);
}

// Reads the fields of one record and turns tags into pointers through its own table. Each reader
// method answers false on failure, and Read then gives up the whole block.
class RecordReader {
 public:
  RecordReader(YaxMathStream& iStream, YaxLiveBody& iBody) : _stream(iStream), _body(iBody) {
    YaxListPtrYaxFace faces;
    YaxListPtrYaxEdge edges;
    iBody.GetBody()->GetFaces(faces);
    iBody.GetBody()->GetEdges(edges);
    for (YaxFace* face : faces) Know(face);
    for (YaxEdge* edge : edges) Know(edge);
    for (const auto& manifold : iBody.GetManifolds()) Know(manifold.get());
    // Declarative manifolds are included so that RestoreManifolds can tell whether the block
    // brought the one a record names.
    for (const auto& manifold : iBody.GetDeclarativeManifolds()) Know(manifold.get());
  }
  void Know(YaxGeometry* iObject) { _byTag[iObject->GetPersistentTag()] = iObject; }
  // An object of the wrong type counts as not found, which is what makes the static casts in Face
  // and Edge valid.
  YaxGeometry* Find(YaxULONG32 iTag, YaxULONG32 iType) const {
    const auto found = _byTag.find(iTag);
    return found != _byTag.end() && found->second->IsATypeOf(iType) ? found->second : nullptr;
  }

  bool Count(YaxULONG32& oCount) { return _stream.ReadULong(oCount) >= 0 && oCount <= kMaxCount; }

  // Stops at the first value that fails and leaves the list partly filled, so the result must be
  // dropped on false. A count of 0 succeeds with an empty list.
  template <class T, class Read>
  bool List(std::vector<T>& oValues, Read iRead) {
    YaxULONG32 count = 0;
    if (!Count(count)) return false;
    // Grown value by value, so that a count costs no more than the bytes that follow it.
    for (YaxULONG32 k = 0; k < count; ++k)
      if (!iRead(oValues.emplace_back())) return false;
    return true;
  }
  // A tagged object of the body's factory of the kind, or null for the tag 0.
  bool Object(YaxGeometry*& oObject, YaxULONG32 iType, bool iNullable) {
    YaxULONG32 tag = 0;
    if (_stream.ReadULong(tag) < 0) return false;
    oObject = Find(tag, iType);
    // A null result passes only for YaxNoTag itself. An unknown tag fails even where null is
    // allowed, so a lost object is not mistaken for an absent one.
    return oObject || (iNullable && tag == YaxNoTag);
  }
  // Null is not allowed: an item of a role has no empty places.
  bool Face(YaxFace*& oFace) {
    YaxGeometry* object = nullptr;
    if (!Object(object, static_cast<YaxULONG32>(YaxGeometryType::Face), false)) return false;
    oFace = static_cast<YaxFace*>(object);
    return oFace->GetBody() == _body.GetBody();
  }
  // Null is kept rather than skipped, because the place of an edge in its list has meaning: the
  // sheet-metal links use lists of four with nulls in them.
  bool Edge(YaxEdge*& oEdge) {
    YaxGeometry* object = nullptr;
    if (!Object(object, static_cast<YaxULONG32>(YaxGeometryType::Edge), true)) return false;
    oEdge = static_cast<YaxEdge*>(object);
    return !oEdge || oEdge->GetBody() == _body.GetBody();
  }
  bool Record(DesignRecord& oRecord, YaxULONG32& oGroupTag, YaxULONG32& oDeclarativeTag);

 private:
  YaxMathStream& _stream;
  YaxLiveBody& _body;
  std::unordered_map<YaxULONG32, YaxGeometry*> _byTag;
};

// Must read in the exact order in which DesignStore::Write writes. The two tags are handed back
// unresolved, since the group does not exist yet and the declarative manifold may have to be made
// again.
bool RecordReader::Record(DesignRecord& oRecord, YaxULONG32& oGroupTag, YaxULONG32& oDeclarativeTag) {
  YaxLONG32 kind = 0;
  // The range test runs before the cast to the enum and takes Offset as the lowest kind and Split
  // as the highest. A kind added outside these two would be refused.
  if (_stream.ReadLong(kind) < 0 || kind < static_cast<int>(YaxDesignKind::Offset) ||
      kind > static_cast<int>(YaxDesignKind::Split))
    return false;
  oRecord.kind = static_cast<YaxDesignKind>(kind);
  if (_stream.ReadULong(oGroupTag) < 0 || _stream.ReadULong(oDeclarativeTag) < 0) return false;
  auto item = [&](FaceItem& oItem) { return List(oItem, [&](YaxFace*& oFace) { return Face(oFace); }); };
  auto items = [&](FaceItems& oItems) { return List(oItems, item); };
  auto edges = [&](std::vector<YaxEdge*>& oEdges) {
    return List(oEdges, [&](YaxEdge*& oEdge) { return Edge(oEdge); });
  };
  // A key may be any kind of geometry. It can name a group only if an earlier record made it, as
  // Read makes groups known one record at a time.
  auto key = [&](YaxGeometry*& oKey) {
    return Object(oKey, static_cast<YaxULONG32>(YaxGeometryType::Geometry), true);
  };
  auto integer = [&](int& oValue) {
    YaxLONG32 value = 0;
    const bool read = _stream.ReadLong(value) >= 0;
    oValue = value;
    return read;
  };
  auto real = [&](double& oValue) { return _stream.ReadDouble(oValue) >= 0; };
  auto vector = [&](YaxMathVector& oValue) { return _stream.ReadVector(oValue) >= 0; };
  auto frame = [&](YaxMathAxis& oValue) { return _stream.ReadAxis(oValue) >= 0; };
  auto map = [&](YaxMathTransformation& oValue) { return _stream.ReadTransformation(oValue) >= 0; };
  // The && runs left to right and stops at the first failure, so the lists are taken from the
  // stream in the order they were written.
  return List(oRecord.roles, items) && List(oRecord.edgeLists, edges) && List(oRecord.keys, key) &&
         List(oRecord.ints, integer) && List(oRecord.doubles, real) && List(oRecord.vectors, vector) &&
         List(oRecord.frames, frame) && List(oRecord.transformations, map);
}

// Makes again the manifold structure that a record asks for, when the block did not carry it.
bool RestoreManifolds(YaxLiveBody& ioBody, const RecordReader& iReader, DesignRecord& ioRecord,
                      YaxULONG32 iDeclarativeTag);

}  // namespace

// Records are written in rank order. The rank itself is not stored, as Read gets it back from the
// position.
void DesignStore::Write(std::vector<std::uint8_t>& oBytes) const {
  YaxMathStream stream;
  stream.WriteLong(kStreamVersion);
  stream.WriteULong(static_cast<YaxULONG32>(_records.size()));
  for (const auto& record : _records) {
    stream.WriteLong(static_cast<YaxLONG32>(record->kind));
    stream.WriteULong(TagOf(record->group.get()));
    stream.WriteULong(TagOf(record->declarative));
    auto item = [&](const FaceItem& iItem) {
      WriteList(stream, iItem, [&](YaxFace* face) { stream.WriteULong(TagOf(face)); });
    };
    WriteList(stream, record->roles, [&](const FaceItems& items) { WriteList(stream, items, item); });
    WriteList(stream, record->edgeLists, [&](const std::vector<YaxEdge*>& edges) {
      WriteList(stream, edges, [&](YaxEdge* edge) { stream.WriteULong(TagOf(edge)); });
    });
    WriteList(stream, record->keys, [&](YaxGeometry* key) { stream.WriteULong(TagOf(key)); });
    WriteList(stream, record->ints, [&](int value) { stream.WriteLong(value); });
    WriteList(stream, record->doubles, [&](double value) { stream.WriteDouble(value); });
    WriteList(stream, record->vectors, [&](const YaxMathVector& value) { stream.WriteVector(value); });
    WriteList(stream, record->frames, [&](const YaxMathAxis& value) { stream.WriteAxis(value); });
    WriteList(stream, record->transformations,
              [&](const YaxMathTransformation& value) { stream.WriteTransformation(value); });
  }
  const std::vector<std::uint8_t> bytes = stream.Save();
  // Appends, so bytes that the caller already has in oBytes are kept.
  oBytes.insert(oBytes.end(), bytes.begin(), bytes.end());
}

// Any failure returns null. The store built so far is then destroyed, and its destructor
// unregisters the groups already registered with the factory.
std::unique_ptr<YaxBodyDeclarations> DesignStore::Read(YaxLiveBody& iBody, const std::uint8_t* iBytes,
                                                       std::size_t iSize) {
  YaxMathStream stream;
  YaxLONG32 version = 0;
  YaxULONG32 count = 0;
  if (!iBytes || stream.Load(iBytes, iSize) < 0 || stream.ReadLong(version) < 0 || version != kStreamVersion)
    return nullptr;
  RecordReader reader(stream, iBody);
  if (!reader.Count(count)) return nullptr;
  auto store = std::make_unique<DesignStore>(iBody);
  YaxGeoFactory* factory = iBody.GetBody()->GetContainer();
  for (YaxULONG32 k = 0; k < count; ++k) {
    auto record = std::make_unique<DesignRecord>();
    YaxULONG32 groupTag = 0, declarativeTag = 0;
    if (!reader.Record(*record, groupTag, declarativeTag)) return nullptr;
    // Runs for each record before the next one is read, so splits and manifolds are made again in
    // the order of the declarations.
    if (!RestoreManifolds(iBody, reader, *record, declarativeTag)) return nullptr;
    if (groupTag != YaxNoTag) {
      // A group needs a tag nobody else holds. Both lookups are needed: the body's own objects are
      // in the reader's table but not yet registered with the factory.
      if (groupTag == YaxInvalidTag || factory->FindObjectFromTag(groupTag) || reader.Find(groupTag, 1))
        return nullptr;
      // The record read at k = 0 gets rank 1, matching the index rank - 1 that FindRecord uses.
      record->group = std::make_unique<YaxCellManifoldGroup>(factory, groupTag, iBody.GetBody(), record->kind,
                                                             static_cast<int>(k) + 1);
      factory->Register(record->group.get());
      // Later records can now refer to the group by key, and a second use of its tag is caught
      // above.
      reader.Know(record->group.get());
    }
    // Passing false leaves the record as stored: a group read from the block keeps its tag, and a
    // record without a group gets none.
    store->Add(std::move(record), false);
  }
  // Bytes left over mean that the reading and the layout disagree, so the store is refused even
  // though every record was read.
  return stream.IsAtEnd() ? std::move(store) : nullptr;
}

namespace {

bool RestoreManifolds(YaxLiveBody& ioBody, const RecordReader& iReader, DesignRecord& ioRecord,
                      YaxULONG32 iDeclarativeTag) {
  // Has to come before the manifold lookups below, which would otherwise find the larger unsplit
  // manifolds. Items that already fill their manifolds are left alone.
  for (const FaceItems& items : ioRecord.roles) SplitForItems(ioBody, items);
  if (ioRecord.kind == YaxDesignKind::DependentFaces) {
    YaxListPtrYaxCellManifold manifolds;
    AppendManifolds(ioBody, ioRecord.Role(kFaces), manifolds);
    for (YaxCellManifold* manifold : manifolds) ioBody.SetDependent(manifold, true);
  }
  if (iDeclarativeTag == YaxNoTag) return true;
  YaxGeometry* found =
      iReader.Find(iDeclarativeTag, static_cast<YaxULONG32>(YaxGeometryType::DeclarativeManifold));
  if (found) {
    ioRecord.declarative = static_cast<YaxDeclarativeManifold*>(found);
    // The object was found by tag and type, so its body is still to be checked.
    return ioRecord.declarative->GetBody() == ioBody.GetBody();
  }
  const bool draft = ioRecord.kind == YaxDesignKind::Draft;
  // Only drafts and patterns can be made again from a record. Any other kind that names a missing
  // declarative manifold fails the block.
  if (!draft && ioRecord.kind != YaxDesignKind::Pattern) return false;
  YaxListPtrYaxCellManifold manifolds;
  // kFaces and kReferences are both slot 0, so for a pattern this line collects the references and
  // the next adds the images.
  AppendManifolds(ioBody, ioRecord.Role(kFaces), manifolds);
  if (!draft) AppendManifolds(ioBody, ioRecord.Role(kImages), manifolds);
  const YaxMathVector zero;
  // A record with too few vectors gives a default vector instead of reading past the end.
  const auto vectorAt = [&](std::size_t i) {
    return i < ioRecord.vectors.size() ? ioRecord.vectors[i] : zero;
  };
  YaxMathLine axis;
  if (draft) {
    axis = YaxMathLine(YaxMathPoint(), vectorAt(kDraftDirection));
  } else {
    // A pattern with an axis takes its direction from vector slot 2, one without takes the step
    // from slot 0. The point of the line comes from slot 1 in both cases.
    const bool circular = ioRecord.Int(kPatternHasAxis) != 0;
    const YaxMathVector origin = vectorAt(kPatternAxisOrigin);
    axis = YaxMathLine(YaxMathPoint(origin.GetX(), origin.GetY(), origin.GetZ()),
                       vectorAt(circular ? kPatternAxisDirection : kPatternStep));
  }
  ioRecord.declarative = ioBody.AddDeclarativeManifold(
      draft ? YaxDeclarativeKind::Draft : YaxDeclarativeKind::Pattern, axis, manifolds);
  // A null answer from the body makes Read drop the whole store.
  return ioRecord.declarative != nullptr;
}

}  // namespace

}  // namespace yax_design
