// The reduction is a shortest-path search over the outline's vertices for a given tolerance, with
// a bisection over the tolerance. For a tolerance, a shortcut from vertex i to vertex j may be taken
// when every vertex between them lies within the tolerance of the segment from i to j; the fewest
// shortcuts from the first vertex around and back to it give the fewest vertices. A point lies
// within the tolerance of a segment exactly when it does of both rays along the segment, one from
// each end; the directions of the rays from a vertex that pass near every point so far form a
// wedge, narrowed point by point, so that all shortcuts for one tolerance are tested in time
// proportional to the square of the vertex count, and far less once the tolerance is small. A
// vertex's wedge is narrowed only as far as a shortcut from it is tested; a point that leaves a
// wedge as it is is told without a root or a division; a tolerance that a path already found keeps
// to needs no search at all.
//
// Distances are measured in miles on the flat-earth measure around the first vertex. The
// departure of a segment from the outline it replaces is largest at one of the outline's vertices,
// since the distance from a segment is convex along each edge of the outline.
#include "convert/outline_reduction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The bisection stops when the tolerance is known to a ten-thousandth of itself, or to a hundred
// thousandth of a mile (2 cm), far finer than the thousandth of a mile the departure is told in.
constexpr double relative_precision = 1e-4;
constexpr double absolute_precision_nm = 1e-5;

// The search takes time that grows with the square of the vertices it looks at: of a longer
// outline it looks at evenly spaced vertices only (the departure is still measured against all).
constexpr size_t most_searched_points = 4000;

struct Vec {
    double x = 0;
    double y = 0;
};

Vec minus(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double length(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y); }

double distance_to_segment(Vec p, Vec a, Vec b) {
    const Vec ab = minus(b, a);
    const Vec ap = minus(p, a);
    const double squared = ab.x * ab.x + ab.y * ab.y;
    if (squared == 0) return length(ap);
    const double along = std::clamp((ap.x * ab.x + ap.y * ab.y) / squared, 0.0, 1.0);
    return length(minus(ap, {ab.x * along, ab.y * along}));
}

// The directions from a vertex along which a ray passes within the tolerance of every point added.
struct Wedge {
    bool open = true;      // some direction is left
    bool bounded = false;  // a point has narrowed it: before that, every direction
    Vec right;             // the clockwise bound; the wedge is less than half a turn wide
    Vec left;              // the anticlockwise bound
    double farthest_squared = 0;  // of the points added, in square miles
};

bool within(Vec right, Vec left, Vec direction) { return cross(right, direction) >= 0 && cross(direction, left) >= 0; }

// Of the bounds on one side of the wedge and of the new one (from right to left), the one that lies
// in the other wedge; nothing when neither does, and the two do not meet.
std::optional<Vec> meeting_bound(const Wedge& wedge, Vec right, Vec left, Vec new_bound, Vec old_bound) {
    if (within(wedge.right, wedge.left, new_bound)) return new_bound;
    if (within(right, left, old_bound)) return old_bound;
    return std::nullopt;
}

// Rounding moves a comparison by far less than this share of what is compared: a quick test that
// clears it by this much decides as the exact one would.
constexpr double clear_margin = 1e-9;

// The ray along the bound (a unit vector) passes well within the tolerance of the point: the point
// lies ahead, and nearer to the ray's line than the tolerance by the margin.
bool passes_well_within(Vec bound, Vec offset, double tolerance) {
    return bound.x * offset.x + bound.y * offset.y > 0 && std::fabs(cross(bound, offset)) < tolerance * (1 - clear_margin);
}

