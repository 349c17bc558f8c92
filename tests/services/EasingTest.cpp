/*
 * Checks the easing curves and the texts made from distances and seconds, mostly as tables of
 * input and expected result. One shared list pairs each LerpType with its function and feeds the
 * tests of order, end points and lookup, so a curve added there is covered by all three. The
 * separator in kilometre texts comes from the environment variables, so a fixture saves these,
 * points them at a locale built for the test and puts them back. The global C++ locale is shown to
 * play no part.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <locale>
#include <string>
#include <utility>
#include <vector>

#include "services/EasyType.h"
#include "services/LerpType.h"
#include "services/Utilities.h"

using namespace Tolvane;

namespace {

using Curve = float (*)(float);

struct CurveCase {
    LerpType type;
    Curve curve;
    const char* name;
};

// The list has to keep the order of the enum, because the first test compares each index with the
// enum's value. It is built once, on the first call.
const std::vector<CurveCase>& AllCurves() {
    static const std::vector<CurveCase> curves = {
        {LerpType::Liner, &EasyType::Liner, "Liner"},
        {LerpType::EaseInQuad, &EasyType::EaseInQuad, "EaseInQuad"},
        {LerpType::EaseOutQuad, &EasyType::EaseOutQuad, "EaseOutQuad"},
        {LerpType::EaseInOutQuad, &EasyType::EaseInOutQuad, "EaseInOutQuad"},
        {LerpType::EaseInCubic, &EasyType::EaseInCubic, "EaseInCubic"},
        {LerpType::EaseOutCubic, &EasyType::EaseOutCubic, "EaseOutCubic"},
        {LerpType::EaseInOutCubic, &EasyType::EaseInOutCubic, "EaseInOutCubic"},
        {LerpType::EaseInQuart, &EasyType::EaseInQuart, "EaseInQuart"},
        {LerpType::EaseOutQuart, &EasyType::EaseOutQuart, "EaseOutQuart"},
        {LerpType::EaseInOutQuart, &EasyType::EaseInOutQuart, "EaseInOutQuart"},
        {LerpType::EaseInQuint, &EasyType::EaseInQuint, "EaseInQuint"},
        {LerpType::EaseOutQuint, &EasyType::EaseOutQuint, "EaseOutQuint"},
        {LerpType::EaseInOutQuint, &EasyType::EaseInOutQuint, "EaseInOutQuint"},
        {LerpType::EaseInElastic, &EasyType::EaseInElastic, "EaseInElastic"},
        {LerpType::EaseOutElastic, &EasyType::EaseOutElastic, "EaseOutElastic"},
        {LerpType::EaseInOutElastic, &EasyType::EaseInOutElastic, "EaseInOutElastic"},
    };
    return curves;
}

}  // namespace

TEST(EasyTypeTest, LerpTypeValuesFollowDeclarationOrder) {
    const auto& curves = AllCurves();
    // A curve added to the enum needs an entry in the list and a new count here. The kind 16, used
    // below as the first unknown one, would then have to change too.
    ASSERT_EQ(curves.size(), 16u);
    for (size_t i = 0; i < curves.size(); ++i) {
        EXPECT_EQ(static_cast<int>(curves[i].type), static_cast<int>(i)) << curves[i].name;
    }
}

TEST(EasyTypeTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const CurveCase& c : AllCurves()) {
        // Near 0 an absolute tolerance is needed. EXPECT_FLOAT_EQ allows only a few representable
        // steps, which around 0 are far smaller than the rounding left over by a sine term.
        EXPECT_NEAR(c.curve(0.0f), 0.0f, 1e-7f) << c.name;
        EXPECT_FLOAT_EQ(c.curve(1.0f), 1.0f) << c.name;
    }
}

TEST(EasyTypeTest, MatchedLerpTypeAgreesWithTheNamedCurve) {
    // The samples reach outside 0 to 1, since the curves do not clamp, and lie on both sides of
    // 0.5, where the InOut curves change branch.
    const float samples[] = {-0.5f, 0.0f, 0.1f, 0.25f, 0.4999f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f, 1.1f, 2.0f};
    for (const CurveCase& c : AllCurves()) {
        for (float t : samples) {
            const float expected = c.curve(t);
            const float actual = EasyType::MatchedLerpType(c.type, t);
            // Bitwise equal, NaN included.
            if (std::isnan(expected)) {
                // NaN is unequal even to itself, so EXPECT_EQ would fail here on two matching
                // results.
                EXPECT_TRUE(std::isnan(actual)) << c.name << " t=" << t;
            } else {
                EXPECT_EQ(actual, expected) << c.name << " t=" << t;
            }
        }
    }
}

TEST(EasyTypeTest, MatchedLerpTypeOutsideTheKnownKindsReturnsT) {
    // Kind 0 is a known one, but Liner returns t as well. The others lie just past the end, below
    // the start and far outside.
    const int kinds[] = {0, 16, -1, 1000};
    const float samples[] = {-2.0f, 0.0f, 0.3f, 1.0f, 1.7f};
    for (int kind : kinds) {
        for (float t : samples) {
            EXPECT_EQ(EasyType::MatchedLerpType(static_cast<LerpType>(kind), t), t) << kind << " t=" << t;
        }
    }
}

TEST(EasyTypeTest, HandComputedValues) {
    // sin(12.5 rad) = -0.0663218974
    struct ValueCase {
        LerpType type;
        float t;
        float expected;
    };
    // In the lower half the InOut curves are scaled powers: at 0.25 they give 2 * 0.25^2 = 0.125,
    // 4 * 0.25^3 = 0.0625, 8 * 0.25^4 = 0.03125 and 16 * 0.25^5 = 0.015625. The upper half mirrors
    // this, so the cubic at 0.75 is 1 - 0.0625 = 0.9375. EaseOutQuad at 1.1 is 1.1 * (2 - 1.1) =
    // 0.99.
    const ValueCase cases[] = {
        {LerpType::Liner, 0.3f, 0.3f},
        {LerpType::EaseInQuad, 0.5f, 0.25f},
        {LerpType::EaseOutQuad, 0.5f, 0.75f},
        {LerpType::EaseOutQuad, 1.1f, 0.99f},  // past 1 without clamping falls short of 1
        {LerpType::EaseInOutQuad, 0.25f, 0.125f},
        {LerpType::EaseInOutQuad, 0.5f, 0.5f},  // second branch: -1 + 3 * 0.5
        {LerpType::EaseInOutQuad, 0.75f, 0.875f},
        {LerpType::EaseInCubic, 0.5f, 0.125f},
        {LerpType::EaseInCubic, -1.0f, -1.0f},
        {LerpType::EaseOutCubic, 0.5f, 0.875f},
        {LerpType::EaseInOutCubic, 0.25f, 0.0625f},
        {LerpType::EaseInOutCubic, 0.5f, 0.5f},
        {LerpType::EaseInOutCubic, 0.75f, 0.9375f},
        {LerpType::EaseInQuart, 0.5f, 0.0625f},
        {LerpType::EaseOutQuart, 0.5f, 0.9375f},
        {LerpType::EaseInOutQuart, 0.25f, 0.03125f},
        {LerpType::EaseInOutQuart, 0.5f, 0.5f},
        {LerpType::EaseInOutQuart, 0.75f, 0.96875f},
        {LerpType::EaseInQuint, 0.5f, 0.03125f},
        {LerpType::EaseOutQuint, 0.5f, 0.96875f},
        {LerpType::EaseInOutQuint, 0.25f, 0.015625f},
        {LerpType::EaseInOutQuint, 0.75f, 0.984375f},
        {LerpType::EaseInElastic, 0.5f, 1.0026528759f},       // 1 - 0.04 sin(12.5)
        {LerpType::EaseOutElastic, 0.5f, -0.0026528759f},     // -0.04 sin(-12.5)
        {LerpType::EaseInOutElastic, 0.25f, -0.0013264379f},  // -0.02 sin(-12.5)
        {LerpType::EaseInOutElastic, 0.75f, 1.0013264379f},   // 1 - 0.02 sin(12.5)
    };
    for (const ValueCase& c : cases) {
        EXPECT_NEAR(EasyType::MatchedLerpType(c.type, c.t), c.expected, 1e-6f)
            << static_cast<int>(c.type) << " t=" << c.t;
    }
}

TEST(EasyTypeTest, ElasticPolesReturnTheCurveLimits) {
    struct PoleCase {
        Curve curve;
        float pole;
        float limit;
        const char* name;
    };
    // At these points the formula divides by zero while its sine is zero too, which would give
    // NaN, so the curve has to answer with the limit. For EaseInElastic near 0, -0.04 / t * sin(25
    // t) tends to -0.04 * 25 = -1, and the added 1 makes it 0.
    const PoleCase cases[] = {
        {&EasyType::EaseInElastic, 0.0f, 0.0f, "EaseInElastic"},
        {&EasyType::EaseInElastic, -0.0f, 0.0f, "EaseInElastic -0"},
        {&EasyType::EaseOutElastic, 1.0f, 1.0f, "EaseOutElastic"},
        {&EasyType::EaseInOutElastic, 0.5f, 0.5f, "EaseInOutElastic"},
    };
    for (const PoleCase& c : cases) {
        const float atPole = c.curve(c.pole);
        EXPECT_EQ(atPole, c.limit) << c.name;
        // Just beside the pole the formula itself is finite and close to the limit.
        for (float offset : {1e-4f, -1e-4f}) {
            // At 1e-4 beside the pole the remaining term is about 0.04 * sin(0.0025) = 0.0001,
            // well inside the tolerance of 1e-3.
            const float beside = c.curve(c.pole + offset);
            EXPECT_TRUE(std::isfinite(beside)) << c.name << " offset " << offset;
            EXPECT_NEAR(beside, c.limit, 1e-3f) << c.name << " offset " << offset;
        }
    }
    // So close to 0 that 0.04 / t overflows: still the limit, not -infinity.
    const float tiny = std::numeric_limits<float>::denorm_min();
    // The smallest float is about 1.4e-45, and 0.04 divided by it is about 3e43, beyond the float
    // maximum of about 3.4e38. A test for t == 0 alone would miss this input.
    EXPECT_EQ(EasyType::EaseInElastic(tiny), 0.0f);
    EXPECT_EQ(EasyType::EaseInElastic(-tiny), 0.0f);
}

TEST(UtilitiesTest, FloatToMeters) {
    struct MetersCase {
        float distance;
        const char* expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Metres round halves to even, so 2.5 gives 2, while kilometres round decimal halves up, so
    // 1.125 gives 1.13. The float nearest 1.005 lies slightly below it, so rounding its exact
    // binary value would give 1.00 and not the expected 1.01. Negative distances stay in metres
    // whatever their size, and NaN ends up with the kilometres.
    const MetersCase cases[] = {
        {12.4f, "12 M"},
        {0.0f, "0 M"},
        {-0.0f, "0 M"},
        {-0.3f, "0 M"},
        {0.5f, "0 M"},  // halves to even
        {1.5f, "2 M"},
        {2.5f, "2 M"},
        {-3.5f, "-4 M"},
        {-12.6f, "-13 M"},
        {999.4f, "999 M"},
        {999.7f, "1000 M"},  // the metre/kilometre test comes before the rounding
        {1000.0f, "1.00 KM"},
        {1234.5f, "1.23 KM"},
        {1005.0f, "1.01 KM"},  // decimal half rounds up
        {1125.0f, "1.13 KM"},
        {1999.0f, "2.00 KM"},
        {9999.0f, "10.00 KM"},
        {999999.0f, "1000.00 KM"},
        {12345678.0f, "12345.68 KM"},
        {-1.0e6f, "-1000000 M"},
        {inf, "Infinity KM"},
        {-inf, "-Infinity M"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN KM"},
    };
    for (const MetersCase& c : cases) {
        EXPECT_EQ(Utilities::FloatToMeters(c.distance), c.expected) << c.distance;
    }
}

// The user's number settings from the environment, as the C library reads them; a German
// locale built into a folder of the test's own (LOCPATH), since the machine may have none.
class UtilitiesLocaleTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, since building a locale starts another program. The process
    // id in the folder name keeps test processes running at the same time out of each other's
    // files.
    static void SetUpTestSuite() {
        dir_ = new std::string(std::filesystem::temp_directory_path() / ("tolvane-locale-" + std::to_string(getpid())));
        std::filesystem::create_directories(*dir_);
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + *dir_ + "/de_DE.UTF-8' >/dev/null 2>&1";
        // The exit status alone is not relied on: the locale must also be present in the folder.
        // If either check fails, the test that needs German is skipped, not failed.
        built_ = std::system(cmd.c_str()) == 0 && std::filesystem::exists(*dir_ + "/de_DE.UTF-8");
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*dir_);
        delete dir_;
    }
    void SetUp() override {
        // The old values are copied into strings before anything is changed, because a pointer
        // from getenv may not survive a later setenv or unsetenv. Variables that were not set are
        // not recorded.
        for (const char* v : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"})
            if (const char* old = std::getenv(v)) saved_.emplace_back(v, old);
        for (const char* v : {"LC_ALL", "LC_NUMERIC", "LANG"}) unsetenv(v);
        setenv("LOCPATH", dir_->c_str(), 1);
    }
    void TearDown() override {
        // Everything is unset first, so a variable that did not exist before the test does not
        // exist after it either. Then the recorded ones return.
        for (const char* v : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) unsetenv(v);
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    static inline std::string* dir_ = nullptr;
    static inline bool built_ = false;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(UtilitiesLocaleTest, KilometresTakeTheSeparatorOfTheUsersLocale) {
    if (!built_) GTEST_SKIP() << "localedef cannot build de_DE here";
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        const char* expected;
    };
    // LC_ALL wins over LC_NUMERIC, and that over LANG. The distance is 12345.678 km, so only the
    // separator may differ between rows. An unknown locale falls back to the point, and is not
    // replaced by the next variable.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "12345.68 KM"},             // nothing set
        {nullptr, nullptr, "de_DE.UTF-8", "12345,68 KM"},       // LANG
        {nullptr, "de_DE.UTF-8", "C", "12345,68 KM"},           // LC_NUMERIC before LANG
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", "12345.68 KM"},     // LC_ALL before both
        {"de_DE.UTF-8", "C", nullptr, "12345,68 KM"},           // no grouping: the pattern has none
        {"xx_NOWHERE.UTF-8", nullptr, nullptr, "12345.68 KM"},  // unknown
        {"", nullptr, "de_DE.UTF-8", "12345,68 KM"},            // empty counts as unset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcNumeric ? c.lcNumeric : "-") + " " +
                     (c.lang ? c.lang : "-"));
        // A null entry removes its variable, so nothing set by the row before can leak into this
        // one.
        for (const auto& [name, value] :
             {std::pair{"LC_ALL", c.lcAll}, std::pair{"LC_NUMERIC", c.lcNumeric}, std::pair{"LANG", c.lang}})
            value ? setenv(name, value, 1) : unsetenv(name);
        EXPECT_EQ(Utilities::FloatToMeters(12345678.0f), c.expected);
        // Metres have no decimals, so their text must be the same under every locale.
        EXPECT_EQ(Utilities::FloatToMeters(999.4f), "999 M");
    }
}

TEST_F(UtilitiesLocaleTest, TheProgramsGlobalLocaleIsNeitherUsedNorChanged) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The new locale takes ownership of the Comma facet and deletes it, so there is no delete
    // here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    // With the environment fixed to the C locale, a comma in the result could only have come from
    // the global locale.
    setenv("LC_ALL", "C", 1);
    const std::string kilometres = Utilities::FloatToMeters(12345678.0f);
    const char after = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
    // Put back before the checks, so that a failing one does not leave the comma in place for
    // later tests.
    std::locale::global(previous);
    EXPECT_EQ(kilometres, "12345.68 KM");
    EXPECT_EQ(after, ',');
}

TEST(UtilitiesTest, FloatToMetersOfHugeValuesUsesPlainDigits) {
    for (float distance : {1.0e30f, -1.0e30f, std::numeric_limits<float>::max()}) {
        const std::string text = Utilities::FloatToMeters(distance);
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
        EXPECT_EQ(text.find('E'), std::string::npos) << text;
        EXPECT_EQ(text.back(), 'M') << text;
    }
    // These are the exact digits of the float nearest 1e30. The kilometre text below shows the
    // digits of the float nearest 1e27, not the same digits moved by three places, because the
    // division by 1000 rounds to a float again.
    EXPECT_EQ(Utilities::FloatToMeters(-1.0e30f), "-1000000015047466219876688855040 M");
    EXPECT_EQ(Utilities::FloatToMeters(1.0e30f), "999999988484154753734934528.00 KM");
}

TEST(UtilitiesTest, SecondsFormats) {
    struct TimeCase {
        double seconds;
        const char* time;
        const char* minutes;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Minutes are cut off and seconds rounded separately, so 59.6 reads 0:60 with no carry. The
    // shorter format drops the hours, so 3600 gives 0:0. In negative times every part carries its
    // own sign. For 1e12 the hours and minutes come from the limit 2147483647, which is 596523 h
    // 14 min 7 s, while the seconds are 1e12 modulo 60 = 40.
    const TimeCase cases[] = {
        {3725.0, "1:2:5", "2:5"},
        {125.0, "0:2:5", "2:5"},
        {59.0, "0:0:59", "0:59"},
        {59.6, "0:0:60", "0:60"},  // seconds rounded apart from the minutes
        {0.0, "0:0:0", "0:0"},
        {0.5, "0:0:0", "0:0"},  // halves to even
        {1.5, "0:0:2", "0:2"},
        {2.5, "0:0:2", "0:2"},
        {3599.0, "0:59:59", "59:59"},
        {3600.0, "1:0:0", "0:0"},
        {86399.0, "23:59:59", "59:59"},
        {90061.0, "25:1:1", "1:1"},
        {-0.4, "0:0:0", "0:0"},
        {-0.6, "0:0:-1", "0:-1"},
        {-3725.0, "-1:-2:-5", "-2:-5"},
        // Saturates at the 32-bit limits; the seconds still come from the full value.
        {1.0e12, "596523:14:40", "14:40"},
        {-1.0e12, "-596523:-14:-40", "-14:-40"},
        {2147483647.0, "596523:14:7", "14:7"},
        {2147483648.0, "596523:14:8", "14:8"},
        {std::numeric_limits<double>::infinity(), "596523:14:0", "14:0"},
        {nan, "0:0:0", "0:0"},
    };
    // Both formats get the same input, so the shorter text must equal the tail of the longer one,
    // limits and NaN included.
    for (const TimeCase& c : cases) {
        EXPECT_EQ(Utilities::SecondsToTimeFormat(c.seconds), c.time) << c.seconds;
        EXPECT_EQ(Utilities::SecondsToMinutesFormat(c.seconds), c.minutes) << c.seconds;
    }
}
