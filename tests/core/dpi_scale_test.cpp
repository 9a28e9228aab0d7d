// Sizes at a display's DPI and the choice among the drawn picture sizes.
#include <gtest/gtest.h>

#include <vector>

#include "ui/dpi_scale.h"

TEST(ScaleToDpi, Examples) {
    struct Case {
        int length;
        unsigned dpi;
        int scaled;
    };
    const Case cases[] = {
        {13, 96, 13},  {13, 120, 16},                              // 16.25
        {13, 144, 20},                                             // 19.5: halves away from zero
        {13, 192, 26}, {15, 144, 23},                              // 22.5
        {22, 120, 28},                                             // 27.5
        {16, 168, 28}, {-13, 144, -20}, {0, 192, 0}, {13, 0, 13},  // no DPI reported: 96
        {13, 72, 10},                                              // 9.75
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " at " << c.dpi);
        EXPECT_EQ(ScaleToDpi(c.length, c.dpi), c.scaled);
    }
}

TEST(NearestPictureScale, Examples) {
    struct Case {
        unsigned dpi;
        int scale;
    };
    const Case cases[] = {
        {0, 100},   {72, 100},  {96, 100},  {107, 100}, {108, 125},              // 112.5 % is halfway: the larger
        {120, 125}, {131, 125}, {132, 150}, {144, 150}, {167, 150}, {168, 200},  // 175 %, halfway
        {192, 200}, {288, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(NearestPictureScale(c.dpi), c.scale);
    }
}

// The protect icon's sizes as drawn, listed as a resource may list them.
TEST(NearestDrawnSize, PicksTheNearestOfTheDrawnSizes) {
    const std::vector<int> protect = {52, 26, 39, 33};
    struct Case {
        unsigned dpi;
        int size;
    };
    const Case cases[] = {
        {96, 26},  {120, 33}, {144, 39}, {192, 52}, {288, 52}, {72, 26}, {108, 26},  // 29.25: nearer 26 than 33
        {109, 33},                                                                   // 29.52
        {168, 52},  // 45.5: halfway between 39 and 52, the larger
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(NearestDrawnSize(protect.data(), static_cast<int>(protect.size()), c.dpi), c.size);
    }
    const int single = 14;
    EXPECT_EQ(NearestDrawnSize(&single, 1, 192), 14);
    EXPECT_EQ(NearestDrawnSize(nullptr, 0, 96), 0);
}
