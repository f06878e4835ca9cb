#pragma once
// Myers' O(ND) comparison of two sequences of class numbers, divide and conquer around the
// middle snake, with the speed heuristic for long files.
#include <vector>

namespace mirel {

class SequenceCompare {
 public:
  // The two work vectors (one per search direction) are sized once, for the longest range.
  SequenceCompare(const std::vector<int>& x, const std::vector<int>& y);
  // Marks the elements of x and y that are not part of a longest common subsequence.
  void Run();
  const std::vector<char>& XChanged() const { return xChanged_; }
  const std::vector<char>& YChanged() const { return yChanged_; }

 private:
  struct Point {
    int x, y;
  };
  // Where a middle search splits the ranges, and whether each part must be compared minimally
  // (true) or may be bounded by the cost again.
  struct Split {
    int x, y;
    bool loMinimal, hiMinimal;
  };
  void Compare(int xoff, int xlim, int yoff, int ylim, bool minimal);
  Split Middle(int xoff, int xlim, int yoff, int ylim, bool minimal);
  bool ForwardHeuristic(int c, int xoff, int yoff, int fmin, int fmax, Point& split) const;
  bool BackwardHeuristic(int c, int xlim, int ylim, int bmin, int bmax, int bmid,
                         Point& split) const;
  Split FurthestPoint(int xoff, int xlim, int yoff, int ylim, int fmin, int fmax, int bmin,
                      int bmax) const;
  int Fd(int diagonal) const { return fd_[diagonal + offset_]; }
  int Bd(int diagonal) const { return bd_[diagonal + offset_]; }

  const std::vector<int>& x_;
  const std::vector<int>& y_;
  std::vector<char> xChanged_, yChanged_;
  std::vector<int> fd_, bd_;  // furthest x reached on each diagonal, forward and backward
  int offset_;                // diagonal d lives at index d + offset_
  int tooExpensive_;          // edit steps after which a middle search settles for its best
};

}  // namespace mirel
