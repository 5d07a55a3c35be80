// A named shader with float, colour and vector parameters; the grey material desaturates what it draws.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Material {
public:
    explicit Material(std::string name = {}, std::string shaderName = {})
        : name(std::move(name)), shaderName(std::move(shaderName)) {}

    // The stand-in for "Materials/GrayMaterial.mat".
    static std::shared_ptr<Material> CreateGray();

    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    float GetFloat(const std::string& property) const;
    void SetColor(const std::string& property, Color value) { colors_[property] = value; }
    Color GetColor(const std::string& property) const;
    void SetVector(const std::string& property, std::array<float, 4> value) { vectors_[property] = value; }
    std::array<float, 4> GetVector(const std::string& property) const;
    bool HasProperty(const std::string& property) const;

    std::string name;
    std::string shaderName;
    // Draws textures as their luminance.
    bool desaturate = false;

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, std::array<float, 4>> vectors_;
};

}  // namespace engine
