#pragma once
// Exact Euclidean distance transform on a pixel grid.
#include <vector>

namespace levelc {

// For every cell, the squared distance in cells to the nearest cell where seed is true
// (1e12 or more when there is no seed at all). Row-major, width * height cells.
std::vector<double> SquaredDistanceToSeeds(const std::vector<bool>& seed, int width, int height);

} // namespace levelc
