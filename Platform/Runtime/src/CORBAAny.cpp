#include "CORBAAny.h"

CORBAAnyKind CORBAAny::GetKind() const {
  // The alternatives of the variant, in declaration order.
  constexpr CORBAAnyKind kKinds[] = {
      CORBAAnyKind::Empty,        CORBAAnyKind::Short,  CORBAAnyKind::Long,     CORBAAnyKind::UShort,
      CORBAAnyKind::ULong,        CORBAAnyKind::Double, CORBAAnyKind::Boolean,  CORBAAnyKind::Char,
      CORBAAnyKind::Octet,        CORBAAnyKind::String, CORBAAnyKind::Sequence, CORBAAnyKind::OctetSequence,
      CORBAAnyKind::UnicodeString};
  static_assert(std::size(kKinds) == std::variant_size_v<decltype(_value)>);
  return kKinds[_value.index()];
}

bool CORBAAny::GetOctet(std::uint8_t& oValue) const {
  const Octet* held = std::get_if<Octet>(&_value);
  if (!held) return false;
  oValue = held->value;
  return true;
}
