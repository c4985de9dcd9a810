// The texts of the catalogue "Torvane", registered while the library loads. Each tells a designer what
// went wrong and what to try.
#include "YaxMessageCatalogue.h"
#include "YaxVariationalError.h"

namespace {

namespace Id = YaxVariationalErrorId;

// Pairs each error id with its text. Neighbouring string pieces are joined without a gap, so a
// piece that breaks between words must end in a blank. Ids with the same stem need texts that tell
// them apart: 9007 says that contradicting constraints were ignored, 9008 that no solution
// satisfies them all, 9010 that the result leaves some unsatisfied. The numbers have gaps, such as
// between 9003 and 9005, so a row's position says nothing about its id.
constexpr YaxMessageEntry kTexts[] = {
    {Id::ImpossibleMove_9000,
     "The move cannot be made without breaking constraints that must hold; reduce the move, or remove or "
     "relax one of the highlighted constraints."},
    {Id::ImpossibleMove_9001,
     "Part of the move could not be reached while keeping the constraints; check the highlighted elements, "
     "which moved less than asked."},
    {Id::UpdateError_9002,
     "The solid could not be rebuilt after the move, or a published constraint no longer holds; try a "
     "smaller move or edit the highlighted constraints."},
    {Id::PublishedConstraintNotFound_9003,
     "A published constraint refers to an element that no longer exists; redefine or delete that "
     "constraint."},
    {Id::LiveDrivenConstraint_Manipulated_9005,
     "A driven constraint was moved directly; change the value of the constraint that drives it instead."},
    {Id::NotConsistentConstraint_9007,
     "Some constraints contradict each other and were ignored; review the highlighted constraints and remove "
     "the conflicting ones."},
    {Id::NotConsistentConstraint_9008,
     "The constraints contradict each other, so no solution satisfies all of them; remove or change one of "
     "the highlighted constraints."},
    {Id::NotConsistentConstraint_9009,
     "A constraint has a value out of its range (an angle must lie between 0 and 180 degrees); enter a valid "
     "value for the highlighted constraint."},
    {Id::NotConsistentConstraint_9010,
     "Some constraints are not satisfied by the result; check the highlighted constraints and adjust their "
     "values if needed."},
    {Id::SelfIntersectingGeom_9011,
     "The move would make the solid intersect itself; reduce the move or change the constraints that drive "
     "it."},
    {Id::IncompatibleTopologicalOperation_9012,
     "The move would change the shape's faces or edges in a way that this operation does not support; use a "
     "smaller move or edit the feature that made the shape."},
    {Id::InvalidInputForPrism_9014,
     "The selected faces cannot be moved as a prism; select the side faces and the faces at both ends of the "
     "prism."},
    {Id::InvalidInputPolyBody_9015,
     "A selected solid is a mesh, which constraints cannot move; convert it to an exact solid or leave it "
     "out of the selection."},
    {Id::ComputeIntersectionFails_9016,
     "After the move, neighbouring faces no longer meet, so an edge between them cannot be rebuilt; reduce "
     "the move or add a constraint that keeps these faces in contact."},
    {Id::PublishedConstraintIsInvalid,
     "A published constraint is no longer valid on the moved geometry; redefine it or remove it from the "
     "publications."},
};

// The call is made for its effect: initialising this constant registers the table, and nothing
// here reads the value. kTexts is a compile-time constant and so is ready by then. The order
// against other source files' initialisers is not fixed, so they must not count on finding these
// texts.
[[maybe_unused]] const int registeredTexts = YaxRegisterMessages(YaxVariationalCatalogue, kTexts);

}  // namespace
