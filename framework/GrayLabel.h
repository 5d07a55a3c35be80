// What the grey switch needs of a label with grey colours; the interface toolkit's labels implement it.
#pragma once

namespace kestova {

class IGrayLabel {
public:
    virtual ~IGrayLabel() = default;
    virtual void SetGray(bool gray) = 0;
};

}  // namespace kestova
