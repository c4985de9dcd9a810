// The manager's dumps: its inputs with the content of its relation services, its outputs, and the
// coloured preview bodies of the moved cells for the debug display.
#include <array>
#include <memory>
#include <string_view>

#include "YaxBody.h"
#include "YaxGMConstraint.h"
#include "YaxGMManifoldSupport.h"
#include "YaxGMMirror.h"
#include "YaxGMRigidGroup.h"
#include "YaxGMTopoSupport.h"
#include "YaxGMVolatileSetOfObjects.h"
#include "YaxGlobalDRepModification.h"
#include "YaxManifold.h"
#include "YaxNoxDebug.h"
#include "YaxNoxOutput.h"
#include "YaxNoxStream.h"
#include "YaxPGMPreview.h"
#include "YaxRelationRecord.h"
#include "YaxRuxBaseServices.h"
#include "YaxTransfoManager.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "frame/YaxVariationalModel.h"
#include "manager/YaxVarManagerRecord.h"
#include "manager/YaxVarRecordedMoves.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

constexpr const char* kBanner = "# -----------------------------";
constexpr int kMaxSupports = 3;
// Transformation-manager modes of the previews: bodies of faces and edges, and vertex bodies.
constexpr int kCellBodyCopy = 50;
constexpr int kVertexBodyCopy = 10;

// The names that the input dump gives the relation types, from type 1 on.
constexpr std::array<std::string_view, 17> kRelationNames = {
    "Fix",         "Coincidence", "Parallelism", "Perpendicularity", "Tangency", "Symmetry",
    "MidPoint",    "Angle",       "Distance",    "Length",           "Radius",   "ApexAngle",
    "MajorRadius", "MinorRadius", "Equation",    "MatchCst",         "Mirror"};
// The contract value read in DumpTopoSupport indexes this table directly from 0, so 0 gives "
// basic support !" and 2 gives " center support !". A value of 3 or more has no text.
constexpr std::array<std::string_view, 3> kContractNames = {" basic support !", " axis support !",
                                                            " center support !"};

// Types count from 1 while the table counts from 0: type 1 gives "Fix" and type 17 gives "Mirror".
// Type 0, a negative type or type 18 gives an empty view, so the constraint line is still written,
// with nothing where the name would be.
std::string_view RelationName(int iType) {
  return iType >= 1 && iType <= static_cast<int>(kRelationNames.size()) ? kRelationNames[iType - 1]
                                                                        : std::string_view{};
}

// Colours of the previews: the move the host asked for, a move of the run, a recorded move.
struct Colour {
  int red, green, blue;
};
constexpr Colour kUserMoveColour = {1, 12, 12};
constexpr Colour kComputedMoveColour = {12, 5, 0};
constexpr Colour kRecordedMoveColour = {0, 12, 0};

YaxULONG32 TagOf(const YaxGeometry* iObject) { return YaxRelationRecord::TagOf(iObject); }

// Describes a support by its first cell manifold if it has one, and otherwise by its first cell.
// Further entries of either list are not written. The lists count from 1, so entry 1 may be read
// only after the size has been tested.
void DumpTopoSupport(YaxNoxOutput& ioOutput, const YaxGMTopoSupport& iSupport) {
  YaxListPtrNoxVoidP manifolds;
  YaxListPtrYaxBody bodies;
  iSupport.GetSupportCellManifolds(manifolds, bodies);
  if (manifolds.Size() > 0) {
    ioOutput << " CellManifold " << YaxRelationRecord::TagOfEntry(manifolds[1]) << " ";
  } else {
    YaxListPtrYaxCell cells;
    // Two outcomes stay distinct in the dump: a failed call is reported as an unknown support,
    // while a successful call with an empty list writes tag 0.
    if (iSupport.GetSupportCells(cells, bodies, nullptr, nullptr) != S_OK)
      ioOutput << " unknown support !";
    else
      ioOutput << " Cell " << (cells.Size() > 0 ? TagOf(cells[1]) : 0) << " ";
  }
  unsigned contract = 0;
  if (iSupport.GetSupportType(contract) == S_OK) {
    // The contract is unsigned, so this one comparison is enough to keep the index inside the
    // table.
    if (contract < kContractNames.size()) ioOutput << kContractNames[contract];
    ioOutput << "\n";
  }
}

