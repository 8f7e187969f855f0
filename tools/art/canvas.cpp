// SPDX-License-Identifier: GPL-3.0-or-later
// Shapes on a canvas of logical colours.
#include "tools/art/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Paints shapes into a grid of one-byte logical colours, and copies, recolours and enlarges such
// grids. Filled ellipses, lines, polygons and frames all end in fillRect, which clips to the
// canvas, so their coordinates may run past its edges. The value kClear stands for transparency:
// blit leaves the target alone there, and outlineShapes paints only there. Drawing functions
// change the canvas they are given, while selectPart and magnify return a new one and leave their
// source as it was.
Canvas::Canvas(int w, int h, uint8_t fill)
    : width(w), height(h), pixels(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), fill) {}

void fillRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour) {
    // Corners are inclusive and may come in either order; equal corners paint one pixel.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    for (int y = std::max(y0, 0); y <= std::min(y1, c.height - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, c.width - 1); ++x) c.set(x, y, colour);
    }
}

// Each pass draws a one-pixel ring, one step further in. This relies on x0, y0 being the top left
// corner: with swapped corners the rings would grow outwards.
void frameRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour, int thickness) {
    for (int t = 0; t < thickness; ++t) {
        fillRect(c, x0 + t, y0 + t, x1 - t, y0 + t, colour);
        fillRect(c, x0 + t, y1 - t, x1 - t, y1 - t, colour);
        fillRect(c, x0 + t, y0 + t, x0 + t, y1 - t, colour);
        fillRect(c, x1 - t, y0 + t, x1 - t, y1 - t, colour);
    }
}

namespace {

// Half-width of an ellipse's row dy, measured at pixel centres.
int ellipseSpan(int rx, int ry, int dy) {
    if (ry == 0) return rx;
    const double f = 1.0 - (dy * dy) / ((ry + 0.5) * (ry + 0.5));
    return f < 0 ? -1 : static_cast<int>(std::floor((rx + 0.5) * std::sqrt(f)));
}

bool insideEllipse(int rx, int ry, int dx, int dy) {
    const int span = ellipseSpan(rx, ry, dy);
    return span >= 0 && std::abs(dx) <= span;
}

}  // namespace

void fillEllipse(Canvas& c, int cx, int cy, int rx, int ry, uint8_t colour) {
    for (int dy = -ry; dy <= ry; ++dy) {
        const int span = ellipseSpan(rx, ry, dy);
        if (span >= 0) fillRect(c, cx - span, cy + dy, cx + span, cy + dy, colour);
    }
}

void ringEllipse(Canvas& c, int cx, int cy, int rx, int ry, uint8_t colour) {
    for (int dy = -ry; dy <= ry; ++dy) {
        for (int dx = -rx; dx <= rx; ++dx) {
            if (!insideEllipse(rx, ry, dx, dy)) continue;
            // A pixel is on the ring when one of its four direct neighbours falls outside. The
            // test uses the same spans as fillEllipse, so ring and filling of equal radii share
            // their outer edge.
            const bool edge =
                !insideEllipse(rx, ry, dx - 1, dy) || !insideEllipse(rx, ry, dx + 1, dy) ||
                !insideEllipse(rx, ry, dx, dy - 1) || !insideEllipse(rx, ry, dx, dy + 1);
            if (edge) c.set(cx + dx, cy + dy, colour);
        }
    }
}

// Bresenham's line with a square brush stamped at each step. From (0,0) to (3,1) it visits (0,0),
// (1,0), (2,1), (3,1).
void drawLine(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour, int width) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    // Even widths cannot be centred, so the extra pixel goes right and down: width 3 covers -1..1,
    // width 4 covers -1..2.
    const int lo = -(width - 1) / 2;
    const int hi = width / 2;
    for (;;) {
        fillRect(c, x0 + lo, y0 + lo, x0 + hi, y0 + hi, colour);
        if (x0 == x1 && y0 == y1) break;
        // Taken once, before err changes, so both tests below judge the same error; when both
        // pass, the step is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void fillPolygon(Canvas& c, const std::vector<std::pair<int, int>>& points, uint8_t colour) {
    if (points.size() < 3) return;
    int top = points[0].second;
    int bottom = top;
    for (const auto& p : points) {
        top = std::min(top, p.second);
        bottom = std::max(bottom, p.second);
    }
    for (int y = top; y <= bottom; ++y) {
        // Corners are whole numbers, so a scan line at half height never meets one: horizontal
        // edges are not crossed and the crossings come in pairs.
        const double sy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < points.size(); ++i) {
            const auto [ax, ay] = points[i];
            const auto [bx, by] = points[(i + 1) % points.size()];
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) {
                xs.push_back(ax + (sy - ay) * (bx - ax) / static_cast<double>(by - ay));
            }
        }
        std::sort(xs.begin(), xs.end());
        // Pixels between the first and second crossing are filled, then between the third and
        // fourth, so a doubly enclosed area of a self-crossing outline stays unfilled.
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Only pixels whose centre lies between the crossings count: 2.0 and 6.0 fill columns
            // 2 to 5, and the outline drawn below adds column 6.
            const int from = static_cast<int>(std::ceil(xs[i] - 0.5));
            const int to = static_cast<int>(std::floor(xs[i + 1] - 0.5));
            if (from <= to) fillRect(c, from, y, to, y, colour);
        }
    }
    // The outline itself belongs to the shape, so thin polygons keep their edges.
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [ax, ay] = points[i];
        const auto [bx, by] = points[(i + 1) % points.size()];
        drawLine(c, ax, ay, bx, by, colour, 1);
    }
}

