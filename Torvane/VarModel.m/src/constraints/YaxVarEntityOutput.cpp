/*
 * Streams a variational entity as a group if it is one, else as a base geometry; null and other
 * kinds, constraints among them, get one fixed text.
 */
#include "YaxNoxOutput.h"
#include "entities/YaxVarEntity.h"
#include "entities/YaxVariationalBaseGeometry.h"
#include "groups/YaxVariationalGroup.h"

YaxNoxOutput& operator<<(YaxNoxOutput& ioOutput, YaxVarEntity* iEntity) {
  if (!iEntity) return ioOutput << " mais qu'est-ce donc que c'est ? ";
  if (const YaxVariationalGroup* group = iEntity->AsGroup()) return ioOutput << group;
  if (const YaxVariationalBaseGeometry* geometry = iEntity->AsBaseGeometry()) return ioOutput << geometry;
  return ioOutput << " mais qu'est-ce donc que c'est ? ";
}
