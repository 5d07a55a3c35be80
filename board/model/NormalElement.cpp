/*
 * Adds one to the score, then lets BaseElement::Matched do the rest and returns its answer
 * unchanged.
 */
#include "board/model/NormalElement.h"

#include "board/model/ElementActions.h"

namespace kestova {

bool NormalElement::Matched(const std::string& step_identifier, const std::string& style) {
    ElementActions::AppendScore(*this, 1);
    return BaseElement::Matched(step_identifier, style);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(NormalElement);

}  // namespace kestova
