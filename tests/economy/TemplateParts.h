// Checks shipped templates: each one instantiates and carries the parts its screen looks up.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "board/model/ContentTemplates.h"
#include "engine/core/GameObject.h"

namespace kestova::testing {

using TemplateParts = std::vector<std::pair<std::string, std::vector<std::string>>>;

inline void ExpectTemplateParts(ContentTemplates& templates, const TemplateParts& expected) {
    for (const auto& [name, paths] : expected) {
        SCOPED_TRACE(name);
        engine::GameObject* made = templates.Instantiate(name, nullptr);
        ASSERT_NE(made, nullptr);
        for (const auto& path : paths) EXPECT_NE(made->transform().Find(path), nullptr) << path;
    }
}

}  // namespace kestova::testing
