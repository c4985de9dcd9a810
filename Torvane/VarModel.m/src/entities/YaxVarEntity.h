// The root of every object of the variational model that takes part in grouping and solving:
// groups, base geometries, base constraints and patterns.
//
// An entity answers what it is through three casts, asked in this order by those who print or sort
// entities; each answers the entity as that type, or null. The model owns its entities and deletes
// them through their own classes.
#pragma once

class YaxNoxOutput;
class YaxVariationalGroup;
class YaxVariationalBaseGeometry;
class YaxVarBaseConstraint;

class YaxVarEntity {
 public:
  virtual ~YaxVarEntity() = default;

  virtual YaxVariationalGroup* AsGroup() = 0;
  virtual YaxVariationalBaseGeometry* AsBaseGeometry() = 0;
  virtual YaxVarBaseConstraint* AsBaseConstraint() = 0;

 protected:
  YaxVarEntity() = default;
  YaxVarEntity(const YaxVarEntity&) = default;
  YaxVarEntity& operator=(const YaxVarEntity&) = default;
};

// Prints a group, else a base geometry, in its own trace form; any other entity (a constraint, a
// pattern) as " mais qu'est-ce donc que c'est ? ".
YaxNoxOutput& operator<<(YaxNoxOutput& ioOutput, YaxVarEntity* iEntity);
