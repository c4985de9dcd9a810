// The weight factory: its variables and constants, the weight function, the patterns and the
// loading of a candidate.
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"

#include <cstdint>
#include <new>
#include <string>

#include "VarTezEntity.h"
#include "YaxCSConstraintDescr.h"
#include "YaxCSEntity.h"
#include "YaxNoxStream.h"
#include "YaxRelationRecord.h"
#include "YaxUnicodeString.h"
#include "YaxWBModel.h"
#include "YaxWBParser.h"
#include "autoconstrain/YaxBBxIsIntersecting.h"
#include "bridge/VarTezGeometry.h"
#include "entities/YaxVariationalBaseGeometry.h"
#include "entities/YaxVariationalGeometry.h"

namespace {

using GeoType = YaxRuxEnum::YaxRuxGeoType;

// Initial values of the candidate variables.
constexpr int kInitialConstrType = 30;
// The code IsGeom compares with for GeoType::Any, so before a candidate is loaded that test holds
// at each position.
constexpr int kInitialGeomType = 2;
// The value a candidate's missing entity gets too. IsDimension accepts 0 to 3, so none of its
// tests matches it.
constexpr int kInitialGeomDim = -1;
constexpr int kInitialConstrValue = 0;
constexpr int kNbDimensions = 4;

// The solver constraint types and geometry types that have constants, in creation order.
constexpr int kConstrTypeCodes[] = {30, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47};
// Every code in kGeomConstantOfRuxType must appear here: IsGeom looks its constant up among those
// made from this list and returns null for a code that is absent.
constexpr int kGeomTypeCodes[] = {2, 15, 16, 29, 24, 21, 17, 25, 27, 26, 28};

// The constant that IsGeom compares with, by host geometry type from -1 to 9.
constexpr int kGeomConstantOfRuxType[] = {2, 15, 16, 17, 21, 24, 25, 26, 27, 28, 29};

// The solver geometry of a host type under a contract: skin, Axis, Center (0 none).
struct GeomConversion {
  int skin, axis, center;
};
// Indexed by the host type plus 1, since the types start at -1. Type 2 is row 3, {17, 16, 15}: its
// skin is searched as 17, its axis as 16 and its center as 15. Type -1 gives 1 here but 2 in
// kGeomConstantOfRuxType, so the two tables are not interchangeable.
constexpr GeomConversion kGeomConversions[] = {
    {1, 0, 0},   {15, 0, 0},   {16, 0, 0},  {17, 16, 15}, {21, 0, 0}, {24, 0, 0},
    {25, 16, 0}, {26, 16, 15}, {27, 0, 15}, {28, 16, 15}, {29, 0, 0},
};

YaxTezType Tez(int iCode) { return static_cast<YaxTezType>(iCode); }

// Guards the lookups at type + 1 in the two tables above; both have 11 entries, for -1 to 9.
bool IsRuxGeoType(int iType) { return iType >= GeoType::Any && iType <= GeoType::Surface; }

// Builds the variable names, with positions counted from 0: "GeomType" and 1 give "GeomType1".
YaxTezString Named(const char* iStem, int iPosition) {
  return YaxTezString(iStem + std::to_string(iPosition));
}

// The geometry a solver entity stands for: the platform geometry of a user geometry, null for an
// internal geometry or an entity that stands for none.
YaxGeometry* HostGeometryOf(YaxCSEntity* iEntity) {
  // The cast is unchecked: it relies on the user object of a solver entity being a VarTezGeometry.
  // Each later step passes a null on, so a break at any link gives null.
  auto* shadow = iEntity ? static_cast<VarTezGeometry*>(iEntity->GetUserObj()) : nullptr;
  YaxVarEntity* entity = shadow ? shadow->GetRefEntity() : nullptr;
  YaxVariationalBaseGeometry* base = entity ? entity->AsBaseGeometry() : nullptr;
  YaxVariationalGeometry* user = base ? base->AsVariationalGeometry() : nullptr;
  return user ? user->GetGeometry() : nullptr;
}

}  // namespace

// Construction alone leaves the factory without constants and variables, so InitializeAC runs here
// before anyone gets the pointer. Returns null if the object cannot be allocated; the caller owns
// the result.
YaxWB_ACWeightFactory* YaxCreateACWeightFactory() {
  auto* factory = new (std::nothrow) YaxWB_ACWeightFactoryImp();
  if (factory) factory->InitializeAC();
  return factory;
}

