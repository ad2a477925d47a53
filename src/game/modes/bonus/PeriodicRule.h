#pragma once
// When a periodic reward is due: level number N qualifies for the first
// appearance F and the period P when N ≥ F and (N − F) rem P = 0, the remainder
// of truncating division. A period of 0 lets only F qualify, −1 every N ≥ F.
inline bool QualifiesPeriodically(int levelNumber, int firstAppearance, int period) {
    if (levelNumber < firstAppearance) return false;
    const int offset = levelNumber - firstAppearance;
    const int remainder = period == 0 ? offset : period == -1 ? 0 : offset % period;
    return remainder == 0;
}
