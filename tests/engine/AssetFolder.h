#pragma once
// A test whose only asset root is a fresh folder it writes files into; the log starts empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "tests/engine/TempDir.h"

struct AssetFolderTest : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        engine::Log::Clear();
        engine::Assets::SetRoots(dir.Str(), "");
    }
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((dir.Path() / relative).parent_path());
        std::ofstream(dir.Path() / relative) << text;
    }
};
