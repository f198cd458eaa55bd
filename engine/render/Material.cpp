/*
 * Holds a material's shader kind and its colours and numbers by property name, with the
 * constructor's colour stored under "_Color"; reading an unset name gives white or 0 and adds
 * nothing.
 */
#include "engine/render/Render.h"

namespace eng {

Material::Material(ShaderKind s, Color c, std::string n) : shader(s), name(std::move(n)) { colors_["_Color"] = c; }

std::shared_ptr<Material> Material::Create(ShaderKind s, Color c, std::string n) {
    return std::make_shared<Material>(s, c, std::move(n));
}

std::shared_ptr<Material> Material::Instantiate() const {
    auto m = std::make_shared<Material>(shader, color(), name.empty() ? std::string() : name + " (Instance)");
    m->mainTexture = mainTexture;
    m->smoothness = smoothness;
    m->emission = emission;
    // Replaces the map the constructor began; being a copy, it lets the new material change
    // colours without touching the source.
    m->colors_ = colors_;
    m->floats_ = floats_;
    return m;
}

void Material::Destroy(Material* m) {
    // Nothing is freed here; the shared_ptrs that hold the material still decide when its memory
    // goes.
    if (m) m->MarkDestroyed();
}

bool Material::HasProperty(const std::string& p) const { return colors_.count(p) || floats_.count(p); }

Color Material::GetColor(const std::string& p) const {
    auto it = colors_.find(p);
    return it == colors_.end() ? Colors::white : it->second;
}

void Material::SetColor(const std::string& p, Color c) { colors_[p] = c; }

float Material::GetFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(const std::string& p, float v) { floats_[p] = v; }

bool Material::transparent() const {
    // An alpha of 0.9985 counts as transparent, 0.9995 as opaque.
    return shader == ShaderKind::Sprite || shader == ShaderKind::Transparent || color().a < 0.999f;
}

}  // namespace eng
