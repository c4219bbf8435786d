#include "kit/media/CoverageMask.h"

#include "kit/media/Rasterizer.h"

#include <gtest/gtest.h>

using kit::media::CoverageMask;
using kit::media::Rasterizer;
using kit::ui::FillRule;
using kit::ui::Path;
using kit::ui::Rect;

namespace {

// A screen's worth of pixels, where a mask per pixel would hold megabytes.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 1136;

CoverageMask fillOf(const Path& path)
{
    return Rasterizer::fill(path.flatten(1, 1, 0, 0), FillRule::NonZero, WIDTH, HEIGHT);
}

} // namespace

// Edges on fractions of a pixel: the first and last rows are half and quarter covered, the
// left and right columns three quarters and a half; every row between is the same row.
TEST(CoverageMask, aRectangleHoldsOneRowPerDistinctRow)
{
    auto mask = fillOf(Path::rect(Rect { 2.25, 100.5, 598.25, 899.75 }));
    EXPECT_EQ(mask.storedRows(), 3u);
    struct Case {
        int x, y;
        float coverage;
    } cases[] = { { 2, 100, 0.375f }, { 2, 500, 0.75f }, { 300, 500, 1.0f }, { 600, 500, 0.5f }, { 300, 100, 0.5f },
        { 300, 1000, 0.25f }, { 600, 1000, 0.125f }, { 1, 500, 0.0f }, { 601, 500, 0.0f }, { 300, 99, 0.0f },
        { 300, 1001, 0.0f } };
    for (const auto& c : cases)
        EXPECT_EQ(mask.at(c.x, c.y), c.coverage) << c.x << "," << c.y;
    EXPECT_EQ(mask.row(99), nullptr);
    EXPECT_EQ(mask.row(1001), nullptr);
}

TEST(CoverageMask, aSmallShapeHoldsOnlyItsOwnRows)
{
    auto mask = fillOf(Path::ellipse(Rect { 300, 500.5, 12, 10 }));
    EXPECT_LE(mask.storedRows(), 11u);
    EXPECT_GT(mask.at(306, 505), 0.9f);
    for (int y : { 0, 499, 511, HEIGHT - 1 })
        EXPECT_EQ(mask.row(y), nullptr) << y;
}

// Clips nested inside each other: the product, pixel for pixel, still kept as a few rows.
TEST(CoverageMask, anIntersectionIsTheProductKeptAsFewRows)
{
    auto outer = fillOf(Path::rect(Rect { 0, 0.5, WIDTH, HEIGHT - 1 }));
    auto inner = fillOf(Path::rect(Rect { 10.5, 0, 100, 300.25 }));
    auto both = inner.intersected(outer);
    EXPECT_LE(both.storedRows(), 3u);
    for (int y : { 0, 1, 150, 300, 301 }) {
        for (int x : { 9, 10, 11, 110, 111 })
            EXPECT_EQ(both.at(x, y), inner.at(x, y) * outer.at(x, y)) << x << "," << y;
    }
    auto disjoint = fillOf(Path::rect(Rect { 0, 400, 50, 50 })).intersected(inner);
    EXPECT_EQ(disjoint.storedRows(), 0u);
}

TEST(CoverageMask, rowsSetAsBitsEqualShareTheirFloats)
{
    CoverageMask mask(3, 4);
    const float a[] = { 0.5f, 1, 0 }, b[] = { 0.25f, 1, 0 }, none[] = { 0, 0, 0 };
    mask.setRow(0, a);
    mask.setRow(1, a);
    mask.setRow(2, none);
    mask.setRow(3, b);
    EXPECT_EQ(mask.storedRows(), 2u);
    EXPECT_EQ(mask.row(0), mask.row(1));
    EXPECT_EQ(mask.row(2), nullptr);
    EXPECT_EQ(mask.at(0, 3), 0.25f);
}
