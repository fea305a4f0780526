// VexloSoft — merging the column spans of a crowded series.
#include "chart/ColumnSpans.h"

#include <algorithm>
#include <cstddef>

namespace {

// How many columns a shared rectangle may cross: enough to take most rows out of a dense band,
// few enough that a run of noisy columns still shares much.
constexpr std::size_t RUN = 8;

}  // namespace

std::vector<CPixelSpan> MergeColumnSpans(const std::vector<CPixelSpan>& spans) {
    std::vector<CPixelSpan> merged;
    merged.reserve(spans.size() + spans.size() / 2);
    std::size_t i = 0;
    while (i < spans.size()) {
        // A run of neighbours, and the rows that all of them cover.
        int nTop = spans[i].top, nBottom = spans[i].bottom, nRight = spans[i].right;
        std::size_t j = i + 1;
        while (j < spans.size() && j - i < RUN && spans[j].left <= spans[j - 1].right + 1 &&
               spans[j].left > spans[j - 1].left) {
            const int nNextTop = std::max(nTop, spans[j].top);
            const int nNextBottom = std::min(nBottom, spans[j].bottom);
            if (nNextBottom < nNextTop)
                break;
            nTop = nNextTop;
            nBottom = nNextBottom;
            nRight = std::max(nRight, spans[j].right);
            ++j;
        }
        if (j - i < 2) {
            merged.push_back(spans[i]);
            ++i;
            continue;
        }
        merged.push_back({spans[i].left, nTop, nRight, nBottom});
        for (std::size_t k = i; k < j; ++k) {
            const CPixelSpan& span = spans[k];
            if (span.top < nTop)
                merged.push_back({span.left, span.top, span.right, nTop - 1});
            if (span.bottom > nBottom)
                merged.push_back({span.left, nBottom + 1, span.right, span.bottom});
        }
        i = j;
    }
    return merged;
}
