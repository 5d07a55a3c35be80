/*
 * Puts a named shader on the material of a sprite or particle system, once, when the component
 * wakes or starts. Both components first ask Known whether the shader exists and leave the
 * renderer as it was if not. The sprite gets a private copy of its material, while the particle
 * system's material is changed in place.
 */
#include "ui/ShaderBinders.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"

namespace kestova {
namespace {

// A missing shader is logged here, so callers can simply return.
bool Known(const std::string& name) {
    if (engine::Shader::Find(name) != nullptr) return true;
    engine::LogWarning("No shader named \"" + name + "\"");
    return false;
}

}  // namespace

void SpriteRendererShader::Awake() {
    auto* renderer = gameObject().GetComponent<engine::SpriteRenderer>();
    if (renderer == nullptr || !Known(ShaderName)) return;
    // Its own instance: other sprites sharing the material keep theirs.
    auto own = renderer->sharedMaterial ? std::make_shared<engine::Material>(*renderer->sharedMaterial.get())
                                        : std::make_shared<engine::Material>("Sprite (Instance)");
    own->shaderName = ShaderName;
    renderer->sharedMaterial.asset = own;
}

void UIParticleSystemShader::Start() {
    auto* particles = gameObject().GetComponent<engine::ParticleSystem>();
    if (particles == nullptr || !Known(ShaderName)) return;
    if (!particles->sharedMaterial) particles->sharedMaterial.asset = std::make_shared<engine::Material>("Particles");
    // This writes through to the shared asset, so whatever else uses that material changes shader
    // too.
    particles->sharedMaterial->shaderName = ShaderName;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SpriteRendererShader, Field("ShaderName", &SpriteRendererShader::ShaderName));
KESTOVA_DEFINE_COMPONENT(UIParticleSystemShader, Field("ShaderName", &UIParticleSystemShader::ShaderName));

}  // namespace kestova
