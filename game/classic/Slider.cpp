/*
 * Keeps a value within its range and passes it, as a 0..1 share, to an optional image.
 */
#include "game/classic/Slider.h"

#include <algorithm>

#include "engine/ui/UI.h"

using namespace eng;

void Slider::SetValue(float v) {
    // The two bounds are sorted first because std::clamp is undefined when its low bound exceeds
    // its high one.
    value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (Image* fill = fillRect.get()) fill->fillAmount = normalizedValue();
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    return range != 0 ? (value_ - minValue) / range : 0.0f;
}

void Slider::OnEnable() { SetValue(value_); }
