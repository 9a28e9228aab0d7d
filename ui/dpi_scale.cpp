#include "ui/dpi_scale.h"

#include <cstdint>
#include <cstdlib>

int ScaleToDpi(int lengthAt96, unsigned dpi) {
    if (dpi == 0) dpi = kBaseDpi;
    // 64 bits wide, so the product cannot overflow.
    const int64_t scaled = static_cast<int64_t>(lengthAt96) * dpi;
    const int64_t half = kBaseDpi / 2;
    // Division truncates toward zero, so negatives are rounded as positives and negated: 13 at 144
    // DPI gives 20, -13 gives -20.
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kBaseDpi : -((-scaled + half) / kBaseDpi));
}

int NearestPictureScale(unsigned dpi) {
    const int scales[] = {100, 125, 150, 200};
    const int wanted = static_cast<int>((dpi == 0 ? kBaseDpi : dpi) * 100);  // per cent x 96
    int best = scales[0];
    for (int scale : scales) {
        if (std::abs(scale * static_cast<int>(kBaseDpi) - wanted) <=
            std::abs(best * static_cast<int>(kBaseDpi) - wanted))
            best = scale;
    }
    return best;
}

int NearestDrawnSize(const int* sizes, int count, unsigned dpi) {
    if (count <= 0) return 0;
    int smallest = sizes[0];
    for (int i = 1; i < count; ++i) {
        if (sizes[i] < smallest) smallest = sizes[i];
    }
    // Compared at 96 times the size, so that no rounding decides.
    const int64_t wanted = static_cast<int64_t>(smallest) * (dpi == 0 ? kBaseDpi : dpi);
    int best = 0;
    int64_t bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        const int64_t distance = std::llabs(static_cast<int64_t>(sizes[i]) * kBaseDpi - wanted);
        // The sizes come in any order, so a tie compares them: 16 and 24 at 120 DPI are both 384
        // away, and 24 wins.
        if (bestDistance < 0 || distance < bestDistance || (distance == bestDistance && sizes[i] > best)) {
            best = sizes[i];
            bestDistance = distance;
        }
    }
    return best;
}
