#include "ui/label/scale_rect.h"

#include <cmath>

#include "render/ui_scale.h"

namespace {

double round_half_toward_zero(double v) { return std::copysign(std::ceil(std::fabs(v) - 0.5), v); }

}  // namespace

rect scale_rect(rect logical) {
    double const s = ui_scale();
    return {round_half_toward_zero(logical.x0 * s), round_half_toward_zero(logical.y0 * s),
            round_half_toward_zero(logical.x1 * s), round_half_toward_zero(logical.y1 * s)};
}
