// Propagation of the moves of the variational model: the rules that read mirrors and the design
// representation of the bodies.
#include <vector>

#include "design/YaxVariationalDRepManager.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "loading/YaxVarMovePropagator.h"

void YaxVarMovePropagator::AddSymmetriesOfInternalGeometries() {
  const int count = _model.NumberOfGeometries();
  for (int i = 0; i < count; ++i) {
    YaxVariationalGeometry* geometry = _model.GetGeometry(i);
    if (!geometry) continue;
    if (geometry->IsPostTreated()) geometry->DeactivateInternalConstraints();
    std::vector<YaxVariationalBundleConstraint*> bundles;
    std::vector<YaxVariationalGeometry*> images;
    if (_model.AddSymmetricGeometries(geometry, bundles, images) == 0) continue;
    for (std::size_t k = 0; k < bundles.size() && k < images.size(); ++k)
      geometry->AddSymmetryOfInternalGeometries(images[k], bundles[k]);
  }
}

void YaxVarMovePropagator::AnalyzeDRepOfAllBodies() {
  // The propagation asks this after every geometry: a manager that has treated all it met is left
  // out, so that the cost follows what remains to be treated rather than the number of bodies.
  for (; _managedBodies < _model.NumberOfBodies(); ++_managedBodies)
    if (YaxVariationalDRepManager* manager = _model.FindDRepManagerFromBody(_model.GetBody(_managedBodies)))
      _pendingManagers.push_back(manager);
  std::erase_if(_pendingManagers, [](YaxVariationalDRepManager* iManager) {
    iManager->AnalyzeDRep();
    return !iManager->HasUntreatedGroups();
  });
}
