#include "ui/zoom_and_pan.h"

#include <algorithm>

bool ZoomAndPan::set_zoom(Zoom zoom)
{
    if (zoom == framing_.zoom)
        return false;
    framing_.zoom = zoom;
    return true;
}

bool ZoomAndPan::step_zoom(std::int64_t steps)
{
    const auto index = static_cast<std::int64_t>(std::ranges::find(zoom_steps, framing_.zoom) - zoom_steps.begin());
    const auto last = static_cast<std::int64_t>(zoom_steps.size()) - 1;
    return set_zoom(zoom_steps[static_cast<std::size_t>(std::clamp<std::int64_t>(index + steps, 0, last))]);
}

bool ZoomAndPan::turn_wheel(int angle_delta)
{
    // Wide enough that no delta a platform can send overflows the sum.
    const std::int64_t sum = std::int64_t{wheel_remainder_} + angle_delta;
    const std::int64_t steps = sum / wheel_notch;
    wheel_remainder_ = static_cast<int>(sum - steps * wheel_notch);
    return steps != 0 && step_zoom(steps);
}

bool ZoomAndPan::pan_by(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return false;
    constexpr int limit = 1 << 24;
    framing_.pan_x = std::clamp(framing_.pan_x + dx, -limit, limit);
    framing_.pan_y = std::clamp(framing_.pan_y + dy, -limit, limit);
    return true;
}
