#pragma once

#include <cstdint>

// A program version of four 16-bit parts (major, minor, release, build), kept as two 32-bit words:
// Ms = major:minor, Ls = release:build. Versions compare as the 64-bit number Ms:Ls.
struct TVersionNumber {
    uint32_t Ms = 0;
    uint32_t Ls = 0;

    static constexpr TVersionNumber FromParts(uint16_t major, uint16_t minor, uint16_t release, uint16_t build) {
        return {(uint32_t(major) << 16) | minor, (uint32_t(release) << 16) | build};
    }
    constexpr uint16_t Major() const { return uint16_t(Ms >> 16); }
    constexpr uint16_t Minor() const { return uint16_t(Ms & 0xFFFF); }
    constexpr uint16_t Release() const { return uint16_t(Ls >> 16); }
    constexpr uint16_t Build() const { return uint16_t(Ls & 0xFFFF); }
    constexpr uint64_t Value() const { return (uint64_t(Ms) << 32) | Ls; }
    constexpr bool IsZero() const { return Value() == 0; }

    friend constexpr bool operator==(TVersionNumber a, TVersionNumber b) { return a.Value() == b.Value(); }
};
