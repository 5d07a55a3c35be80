#include <gtest/gtest.h>

#include "app/StandInScreens.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "framework/MySceneManager.h"
#include "framework/SingletonRegistry.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::app {
namespace {

class StandInScreensTest : public ::testing::Test {
protected:
    StandInScreensTest()
        : render_(hw_.world(), std::make_unique<engine::NullBackend>(engine::PixelSize{450, 800})),
          input_(hw_.world()),
          tweens_(hw_.world()) {
        SingletonRegistry::ResetAll();
        auto& es = hw_.Create("EventSystem");
        es.AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render_);
        es.AddComponent<engine::ui::EventSystem>();
    }
    ~StandInScreensTest() override { SingletonRegistry::ResetAll(); }

    engine::ui::Button* ButtonNamed(const std::string& name) {
        for (auto* b : hw_.world().FindAll<engine::ui::Button>())
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }

    testing::HeadlessWorld hw_;
    engine::RenderSystem render_;
    engine::InputSystem input_;
    engine::TweenRunner tweens_;
};

TEST_F(StandInScreensTest, PopupOverBackdropClosesByBackKeyAndByItsButton) {
    OpenStandInScreens(hw_.world());
    auto& stack = MySceneManager::GetDefault();
    hw_.RunSeconds(1);
    ASSERT_EQ(stack.SceneCount(), 2);
    EXPECT_EQ(stack.GetTopScene()->gameObject().name(), "Popup");
    EXPECT_GT(stack.GetTopScene()->GetLayer(), stack.GetDownScene()->GetLayer());

    input_.Enqueue({engine::RawInput::Kind::BackKey});
    hw_.RunSeconds(1);
    EXPECT_EQ(stack.SceneCount(), 1) << "the back key closed the popup";
    input_.Enqueue({engine::RawInput::Kind::BackKey});
    hw_.RunSeconds(0.5);
    EXPECT_EQ(stack.SceneCount(), 1) << "the backdrop has no back action";

    ButtonNamed("Open")->Click();
    hw_.RunSeconds(1);
    ASSERT_EQ(stack.SceneCount(), 2);
    ButtonNamed("Close")->Click();
    hw_.RunSeconds(1);
    EXPECT_EQ(stack.SceneCount(), 1);
    EXPECT_EQ(ButtonNamed("Close"), nullptr) << "the closed popup was destroyed";
}

}  // namespace
}  // namespace kestova::app
