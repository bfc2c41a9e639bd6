// Local times formatted through GLib, against Python's strftime for the
// codes both share (GLib pads %e with a figure space, so it is left out).

#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/desktop_integration/local_time.h"
#include "tests/support/oracle.h"

namespace {

TEST(local_time, shared_codes_agree_with_python) {
    char const* const format = "%Y-%m-%d %H:%M:%S|%a %A %b %B|%j|%y %m";
    struct moment {
        int year, month, day, hour, minute, second;
    };
    for (moment m : {moment{2024, 2, 29, 23, 59, 58}, {1999, 12, 31, 0, 0, 0}, {2026, 1, 5, 7, 8, 9}}) {
        // The weekday and the day of the year stay zero, so the right %a, %A and %j must be worked
        // out from the date.
        std::tm time{};
        // A tm counts years from 1900 and months from 0: February 2024 is stored as 124 and 1.
        time.tm_year = m.year - 1900;
        time.tm_mon = m.month - 1;
        time.tm_mday = m.day;
        time.tm_hour = m.hour;
        time.tm_min = m.minute;
        time.tm_sec = m.second;
        // The format arrives as argv[1] and the six numbers after it. The trip through mktime and
        // localtime makes Python work out the weekday and day of the year, for which the script
        // passes mere placeholders.
        std::string const expected = test_support::run_python(
            "import sys, time\n"
            "y, mo, d, h, mi, s = map(int, sys.argv[2:])\n"
            "t = time.struct_time((y, mo, d, h, mi, s, 0, 1, -1))\n"
            "t = time.localtime(time.mktime(t))\n"
            "sys.stdout.write(time.strftime(sys.argv[1], t))\n",
            {},
            {format, std::to_string(m.year), std::to_string(m.month), std::to_string(m.day), std::to_string(m.hour),
             std::to_string(m.minute), std::to_string(m.second)});
        EXPECT_EQ(px_format_local_time(format, time), expected) << m.year << "-" << m.month << "-" << m.day;
    }
}

// 30 February 2023 must be refused, not carried over into March as mktime would do.
TEST(local_time, an_impossible_date_gives_no_text) {
    std::tm time{};
    time.tm_year = 2023 - 1900;
    time.tm_mon = 1;
    time.tm_mday = 30;
    EXPECT_EQ(px_format_local_time("%Y", time), "");
}

}  // namespace
