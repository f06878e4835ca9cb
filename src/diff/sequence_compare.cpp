#include "diff/sequence_compare.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace mirel {
namespace {

// The heuristic looks for a snake of this many lines, and only after this many edit steps.
constexpr int kSnakeLimit = 20;
constexpr int kCostLimit = 200;
// Past this many edit steps in one middle search the best point reached so far splits the
// ranges: the script may then be a little longer than the shortest, but two long files with
// few lines in common no longer take quadratic time. Below it the script stays minimal.
constexpr int kLeastExpensive = 4096;

int TooExpensive(int lines) {
  // About the square root of the diagonals, as the search's cost grows with their count.
  int bound = 1;
  for (int n = lines + 3; n > 1; n >>= 2) bound <<= 1;
  return std::max(bound, kLeastExpensive);
}

}  // namespace

SequenceCompare::SequenceCompare(const std::vector<int>& x, const std::vector<int>& y)
    : x_(x), y_(y), xChanged_(x.size(), 0), yChanged_(y.size(), 0) {
  int n = static_cast<int>(x.size()), m = static_cast<int>(y.size());
  fd_.assign(n + m + 3, 0);
  bd_.assign(n + m + 3, 0);
  offset_ = m + 1;
  tooExpensive_ = TooExpensive(n + m);
}

void SequenceCompare::Run() {
  Compare(0, static_cast<int>(x_.size()), 0, static_cast<int>(y_.size()), false);
}

void SequenceCompare::Compare(int xoff, int xlim, int yoff, int ylim, bool minimal) {
  for (;;) {
    while (xoff < xlim && yoff < ylim && x_[xoff] == y_[yoff]) ++xoff, ++yoff;
    while (xlim > xoff && ylim > yoff && x_[xlim - 1] == y_[ylim - 1]) --xlim, --ylim;
    if (xoff == xlim) {
      for (int j = yoff; j < ylim; ++j) yChanged_[j] = 1;
      return;
    }
    if (yoff == ylim) {
      for (int i = xoff; i < xlim; ++i) xChanged_[i] = 1;
      return;
    }
    Split split = Middle(xoff, xlim, yoff, ylim, minimal);
    Compare(xoff, split.x, yoff, split.y, split.loMinimal);
    xoff = split.x;
    yoff = split.y;
    minimal = split.hiMinimal;
  }
}

SequenceCompare::Split SequenceCompare::Middle(int xoff, int xlim, int yoff, int ylim,
                                               bool minimal) {
  const int* xv = x_.data();
  const int* yv = y_.data();
  int* fd = fd_.data() + offset_;  // indexed by diagonal
  int* bd = bd_.data() + offset_;
  const int dmin = xoff - ylim, dmax = xlim - yoff;
  const int fmid = xoff - yoff, bmid = xlim - ylim;
  const bool odd = ((fmid - bmid) & 1) != 0;
  int fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
  fd[fmid] = xoff;
  bd[bmid] = xlim;
  for (int c = 1;; ++c) {
    bool bigSnake = false;

    if (fmin > dmin)
      fd[--fmin - 1] = -1;
    else
      ++fmin;
    if (fmax < dmax)
      fd[++fmax + 1] = -1;
    else
      --fmax;
    for (int d = fmax; d >= fmin; d -= 2) {
      int lo = fd[d - 1], hi = fd[d + 1];
      int x = lo >= hi ? lo + 1 : hi;
      // A step off the right or bottom edge stops at the edge: the end of this diagonal.
      if (x > xlim) x = xlim;
      if (x > ylim + d) x = ylim + d;
      int start = x, y = x - d;
      while (x < xlim && y < ylim && xv[x] == yv[y]) ++x, ++y;
      if (x - start > kSnakeLimit) bigSnake = true;
      fd[d] = x;
      // The searches meet: the backward search's point on this diagonal splits the ranges.
      if (odd && bmin <= d && d <= bmax && bd[d] <= x) return {bd[d], bd[d] - d, true, true};
    }

    if (bmin > dmin)
      bd[--bmin - 1] = INT_MAX;
    else
      ++bmin;
    if (bmax < dmax)
      bd[++bmax + 1] = INT_MAX;
    else
      --bmax;
    for (int d = bmax; d >= bmin; d -= 2) {
      int lo = bd[d - 1], hi = bd[d + 1];
      int x = lo < hi ? lo : hi - 1;
      if (x < xoff) x = xoff;
      if (x < yoff + d) x = yoff + d;
      int start = x, y = x - d;
      while (x > xoff && y > yoff && xv[x - 1] == yv[y - 1]) --x, --y;
      if (start - x > kSnakeLimit) bigSnake = true;
      bd[d] = x;
      if (!odd && fmin <= d && d <= fmax && x <= fd[d]) return {x, x - d, true, true};
    }

    // A split found by the heuristic or the cost bound leaves the part already searched to a
    // minimal comparison: its cost is known to be small. The other part is bounded again.
    if (c > kCostLimit && bigSnake) {
      Point split;
      if (ForwardHeuristic(c, xoff, yoff, fmin, fmax, split))
        return {split.x, split.y, true, false};
      if (BackwardHeuristic(c, xlim, ylim, bmin, bmax, bmid, split))
        return {split.x, split.y, false, true};
    }
    if (!minimal && c >= tooExpensive_)
      return FurthestPoint(xoff, xlim, yoff, ylim, fmin, fmax, bmin, bmax);
  }
}

