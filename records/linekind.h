#pragma once
// The medium of a transmission-line design, as the main window's "PhysType" list numbers
// its items and the line records hold it: lumped RGLC values, a stripline between two
// ground planes or a microstrip over one. Kept below every folder that reads the item (the
// design checks and the line synthesis alike), so that each names the medium it means.

inline constexpr int lineKindRglc = 0;
inline constexpr int lineKindStripline = 1;
inline constexpr int lineKindMicrostrip = 2;
