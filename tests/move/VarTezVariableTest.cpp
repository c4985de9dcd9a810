// The solver-side variable: its value before, during and after a solver variable exists, its limits
// and fixing, and the solver levels of a configuration.

#include <gtest/gtest.h>

#include "YaxConstraintSolver.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxTezSolverLevels.h"
#include "bridge/VarTezVariable.h"

// Checks a value holder that answers from its own number until a solver variable exists and from
// that variable afterwards. AddToSolver or the first GetTezVariable makes the solver variable from
// the value, limits and fixing held at that moment, so later changes of limits reach only the next
// one. SaveValue copies the solved number back and has to come before the solver variable is
// removed. The last test covers how a solver level gets into a software configuration.
TEST(VarTezVariable, KeepsItsValueUntilASolverVariableAnswersForIt) {
  VarTezVariable variable;
  EXPECT_EQ(variable.GetType(), VarTezEntity::Variable);
  EXPECT_EQ(variable.GetRefEntity(), nullptr);
  variable.SetValue(20.0);
  EXPECT_EQ(variable.GetValue(), 20.0);
  variable.SaveValue();  // nothing to read yet
  EXPECT_EQ(variable.GetValue(), 20.0);

  // Without a solver it is still made and given its value.
  EXPECT_EQ(variable.AddToSolver(nullptr), 0);
  YaxCSVariable* solverVariable = variable.GetTezVariable();
  ASSERT_NE(solverVariable, nullptr);
  // The link back to the shadow lets code that holds only the solver variable find its owner.
  EXPECT_EQ(solverVariable->GetUserObj(), &variable);
  EXPECT_EQ(solverVariable->GetValue(), 20.0);
  EXPECT_FALSE(solverVariable->IsFixed());

  solverVariable->SetValue(30.0);  // as a solve would
  EXPECT_EQ(variable.GetValue(), 30.0);
  variable.SaveValue();
  variable.RemoveTezObjects();
  EXPECT_EQ(variable.GetValue(), 30.0) << "the solved value outlives the solver variable";
}

TEST(VarTezVariable, LimitsReachOnlyASolverVariableMadeAfterThem) {
  VarTezVariable variable;
  variable.SetLowerLimit(true, 1.0);
  variable.SetUpperLimit(false, 9.0);
  // Asking for the solver variable creates it, and the limits are handed over at this moment.
  YaxCSVariable* first = variable.GetTezVariable();
  double low = 0, high = 0;
  bool lowActive = false, highActive = true;
  first->GetLimits(low, high);
  first->GetLimitsActivity(lowActive, highActive);
  EXPECT_EQ(low, 1.0);
  EXPECT_EQ(high, 9.0);
  EXPECT_TRUE(lowActive);
  EXPECT_FALSE(highActive);

  variable.SetLowerLimit(true, 2.0);
  EXPECT_EQ(variable.GetTezVariable(), first);
  first->GetLimits(low, high);
  EXPECT_EQ(low, 1.0) << "the existing solver variable keeps its limits";
  variable.RemoveTezObjects();
  variable.GetTezVariable()->GetLimits(low, high);
  EXPECT_EQ(low, 2.0);
}

TEST(VarTezVariable, AFixedVariableIsFixedBeforeTheSolverTakesIt) {
  YaxConstraintSolver solver(GetTezLevel(nullptr), 0);
  VarTezVariable variable;
  variable.Fix();
  variable.SetValue(5.0);
  EXPECT_EQ(variable.AddToSolver(&solver), 0);
  EXPECT_TRUE(variable.GetTezVariable()->IsFixed());
  // A node exists only because a real solver took the variable.
  EXPECT_NE(variable.GetTezVariable()->GetNode(), nullptr);

  // A context that deletes what it loaded takes the solver variable away from the shadow.
  YaxCSVariable* loaded = variable.GetTezVariable();
  // The shadow forgets the solver variable without freeing it, which is why the test deletes it
  // below. As the old one is still allocated, the new one is certain to have another address.
  variable.DeleteTezObjets();
  EXPECT_NE(variable.GetTezVariable(), loaded);
  delete loaded;
}

TEST(VarTezVariable, TheSolverLevelIsAddedOnceOrForced) {
  YaxSoftwareConfiguration* configuration = YaxCreateSoftwareConfiguration(2);
  // Read from a fresh configuration, so the test does not depend on which number stands for a
  // missing level.
  const int missing = configuration->GetSolverLevel();
  AddTezLevelInSoftwareConfigurationWithPyrLevel(configuration);
  EXPECT_NE(configuration->GetSolverLevel(), missing);
  EXPECT_EQ(configuration->GetSolverLevel(), GetTezLevel(nullptr));

  configuration->SetSolverLevel(1);
  AddTezLevelInSoftwareConfigurationWithPyrLevel(configuration);
  EXPECT_EQ(configuration->GetSolverLevel(), 1) << "a level present stays";
  ForceTezLevelInSoftwareConfigurationWithPyrLevel(configuration);
  EXPECT_EQ(configuration->GetSolverLevel(), GetTezLevel(nullptr));
  // Both calls must accept a null configuration and do nothing.
  AddTezLevelInSoftwareConfigurationWithPyrLevel(nullptr);
  ForceTezLevelInSoftwareConfigurationWithPyrLevel(nullptr);
  configuration->Release();
}