void narrow(Wedge& wedge, Vec offset, double tolerance) {
    if (!wedge.open) return;
    const double squared = offset.x * offset.x + offset.y * offset.y;
    wedge.farthest_squared = std::max(wedge.farthest_squared, squared);
    // Most points leave the wedge as it is: every ray near it passes near them, and each such
    // point is told without a root or a division.
    if (squared < tolerance * tolerance * (1 - clear_margin)) return;
    if (wedge.bounded && passes_well_within(wedge.right, offset, tolerance) && passes_well_within(wedge.left, offset, tolerance)) {
        return;
    }
    const double beyond = squared - tolerance * tolerance;
    if (beyond <= 0) return;  // every ray from the vertex passes near enough
    // The rays that pass within the tolerance turn from the point's direction by at most a, with
    // sin a = tolerance / distance: the bounds are the unit vectors (offset cos a -+ its normal
    // sin a) / distance, that is (offset c -+ normal tolerance) / distance^2 with
    // c = distance cos a = sqrt(distance^2 - tolerance^2).
    const double c = std::sqrt(beyond);
    const double per_square = 1 / squared;
    const Vec right{(offset.x * c + offset.y * tolerance) * per_square, (offset.y * c - offset.x * tolerance) * per_square};
    const Vec left{(offset.x * c - offset.y * tolerance) * per_square, (offset.y * c + offset.x * tolerance) * per_square};
    if (!wedge.bounded) {
        wedge = {true, true, right, left, wedge.farthest_squared};
        return;
    }
    // Two wedges of less than half a turn meet in one wedge, which begins at whichever of their
    // clockwise bounds lies in the other and ends at whichever anticlockwise bound does.
    const std::optional<Vec> new_right = meeting_bound(wedge, right, left, right, wedge.right);
    const std::optional<Vec> new_left = meeting_bound(wedge, right, left, left, wedge.left);
    if (!new_right || !new_left) {
        wedge.open = false;
        return;
    }
    wedge.right = *new_right;
    wedge.left = *new_left;
}

bool admits(const Wedge& wedge, Vec toward, double tolerance) {
    if (!wedge.open) return false;
    // A shortcut of no length: the largest distance is the root of the largest square.
    if (toward.x == 0 && toward.y == 0) return std::sqrt(wedge.farthest_squared) <= tolerance;
    return !wedge.bounded || within(wedge.right, wedge.left, toward);
}

// The outline on the flat measure, its first vertex repeated at the end to close it.
std::vector<Vec> flat_closed_outline(const std::vector<GeoPoint>& outline) {
    double mean_latitude = 0;
    for (const GeoPoint& point : outline) mean_latitude += point.latitude;
    mean_latitude /= static_cast<double>(outline.size());
    const double scale = longitude_scale(mean_latitude);
    std::vector<Vec> points;
    points.reserve(outline.size() + 1);
    for (const GeoPoint& point : outline) {
        points.push_back({(point.longitude - outline.front().longitude) * scale * nm_per_degree,
                          (point.latitude - outline.front().latitude) * nm_per_degree});
    }
    points.push_back(points.front());
    return points;
}

// A tolerance a little above a departure, so that rounding cannot make the shortcuts that keep to
// the departure fail their own test.
double with_margin(double departure) { return departure * (1 + 1e-9) + 1e-12; }

double departure_nm(const std::vector<Vec>& points, const std::vector<size_t>& path) {
    double largest = 0;
    for (size_t leg = 0; leg + 1 < path.size(); ++leg) {
        for (size_t k = path[leg] + 1; k < path[leg + 1]; ++k) {
            largest = std::max(largest, distance_to_segment(points[k], points[path[leg]], points[path[leg + 1]]));
        }
    }
    return largest;
}