void checker(Canvas& c, int x0, int y0, int x1, int y1, uint8_t a, uint8_t b) {
    for (int y = std::max(std::min(y0, y1), 0); y <= std::min(std::max(y0, y1), c.height - 1);
         ++y) {
        for (int x = std::max(std::min(x0, x1), 0); x <= std::min(std::max(x0, x1), c.width - 1);
             ++x) {
            // Parity comes from canvas coordinates, not the rectangle's corner, so neighbouring
            // checkers join without a seam.
            c.set(x, y, (x + y) % 2 == 0 ? a : b);
        }
    }
}

void starField(Canvas& c, uint32_t seed, int count, int x0, int y0, int x1, int y1,
               const std::vector<uint8_t>& colours, int onColour) {
    // The same seed and arguments give the same stars on every run.
    uint32_t state = seed * 2654435761u + 12345u;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so they are dropped.
        return (state >> 8) & 0xFFFFFF;
    };
    const int w = std::abs(x1 - x0) + 1;
    const int h = std::abs(y1 - y0) + 1;
    for (int i = 0; i < count && !colours.empty(); ++i) {
        const int x = std::min(x0, x1) + static_cast<int>(next() % w);
        const int y = std::min(y0, y1) + static_cast<int>(next() % h);
        // All three numbers are drawn before any star is skipped, so the canvas's content never
        // shifts the later stars. Skipped stars are not replaced, which makes count an upper
        // limit.
        const uint8_t colour = colours[next() % colours.size()];
        if (!c.inside(x, y)) continue;
        if (onColour >= 0 && c.at(x, y) != onColour) continue;
        c.set(x, y, colour);
    }
}

// Unlike in fillRect, reversed corners give an empty range and change nothing.
void replaceColour(Canvas& c, uint8_t from, uint8_t to, int x0, int y0, int x1, int y1) {
    for (int y = std::max(y0, 0); y <= std::min(y1, c.height - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, c.width - 1); ++x) {
            if (c.at(x, y) == from) c.set(x, y, to);
        }
    }
}

void outlineShapes(Canvas& c, uint8_t colour, int x0, int y0, int x1, int y1) {
    // Neighbours are read from this copy; otherwise fresh outline pixels would count as shape and
    // the outline would spread along the scan.
    const Canvas before = c;
    for (int y = std::max(y0, 0); y <= std::min(y1, c.height - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, c.width - 1); ++x) {
            if (before.at(x, y) != kClear) continue;
            for (int d = 0; d < 4; ++d) {
                // d runs through right, left, below, above. Diagonals are not tried, so outer
                // corners stay clear.
                const int nx = x + (d == 0) - (d == 1);
                const int ny = y + (d == 2) - (d == 3);
                if (before.inside(nx, ny) && before.at(nx, ny) != kClear) {
                    c.set(x, y, colour);
                    break;
                }
            }
        }
    }
}

std::array<uint8_t, 256> BlitOptions::identityRemap() {
    std::array<uint8_t, 256> r{};
    for (int i = 0; i < 256; ++i) r[i] = static_cast<uint8_t>(i);
    return r;
}

