// The four memory banks of the emulated graphics controller, reserved from the heap when the
// graphics start and released when they end. Each block is 65,600 bytes; the bank itself
// (65,536 bytes, 16,384 cells of 32 bits) starts on the first 16-byte boundary after the
// block's start. The reservation goes through a replaceable pair of functions so that a
// shortage of memory can be staged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace q47 {

inline constexpr std::size_t kBankBlockBytes = 65600;
inline constexpr std::size_t kBankCells = 16384;

// Reserves a block (null when no memory is left) and releases one.
struct BankAllocator {
  void* (*reserve)(std::size_t bytes);
  void (*release)(void* block);
};
BankAllocator default_bank_allocator();
extern BankAllocator bank_allocator;

extern std::array<std::uint8_t*, 4> vbuf;   // the blocks, bank 0 to 3; null when not reserved
extern std::array<std::uint32_t*, 4> VRAM;  // the banks' first cells inside their blocks

// 0: all four banks reserved; 1: not enough memory, nothing left reserved.
std::uint16_t InitGC();
// Releases the four blocks, bank 0 first.
void CloseGC();

// Releases whatever is reserved and restores the default allocator.
void reset_banks();

}  // namespace q47
