// Reading the platform's record of relation services into new live services.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "LiveChain.h"
#include "LiveSupports.h"
#include "ServicesRecord.h"
#include "YaxBody.h"
#include "YaxDeclarativeContext.h"
#include "YaxGeoFactory.h"
#include "YaxMathStream.h"
#include "YaxRuxBaseServicesStreamUtilities.h"

using namespace YaxRuxRecord;

// Reads one record; every read checks the stream, and the first failure ends the reading.
class YaxRuxServicesReader {
 public:
  YaxRuxServicesReader(YaxMathStream& ioStream, YaxGeoFactory* iFactory)
      : _stream(ioStream), _factory(iFactory), _services(std::make_unique<YaxRuxLiveServices>(iFactory)) {}

  std::unique_ptr<YaxRuxLiveServices> Read() {
    std::string magic, name;
    YaxULONG32 version = 0;
    if (!Ok(_stream.ReadString(magic)) || magic != kMagic || !Ok(_stream.ReadULong(version)) ||
        version != YaxRuxBaseServicesStreamUtilities::kRecordVersion || !Ok(_stream.ReadString(name)))
      return nullptr;
    _services->SetName(name);
    if (!ReadRelations() || !LinkReferences() || !ReadGroups() || !ReadPublications() ||
        !ReadVolatileSets() || !ReadBodies() || !ReadContext())
      return nullptr;
    return std::move(_services);
  }

 private:
  using Live = YaxRuxLiveServices;

  bool Ok(HRESULT iResult) const { return iResult == S_OK && !_stream.IsFailed(); }
  bool Fail() {
    _stream.SetFailed(true);
    return false;
  }
  // A count that the rest of the stream could hold, with at least one entry per item.
  bool Count(YaxULONG32& oCount, YaxULONG32 iLimit = 0xFFFFFFFFu) {
    if (!Ok(_stream.ReadULong(oCount))) return false;
    if (oCount > iLimit || !_stream.CanHold(oCount, YaxMathStreamType::Boolean)) return Fail();
    return true;
  }
  bool Bool(bool& oValue) { return Ok(_stream.ReadBoolean(oValue)); }
  bool Int(int& oValue) {
    YaxLONG32 value = 0;
    if (!Ok(_stream.ReadLong(value))) return false;
    oValue = value;
    return true;
  }
  bool Tag(YaxULONG32& oTag) { return Ok(_stream.ReadULong(oTag)); }

  // The object of a tag when the factory holds one of that kind, else null: it is lost.
  YaxGeometry* Resolve(YaxULONG32 iTag, YaxGeometryType iType = YaxGeometryType::Geometry) const {
    return _factory ? _factory->FindObjectFromTag(iTag, static_cast<YaxULONG32>(iType)) : nullptr;
  }
  YaxBody* ResolveBody(YaxULONG32 iTag) const {
    return static_cast<YaxBody*>(Resolve(iTag, YaxGeometryType::Body));
  }

  template <class T>
  bool Objects(YaxListPtr<T>& oObjects, YaxGeometryType iType) {
    YaxULONG32 count = 0, tag = 0;
    if (!Count(count)) return false;
    for (YaxULONG32 i = 0; i < count; ++i) {
      if (!Tag(tag)) return false;
      oObjects.Append(static_cast<T*>(Resolve(tag, iType)));
    }
    return true;
  }
  bool Integers(YaxRawCollint& oValues) {
    YaxULONG32 count = 0;
    if (!Count(count)) return false;
    for (YaxULONG32 i = 0; i < count; ++i) {
      int value = 0;
      if (!Int(value)) return false;
      oValues.Append(value);
    }
    return true;
  }
  // Pairs of an object and its body; a pair whose object is lost is left out, and a lost body is
  // the object's own.
  template <class T>
  bool Pairs(YaxListPtr<T>& oObjects, YaxListPtrYaxBody& oBodies, YaxGeometryType iType) {
    YaxULONG32 count = 0, tag = 0, bodyTag = 0;
    if (!Count(count)) return false;
    for (YaxULONG32 i = 0; i < count; ++i) {
      if (!Tag(tag) || !Tag(bodyTag)) return false;
      YaxGeometry* object = Resolve(tag, iType);
      if (!object) continue;
      YaxBody* body = ResolveBody(bodyTag);
      oObjects.Append(static_cast<T*>(object));
      oBodies.Append(body ? body : YaxRuxBodyOf(object));
    }
    return true;
  }