// The point that got furthest from its corner, forward or backward; both searches have made c
// steps, so it lies at least c lines into the ranges and the divide step always progresses.
SequenceCompare::Split SequenceCompare::FurthestPoint(int xoff, int xlim, int yoff, int ylim,
                                                      int fmin, int fmax, int bmin,
                                                      int bmax) const {
  Point forward{xoff, yoff}, backward{xlim, ylim};
  long best = -1;
  for (int d = fmax; d >= fmin; d -= 2) {
    int x = std::min(Fd(d), xlim), y = x - d;
    if (y > ylim) x = ylim + d, y = ylim;
    if (x + y > best) best = x + y, forward = {x, y};
  }
  long bestBack = LONG_MAX;
  for (int d = bmax; d >= bmin; d -= 2) {
    int x = std::max(Bd(d), xoff), y = x - d;
    if (y < yoff) x = yoff + d, y = yoff;
    if (x + y < bestBack) bestBack = x + y, backward = {x, y};
  }
  if (best - (xoff + yoff) >= (xlim + ylim) - bestBack) return {forward.x, forward.y, true, false};
  return {backward.x, backward.y, false, true};
}

// A forward point far along its diagonal that ends a long run of equal lines: split there
// rather than search on. The split is the forward point itself, which lies inside both ranges.
bool SequenceCompare::ForwardHeuristic(int c, int xoff, int yoff, int fmin, int fmax,
                                       Point& split) const {
  const int fmid = xoff - yoff;
  int best = 0;
  for (int d = fmax; d >= fmin; d -= 2) {
    int dd = d - fmid;
    int x = Fd(d), y = x - d;
    int v = (x - xoff) * 2 - dd;
    if (v <= 12 * (c + std::abs(dd)) || v <= best) continue;
    if (x - xoff <= kSnakeLimit || y - yoff <= kSnakeLimit) continue;
    int k = 1;
    while (k <= kSnakeLimit && x_[x - k] == y_[y - k]) ++k;
    if (k > kSnakeLimit) {
      best = v;
      split = {x, y};
    }
  }
  return best > 0;
}

bool SequenceCompare::BackwardHeuristic(int c, int xlim, int ylim, int bmin, int bmax, int bmid,
                                        Point& split) const {
  int best = 0;
  for (int d = bmax; d >= bmin; d -= 2) {
    int dd = d - bmid;
    int x = Bd(d), y = x - d;
    int v = (xlim - x) * 2 + dd;
    if (v <= 12 * (c + std::abs(dd)) || v <= best) continue;
    if (xlim - x <= kSnakeLimit || ylim - y <= kSnakeLimit) continue;
    int k = 0;
    while (k < kSnakeLimit && x_[x + k] == y_[y + k]) ++k;
    if (k == kSnakeLimit) {
      best = v;
      split = {x, y};
    }
  }
  return best > 0;
}

}  // namespace mirel