// Writes one relation as its type name and identifier, followed by the supports that can be read,
// and closes with a dashed line. A support that is neither topological nor a manifold support adds
// nothing.
void DumpConstraint(YaxNoxOutput& ioOutput, const YaxGMConstraint& iConstraint) {
  ioOutput << "constraint " << RelationName(iConstraint.GetType()) << " with idx = " << iConstraint.GetId()
           << " between ";
  // Support indices run from 1 to 3, and a failing index does not end the loop. A constraint that
  // answers for 1 and 3 but not for 2 therefore has both of its supports written.
  for (int index = 1; index <= kMaxSupports; ++index) {
    YaxGMSupport* given = nullptr;
    if (iConstraint.GetGMSupport(index, given) != S_OK || !given) {
      // The caller owns what GetGMSupport hands out, even when the call reports a failure.
      // Deleting a null pointer does nothing, so both reasons for coming here share this line.
      delete given;
      continue;
    }
    // From here the support is freed at the end of the iteration, so the pointers cast from it
    // below must not outlive this pass.
    const std::unique_ptr<YaxGMSupport> support(given);
    if (const YaxGMTopoSupport* topological = support->SafeCastToGMTopoSupport()) {
      DumpTopoSupport(ioOutput, *topological);
      int orientation = 0;
      // Orientation 0 counts as nothing to report, the same as an orientation that cannot be read.
      if (iConstraint.GetOrientation(index, orientation) == S_OK && orientation != 0)
        ioOutput << "Oriented constraint " << orientation << "\n";
    } else if (const YaxGMManifoldSupport* manifold = support->SafeCastToGMManifoldSupport()) {
      YaxGeometry* geometry = nullptr;
      YaxBody* body = nullptr;
      if (manifold->GetCellManifoldAndBody(geometry, body) == S_OK) {
        // The call can succeed and still give no geometry, which is written as "NULL Manifold". A
        // failed call writes nothing at all.
        if (geometry)
          ioOutput << "Manifold " << TagOf(geometry) << " ";
        else
          ioOutput << "NULL Manifold";
      }
    }
  }
  ioOutput << " \t ---- "
           << "\n";
}

// Walks the relations with the pointer as a cursor: it starts null, and each call to
// GetNextRelation moves it on. The walk ends on a negative return or a null relation. DumpGroups
// and DumpVolatileSets walk their own objects in the same way.
void DumpRelations(YaxNoxOutput& ioOutput, YaxRuxBaseServices& iServices, bool iWithInactivated) {
  YaxGMRelation* relation = nullptr;
  while (iServices.GetNextRelation(relation) >= 0 && relation) {
    // The continue goes back to the loop condition, which fetches the next relation, so a skipped
    // one cannot stall the walk.
    if (relation->IsInactive(YaxRuxCommittedContext) && !iWithInactivated) continue;
    // The casts are tried in turn and the first that succeeds decides the text. A relation of some
    // other kind leaves no line in the dump.
    if (const YaxGMConstraint* constraint = relation->SafeCastToGMConstraint()) {
      DumpConstraint(ioOutput, *constraint);
    } else if (relation->SafeCastToGMMatchConstraint()) {
      ioOutput << " match constraint "
               << "\n";
    } else if (const YaxGMMirror* mirror = relation->SafeCastToGMMirror()) {
      YaxMathPlane plane;
      mirror->GetPlane(plane);
      ioOutput << " mirror with plane " << plane << "\n";
    }
  }
}

void DumpGroups(YaxNoxOutput& ioOutput, YaxRuxBaseServices& iServices) {
  YaxGMRigidGroup* group = nullptr;
  while (iServices.GetNextRigidGroup(group) >= 0 && group) {
    ioOutput << "group " << group->GetId() << " containing "
             << "\n";
    YaxListPtrNoxVoidP members;
    YaxListPtrYaxBody bodies;
    group->GetMembers(members, bodies);
    // Members and bodies are parallel lists counted from 1. The body list may be the shorter one,
    // so a member without a counterpart there is written with body tag 0.
    for (int i = 1; i <= members.Size(); ++i)
      ioOutput << "\t cellManifold " << YaxRelationRecord::TagOfEntry(members[i]) << " in body "
               << (i <= bodies.Size() ? TagOf(bodies[i]) : 0) << "\n";
    YaxListPtrYaxGMRigidGroup sons;
    group->GetSubGroups(sons);
    // A group without sons goes straight to the next group, and the bracketed list of sons is left
    // out entirely.
    if (sons.Size() == 0) continue;
    ioOutput << "son groups : ["
             << "\n";
    for (const YaxGMRigidGroup* son : sons)
      if (son) ioOutput << " \t group " << son->GetId() << "\n";
    ioOutput << "]."
             << "\n";
  }
}

