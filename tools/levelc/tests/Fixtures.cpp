/*
 * Turns a fixture's layers into SVG text and writes it, with the level's JSON, to a level folder
 * under a temporary root. SetUp must have chosen that root before WriteLevel is called, and
 * TearDown deletes it with everything in it.
 */
#include "Fixtures.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace levelc::test {

namespace fs = std::filesystem;

std::string FixtureSvg::Dots(std::initializer_list<int> ys, int x) {
    std::string out;
    for (int y : ys)
        out += "<circle cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) + "\" r=\"6\"/>";
    return out;
}

std::string FixtureSvg::Text() const {
    std::string s =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">)";
    s += R"(<g id="picture">)" + picture + "</g>";
    s += R"(<g id="piece">)" + piece + "</g>";
    // The attributes land inside the opening tag straight after the id, so a non-empty value must
    // begin with a space.
    s += R"(<g id="mask")" + maskAttributes + ">" + mask + "</g>";
    if (hardmask) s += R"(<g id="hardmask" shape-rendering="crispEdges">)" + *hardmask + "</g>";
    s += R"(<g id="hints" fill="#2d2a32">)" + hints + "</g>";
    return s + "</svg>";
}

std::string DefaultLevelJson() {
    return R"({ "title": "Stick", "hintRadius": 22, "tutorial": false, "tutorialSpeed": 1.0, "penWidth": 8,
               "specialLogic": null })";
}

void ScratchDir::SetUp() {
    // The process id separates test processes running at once, and the counter separates tests
    // within one process.
    static std::atomic<int> counter{0};
    m_root = fs::temp_directory_path() /
             ("levelc-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(m_root);
    fs::create_directories(m_root);
}

void ScratchDir::TearDown() {
    fs::remove_all(m_root);
}

fs::path ScratchDir::WriteLevel(const std::string& folder, const FixtureSvg& svg, const std::string& json) {
    fs::path dir = m_root / "src" / folder;
    fs::create_directories(dir);
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete on return.
    std::ofstream(dir / "level.svg") << svg.Text();
    std::ofstream(dir / "level.json") << json;
    return dir;
}

} // namespace levelc::test