  // Drops the entries whose object was lost, with the entries at the same place in the others.
  template <class T, class... Others>
  static void DropLost(YaxListPtr<T>& ioObjects, Others&... ioOthers) {
    for (int i = ioObjects.Size(); i >= 1; --i) {
      if (ioObjects[i]) continue;
      ioObjects.RemovePosition(i);
      ((i <= ioOthers.Size() ? ioOthers.RemovePosition(i) : void()), ...);
    }
  }

  bool Support(bool& oPresent, YaxRuxSupportData& oData, int iDepth) {
    if (iDepth > kMaxNesting) return Fail();
    if (!Bool(oPresent)) return false;
    if (!oPresent) return true;
    unsigned char kind = 0;
    YaxULONG32 label = 0;
    if (!Ok(_stream.ReadUChar(kind)) || !Ok(_stream.ReadULong(label))) return false;
    oData = YaxRuxSupportData{};
    oData.label = label;
    if (kind == static_cast<unsigned char>(SupportKind::Topological)) {
      if (!Objects(oData.manifolds, YaxGeometryType::Geometry) ||
          !Objects(oData.manifoldBodies, YaxGeometryType::Body) ||
          !Objects(oData.cells, YaxGeometryType::Cell) || !Objects(oData.cellBodies, YaxGeometryType::Body) ||
          !Integers(oData.cellOrientations) || !Objects(oData.cellGeometries, YaxGeometryType::Geometry) ||
          !Objects(oData.geometries, YaxGeometryType::Geometry) ||
          !Objects(oData.geometryBodies, YaxGeometryType::Body) || !Integers(oData.geometryValues) ||
          !Objects(oData.otherGeometries, YaxGeometryType::Geometry) || !Bool(oData.flag))
        return false;
      KeepFound(oData);
    } else if (kind == static_cast<unsigned char>(SupportKind::Manifold)) {
      YaxULONG32 tag = 0, bodyTag = 0;
      if (!Tag(tag) || !Tag(bodyTag)) return false;
      oData.isManifoldSupport = true;
      oData.manifold = Resolve(tag);
      oData.body = oData.manifold ? ResolveBody(bodyTag) : nullptr;
    } else {
      return Fail();
    }
    // The live services keep no nested support; it is read and left.
    bool nested = false;
    YaxRuxSupportData ignored;
    return Support(nested, ignored, iDepth + 1);
  }

  // Keeps the parallel lists parallel where objects were lost.
  static void KeepFound(YaxRuxSupportData& ioData) {
    FillBodies(ioData.manifolds, ioData.manifoldBodies);
    FillBodies(ioData.cells, ioData.cellBodies);
    FillBodies(ioData.geometries, ioData.geometryBodies);
    DropLost(ioData.manifolds, ioData.manifoldBodies);
    DropLost(ioData.cells, ioData.cellBodies, ioData.cellOrientations, ioData.cellGeometries);
    DropLost(ioData.geometries, ioData.geometryBodies, ioData.geometryValues);
    ioData.otherGeometries.RemoveValue(nullptr);
    ioData.cellGeometries.RemoveValue(nullptr);
  }
  template <class T>
  static void FillBodies(const YaxListPtr<T>& iObjects, YaxListPtrYaxBody& ioBodies) {
    for (int i = 1; i <= iObjects.Size() && i <= ioBodies.Size(); ++i)
      if (iObjects[i] && !ioBodies[i]) ioBodies[i] = YaxRuxBodyOf(iObjects[i]);
  }