void DumpVolatileSets(YaxNoxOutput& ioOutput, YaxRuxBaseServices& iServices) {
  YaxGMVolatileSetOfObjects* set = nullptr;
  while (iServices.GetNextVolatileSet(set) >= 0 && set) {
    ioOutput << " volatile set containing the following geometries : "
             << "\n";
    YaxListPtrYaxCell cells;
    YaxListPtrYaxBody bodies;
    // The call fills both lists together; only the cells are written, and null cells are passed
    // over.
    set->GetCellsAndBodies(cells, bodies);
    for (const YaxCell* cell : cells)
      if (cell) ioOutput << "\t geom  " << TagOf(cell) << "\n";
  }
}

void Colourise(const YaxGeometry* iPreview, const Colour& iColour) {
  YaxNoxDebug::PutColor(iPreview, iColour.red, iColour.green, iColour.blue);
}

// The moved copy of a preview body, shown; null when the copy fails.
YaxGeometry* MovedCopy(YaxBody* iBody, const YaxMathTransformation& iMove, YaxGeoFactory* iFactory, int iMode,
                       YaxSoftwareConfiguration* iConfiguration) {
  YaxTransfoManager manager(iMove, iFactory, iMode, iConfiguration);
  manager.Add(iBody);
  // The order is fixed: the body has to be added before Run makes the copy, and ReadImage then
  // looks up the result by the same source body.
  manager.Run();
  YaxGeometry* image = manager.ReadImage(iBody);
  YaxNoxDebug::Show(image);
  return image;
}

}  // namespace

// Writes the state of the manager in a fixed order: settings, moves asked for by the host, frozen
// geometries, relations, groups and volatile sets. It works without a model and without base
// services. The last three sections then still have their titles, with nothing between them.
void YaxVariationalManagerImpl::Dump(YaxNoxOutput& ioOutput) {
  ioOutput << kBanner << "\n"
           << "#     VariationalManager       "
           << "\n";
  if (_settings.diagnosticsOnly)
    ioOutput << "#  - mode diagnostics only  -  "
             << "\n";
  if (_settings.implicitTangency)
    ioOutput << "#  - Tangences implicites  -  "
             << "\n";
  ioOutput << "#  - Session Rux = " << _relationInfraLevel << "\n";
  // Once a model exists its mode counts, and the manager's own _mode is used only before that.
  // WriteFirstRunInput makes the same choice, so the dump and the record agree.
  const int mode = _model ? _model->GetMode() : _mode;
  ioOutput << (mode == YaxVarManagerRecord::kLightPropagation ? " - Light propagation mode - "
                                                              : " - standard propagation mode - ")
           << "\n";
  ioOutput << "Nox Level = " << (_model ? _model->GetNoxLevel() : 0) << "\n";
  // Without a model the count is 0, which is what lets the block below use _model with no further
  // test. The frozen count further down works in the same way.
  const int moves = _model ? _model->NbOfUserMovedGeometries() : 0;
  if (moves > 0) {
    ioOutput << "#  - MUC, listes des " << moves << " objects bouges = ["
             << "\n";
    for (int i = 0; i < moves; ++i) {
      const YaxGeometry* geometry = _model->GetUserMovedGeometry(i);
      // A null geometry is written as -1. The cast to long gives both branches one signed type, so
      // that the -1 is not turned into a large unsigned number.
      ioOutput << "geom  " << (geometry ? static_cast<long>(geometry->GetPersistentTag()) : -1L) << "\n";
      if (const YaxVariationalTransformation* move = _model->GetUserTransformation(i)) {
        ioOutput << "avec la transfo :";
        move->Dump(ioOutput);
      }
    }
    ioOutput << "];"
             << "\n";
  }
  const int frozen = _model ? _model->NbOfFrozenGeometries() : 0;
  if (frozen > 0) {
    ioOutput << frozen << " frozen geometries = { ";
    for (int i = 0; i < frozen; ++i) ioOutput << TagOf(_model->GetFrozenGeometry(i)) << " ";
    ioOutput << " }."
             << "\n";
  }
  ioOutput << " -- Constraints -- "
           << "\n";
  // Either of the two options is enough to have inactivated relations listed; with both off,
  // DumpRelations skips them.
  const YaxVarImpactOptions& options = _settings.impactOptions;
  if (_baseServices)
    DumpRelations(ioOutput, *_baseServices,
                  options.propagateByInactivatedConstraints || options.showInactivatedConstraints);
  ioOutput << " -- end constraints -- "
           << "\n"
           << " -- Groups -- "
           << "\n";
  if (_baseServices) DumpGroups(ioOutput, *_baseServices);
  ioOutput << " -- end groups -- "
           << "\n"
           << " -- Volatile Sets -- "
           << "\n";
  if (_baseServices) DumpVolatileSets(ioOutput, *_baseServices);
  ioOutput << " -- end Volatile Sets -- "
           << "\n";
}

