#pragma once

#include <cstdint>

// The expiry choice of the stock views and of the stock picker, as the views' choosers and kalvoctl number it;
// any other code filters nothing.
class TExpirationFilter {
public:
    TExpirationFilter() = delete;

    static constexpr int32_t All = 0;        // "Minden tétel"
    static constexpr int32_t NotExpired = 1; // "Nem lejárt tételek": expiry after today
    static constexpr int32_t Expiring = 2;   // "Lejáró és lejárt tételek": up to today + warning months
    static constexpr int32_t Expired = 3;    // "Lejárt tételek": expiry today or earlier
};
