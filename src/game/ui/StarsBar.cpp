/*
 * Turns a tap on one star into a rating for the row. The star's button raises Clicked, and the
 * handler StarsBar subscribed in Start stores that star's number, repaints the row and raises
 * Rated.
 */
#include "game/ui/StarsBar.h"

#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UiRefs.h"

namespace UI::Elements {

DRAWFIX_REGISTER_COMPONENT(StarItem);
DRAWFIX_REGISTER_COMPONENT(StarsBar);

void StarItem::SetActive(bool value) {
    active = value;
    if (image) image->SetImage(value ? m_fullSprite : m_emptySprite);
}

void StarItem::OnEnable() {
    image = Object().GetComponent<engine::UiImage>();
    button = Object().GetComponent<engine::UiButton>();
    if (button && button != m_subscribed) {
        button->OnClick.Subscribe(this, &StarItem::OnClicked);
        m_subscribed = button;
    }
    // Each enable puts the star back to its default look.
    SetActive(m_defaultState);
}

void StarItem::VisitFields(engine::FieldVisitor& v) {
    v("m_emptySprite", m_emptySprite)("m_fullSprite", m_fullSprite)("m_defaultState", m_defaultState);
}

void StarsBar::OnStarSelect(int starRating) {
    rating = starRating;
    // A rating of 3 on five stars fills indices 0 to 2 and empties 3 and 4.
    for (size_t i = 0; i < m_stars.size(); ++i)
        m_stars[i]->SetActive(static_cast<int>(i) < starRating);
    // Raised last, so a listener that reads Rating() gets the new value.
    Rated.Raise();
}

void StarsBar::Start() {
    for (size_t i = 0; i < m_stars.size(); ++i) {
        int starRating = static_cast<int>(i) + 1;
        m_stars[i]->Clicked.Subscribe(*this, [this, starRating] { OnStarSelect(starRating); });
    }
}

void StarsBar::VisitFields(engine::FieldVisitor& v) {
    v("m_stars", m_stars);
}

} // namespace UI::Elements
