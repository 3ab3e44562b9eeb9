/*
 * Pins down how day serials, calendar times and ISO 8601 texts convert into one another. The same
 * moment, 14:03:09 on 15 December 2026 or 46371.5855208333, is taken through each direction, so
 * the three tests back one another up. Serials built from seconds are compared within 1e-9 of a
 * day, under a tenth of a millisecond.
 */
#include "engines/date_serial.h"

#include <gtest/gtest.h>

#include <array>

namespace tabrovia {
namespace {

void expect_civil(double serial, int y, int mo, int d, int h, int mi, int s) {
    const civil_time t = civil_from_serial(serial);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::array{y, mo, d, h, mi, s}))
        << "serial " << serial;
}

TEST(date_serial, serials_become_calendar_dates_rounded_to_the_second) {
    expect_civil(0, 1899, 12, 30, 0, 0, 0);
    expect_civil(61, 1900, 3, 1, 0, 0, 0);           // from here on as spreadsheets show it
    expect_civil(60, 1900, 2, 28, 0, 0, 0);          // their phantom 29 February is not a day
    // The fraction times 86400 falls just short of 50589 seconds, so cutting it off instead of
    // rounding would give 14:03:08.
    expect_civil(46371.5855208333, 2026, 12, 15, 14, 3, 9);
    expect_civil(46371.99999999, 2026, 12, 16, 0, 0, 0);  // rounding carries into the next day
    expect_civil(0.5, 1899, 12, 30, 12, 0, 0);
    // The fraction counts forward from midnight below zero too: -1 is 29 December and .25 adds six
    // hours, where plain arithmetic would give 18:00 on the 28th.
    expect_civil(-1.25, 1899, 12, 29, 6, 0, 0);
    expect_civil(2958465, 9999, 12, 31, 0, 0, 0);
}

TEST(date_serial, date_systems_and_round_trip) {
    EXPECT_DOUBLE_EQ(serial_1900(0, date_system::d1904), 1462);
    EXPECT_DOUBLE_EQ(serial_1900(100, date_system::d1900), 100);
    civil_time t{2026, 12, 15, 14, 3, 9};
    EXPECT_NEAR(serial_from_civil(t, date_system::d1900), 46371.5855208333, 1e-9);
    EXPECT_NEAR(serial_from_civil(t, date_system::d1904), 46371.5855208333 - 1462, 1e-9);
}

TEST(date_serial, iso8601_texts) {
    EXPECT_DOUBLE_EQ(*serial_from_iso8601("2026-12-15", date_system::d1900), 46371);
    EXPECT_NEAR(*serial_from_iso8601("2026-12-15T14:03:09", date_system::d1900),
                46371.5855208333, 1e-9);
    EXPECT_NEAR(*serial_from_iso8601("2026-12-15T12:00:00.5Z", date_system::d1900),
                46371.5 + 0.5 / 86400, 1e-9);
    EXPECT_DOUBLE_EQ(*serial_from_iso8601("1904-01-01", date_system::d1904), 0);
    EXPECT_DOUBLE_EQ(*serial_from_iso8601("12:00:00", date_system::d1900), 0.5);
    EXPECT_DOUBLE_EQ(*serial_from_iso8601("2024-02-29", date_system::d1900), 45351);
    // 24:00:00 is taken as the next midnight, hence 46372; one second more is refused below.
    EXPECT_DOUBLE_EQ(*serial_from_iso8601("2026-12-15T24:00:00", date_system::d1900), 46372);
    // An impossible day or time is no date, not one rolled into the next.
    for (const char* bad : {"", "2026-13-01", "2026-12-15T", "15.12.2026", "2026-12-15x", "abc",
                            "2023-02-29", "2026-04-31", "2026-12-15T24:00:01", "25:00:00"})
        EXPECT_FALSE(serial_from_iso8601(bad, date_system::d1900)) << bad;
}

}  // namespace
}  // namespace tabrovia