// Does more than write text: it first creates and shows the preview bodies through
// ShowMovePreviews. The text that follows gives the size of the model, the current moves and the
// global modification.
void YaxVariationalManagerImpl::DumpOutput(YaxNoxOutput& ioOutput) {
  ShowMovePreviews();
  ioOutput << "\n-- Taille du modèle interne -- "
           << "\n";
  if (_model) {
    ioOutput << " \t Nbr of variational Geometries = " << _model->NumberOfGeometries() << "\n"
             << " \t Nbr of variational Bodies = " << _model->NumberOfVariationalBodies() << "\n"
             << " \t Nbr of variational constraints = " << _model->NumberOfConstraints() << "\n"
             << " \t Nbr variational groups = " << _model->NumberOfGroups() << "\n"
             << " \t Nbr of variational Internal Geometry = " << _model->NumberOfInternalGeometries() << "\n";
  } else {
    ioOutput << " \t Argl, no model !!!!!!  "
             << "\n";
  }
  ioOutput << "\n-- Déplacement des géométries -- "
           << "\n";
  // The geometries and moves are parallel lists counted from 1. A geometry whose move is null gets
  // its heading line and no transformation.
  const YaxVarManagerRecord::CurrentMoves current = YaxVarManagerRecord::GetCurrentMoves(*this);
  for (int i = 1; i <= current.geometries.Size(); ++i) {
    ioOutput << "\t La géometrie " << YaxVarGeoTools::GetGeometryName(current.geometries[i]).ConvertToUTF8()
             << " est déplacée de "
             << "\n";
    if (const YaxVariationalTransformation* move = current.moves[i]) move->Dump(ioOutput);
  }
  ioOutput << kBanner << "\n"
           << "\n";
  ioOutput << "\n-- Global Modification -- "
           << "\n";
  if (_globalModification) _globalModification->Dump(ioOutput.GetStream());
}

// This overload serves a recorded output. It writes no text and uses neither the output nor the
// version; it reads the moves from the stream and shows their previews.
void YaxVariationalManagerImpl::DumpOutput(YaxNoxStream& ioRecorded, YaxNoxOutput&, int) {
  ShowRecordedMovePreviews(ioRecorded);
}

namespace {

// The preview of one computed or recorded move, with the colour of its kind.
void ShowMovePreview(YaxVariationalManagerImpl& ioManager, YaxGeometry* iGeometry, YaxBody* iBody,
                     const YaxVariationalTransformation& iMove, const Colour& iColour, bool iTrace) {
  YaxMathTransformation rigid;
  iMove.GetMathTransformation(rigid);
  YaxRawColldouble parameters;
  iMove.GetParametersTransformation(parameters);
  YaxGeometry* preview = nullptr;
  // Stays true for a move without parameters, which goes straight to the copy of the cell. For a
  // move with parameters, CreateTransformedGeometry receives the flag and can clear it when its
  // own preview is enough.
  bool fromCell = true;
  if (parameters.Size() > 0) {
    // The call works on its own copy of the transformation, so the cell copy below still uses the
    // move exactly as it was read.
    YaxMathTransformation given = rigid;
    YaxXHContext guard;
    guard.Run([&] { ioManager.CreateTransformedGeometry(iGeometry, preview, fromCell, given); });
  }
  if (fromCell) ioManager.CreateTransformedCellPreview(iGeometry, iBody, rigid, preview);
  Colourise(preview, iColour);
  // A trace line needs three things: a caller that asks for it, a preview that was really made,
  // and the trace switch.
  if (iTrace && preview && YaxVarSwitches().VariationalTraces)
    YaxNoxOutput::GetOut() << " Previsu : geometry " << TagOf(iGeometry) << " transformed into "
                           << TagOf(preview) << "\n";
}

}  // namespace

