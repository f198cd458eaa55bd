// A UI bar that shows a value between a minimum and a maximum by the fill of
// an image (the Time-Attack clock). Like any slider, it keeps its value
// inside the range: the clock running down stops at exactly the minimum,
// and time added to a full bar is lost.
#pragma once

#include "engine/scene/Scene.h"

namespace eng {
class Image;
}

class Slider : public eng::Component {
public:
    float minValue = 0;
    float maxValue = 1;
    // Filled image that shows the value (fillAmount 0 at minValue, 1 at maxValue); optional.
    eng::Ref<eng::Image> fillRect;

    float value() const { return value_; }
    // Clamps to minValue..maxValue and updates the fill.
    void SetValue(float v);
    // The value as 0..1 of the range (0 when the range is empty).
    float normalizedValue() const;

    void OnEnable() override;

private:
    float value_ = 0;
};