YaxWB_ACWeightFactoryImp::YaxWB_ACWeightFactoryImp() = default;

YaxWB_ACWeightFactoryImp::~YaxWB_ACWeightFactoryImp() { RemoveEquation(_weightFunction); }

// Creates the vocabulary that weight functions are built from. The IsXxx methods find their
// constants in the lists filled here, and SetConstraintDescriptorToAnalyse later changes the
// values of the variables, so one function can be evaluated for many candidates. A second call
// would append a second set of constants.
void YaxWB_ACWeightFactoryImp::InitializeAC() {
  for (int code : kConstrTypeCodes) _constrTypeConstants.emplace_back(Tez(code), CreateIntegerConstant(code));
  for (int code : kGeomTypeCodes) _geomTypeConstants.emplace_back(Tez(code), CreateIntegerConstant(code));
  for (int d = 0; d < kNbDimensions; ++d) _dimensionConstants[d] = CreateIntegerConstant(d);
  _constrType = CreateVariable(YaxTezString("ConstrType"), YaxWBValue(kInitialConstrType));
  for (int i = 0; i < kNbPositions; ++i)
    _geomTypes[i] = CreateVariable(Named("GeomType", i), YaxWBValue(kInitialGeomType));
  for (int i = 0; i < kNbPositions; ++i)
    _geomDims[i] = CreateVariable(Named("GeomDim", i), YaxWBValue(kInitialGeomDim));
  _constrValue = CreateVariable(YaxTezString("ConstrValue"), YaxWBValue(kInitialConstrValue));
  _blackBox = std::make_unique<YaxBBxIsIntersecting>();
  // The black box call yields a number; comparing it with 1 turns it into a condition that can be
  // used like the other IsXxx expressions.
  _isIntersecting = CreateEqual(CreateBlackBoxCall(_blackBox.get()), CreateIntegerConstant(1));
}

// Keeps a single weight function: the former equation is removed before the new root is wrapped in
// one. Callers check the root for null first, since a null arriving here would cost the factory
// its current function.
void YaxWB_ACWeightFactoryImp::ReplaceWeightFunction(YaxWBExpression* iRoot) {
  RemoveEquation(_weightFunction);
  _weightFunction = AddEquation(iRoot, YaxWBFunction);
}

// A null root is ignored and the present weight function stays.
void YaxWB_ACWeightFactoryImp::SetRootWeightFunction(YaxWBExpression* iRoot) {
  if (iRoot) ReplaceWeightFunction(iRoot);
}

void YaxWB_ACWeightFactoryImp::SetWeightFunctionFromString(const YaxUnicodeString& iText) {
  // The text is parsed into a temporary model, and FillFactory then makes the equations in this
  // factory and lists their ids in filled. The first id, at index 1, supplies the weight function;
  // further equations in the text are not used for it.
  YaxWBModel model;
  YaxRawCollint parsed;
  YaxWBParserMessenger messenger;
  YaxListPtr<YaxWBBlackBox> placeholders;
  YaxWBParser::Parse(YaxTezString(iText.ConvertToUTF8()), model, parsed, messenger, &placeholders);
  YaxRawCollint filled;
  model.FillFactory(*this, filled);
  // The equation that this text made, not whatever the factory holds: a text that makes none leaves
  // the weight function as it was.
  YaxWBEquation* made = filled.Size() > 0 ? GetEquationById(filled[1]) : nullptr;
  if (made && made->GetRoot()) ReplaceWeightFunction(made->GetRoot());
  for (int k = placeholders.Size(); k >= 1; --k) delete placeholders[k];
}

// Evaluates with the values the variables hold now, so SetConstraintDescriptorToAnalyse must be
// called for a candidate before its weight is asked for. Without a function every candidate weighs
// 0.
double YaxWB_ACWeightFactoryImp::EvalWeight() const {
  if (!_weightFunction || !_weightFunction->GetRoot()) return 0.0;
  return _weightFunction->GetRoot()->Eval();
}

// The common base of the IsXxx tests. Null means that the variable or the constant does not exist,
// for instance before InitializeAC, so callers composing expressions have to expect it.
YaxWBExpression* YaxWB_ACWeightFactoryImp::Equals(YaxWBVariable* iVariable, YaxWBConstant* iConstant) {
  if (!iVariable || !iConstant) return nullptr;
  return CreateEqual(iVariable, iConstant);
}