  bool Value(CORBAAny& oValue, int iDepth) {
    int kind = 0;
    if (!Int(kind)) return false;
    switch (static_cast<CORBAAnyKind>(kind)) {
      case CORBAAnyKind::Empty: return true;
      case CORBAAnyKind::Short:
        return Read<std::int16_t>(&YaxMathStream::ReadShort, [&](auto v) { oValue.SetShort(v); });
      case CORBAAnyKind::Long:
        return Read<YaxLONG32>(&YaxMathStream::ReadLong, [&](auto v) { oValue.SetLong(v); });
      case CORBAAnyKind::UShort:
        return Read<std::uint16_t>(&YaxMathStream::ReadUShort, [&](auto v) { oValue.SetUShort(v); });
      case CORBAAnyKind::ULong:
        return Read<YaxULONG32>(&YaxMathStream::ReadULong, [&](auto v) { oValue.SetULong(v); });
      case CORBAAnyKind::Double:
        return Read<double>(&YaxMathStream::ReadDouble, [&](auto v) { oValue.SetDouble(v); });
      case CORBAAnyKind::Boolean: {
        bool value = false;
        if (!Bool(value)) return false;
        oValue.SetBoolean(value);
        return true;
      }
      case CORBAAnyKind::Char:
      case CORBAAnyKind::Octet: {
        unsigned char value = 0;
        if (!Ok(_stream.ReadUChar(value))) return false;
        if (kind == static_cast<int>(CORBAAnyKind::Char))
          oValue.SetChar(static_cast<char>(value));
        else
          oValue.SetOctet(value);
        return true;
      }
      case CORBAAnyKind::String:
      case CORBAAnyKind::UnicodeString: {
        std::string text;
        if (!Ok(_stream.ReadString(text))) return false;
        if (kind == static_cast<int>(CORBAAnyKind::String))
          oValue.SetString(text);
        else
          oValue.SetUnicodeString(YaxUnicodeString(text));
        return true;
      }
      case CORBAAnyKind::Sequence: {
        YaxULONG32 count = 0;
        if (iDepth >= kMaxNesting || !Count(count)) return Fail();
        CORBAAny::Sequence values(count);
        for (CORBAAny& value : values)
          if (!Value(value, iDepth + 1)) return false;
        oValue.SetSequence(std::move(values));
        return true;
      }
      case CORBAAnyKind::OctetSequence: return Octets(oValue);
    }
    return Fail();
  }
  template <class T, class Reader, class Store>
  bool Read(Reader iRead, Store iStore) {
    T value{};
    if (!Ok((_stream.*iRead)(value, ""))) return false;
    iStore(value);
    return true;
  }
  bool Octets(CORBAAny& oValue) {
    YaxULONG32 length = 0;
    if (!Ok(_stream.ReadULong(length))) return false;
    if (length > _stream.GetBytesLeft()) return Fail();
    CORBAAny::OctetSequence bytes(length);
    if (!Ok(_stream.ReadUChar(bytes.data(), length))) return false;
    oValue.SetOctetSequence(std::move(bytes));
    return true;
  }

  bool Common(YaxRuxLiveRelation& ioRelation) {
    int supportIndex = 0, valueMode = 0;
    if (!Int(supportIndex) || !Int(valueMode)) return false;
    // Operators index supports by these, so a value out of range means a damaged record.
    if (supportIndex < 0 || supportIndex > YaxRuxLiveConstraint::kMaxSupports ||
        (valueMode != 0 && valueMode != 1))
      return Fail();
    ioRelation._supportIndex = supportIndex;
    ioRelation._valueMode = valueMode;
    for (int context = 0; context < 2; ++context) {
      int status = 0;
      bool inactive = false;
      if (!Int(status) || !Bool(inactive)) return false;
      if (!YaxRuxRelationEnum::IsStatus(status)) return Fail();
      ioRelation._status[context] = static_cast<YaxRuxRelationEnum::RelStatus>(status);
      ioRelation._inactive[context] = inactive;
    }
    bool hasCache = false, flag = false, hasProperties = false;
    if (!Bool(hasCache)) return false;
    if (hasCache) {
      double value = 0.0;
      int integer = 0;
      if (!Ok(_stream.ReadDouble(value)) || !Bool(flag) || !Int(integer)) return false;
      ioRelation._cache = YaxRuxRelationCacheData(value);
      ioRelation._cache.SetBoolean(flag);
      ioRelation._cache.SetInteger(integer);
      ioRelation._hasCache = true;
    }
    ioRelation._properties = nullptr;
    if (!Bool(hasProperties)) return false;
    if (!hasProperties) return true;
    ioRelation._properties = YaxIProperty_var::Attach(new YaxEOmbProperty);
    YaxULONG32 count = 0;
    if (!Count(count)) return false;
    for (YaxULONG32 i = 0; i < count; ++i) {
      std::string name;
      CORBAAny value;
      if (!Ok(_stream.ReadString(name)) || !Value(value, 0)) return false;
      ioRelation._properties->define_property(name.c_str(), value);
    }
    return true;
  }

