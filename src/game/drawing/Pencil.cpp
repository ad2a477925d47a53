/*
 * Shows the pencil sprite only while a line is being drawn on the drawable area, and rocks it by a
 * step per frame. Start must find the sprite renderer first; until then Update and the colour
 * switches do nothing.
 */
#include "game/drawing/Pencil.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"

DRAWFIX_REGISTER_COMPONENT(Pencil);

void Pencil::Awake() {
    if (m_configManager && !m_configManager->PencilEnable()) Object().SetActive(false);
}

void Pencil::Start() {
    spriteRenderer = Object().GetComponent<engine::SpriteRenderer>();
    // The fraction of a degree is dropped, as the wobble counts in whole degrees.
    zRot = static_cast<int>(Object().LocalRotation());
}

void Pencil::Update() {
    if (!spriteRenderer) return;
    auto& input = engine::Engine::Get().Input();
    bool drawing = m_data && m_data->IsDrawing && m_data->OnDrawableArea && input.Held();
    spriteRenderer->SetEnabled(drawing);
    if (drawing) PencilAnim();
}

void Pencil::PencilAnim() {
    // With a speed of 1 the tilt swings between 4 and 16 degrees.
    if (zRot >= 16 || zRot <= 4) zSpeed = -zSpeed;
    // At 15 with speed 1 this gives 16; the next call flips the speed and returns to 15.
    zRot += zSpeed;
    Object().SetLocalRotation(static_cast<float>(zRot));
}

void Pencil::ApplyGreenColor() {
    if (spriteRenderer && greenPencil) spriteRenderer->SetImage(greenPencil);
}

void Pencil::ApplyBlueColor() {
    if (spriteRenderer && bluePencil) spriteRenderer->SetImage(bluePencil);
}

void Pencil::VisitFields(engine::FieldVisitor& v) {
    v("bluePencil", bluePencil)("greenPencil", greenPencil)("zSpeed", zSpeed);
    m_data = v.Resolve<DataManager>();
    m_configManager = v.Resolve<ConfigManager>();
}
