// VexloSoft — how a series looks, for colour-blind readers too: the Okabe-Ito colours, and for
// each style also its own marker shape and dash, so that no series is told by colour alone.
#pragma once

#include <cstdint>

enum class CMarkerShape { Circle, Square, TriangleUp, Diamond, Cross, TriangleDown };
enum class CDash { Solid, Dash, Dot, DashDot, DashDotDot, LongDash };

struct CSeriesStyle {
    std::uint32_t nRgb;
    CMarkerShape marker;
    CDash dash;
};

constexpr CSeriesStyle SERIES_STYLES[] = {
    {0x0072B2, CMarkerShape::Circle, CDash::Solid},           // blue
    {0xD55E00, CMarkerShape::Square, CDash::Dash},            // vermillion
    {0x009E73, CMarkerShape::TriangleUp, CDash::Dot},         // bluish green
    {0xCC79A7, CMarkerShape::Diamond, CDash::DashDot},        // reddish purple
    {0xE69F00, CMarkerShape::Cross, CDash::DashDotDot},       // orange
    {0x56B4E9, CMarkerShape::TriangleDown, CDash::LongDash},  // sky blue
};
constexpr int SERIES_STYLE_COUNT = sizeof SERIES_STYLES / sizeof SERIES_STYLES[0];

inline const CSeriesStyle& SeriesStyle(int nStyle) {
    const int n = nStyle < 0 ? 0 : nStyle % SERIES_STYLE_COUNT;
    return SERIES_STYLES[n];
}

// The rings of excursions: above an alert level (orange), above an action level (vermilion).
constexpr std::uint32_t ALERT_RGB = 0xE69F00;
constexpr std::uint32_t ACTION_RGB = 0xD55E00;