  bool Constraint(YaxULONG32 iId, int iType) {
    if (!YaxRuxRelationEnum::IsConstraintType(iType)) return Fail();
    YaxRuxLiveConstraint* constraint =
        _services->MakeConstraint(static_cast<Live::RelType>(iType), {}, 0.0, {}, iId);
    constraint->_properties = nullptr;
    if (!Common(*constraint)) return false;
    bool has = false;
    int mode = 0;
    if (!Ok(_stream.ReadDouble(constraint->_value)) || !Int(constraint->_dimensionMode) || !Bool(has))
      return false;
    constraint->_hasMaximum = has;
    if (has && !Ok(_stream.ReadDouble(constraint->_maximum))) return false;
    if (!Bool(has)) return false;
    constraint->_hasMinimum = has;
    if (has && !Ok(_stream.ReadDouble(constraint->_minimum))) return false;
    if (!Int(mode)) return false;
    constraint->_constraintMode = mode;
    YaxULONG32 count = 0;
    if (!Count(count, YaxRuxLiveConstraint::kMaxSupports)) return false;
    if (constraint->_dimensionMode < 0 || constraint->_dimensionMode > YaxRuxLiveConstraint::kDriven ||
        mode < 0 || mode > static_cast<int>(count))
      return Fail();
    constraint->_supportCount = static_cast<int>(count);
    for (YaxULONG32 i = 0; i < count; ++i) {
      bool present = false;
      if (!Support(present, constraint->_supports[i], 0)) return false;
    }
    for (YaxULONG32 i = 0; i < count; ++i) {
      if (!Bool(has)) return false;
      constraint->_hasHelpPoint[i] = has;
      if (has && !Ok(_stream.ReadPoint(constraint->_helpPoints[i]))) return false;
    }
    if (!Bool(has)) return false;
    constraint->_permanentCells.RemoveAll();
    constraint->_permanentBodies.RemoveAll();
    if (has && !Pairs(constraint->_permanentCells, constraint->_permanentBodies, YaxGeometryType::Cell))
      return false;
    YaxULONG32 reference = 0;
    if (!Tag(reference)) return false;
    if (reference) _references.push_back({constraint, reference});
    for (YaxULONG32 i = 0; i < count; ++i)
      if (!Int(constraint->_orientations[i])) return false;
    return true;
  }

  bool Equation(YaxULONG32 iId) {
    auto* equation =
        _services->Keep(std::unique_ptr<YaxRuxLiveEquation>(new YaxRuxLiveEquation(*_services, iId)));
    _services->TakeRelationId(iId);
    std::string text;
    if (!Common(*equation) || !Ok(_stream.ReadString(text))) return false;
    equation->_text = YaxUnicodeString(text);
    YaxULONG32 count = 0;
    if (!Count(count)) return false;
    for (YaxULONG32 i = 0; i < count; ++i) {
      std::string name;
      YaxULONG32 id = 0;
      if (!Ok(_stream.ReadString(name)) || !Tag(id)) return false;
      _names.push_back({name, id});
    }
    return true;
  }

  bool Match(YaxULONG32 iId) {
    auto* match = _services->Keep(
        std::unique_ptr<YaxRuxLiveMatchConstraint>(new YaxRuxLiveMatchConstraint(*_services, iId)));
    _services->TakeRelationId(iId);
    if (!Common(*match)) return false;
    for (int index = 0; index < 2; ++index) {
      bool has = false;
      YaxULONG32 tag = 0;
      if (!Bool(has)) return false;
      if (has && (!Tag(tag) || !Ok(_stream.ReadDouble(match->_parameters[index])))) return false;
      match->_bodies[index] = has ? ResolveBody(tag) : nullptr;
    }
    bool has = false;
    if (!Bool(has) || (has && !Ok(_stream.ReadDouble(match->_matchValue)))) return false;
    YaxULONG32 type = 0;
    double tolerance = 0.0;
    if (!Ok(_stream.ReadULong(type)) || !Ok(_stream.ReadDouble(tolerance))) return false;
    if (match->_continuity.SetContinuityType(static_cast<YaxRuxContinuity::ContinuityType>(type)) != S_OK ||
        match->_continuity.SetTolerance(tolerance) != S_OK)
      return Fail();
    for (int context = 0; context < 2; ++context) {
      if (!Bool(has)) return false;
      YaxULONG32 status = 0;
      if (has && !Ok(_stream.ReadULong(status))) return false;
      if (status > YaxRuxContinuity::G2) return Fail();
      match->_matchStatus[context] = status;
    }
    return true;
  }

