/*
 * Supplies a backend that shows nothing: it reports no window, its event pump lets the run go on,
 * and a capture logs an error and returns false instead of writing a file.
 */
#include "app/Backend.h"
#include "engine/Log.h"

namespace {

class HeadlessBackend final : public Backend {
public:
    bool Windowed() const override { return false; }
    void Attach(engine::Engine&) override {}
    bool PumpEvents(engine::Engine&) override { return true; }
    void Draw(engine::Engine&) override {}
    void Present() override {}
    bool Capture(engine::Engine&, const std::string&) override {
        engine::Log::Error("Screenshots need SDL2, which this build does not have.");
        return false;
    }
};

} // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }
