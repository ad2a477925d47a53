#pragma once
// UI graphics: a tinted element on a canvas that draws inside its rect transform
// and can be hit by the pointer. UiImage draws an image (simple, 9-sliced or
// filled), or a plain or rounded rectangle when it has no image.
//
// Graphic fields: "m_color" [r, g, b, a], "m_raycastTarget".
// UiImage fields: "m_image" (path relative to the template's folder), "m_type"
// ("simple" | "sliced" | "filled"), "m_border" [left, bottom, right, top] image
// pixels, "m_cornerRadius" (canvas units; rounds a plain rectangle),
// "m_fillMethod" ("horizontal" | "vertical" | "radial"), "m_fillOrigin" (0: left or
// bottom or top for radial, 1: right or top), "m_fillAmount", "m_preserveAspect".
#include <memory>
#include <vector>

#include "engine/Renderer.h"
#include "engine/ui/Canvas.h"

namespace engine {

class RectTransform;

struct UiDrawContext {
    float alpha = 1;       // from the canvas groups above
    float canvasScale = 1; // screen pixels per canvas unit
};

class Graphic : public Component {
public:
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    float Alpha() const { return m_color.a; }
    void SetAlpha(float a) { m_color.a = a; }
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }
    // A multiplier on the colour set by a selectable for its pressed or disabled look.
    void SetStateTint(Color tint) { m_stateTint = tint; }
    Color StateTint() const { return m_stateTint; }
    RectTransform& Rect() const;
    // Whether a screen point falls inside this graphic's rectangle.
    virtual bool HitTest(Vec2 screen) const;
    virtual void AppendMeshes(const UiDrawContext& ctx, std::vector<Mesh>& out) = 0;

    void Awake() override;
    void VisitFields(FieldVisitor& fields) override;

protected:
    Color32 TintFor(const UiDrawContext& ctx, Color extra = Color::White()) const;

private:
    Color m_color = Color::White();
    bool m_raycastTarget = true;
    Color m_stateTint = Color::White();
    mutable RectTransform* m_rect = nullptr;
};

class UiImage : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial };

    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    void SetTexture(std::shared_ptr<Texture> t) { m_texture = std::move(t); }
    void SetImage(std::shared_ptr<const Image> image);
    Type GetType() const { return m_type; }
    void SetType(Type t) { m_type = t; }
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float f) { m_fillAmount = Clamp01(f); }
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod m) { m_fillMethod = m; }
    float CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float r) { m_cornerRadius = r; }
    void SetBorder(float left, float bottom, float right, float top) { m_border = {left, bottom, right, top}; }
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool on) { m_preserveAspect = on; }

    void AppendMeshes(const UiDrawContext& ctx, std::vector<Mesh>& out) override;
    void VisitFields(FieldVisitor& fields) override;

private:
    void AppendSliced(const UiDrawContext& ctx, Mesh& mesh, const engine::Rect& r, const Texture& tex,
                      float borderScale, const float (&border)[4]);
    void AppendFilled(const UiDrawContext& ctx, Mesh& mesh, const engine::Rect& r);

    std::shared_ptr<Texture> m_texture;
    Type m_type = Type::Simple;
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
    } m_border;
    float m_cornerRadius = 0;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    int m_fillOrigin = 0;
    float m_fillAmount = 1;
    bool m_preserveAspect = false;
};

// A white rounded square with smooth edges, 9-sliced to draw rounded rectangles.
std::shared_ptr<Texture> RoundedCornerTexture();
// Large enough that the biggest rounded shapes on a 1080-wide screen are drawn near
// one texture pixel per screen pixel: renderers without filtering show no steps.
constexpr int kRoundedCornerRadius = 192; // texture pixels

} // namespace engine