// Shows two sets of moves in different colours. The moves asked for by the host come from the
// model, counted from 0, and are always shown as rigid copies of cells. The current moves come as
// lists counted from 1 and go through ShowMovePreview, which also handles moves with parameters.
void YaxVariationalManagerImpl::ShowMovePreviews() {
  // The model is tested in the loop condition, so a manager without one simply skips this first
  // set.
  for (int i = 0; _model && i < _model->NbOfUserMovedGeometries(); ++i) {
    YaxMathTransformation rigid;
    // A geometry without a transformation is still previewed, with the transformation as its
    // constructor left it.
    if (const YaxVariationalTransformation* move = _model->GetUserTransformation(i))
      move->GetMathTransformation(rigid);
    YaxGeometry* preview = nullptr;
    CreateTransformedCellPreview(_model->GetUserMovedGeometry(i), _model->GetUserMovedBody(i), rigid,
                                 preview);
    Colourise(preview, kUserMoveColour);
  }
  const YaxVarManagerRecord::CurrentMoves current = YaxVarManagerRecord::GetCurrentMoves(*this);
  for (int i = 1; i <= current.geometries.Size(); ++i)
    if (current.geometries[i] && current.moves[i])
      ShowMovePreview(*this, current.geometries[i], current.bodies[i], *current.moves[i], kComputedMoveColour,
                      true);
}

// Shows the moves of a recorded run, looked up in the manager's own factory. Pairs and moves share
// one index counted from 0. An entry without a geometry is skipped, and no trace line is written
// for these previews.
void YaxVariationalManagerImpl::ShowRecordedMovePreviews(YaxNoxStream& ioRecorded) {
  YaxVarRecordedMoves recorded;
  recorded.Read(ioRecorded, _factory);
  for (int j = 0; j < recorded.Size(); ++j)
    if (recorded.pairs[j].geometry)
      ShowMovePreview(*this, recorded.pairs[j].geometry, recorded.pairs[j].body, *recorded.moves[j],
                      kRecordedMoveColour, false);
}

// Builds a body from the cell, then shows a moved copy of that body. With a null geometry or body
// it returns before touching oPreview, so callers set it to null beforehand. The body argument
// serves only for that test; the geometry alone decides what is extracted.
void YaxVariationalManagerImpl::CreateTransformedCellPreview(YaxGeometry* iGeometry, YaxBody* iBody,
                                                             const YaxMathTransformation& iMove,
                                                             YaxGeometry*& oPreview) {
  if (!iGeometry || !iBody) return;
  oPreview = nullptr;
  YaxGeometry* cell = iGeometry;
  // A cell manifold is represented by its first cell. One with no cells gives null and so no
  // preview.
  if (iGeometry->IsATypeOf(YaxGeometryType::CellManifold))
    cell = static_cast<YaxCellManifold*>(iGeometry)->GetCells().empty()
               ? nullptr
               : static_cast<YaxCellManifold*>(iGeometry)->GetFirstCell();
  if (!cell) return;
  YaxSoftwareConfiguration* configuration = _model ? _model->GetConfig() : nullptr;
  // Before a model exists, the manager's own _topData is used in its place.
  const YaxTopData* topData = _model ? _model->GetTopData() : _topData.get();
  std::unique_ptr<YaxIPGMPreview> extraction;
  int mode = kCellBodyCopy;
  // Faces and edges are extracted as bodies, while a vertex is rebuilt from its point and copied
  // in its own mode. Any other kind of cell leaves the extraction null, and the method ends with a
  // null preview.
  if (cell->IsATypeOf(YaxGeometryType::Face)) {
    extraction.reset(YaxPGMCreateTopExtractFace(_factory, topData, static_cast<YaxFace*>(cell)));
  } else if (cell->IsATypeOf(YaxGeometryType::Edge)) {
    extraction.reset(YaxPGMCreateTopExtractEdge(_factory, topData, static_cast<YaxEdge*>(cell)));
  } else if (cell->IsATypeOf(YaxGeometryType::Vertex)) {
    extraction.reset(
        YaxPGMCreateVertexOperator(_factory, topData, static_cast<YaxVertex*>(cell)->GetMathPoint()));
    mode = kVertexBodyCopy;
  }
  if (!extraction) return;
  extraction->Run();
  YaxBody* body = extraction->GetResult();
  // The body extracted from a face or edge lies at the starting position, so it is hidden and the
  // moved copy stands alone. A vertex body is not hidden here.
  if (mode == kCellBodyCopy) YaxNoxDebug::NoShow(body);
  if (body) oPreview = MovedCopy(body, iMove, _factory, mode, configuration);
}
