#include "sim/controller_records.h"

namespace q47::sim {
namespace {

template <typename Record>
std::span<u8> image(Record& record) {
  return {reinterpret_cast<u8*>(&record), sizeof record};
}

}  // namespace

std::span<u8> ControllerRecords::bytes(std::size_t index) {
  switch (index) {
    case 0: return image(program);
    case 1: return image(eeprom);
    case 2: return image(status);
    case 3: return image(setup);
    case 4: return image(values);
    case 5: return image(machine);
    default: return {};
  }
}

std::span<const u8> ControllerRecords::bytes(std::size_t index) const {
  return const_cast<ControllerRecords*>(this)->bytes(index);
}

}  // namespace q47::sim
