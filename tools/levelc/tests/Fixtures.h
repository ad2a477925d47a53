#pragma once
// Small level fixtures written to a scratch folder: a vertical stroke split into red, green and blue
// zones, with hints along it and a dead zone well to the left.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace levelc::test {

struct FixtureSvg {
    std::string picture =
        R"(<rect width="512" height="512" fill="#e8f0ff"/><circle cx="256" cy="256" r="90" fill="#ffd166"/>)";
    std::string piece = R"(<path d="M256 150 L256 350" stroke="#2d2a32" stroke-width="8" fill="none"/>)";
    std::string mask = R"(<rect width="512" height="512" fill="#ffffff"/>)"
                       R"(<rect x="236" y="140" width="40" height="77" fill="#ff0000"/>)"
                       R"(<rect x="236" y="217" width="40" height="67" fill="#00ff00"/>)"
                       R"(<rect x="236" y="284" width="40" height="76" fill="#0000ff"/>)"
                       R"(<rect x="100" y="200" width="50" height="100" fill="#000000"/>)";
    std::optional<std::string> hardmask;
    std::string maskAttributes = R"( shape-rendering="crispEdges")";
    std::string hints = Dots({160, 183, 205, 228, 250, 273, 295, 318, 340});

    // Circles at x 256 and the given y values.
    static std::string Dots(std::initializer_list<int> ys, int x = 256);
    std::string Text() const;
};

std::string DefaultLevelJson();

// A scratch folder, removed at the end of the test.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes <root>/<folder>/level.svg and level.json; returns the level folder.
    std::filesystem::path WriteLevel(const std::string& folder, const FixtureSvg& svg,
                                     const std::string& json = DefaultLevelJson());
    std::filesystem::path m_root;
};

} // namespace levelc::test
