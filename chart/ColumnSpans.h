// VexloSoft — a crowded series as filled rectangles: one per pixel column, from the lowest to the
// highest value drawn there, merged where neighbouring columns cover the same rows.
#pragma once

#include <vector>

// A rectangle of whole pixels, every edge included.
struct CPixelSpan {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const CPixelSpan& other) const {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
};

// The same pixels as spans (rectangles of columns left to right, a column touching or overlapping
// the one before it where they are neighbours), in fewer rows of rectangles: where a run of
// neighbouring columns covers the same rows, those rows become one rectangle across the run and
// each column keeps what lies above and below it. A raster painter's cost follows the rows of
// the rectangles it fills, so a dense series fills in a fraction of the time.
std::vector<CPixelSpan> MergeColumnSpans(const std::vector<CPixelSpan>& spans);
