/*
 * Computes the distance field in two passes, first down each column and then along each row of the
 * result. This is exact because a squared distance is the sum of its squared x and y parts.
 */
#include "levelc/DistanceField.h"

#include <cstddef>
#include <limits>

namespace levelc {

namespace {

constexpr double kFar = 1e12; // far beyond any real distance, yet exact when differenced

// Lower envelope of the parabolas rooted at each cell of one line (stride apart in f), in place.
void Transform1D(std::vector<double>& f, size_t start, size_t stride, int n, std::vector<double>& d,
                 std::vector<int>& v, std::vector<double>& z) {
    auto at = [&](int q) -> double& { return f[start + static_cast<size_t>(q) * stride]; };
    // Where the parabolas of q and p cross, for q > p; right of it q is the lower. Zeros at cells
    // 0 and 4 meet at 16 / 8 = 2.
    auto meet = [&](int q, int p) {
        return ((at(q) + double(q) * q) - (at(p) + double(p) * p)) / (2.0 * (q - p));
    };
    constexpr double kInf = std::numeric_limits<double>::infinity();
    int k = 0;
    v[0] = 0;
    z[0] = -kInf;
    z[1] = kInf;
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        // Drops parabolas that the new one hides entirely. The -infinity in z[0] ends the loop
        // before k goes below 0.
        while (s <= z[k])
            s = meet(q, v[--k]);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kInf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q)
            ++k;
        double dq = q - v[k];
        d[q] = dq * dq + at(v[k]);
    }
    // Copied back only now, since the loop above still reads the old values through at.
    for (int q = 0; q < n; ++q)
        at(q) = d[q];
}

} // namespace

std::vector<double> SquaredDistanceToSeeds(const std::vector<bool>& seed, int width, int height) {
    std::vector<double> f(seed.size());
    for (size_t i = 0; i < seed.size(); ++i)
        f[i] = seed[i] ? 0.0 : kFar;
    int n = width > height ? width : height;
    std::vector<double> d(n);
    std::vector<int> v(n);
    // One more than the cells, for the infinite bound after the last parabola.
    std::vector<double> z(n + 1);
    for (int x = 0; x < width; ++x)
        Transform1D(f, x, width, height, d, v, z);
    for (int y = 0; y < height; ++y)
        Transform1D(f, static_cast<size_t>(y) * width, 1, width, d, v, z);
    return f;
}

} // namespace levelc