Canvas selectPart(const Canvas& source, const BlitOptions& o) {
    // A negative crop size means the rest of the source, and a larger one is cut to what remains:
    // width 10, cropLeft 8, cropWidth 5 gives 2 columns.
    const int left = std::clamp(o.cropLeft, 0, source.width);
    const int top = std::clamp(o.cropTop, 0, source.height);
    const int w =
        o.cropWidth < 0 ? source.width - left : std::min(o.cropWidth, source.width - left);
    const int h =
        o.cropHeight < 0 ? source.height - top : std::min(o.cropHeight, source.height - top);
    Canvas part(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Flipping mirrors within the crop, so it never changes which pixels are selected.
            const int sx = left + (o.flipX ? w - 1 - x : x);
            const int sy = top + (o.flipY ? h - 1 - y : y);
            part.set(x, y, o.remap[source.at(sx, sy)]);
        }
    }
    return part;
}

void blit(Canvas& target, const Canvas& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy) {
        for (int sx = 0; sx < source.width; ++sx) {
            const uint8_t p = source.at(sx, sy);
            if (p != kClear) target.set(x + sx, y + sy, p);
        }
    }
}

namespace {

// Beyond the border the nearest edge pixel repeats, so the scalers see no foreign colour there.
uint8_t pixelOrEdge(const Canvas& c, int x, int y) {
    return c.at(std::clamp(x, 0, c.width - 1), std::clamp(y, 0, c.height - 1));
}

Canvas scale2x(const Canvas& s) {
    Canvas out(s.width * 2, s.height * 2);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const uint8_t p = s.at(x, y);
            const uint8_t a = pixelOrEdge(s, x, y - 1);
            const uint8_t b = pixelOrEdge(s, x + 1, y);
            const uint8_t c = pixelOrEdge(s, x - 1, y);
            const uint8_t d = pixelOrEdge(s, x, y + 1);
            // When opposite neighbours match, the pixel may belong to a thin line and is kept
            // whole. Otherwise a quarter takes the colour of its two adjoining neighbours if these
            // agree. Colours are only copied, never mixed, as they are indices.
            const bool blend = c != b && a != d;
            out.set(2 * x, 2 * y, blend && c == a ? a : p);
            out.set(2 * x + 1, 2 * y, blend && a == b ? b : p);
            out.set(2 * x, 2 * y + 1, blend && d == c ? c : p);
            out.set(2 * x + 1, 2 * y + 1, blend && b == d ? d : p);
        }
    }
    return out;
}

Canvas scale3x(const Canvas& s) {
    Canvas out(s.width * 3, s.height * 3);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const uint8_t a = pixelOrEdge(s, x - 1, y - 1), b = pixelOrEdge(s, x, y - 1),
                          c = pixelOrEdge(s, x + 1, y - 1), d = pixelOrEdge(s, x - 1, y),
                          e = s.at(x, y), f = pixelOrEdge(s, x + 1, y),
                          g = pixelOrEdge(s, x - 1, y + 1), h = pixelOrEdge(s, x, y + 1),
                          i = pixelOrEdge(s, x + 1, y + 1);
            std::array<uint8_t, 9> o;
            o.fill(e);
            // The neighbours are a b c, d e f, g h i in reading order, with e the pixel itself.
            // The middle o[4] always stays e.
            if (b != h && d != f) {
                o[0] = d == b ? d : e;
                o[1] = (d == b && e != c) || (b == f && e != a) ? b : e;
                o[2] = b == f ? f : e;
                o[3] = (d == b && e != g) || (d == h && e != a) ? d : e;
                o[5] = (b == f && e != i) || (h == f && e != c) ? f : e;
                o[6] = d == h ? d : e;
                o[7] = (d == h && e != i) || (h == f && e != g) ? h : e;
                o[8] = h == f ? f : e;
            }
            // k counts the 3 x 3 block in reading order: k = 5 is column 2, row 1.
            for (int k = 0; k < 9; ++k) out.set(3 * x + k % 3, 3 * y + k / 3, o[k]);
        }
    }
    return out;
}

Canvas repeatPixels(const Canvas& s, int factor) {
    Canvas out(s.width * factor, s.height * factor);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) out.set(x, y, s.at(x / factor, y / factor));
    }
    return out;
}

}  // namespace

// Smoothing exists for factors 2, 3 and 4, the last by doubling twice; other factors repeat pixels
// even when smooth is set. A factor of 1 or less returns a plain copy.
Canvas magnify(const Canvas& source, int factor, bool smooth) {
    if (factor <= 1) return source;
    if (smooth && factor == 2) return scale2x(source);
    if (smooth && factor == 3) return scale3x(source);
    if (smooth && factor == 4) return scale2x(scale2x(source));
    return repeatPixels(source, factor);
}
