// Parameter tables of the list screens and their value texts. Each table maps an index (the
// controller's `PARAMETR`, or a group-slot code) to a `prm` entry: the list row, the kind of
// value, the hand-wheel mode and where the value lies in the records. `prm2s` formats the
// values of a table into the shared text slots `PrmV`, one slot per list row; the screens hand
// the row labels `PrmList*` and the slot addresses `PrmP` to the scrolling list.
//
// An index beyond a table selects no row (`prm_at`): the controller's bytes never reach past a
// table's end.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "link/records.h"

namespace q47 {

inline constexpr std::size_t kValueSlots = 64;
inline constexpr std::size_t kValueSlotBytes = 16;
inline constexpr u8 kNoRow = 255;

// The value slots, at most 15 characters each; they keep their text until formatted again.
extern std::array<std::array<char, kValueSlotBytes>, kValueSlots> PrmV;
// Address of slot i at index i: the value column of every parameter list.
extern const std::array<const char*, kValueSlots> PrmP;

// Empties every value slot.
void reset_value_slots();

// Entry `index` of a table, or the entry of no row (n 255, no value, hand-wheel mode 0) when
// the index lies beyond the table.
prm prm_at(std::span<const prm> table, std::size_t index);

// Writes the text of the value of each of the first `count` entries into its slot (kinds 1 to
// 10; kind 0 and unknown kinds leave the slot alone). A count beyond the table stops at its end.
void prm2s(std::span<const prm> table, u8 count);

// Entry tables, indexed by `PARAMETR` (PrmTblB10B by a group-slot code).
extern const std::array<prm, 23> PrmTblB1;
extern const std::array<prm, 16> PrmTblB2;
extern const std::array<prm, 3> PrmTblB3;
extern const std::array<prm, 2> PrmTblB5;
extern const std::array<prm, 16> PrmTblB6;
extern const std::array<prm, 16> PrmTblB7;
extern const std::array<prm, 16> PrmTblB10A;
extern const std::array<prm, 16> PrmTblB10B;
extern const std::array<prm, 16> PrmTblB11;
extern const std::array<prm, 64> PrmTblP;

// Row labels, indexed by the entries' `n`; null where a row has no label.
extern const std::array<const char*, 17> PrmListB1;
extern const std::array<const char*, 12> PrmListB2;
extern const std::array<const char*, 2> PrmListB3;
extern const std::array<const char*, 22> PrmListB5;
extern const std::array<const char*, 2> PrmListB6;
extern const std::array<const char*, 3> PrmListB7;
extern const std::array<const char*, 12> PrmListB10A;
extern const std::array<const char*, 13> PrmListB10B;
extern const std::array<const char*, 9> PrmListB11;
extern const std::array<const char*, 59> PrmListP;

// The two texts of the speed switch (kind 6): adjustable, fast.
extern const std::array<const char*, 2> TxtB10;

// Label of row n of a label table, or null when the row has none or lies beyond the table.
const char* row_label(std::span<const char* const> labels, u8 n);

}  // namespace q47
