#pragma once
// A private asset root for one test, with an empty image cache, and each decode
// counted by path and thread; everything is put back as it was at the end.
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "tests/engine/TempDir.h"

class AssetRoot {
public:
    AssetRoot() {
        engine::Assets::SetRoots(m_dir.Str(), "");
        engine::Resources::Clear();
        engine::Resources::SetDecodeObserver([this](const std::string& path) {
            ++decodes[path];
            threads.push_back(std::this_thread::get_id());
        });
    }
    ~AssetRoot() {
        engine::Resources::SetDecodeObserver(nullptr);
        engine::Resources::Clear();
        engine::Assets::SetRoots(m_oldAuthored, m_oldGenerated);
    }
    AssetRoot(const AssetRoot&) = delete;
    AssetRoot& operator=(const AssetRoot&) = delete;

    const std::filesystem::path& Dir() const { return m_dir.Path(); }
    // Writes an image or a text file at this asset path, making its folders.
    bool Write(const std::string& path, const engine::Image& img) const {
        std::filesystem::create_directories((Dir() / path).parent_path());
        return img.SavePng((Dir() / path).string());
    }
    bool Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((Dir() / path).parent_path());
        return engine::WriteFileAtomic((Dir() / path).string(), text);
    }

    std::map<std::string, int> decodes;
    std::vector<std::thread::id> threads;

private:
    TempDir m_dir;
    std::string m_oldAuthored = engine::Assets::AuthoredRoot(), m_oldGenerated = engine::Assets::GeneratedRoot();
};
