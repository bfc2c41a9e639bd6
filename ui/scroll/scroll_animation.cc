/*
 * Moves one scroll value toward its target by accelerating and braking, handing the new position
 * to the setter on each step until a step returns false.
 */
#include "ui/scroll/scroll_animation.h"

#include <algorithm>

#include "render/interface_settings.h"

scroll_animation::scroll_animation(uint16_t kind, function<void(double)> setter, double now, double target,
                                   double factor, double start)
    : kind_(kind), last_time(now), acceleration(150 * factor * ui_settings().scroll_speed),
      max_speed(100 * factor), speed(0), end(target), direction(start < target ? 1 : -1),
      setter(std::move(setter)) {
    // Negative in either direction: going from 300 to 100, the direction is -1 and this is -200.
    remaining = (start - target) * direction;
}

bool scroll_animation::step(double now) {
    double const dt = now - last_time;
    last_time = now;
    if (speed > 0) {
        // Where braking from here would stop.
        double r = remaining, v = speed;
        // Simulates braking in sixtieths of a second: a speed of 600 at acceleration 3000 still
        // covers 65. The acceleration test keeps the loop from running forever at zero.
        while (v > 0 && acceleration > 0) {
            r += v / 60;
            v -= acceleration / 60;
        }
        if (r < 0) {
            speed = std::min(speed + dt * acceleration, max_speed);
        } else if (speed > dt * acceleration) {
            // A speed too low to brake further is held, so the motion cannot stall short of the
            // target.
            speed -= dt * acceleration;
        }
    } else {
        speed = std::min(speed + dt * acceleration, max_speed);
    }
    remaining += speed * dt;
    if (remaining >= 0) {
        remaining = 0;
        speed = 0;
    }
    setter(end + remaining / direction);
    return remaining < 0;
}

void scroll_animation::retarget(double target, double factor, double current) {
    double const old_direction = direction;
    direction = current < target ? 1 : -1;
    end = target;
    remaining = (current - target) * direction;
    acceleration = std::max(acceleration, 150 * factor * ui_settings().scroll_speed);
    max_speed = std::max(max_speed, 100 * factor);
    // A reversal flips the sign, so a negative speed means moving away from the new target.
    speed = direction * speed / old_direction;
}