// This and the tests that follow build a new expression on each call. It compares ConstrType with
// a shared constant, and its outcome changes with the candidate loaded at evaluation time.
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsDistance() {
  return Equals(_constrType, GetConstantConstrType(YaxTezType::Distance));
}
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsAngle() {
  return Equals(_constrType, GetConstantConstrType(YaxTezType::Angle));
}
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsParallelism() {
  return Equals(_constrType, GetConstantConstrType(YaxTezType::Parallelism));
}
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsPerpendicularity() {
  return Equals(_constrType, GetConstantConstrType(YaxTezType::Perpendicularity));
}
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsCoaxiality() {
  return Equals(_constrType, GetConstantConstrType(YaxTezType::Coaxiality));
}
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsConcentricity() {
  return Equals(_constrType, GetConstantConstrType(YaxTezType::Concentricity));
}
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsCoincidence() {
  return Equals(_constrType, GetConstantConstrType(YaxTezType::Coincidence));
}
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsTangency() {
  return Equals(_constrType, GetConstantConstrType(YaxTezType::Tangency));
}
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsRadius() {
  return Equals(_constrType, GetConstantConstrType(YaxTezType::Radius));
}
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsMajorRadius() {
  return Equals(_constrType, GetConstantConstrType(YaxTezType::MajorRadius));
}
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsMinorRadius() {
  return Equals(_constrType, GetConstantConstrType(YaxTezType::MinorRadius));
}
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsApexAngle() {
  return Equals(_constrType, GetConstantConstrType(YaxTezType::ApexAngle));
}

// The range check must come before the table access. A type of 2 reads index 3 and so compares the
// position's GeomType with the constant 17.
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsGeom(int iPosition, YaxRuxEnum::YaxRuxGeoType iType) {
  if (iPosition < 0 || iPosition >= kNbPositions || !IsRuxGeoType(iType)) return nullptr;
  return Equals(_geomTypes[iPosition], GetConstantGeomType(Tez(kGeomConstantOfRuxType[iType + 1])));
}

// Dimensions run from 0 to 3 as DimensionOf assigns them; anything else gives null, as does a
// position out of range.
YaxWBExpression* YaxWB_ACWeightFactoryImp::IsDimension(int iPosition, int iDimension) {
  if (iPosition < 0 || iPosition >= kNbPositions || iDimension < 0 || iDimension >= kNbDimensions)
    return nullptr;
  return Equals(_geomDims[iPosition], _dimensionConstants[iDimension]);
}

// Returns null for a type outside kConstrTypeCodes, which holds 30 and 33 to 47; the
// LengthConstraint code 48, for example, has no constant.
YaxWBConstant* YaxWB_ACWeightFactoryImp::GetConstantConstrType(YaxTezType iType) const {
  for (const auto& [type, constant] : _constrTypeConstants)
    if (type == iType) return constant;
  return nullptr;
}

YaxWBConstant* YaxWB_ACWeightFactoryImp::GetConstantGeomType(YaxTezType iType) const {
  // 2D types share the constant of their 3D type.
  switch (iType) {
    // InitializeAC makes no constants for the 2D types, so without this mapping the search below
    // would find nothing for them.
    case YaxTezType::Point2D: iType = YaxTezType::Point; break;
    case YaxTezType::Line2D: iType = YaxTezType::Line; break;
    case YaxTezType::Circle2D: iType = YaxTezType::Circle; break;
    case YaxTezType::Curve2D: iType = YaxTezType::Curve; break;
    default: break;
  }
  for (const auto& [type, constant] : _geomTypeConstants)
    if (type == iType) return constant;
  return nullptr;
}

YaxWBVariable* YaxWB_ACWeightFactoryImp::GetVarGeomType(int iPosition) const {
  return iPosition >= 0 && iPosition < kNbPositions ? _geomTypes[iPosition] : nullptr;
}

YaxWBVariable* YaxWB_ACWeightFactoryImp::GetVarGeomDim(int iPosition) const {
  return iPosition >= 0 && iPosition < kNbPositions ? _geomDims[iPosition] : nullptr;
}

// ---- Patterns

bool YaxWB_ACWeightFactoryImp::IsSupportedContract(YaxRuxEnum::YaxRuxGeoType iType, RuxLabelType iLabel) {
  // Tells which labels a geometry type can carry, in step with kGeomConversions: a combination
  // refused here has 0 in that table. The default branch also accepts labels other than Skin,
  // which convert to Nothing, so a pattern can leave a position empty.
  switch (iType) {
    case GeoType::Circle:
    case GeoType::Cone:
    case GeoType::Torus: return true;
    case GeoType::Cylinder: return iLabel != RuxLabelType::Center;
    case GeoType::Sphere: return iLabel != RuxLabelType::Axis;
    default: return iLabel != RuxLabelType::Axis && iLabel != RuxLabelType::Center;
  }
}

