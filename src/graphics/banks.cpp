/*
 * Reserves four oversized blocks and places an aligned bank in each. CloseGC must come before
 * another InitGC, which overwrites the pointers.
 */
#include "graphics/banks.h"

#include <cstdlib>

namespace q47 {

BankAllocator default_bank_allocator() {
  return {[](std::size_t bytes) { return std::malloc(bytes); },
          [](void* block) { std::free(block); }};
}

BankAllocator bank_allocator = default_bank_allocator();
std::array<std::uint8_t*, 4> vbuf{};
std::array<std::uint32_t*, 4> VRAM{};

namespace {

void release_blocks() {
  for (auto& block : vbuf) {
    if (block != nullptr) bank_allocator.release(block);
    block = nullptr;
  }
  VRAM.fill(nullptr);
}

}  // namespace

std::uint16_t InitGC() {
  for (auto& block : vbuf) {
    block = static_cast<std::uint8_t*>(bank_allocator.reserve(kBankBlockBytes));
    if (block == nullptr) {
      release_blocks();
      return 1;
    }
  }
  for (unsigned k = 0; k < 4; ++k) {
    const auto start = reinterpret_cast<std::uintptr_t>(vbuf[k]);
    // The shift is 1 to 16 bytes, a full 16 when the block is already aligned; 65,600 - 16 still
    // holds 65,536.
    VRAM[k] = reinterpret_cast<std::uint32_t*>(vbuf[k] + (16 - start % 16));
  }
  return 0;
}

void CloseGC() { release_blocks(); }

void reset_banks() {
  // Must precede the change of allocator, so that blocks go back through the pair that reserved
  // them.
  release_blocks();
  bank_allocator = default_bank_allocator();
}

}  // namespace q47