// The fewest vertices, from the first around to its repetition at the end, for the tolerance: the
// path of indices, empty when it needs more than most_vertices shortcuts.
std::vector<size_t> fewest_vertices(const std::vector<Vec>& points, double tolerance, size_t most_vertices) {
    const size_t end = points.size() - 1;
    constexpr size_t unreached = std::numeric_limits<size_t>::max();
    std::vector<size_t> shortcuts(points.size(), unreached);
    std::vector<size_t> previous(points.size(), 0);
    // The wedge from each vertex, narrowed only when a shortcut from it is tested, up to the point
    // before the shortcut's end: the points after the vertex up to taken_in[i] are in it.
    std::vector<Wedge> from_start(points.size());
    std::vector<size_t> taken_in(points.size());
    for (size_t i = 0; i < points.size(); ++i) taken_in[i] = i + 1;
    const auto start_wedge = [&](size_t i, size_t j) -> const Wedge& {
        Wedge& wedge = from_start[i];
        for (; taken_in[i] < j && wedge.open; ++taken_in[i]) narrow(wedge, minus(points[taken_in[i]], points[i]), tolerance);
        return wedge;
    };
    shortcuts[0] = 0;
    for (size_t j = 1; j <= end; ++j) {
        Wedge from_end;
        for (size_t i = j; i-- > 0;) {
            if (!from_end.open) break;
            if (shortcuts[i] != unreached && shortcuts[i] + 1 < shortcuts[j] &&
                admits(from_end, minus(points[i], points[j]), tolerance) &&
                admits(start_wedge(i, j), minus(points[j], points[i]), tolerance)) {
                shortcuts[j] = shortcuts[i] + 1;
                previous[j] = i;
            }
            narrow(from_end, minus(points[i], points[j]), tolerance);
        }
    }
    if (shortcuts[end] > most_vertices) return {};
    std::vector<size_t> path{end};
    while (path.back() != 0) path.push_back(previous[path.back()]);
    std::reverse(path.begin(), path.end());
    return path;
}

// The bisection over the tolerance, from 0 up to the tolerance that is enough, until it is known to
// the precision wanted; the path is the one found at the last tolerance that was enough. Every path
// found keeps to its own departure: a tolerance a little above it is known to be enough without a
// search, and only the path at the last tolerance is searched for then.
std::vector<size_t> bisected_path(const std::vector<Vec>& points, size_t most_vertices, double enough) {
    double too_little = 0;
    double known_enough = enough;
    std::vector<size_t> path_at_enough;
    bool path_is_at_enough = false;
    while (enough - too_little > std::max(absolute_precision_nm, relative_precision * enough)) {
        const double middle = (too_little + enough) / 2;
        bool found = middle >= known_enough;
        if (found) {
            path_is_at_enough = false;
        } else if (std::vector<size_t> path = fewest_vertices(points, middle, most_vertices); !path.empty()) {
            found = path_is_at_enough = true;
            known_enough = std::min(known_enough, with_margin(departure_nm(points, path)));
            path_at_enough = std::move(path);
        }
        (found ? enough : too_little) = middle;
    }
    if (!path_is_at_enough) return fewest_vertices(points, enough, most_vertices);
    return path_at_enough;
}

}  // namespace

double outline_departure_nm(const std::vector<GeoPoint>& outline, const std::vector<size_t>& kept) {
    std::vector<size_t> path = kept;
    path.push_back(outline.size());
    return departure_nm(flat_closed_outline(outline), path);
}

ReducedOutline reduce_outline(const std::vector<GeoPoint>& outline, size_t most_vertices) {
    if (outline.size() <= most_vertices || most_vertices == 0) return {outline, 0};
    // The search looks at every step-th vertex only, so that it never takes more than a few seconds.
    const size_t step = (outline.size() + most_searched_points - 1) / most_searched_points;
    std::vector<GeoPoint> searched;
    for (size_t i = 0; i < outline.size(); i += step) searched.push_back(outline[i]);
    const std::vector<Vec> points = flat_closed_outline(searched);
    const size_t count = searched.size();

    // Evenly spaced vertices give a first tolerance that is certainly enough.
    std::vector<size_t> evenly;
    for (size_t k = 0; k < most_vertices; ++k) evenly.push_back(k * count / most_vertices);
    evenly.push_back(count);
    // A little more, so that rounding cannot make the evenly spaced vertices fail their own test.
    const double enough = with_margin(departure_nm(points, evenly));
    std::vector<size_t> best = bisected_path(points, most_vertices, enough);
    if (best.empty()) best = evenly;

    best.pop_back();  // the first vertex again
    ReducedOutline reduced;
    std::vector<size_t> kept;
    for (size_t index : best) {
        kept.push_back(index * step);
        reduced.vertices.push_back(outline[index * step]);
    }
    reduced.departure_nm = outline_departure_nm(outline, kept);
    return reduced;
}