  bool Mirror(YaxULONG32 iId) {
    auto* mirror =
        _services->Keep(std::unique_ptr<YaxRuxLiveMirror>(new YaxRuxLiveMirror(*_services, iId, {})));
    _services->TakeRelationId(iId);
    return Common(*mirror) && Ok(_stream.ReadPlane(mirror->_plane));
  }

  bool ReadRelations() {
    YaxULONG32 count = 0;
    if (!Count(count)) return false;
    for (YaxULONG32 i = 0; i < count; ++i) {
      unsigned char kind = 0;
      YaxULONG32 id = 0;
      int type = 0;
      if (!Ok(_stream.ReadUChar(kind)) || !Tag(id) || !Int(type)) return false;
      if (id == 0 || id == 0xFFFFFFFFu || _services->_relationChain->FindId(id)) return Fail();
      bool read = false;
      switch (static_cast<Kind>(kind)) {
        case Kind::Constraint: read = Constraint(id, type); break;
        case Kind::Equation: read = type == YaxRuxRelationEnum::Equation ? Equation(id) : Fail(); break;
        case Kind::Match: read = type == YaxRuxRelationEnum::ZunMatchConstraint ? Match(id) : Fail(); break;
        case Kind::Mirror: read = type == YaxRuxRelationEnum::Mirror ? Mirror(id) : Fail(); break;
        default: read = Fail();
      }
      if (!read) return false;
    }
    return true;
  }

  // References and names point anywhere in the record, so they are linked once all is read.
  bool LinkReferences() {
    for (const auto& [constraint, id] : _references) {
      auto* reference = dynamic_cast<YaxRuxLiveConstraint*>(_services->_relationChain->FindId(id));
      if (!reference) continue;
      if (_services->ReferenceMakesCycle(*constraint, reference)) return Fail();
      constraint->_reference = reference;
    }
    for (const auto& [name, id] : _names) {
      auto* constraint = dynamic_cast<YaxRuxLiveConstraint*>(_services->_relationChain->FindId(id));
      YaxUnicodeString checked;
      if (constraint && constraint->_name.IsEmpty() && _services->CheckName(name, constraint, checked))
        _services->Rename(*constraint, checked);
    }
    _services->Accept();
    return true;
  }

  bool ReadGroups() {
    YaxULONG32 count = 0;
    if (!Count(count)) return false;
    std::vector<std::pair<YaxULONG32, std::vector<YaxULONG32>>> links;
    for (YaxULONG32 i = 0; i < count; ++i) {
      YaxULONG32 id = 0, parent = 0, children = 0;
      if (!Tag(id)) return false;
      if (id == 0 || id == 0xFFFFFFFFu || _services->_groupChain->FindId(id)) return Fail();
      auto group =
          std::unique_ptr<YaxRuxLiveRigidGroup>(new YaxRuxLiveRigidGroup(_services->TakeGroupId(id)));
      if (!Pairs(group->_members, group->_bodies, YaxGeometryType::Geometry) || !Tag(parent) ||
          !Count(children))
        return false;
      std::vector<YaxULONG32> childIds(children);
      for (YaxULONG32& child : childIds)
        if (!Tag(child)) return false;
      YaxRuxLiveRigidGroup* kept = group.get();
      _services->_groupChain->Add(std::move(group), kept, id);
      links.push_back({parent, std::move(childIds)});
    }
    return LinkGroups(links);
  }