YaxTezType YaxWB_ACWeightFactoryImp::ConvertVariationalConstraintToTezConstraint(
    YaxRuxRelationEnum::RelType iType) {
  // No case yields Coaxiality: that type comes from ExceptionalConstraintConversion, which
  // AddConstraintPattern tries first. Relations that are not listed become Nothing.
  switch (iType) {
    case YaxRuxRelationEnum::CoincidenceConstraint: return YaxTezType::Coincidence;
    case YaxRuxRelationEnum::ParallelismConstraint: return YaxTezType::Parallelism;
    case YaxRuxRelationEnum::PerpendicularityConstraint: return YaxTezType::Perpendicularity;
    case YaxRuxRelationEnum::TangencyConstraint: return YaxTezType::Tangency;
    case YaxRuxRelationEnum::SymmetryConstraint: return YaxTezType::Symmetry;
    case YaxRuxRelationEnum::AngularConstraint: return YaxTezType::Angle;
    case YaxRuxRelationEnum::DistanceConstraint: return YaxTezType::Distance;
    case YaxRuxRelationEnum::LengthConstraint: return Tez(48);
    case YaxRuxRelationEnum::RadiusConstraint: return YaxTezType::Radius;
    case YaxRuxRelationEnum::ApexAngleConstraint: return YaxTezType::ApexAngle;
    case YaxRuxRelationEnum::MajorRadiusConstraint: return YaxTezType::MajorRadius;
    case YaxRuxRelationEnum::MinorRadiusConstraint: return YaxTezType::MinorRadius;
    default: return YaxTezType::Nothing;
  }
}

YaxTezType YaxWB_ACWeightFactoryImp::ConvertVariationalGeomToTezGeom(YaxRuxEnum::YaxRuxGeoType iType,
                                                                     RuxLabelType iLabel) {
  // Checked before the lookup, because a type outside -1 to 9 would index past the table.
  if (!IsRuxGeoType(iType)) return YaxTezType::Nothing;
  const GeomConversion& conversion = kGeomConversions[iType + 1];
  switch (iLabel) {
    case RuxLabelType::Skin: return Tez(conversion.skin);
    case RuxLabelType::Axis: return Tez(conversion.axis);
    case RuxLabelType::Center: return Tez(conversion.center);
    default: return YaxTezType::Nothing;
  }
}

// Coincidence of two axes is searched as coaxiality of the surfaces themselves. Two geometries of
// the row {25, 16, 0} would otherwise give Coincidence between 16 and 16; here they give
// Coaxiality between 25 and 25. Returns false and leaves oPattern untouched for any other pattern,
// and does not set the third geometry.
bool YaxWB_ACWeightFactoryImp::ExceptionalConstraintConversion(const VariationalRuxPattern& iPattern,
                                                               VariationalACPattern& oPattern) {
  if (iPattern.type != YaxRuxRelationEnum::CoincidenceConstraint ||
      iPattern.labels[0] != RuxLabelType::Axis || iPattern.labels[1] != RuxLabelType::Axis)
    return false;
  oPattern.constraint = YaxTezType::Coaxiality;
  oPattern.geometries[0] = ConvertVariationalGeomToTezGeom(iPattern.geometries[0], RuxLabelType::Skin);
  oPattern.geometries[1] = ConvertVariationalGeomToTezGeom(iPattern.geometries[1], RuxLabelType::Skin);
  return true;
}

