#pragma once
// The logical canvas: while the finger is down on the drawing area it stamps a
// square brush along the finger's path in the canvas's pixel grid and announces
// every stamped pixel with OnSetPixel; lifting the finger after a line raises
// OnLineFinished. The pixels live in memory only: what the player sees is the trail.
//
// Template fields: "Pen_Width", "penColour", "resetColour" ([r, g, b, a]),
// "m_drawableSprite" (reference to the canvas sprite; default: the sprite on this
// object), "m_canvasSize" ([w, h]: a clean canvas image of that size when the
// sprite has no image).
#include <functional>
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

class DataManager;
class EventManager;

// Colours that are all one: the colour and how many, not that many copies (a
// 512 x 512 canvas of float colours would hold 4 MB to say one thing).
struct UniformColours {
    engine::Color colour;
    size_t count = 0;

    size_t size() const { return count; }
    void assign(size_t n, engine::Color c) { count = n, colour = c; }
};

class Drawable : public engine::Component {
public:
    using BrushFunction = std::function<void(engine::Vec2 worldPosition)>;

    DataManager* m_data = nullptr;
    engine::Color penColour = engine::Color::Black();
    int Pen_Width = 0;
    BrushFunction m_currentBrush;
    engine::Color resetColour = engine::Color::White();
    engine::SpriteRenderer* m_drawableSprite = nullptr;
    std::shared_ptr<engine::Texture> drawableTexture;
    bool hasLine = false;
    engine::Vec2 previousDragPosition{}; // (0, 0): no previous position
    UniformColours cleanColoursArray; // width x height entries, all resetColour
    std::vector<engine::Color32> curColors;
    engine::Camera* cam = nullptr;
    engine::Vec2 camRes{};
    EventManager* m_eventManager = nullptr;

    // Width of the canvas image in pixels.
    int PixelWidth() const;
    void PenBrush(engine::Vec2 worldPoint);
    engine::Vec2 WorldToPixelCoordinates(engine::Vec2 worldPosition) const;
    void ColourBetween(engine::Vec2 startPoint, engine::Vec2 endPoint, int width, engine::Color color);
    void MarkPixelsToColour(engine::Vec2 centerPixel, int penThickness, engine::Color colorOfPen);
    void MarkPixelToChange(int x, int y, engine::Color color);
    void ApplyMarkedPixelChanges();
    void ResetCanvas();

    void Awake() override;
    void Start() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    // One stamp with the pixel event looked up once; the per-pixel path stays free of lookups.
    void Stamp(int cx, int cy, int penThickness, engine::Color32 color);
    engine::Vec2 m_canvasSize{};
};
