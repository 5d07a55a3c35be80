/*
 * Registers LayoutElement's fields by name; the values take effect in LayoutGroup.cpp, where
 * LayoutSizesOf applies the sizes that are not negative and LayoutChildren honours ignoreLayout.
 */
#include "engine/ui/LayoutElement.h"

namespace engine::ui {

KESTOVA_DEFINE_COMPONENT(LayoutElement, Field("ignoreLayout", &LayoutElement::ignoreLayout),
                         Field("minWidth", &LayoutElement::minWidth),
                         Field("minHeight", &LayoutElement::minHeight),
                         Field("preferredWidth", &LayoutElement::preferredWidth),
                         Field("preferredHeight", &LayoutElement::preferredHeight),
                         Field("flexibleWidth", &LayoutElement::flexibleWidth),
                         Field("flexibleHeight", &LayoutElement::flexibleHeight));

}  // namespace engine::ui
