#pragma once
// The judge: keeps its own copy of the drawn pixels, classifies every pixel the
// brush marks against the level's colour-coded mask and the hint points, and when
// the finger is lifted decides whether the line is good and how many stars it earns.
//
// Mask classes are decided once per level (SetTargetImage) by colour equality and
// kept as one byte per pixel; the copy of the drawn pixels keeps, per pixel,
// whether it equals drawColor. Every count and verdict is the one the colours give.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Texture.h"

class EventManager;
class DataManager;
class ConfigManager;
class TalloController;
class Drawable;
class HintController;

class GameManager : public engine::Component {
public:
    enum class MaskClass : uint8_t { Background, Red, Green, Blue, Cyan, Magenta, Dead, Other };
    static MaskClass Classify(engine::Color32 pixel);

    std::shared_ptr<engine::Texture> userImage;
    float colorPixelsCoef = 0.1f;
    float whitePixelsCoef = 0.1f;
    float hintsTouchedCoef = 1.0f;
    int outsideHintsMax = 10;
    // Per canvas pixel: whether the judge's copy holds drawColor there. Its own byte
    // type, not a character type, so that marking a pixel cannot alias the judge's
    // other fields and the per-pixel path keeps them in registers.
    enum class Mark : uint8_t { Clean, Drawn };
    static Mark MarkOf(bool drawn) { return drawn ? Mark::Drawn : Mark::Clean; }
    std::vector<Mark> userPixels;
    // The mask of the level, as one class per pixel (empty until a mask is set).
    std::vector<MaskClass> targetPixels;
    int drawableSize = 64;
    int canvasPenWidth = 0; // the canvas's authored brush, for levels that bring none
    int totalTargetPixels = 0;
    int overlap = 0;
    int markedPixels = 0;
    int drawAttempts = 0;
    int pixelsOutsideHints = 0;
    engine::Color drawColor = engine::Color::Black();
    engine::Color cleanColor = engine::Color::White();
    bool levelEnd = false;
    engine::Vec2 currentPenPosition{};
    bool deadZone = false;
    bool redZone = false, greenZone = false, blueZone = false;
    bool allZones = false;
    bool cyanZone = false, magentaZone = false;
    bool addCyan = false, addMagenta = false;
    float hintTouchRadius = 1.0f;
    std::vector<engine::Vec2> hintPositions;
    std::vector<engine::Vec2> hintPositionsForDebug;
    EventManager* m_eventManager = nullptr;
    DataManager* m_dataManager = nullptr;
    ConfigManager* m_configManager = nullptr;
    TalloController* m_tallo = nullptr;
    Drawable* drawable = nullptr;
    std::shared_ptr<engine::Template> m_trail;
    HintController* m_hint = nullptr;

    void Init();
    void ObserveLine();
    void GetLevelData();
    void HidePiece();
    void ShowPiece();
    void SetTargetImage(const engine::Image* targetImage);
    void SetPixel(engine::Vec2 pos);
    bool SetPixel(int index);
    void CheckZones(int index);
    void AddZonesToCheck();
    void TestHints(engine::Vec2 pos);
    void Compare();
    int RateLine() const;
    bool TwoStarCondition() const;
    bool ThreeStarCondition() const;
    void Clear();
    void CheckAttemtsNum();
    void ResetAttemtps() { drawAttempts = 0; }

    // Hint points touched by the line (distinct points).
    int TouchedHintCount() const { return m_touchedCount; }
    bool IsHintTouched(size_t hintIndex) const;
    // The trail object created by Init.
    engine::SceneObject* TrailObject() const { return m_trailObject; }

    void VisitFields(engine::FieldVisitor& v) override;

    // Replaces the hint points (canvas pixels) and forgets which were touched.
    void SetHintPositions(std::vector<engine::Vec2> positions);

private:
    bool ClassifyNewPixel(int index, std::span<const MaskClass> mask, std::span<Mark> drawn, int& marked, int& inside);
    void OnPixels(std::span<const engine::Vec2> run);
    void MarkTouched(size_t hintIndex);

    int m_userImageWidth = 0;
    // Equal hint points count once, as in a set: each point maps to the first equal one.
    std::vector<size_t> m_hintCanonical;
    std::vector<uint8_t> m_touched;
    int m_touchedCount = 0;
    engine::SceneObject* m_trailObject = nullptr;
    engine::Container* m_container = nullptr;
};
