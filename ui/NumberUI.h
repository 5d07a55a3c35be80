// Number labels: a text label that writes a 64-bit count in the form its class picks in the template.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"

namespace kestova {

class NumberUI : public engine::Component {
public:
    // Writes the number in this class's form; the base writes nothing.
    virtual void UpdateNumber(int64_t number) { (void)number; }
    // Replaces whatever the label shows by a free text.
    void UpdateLabel(const std::string& content);

protected:
    void Awake() override { label(); }
    // The label on this object, added when the template has none.
    engine::ui::Text& label();
};

// "+1,500"
class AddNumberUI : public NumberUI {
public:
    void UpdateNumber(int64_t number) override;
};

// "1,500"
class LongNumberUI : public NumberUI {
public:
    void UpdateNumber(int64_t number) override;
};

// "1,500", "12.3k", "2.5M"
class ShortNumberUI : public NumberUI {
public:
    void UpdateNumber(int64_t number) override;
};

// "x1,500"
class XLongNumberUI : public NumberUI {
public:
    void UpdateNumber(int64_t number) override;
};

// "x1,500", the same text as XLongNumberUI under the name older templates use.
class XNumberUI : public NumberUI {
public:
    void UpdateNumber(int64_t number) override;
};

KESTOVA_DECLARE_COMPONENT(AddNumberUI);
KESTOVA_DECLARE_COMPONENT(LongNumberUI);
KESTOVA_DECLARE_COMPONENT(ShortNumberUI);
KESTOVA_DECLARE_COMPONENT(XLongNumberUI);
KESTOVA_DECLARE_COMPONENT(XNumberUI);

}  // namespace kestova
