/*
 * Dresses a package picture with the two half textures of a chosen skin and drives its animator.
 * SetSkinIndex() reads the skins through the configs resolved in VisitFields(); the show, open and
 * clear steps go through the animator that Awake() fetches and do nothing without one. The two
 * animator flags stay set until Clear() drops them.
 */
#include "game/ui/modes/PackageItem.h"

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/ui/Graphic.h"
#include "game/core/ConfigManager.h"
#include "game/modes/bonus/PackagesConfig.h"
#include "game/ui/UiRefs.h"

namespace UI::Elements {

DRAWFIX_REGISTER_COMPONENT(PackageItem);

void PackageItem::Awake() { animator = Object().GetComponent<engine::Animator>(); }

// The index is stored before the range check, so SkinIndex() reports a rejected value too while
// the earlier textures stay. With 3 skins, 0 to 2 pass; 3 or -1 logs a warning.
void PackageItem::SetSkinIndex(int value) {
    skinIndex = value;
    const auto* packages = m_configs ? m_configs->Package() : nullptr;
    if (!packages || value < 0 || value >= packages->SkinCount()) {
        engine::Log::Warning("Package skin " + std::to_string(value) + " is not in the package list.");
        return;
    }
    const auto& skin = packages->Skins()[static_cast<size_t>(value)];
    if (m_leftPart) m_leftPart->SetTexture(engine::Texture::FromAsset(skin.LeftPart()));
    if (m_rightPart) m_rightPart->SetTexture(engine::Texture::FromAsset(skin.RightPart()));
}

void PackageItem::Show() {
    if (!animator) return;
    animator->Play(StateShow);
    animator->SetBool(SetAvailable, true);
}

void PackageItem::ShowAvailable() {
    if (animator) animator->Play(StateAvailable);
}

void PackageItem::Open() {
    if (animator) animator->SetBool(SetOpen, true);
}

void PackageItem::Clear() {
    if (!animator) return;
    animator->SetBool(SetAvailable, false);
    animator->SetBool(SetOpen, false);
}

void PackageItem::VisitFields(engine::FieldVisitor& v) {
    m_configs = v.Resolve<ConfigManager>();
    v("m_leftPart", m_leftPart)("m_rightPart", m_rightPart);
}

} // namespace UI::Elements
