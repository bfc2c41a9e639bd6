# An independent model of caret blinking. Reads lines "style now last
# interval" and prints "opacity next" for each; with the arguments
# "wakeups style last interval span" it prints how often a timer armed for
# each next change (in whole milliseconds) fires within the span instead.
import math
import sys

STEP = 1.0 / 30.0


def opacity(style, now, last, interval):
    if style == 0 or not interval > 0:
        return 255
    t = math.floor(now / STEP + 0.5) * STEP - last
    if style in (1, 2):
        t -= 0.25
    if t < 0:
        return 255
    p = t / interval - math.floor(t / interval)
    s = (math.exp(math.sin(p * math.pi)) - 1) / (math.e - 1)
    if style == 2:
        d = s * s
    elif style == 1:
        d = s * s if s < 0.5 else 1 - (1 - s) ** 2
    else:
        d = 0 if p < 2.0 / 3.0 else 1
    o = math.floor((1 - d) * 255 + 0.5)
    return 255 if o == 255 else o & 0xF0


def next_change(style, now, last, interval):
    here = opacity(style, now, last, interval)
    for k in range(1, 31):
        if opacity(style, now + k * STEP, last, interval) != here:
            return k * STEP
    return 0.1


def wakeups(style, last, interval, span):
    now = last
    count = 0
    while True:
        now += int(next_change(style, now, last, interval) * 1000) / 1000
        if now - last > span:
            return count
        count += 1


if len(sys.argv) > 1 and sys.argv[1] == "wakeups":
    print(wakeups(int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])))
    sys.exit(0)

for line in sys.stdin:
    style, now, last, interval = line.split()
    args = (int(style), float(now), float(last), float(interval))
    print(opacity(*args), repr(next_change(*args)))