bool YaxWB_ACWeightFactoryImp::IsConstraintPatternConform(YaxTezType iConstraint, YaxTezType iGeometry1,
                                                          YaxTezType iGeometry2, YaxTezType iGeometry3) {
  // No geometry, any geometry, or a geometry kind that the candidates can be stated on.
  const auto usable = [](YaxTezType iType) {
    switch (iType) {
      case YaxTezType::Nothing:
      case YaxTezType::Anything:
      case YaxTezType::AnyGeometry:
      case YaxTezType::Point2D:
      case YaxTezType::Line2D:
      case YaxTezType::Circle2D:
      case YaxTezType::Curve2D:
      case YaxTezType::Point:
      case YaxTezType::Line:
      case YaxTezType::Circle:
      case YaxTezType::Curve:
      case YaxTezType::Plane:
      case YaxTezType::Cylinder:
      case YaxTezType::Cone:
      case YaxTezType::Sphere:
      case YaxTezType::Torus:
      case YaxTezType::FreeFormSurface: return true;
      default: return false;
    }
  };
  // The tests below compare numeric codes, so they depend on the order of the YaxTezType values:
  // Distance and Symmetry bound the accepted range, and Radius to ApexAngle must stay contiguous.
  const int t = YaxTezCode(iConstraint);
  if (t < YaxTezCode(YaxTezType::Distance) || t > YaxTezCode(YaxTezType::Symmetry)) return false;
  // Dimensions of one round geometry; the middle and the symmetry take three.
  if (t >= YaxTezCode(YaxTezType::Radius) && t <= YaxTezCode(YaxTezType::ApexAngle))
    return usable(iGeometry1);
  // The third geometry is examined for these two constraints alone; for the pair constraints below
  // its value has no influence.
  if (t == kTezMiddleCode || iConstraint == YaxTezType::Symmetry)
    return usable(iGeometry1) && usable(iGeometry2) && usable(iGeometry3);
  return usable(iGeometry1) && usable(iGeometry2);
}

void YaxWB_ACWeightFactoryImp::AddConstraintPattern(
    YaxRuxRelationEnum::RelType iType, YaxRuxEnum::YaxRuxGeoType iGeometry1, RuxLabelType iLabel1,
    YaxRuxEnum::YaxRuxGeoType iGeometry2, RuxLabelType iLabel2, YaxRuxEnum::YaxRuxGeoType iGeometry3,
    RuxLabelType iLabel3) {
  // One unsupported position rejects the whole pattern, and neither list changes.
  if (!IsSupportedContract(iGeometry1, iLabel1) || !IsSupportedContract(iGeometry2, iLabel2) ||
      !IsSupportedContract(iGeometry3, iLabel3))
    return;
  const VariationalRuxPattern given{iType, {iGeometry1, iGeometry2, iGeometry3}, {iLabel1, iLabel2, iLabel3}};
  // The pattern is kept twice: as given, for WriteACPatterns, and converted, for the solver
  // search. Converting back would not be possible in general, since several host descriptions lead
  // to the same solver types.
  _ruxPatterns.Append(given);
  VariationalACPattern searched;
  if (!ExceptionalConstraintConversion(given, searched)) {
    searched.constraint = ConvertVariationalConstraintToTezConstraint(iType);
    for (int i = 0; i < kNbPositions; ++i)
      searched.geometries[i] = ConvertVariationalGeomToTezGeom(given.geometries[i], given.labels[i]);
  }
  _tezPatterns.Append(searched);
}

void YaxWB_ACWeightFactoryImp::AddConstraintPatternInTezFormat(YaxTezType iConstraint, YaxTezType iGeometry1,
                                                               YaxTezType iGeometry2, YaxTezType iGeometry3) {
  // Taken as it is, without a contract check or conversion. It does not enter _ruxPatterns, so
  // WriteACPatterns leaves it out, while GetNextACPattern does return it.
  _tezPatterns.Append(VariationalACPattern{iConstraint, {iGeometry1, iGeometry2, iGeometry3}});
}

int YaxWB_ACWeightFactoryImp::GetNextACPattern(int& ioIterator, YaxTezType& oConstraint,
                                               YaxTezType& oGeometry1, YaxTezType& oGeometry2,
                                               YaxTezType& oGeometry3) const {
  // Start with the iterator at 0 and call until the result is 0. With two patterns the calls
  // return 1, 2 and 0; the last one resets the iterator, so the next call starts over at 1. The
  // outputs are cleared first and are Nothing at the end of the walk.
  ++ioIterator;
  oConstraint = oGeometry1 = oGeometry2 = oGeometry3 = YaxTezType::Nothing;
  if (ioIterator < 1 || ioIterator > _tezPatterns.Size()) {
    ioIterator = 0;
    return 0;
  }
  const VariationalACPattern& pattern = _tezPatterns[ioIterator];
  oConstraint = pattern.constraint;
  oGeometry1 = pattern.geometries[0];
  oGeometry2 = pattern.geometries[1];
  oGeometry3 = pattern.geometries[2];
  return ioIterator;
}