  // Sub-groups keep the order of their parent's list; a parent that names no sub-group list
  // adopts in record order. A cycle means the record is damaged.
  bool LinkGroups(const std::vector<std::pair<YaxULONG32, std::vector<YaxULONG32>>>& iLinks) {
    std::vector<YaxRuxLiveRigidGroup*> groups;
    _services->_groupChain->ForEach([&](YaxRuxLiveRigidGroup& iGroup) { groups.push_back(&iGroup); });
    for (std::size_t i = 0; i < groups.size(); ++i)
      for (YaxULONG32 childId : iLinks[i].second) {
        YaxRuxLiveRigidGroup* child = _services->_groupChain->FindId(childId);
        if (child && !child->_parent && !Attach(*child, groups[i])) return false;
      }
    for (std::size_t i = 0; i < groups.size(); ++i) {
      YaxRuxLiveRigidGroup* parent = _services->_groupChain->FindId(iLinks[i].first);
      if (parent && !groups[i]->_parent && !Attach(*groups[i], parent)) return false;
    }
    return true;
  }
  bool Attach(YaxRuxLiveRigidGroup& ioChild, YaxRuxLiveRigidGroup* iParent) {
    for (const YaxRuxLiveRigidGroup* at = iParent; at; at = at->_parent)
      if (at == &ioChild) return Fail();
    _services->AttachGroup(ioChild, iParent);
    return true;
  }

  bool ReadPublications() {
    YaxULONG32 count = 0;
    if (!Count(count)) return false;
    for (YaxULONG32 i = 0; i < count; ++i) {
      int kind = 0;
      YaxULONG32 attribute = 0, relation = 0;
      bool present = false;
      YaxRuxSupportData support;
      if (!Int(kind) || !Tag(attribute) || !Tag(relation) || !Support(present, support, 0)) return false;
      auto publication = std::unique_ptr<YaxRuxLivePublication>(new YaxRuxLivePublication(kind, attribute));
      if (YaxRuxLiveRelation* found = relation ? _services->_relationChain->FindId(relation) : nullptr)
        publication->_relation = &found->AsRelation();
      if (present) {
        publication->_hasSupport = true;
        publication->_supportData = support;
        publication->_support = YaxRuxMakeSupport(support);
      }
      YaxRuxLivePublication* kept = publication.get();
      _services->_publicationChain->Add(std::move(publication), kept, 0);
    }
    return true;
  }

  bool ReadVolatileSets() {
    YaxULONG32 count = 0;
    if (!Count(count)) return false;
    for (YaxULONG32 i = 0; i < count; ++i) {
      int kind = 0;
      if (!Int(kind)) return false;
      auto set = std::unique_ptr<YaxRuxLiveVolatileSet>(new YaxRuxLiveVolatileSet(kind));
      if (!Pairs(set->_cells, set->_bodies, YaxGeometryType::Cell)) return false;
      YaxRuxLiveVolatileSet* kept = set.get();
      _services->_setChain->Add(std::move(set), kept, 0);
    }
    return true;
  }

  bool ReadBodies() {
    for (YaxListPtrYaxBody* list : {&_services->_currentBodies, &_services->_fixBodies}) {
      if (!Objects(*list, YaxGeometryType::Body)) return false;
      while (list->RemoveValue(nullptr)) {
      }
      list->RemoveDuplicates();
    }
    return true;
  }

  bool ReadContext() {
    YaxULONG32 industry = 0;
    if (!Tag(industry)) return false;
    YaxDeclarativeContext* context =
        YaxDeclarativeContext::YaxCreateDeclarativeContext(industry, nullptr, _factory);
    const YaxCountedPtr<YaxDeclarativeContext> held = YaxCountedPtr<YaxDeclarativeContext>::Attach(context);
    for (int limit = 0; limit < YaxDeclarativeContext::kLimitCount; ++limit) {
      double value = 0.0;
      if (!Ok(_stream.ReadDouble(value))) return false;
      context->SetLimit(static_cast<YaxDeclarativeContext::Limit>(limit), value);
    }
    _services->SetDeclarativeContext(context);
    return true;
  }

  YaxMathStream& _stream;
  YaxGeoFactory* _factory;
  std::unique_ptr<YaxRuxLiveServices> _services;
  std::vector<std::pair<YaxRuxLiveConstraint*, YaxULONG32>> _references;
  std::vector<std::pair<std::string, YaxULONG32>> _names;
};

HRESULT YaxRuxBaseServicesStreamUtilities::UnstreamRuxWithoutGN(YaxMathStream& ioStream,
                                                                YaxRuxBaseServices*& oServices,
                                                                YaxGeoFactory* iFactory, double*) {
  oServices = nullptr;
  std::unique_ptr<YaxRuxLiveServices> services = YaxRuxServicesReader(ioStream, iFactory).Read();
  if (!services) {
    ioStream.SetFailed(true);
    return E_FAIL;
  }
  oServices = services.release();
  return S_OK;
}
