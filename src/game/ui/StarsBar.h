#pragma once
// A row of tappable stars that yields a rating (the rate prompt).
//
// StarItem fields: "m_emptySprite", "m_fullSprite" (image paths, relative to the
// template's folder or from the asset root with a leading '/'), "m_defaultState".
// StarsBar fields: "m_stars" (array of "@path", from the first star).
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/SceneObject.h"

namespace engine {
class Image;
class UiButton;
class UiImage;
} // namespace engine

namespace UI::Elements {

class StarItem : public engine::Component {
public:
    engine::Event<> Clicked;
    std::shared_ptr<const engine::Image> m_emptySprite;
    std::shared_ptr<const engine::Image> m_fullSprite;
    bool m_defaultState = false;
    engine::UiImage* image = nullptr;
    engine::UiButton* button = nullptr;

    bool Active() const { return active; }
    void SetActive(bool value);

    void OnEnable() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    void OnClicked() { Clicked.Raise(); }
    bool active = false;
    // The click is subscribed once, however often the star is enabled.
    engine::UiButton* m_subscribed = nullptr;
};

class StarsBar : public engine::Component {
public:
    engine::Event<> Rated;
    std::vector<StarItem*> m_stars;

    int Rating() const { return rating; }
    void OnStarSelect(int starRating);

    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    int rating = 0;
};

} // namespace UI::Elements