bool YaxWB_ACWeightFactoryImp::IsTangencySearched() const {
  // Looks at the converted list, so patterns added in solver format count as well.
  for (const VariationalACPattern& pattern : _tezPatterns)
    if (pattern.constraint == YaxTezType::Tangency) return true;
  return false;
}

// Layout: a Long count, then for each pattern the relation type followed by a geometry and a label
// for each position, all as Shorts. ReadACPatterns depends on this interleaving.
void YaxWB_ACWeightFactoryImp::WriteACPatterns(YaxNoxStream& ioStream) {
  ioStream.WriteLong(_ruxPatterns.Size());
  for (const VariationalRuxPattern& pattern : _ruxPatterns) {
    ioStream.WriteShort(static_cast<std::int16_t>(pattern.type));
    for (int i = 0; i < kNbPositions; ++i) {
      ioStream.WriteShort(static_cast<std::int16_t>(pattern.geometries[i]));
      ioStream.WriteShort(static_cast<std::int16_t>(pattern.labels[i]));
    }
  }
}

void YaxWB_ACWeightFactoryImp::ReadACPatterns(YaxNoxStream& ioStream) {
  YaxULONG32 count = 0;
  // A count the record cannot hold fails the stream and reads nothing.
  if (!YaxRelationRecord::ReadLongCount(ioStream, count, YaxMathStreamType::Short)) return;
  for (YaxULONG32 n = 0; n < count && !ioStream.IsFailed(); ++n) {
    // With three positions this is seven Shorts: the type at 0, the geometries at 1, 3 and 5, the
    // labels at 2, 4 and 6.
    std::int16_t values[1 + 2 * kNbPositions] = {};
    for (std::int16_t& value : values) ioStream.ReadShort(value);
    // Leaves before a half-read pattern is added; the patterns read earlier remain.
    if (ioStream.IsFailed()) return;
    const auto geometry = [&](int i) { return static_cast<GeoType>(values[1 + 2 * i]); };
    const auto label = [&](int i) {
      // Going through the unsigned type restores labels above 32767: 40000 is stored as -25536 and
      // would otherwise come back negative.
      return static_cast<RuxLabelType>(static_cast<std::uint16_t>(values[2 + 2 * i]));
    };
    // Adding through the public method repeats the contract check and rebuilds the converted form.
    // Patterns already in the factory are kept, so reading appends.
    AddConstraintPattern(static_cast<YaxRuxRelationEnum::RelType>(values[0]), geometry(0), label(0),
                         geometry(1), label(1), geometry(2), label(2));
  }
}

// ---- Candidates

int YaxWB_ACWeightFactoryImp::DimensionOf(YaxTezType iType) {
  // Gives the value for the GeomDim variables. For example 15 is 0, 16 is 1, 17 is 2 and 25 is 3;
  // note that 24 counts as 2 although its neighbours 23 and 25 count as 3.
  const int t = YaxTezCode(iType);
  if (t == 5 || t == 15) return 0;
  if (t == 6 || t == 16) return 1;
  if ((t >= 7 && t <= 13) || (t >= 17 && t <= 20) || t == 24) return 2;
  if ((t >= 21 && t <= 23) || (t >= 25 && t <= 29)) return 3;
  return -1;
}

void YaxWB_ACWeightFactoryImp::SetConstraintDescriptorToAnalyse(const YaxCSConstraintDescr& iCandidate,
                                                                YaxVariationalModel* iModel) {
  // Before InitializeAC there are no variables to fill, so the call does nothing.
  if (!_blackBox || !_constrType) return;
  _blackBox->SetCorrespTables(iModel);
  _constrType->SetValue(YaxWBValue(iCandidate.type));
  for (int i = 0; i < kNbPositions; ++i) {
    YaxCSEntity* entity = iCandidate.entities[i];
    // All positions are written every time, missing entities included; otherwise a two-geometry
    // candidate would be weighed with the third geometry of the one before it.
    const YaxTezType type = entity ? entity->GetType() : YaxTezType::Nothing;
    _geomTypes[i]->SetValue(YaxWBValue(YaxTezCode(type)));
    _geomDims[i]->SetValue(YaxWBValue(entity ? DimensionOf(type) : -1));
  }
  // The intersection test takes the first two geometries. Null is passed for an entity without a
  // user geometry, which also replaces the geometry of the previous candidate.
  for (int i = 0; i < 2; ++i) _blackBox->SetGeometry(HostGeometryOf(iCandidate.entities[i]), i);
}
