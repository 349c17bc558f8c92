/*
 * Pins down the conventions of the vector, quaternion, scalar and colour helpers: angles in
 * degrees, Euler turns applied as roll, pitch, yaw, angles read back from 0 up to but not
 * including 360, and interpolation that clamps unless its name says otherwise. No engine is
 * needed, since the functions work on the values they are given. SmoothDamp carries its state in a
 * velocity the caller passes by reference, so consecutive steps have to hand on the same variable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

using platform::Color;
using platform::Mathf;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {

// The tolerance applies to each axis by itself and not to the distance between the points.
void ExpectNear(Vector3 actual, Vector3 expected, float tol, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Angles read back must lie in [0, 360) and match modulo 360.
void ExpectAngles(Vector3 actual, Vector3 expected, float tol, const char* what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(actual[i], 0.0f) << what << " axis " << i;
        EXPECT_LT(actual[i], 360.0f) << what << " axis " << i;
        // DeltaAngle takes the shorter way round, so 359.999 read for 0 counts as 0.001 off and
        // not as almost a full turn.
        EXPECT_NEAR(Mathf::DeltaAngle(expected[i], actual[i]), 0.0f, tol)
            << what << " axis " << i << " read " << actual[i] << " want " << expected[i];
    }
}

// Meant for rotations about y alone, where this one angle is the whole turn.
float Yaw(Quaternion q) { return q.eulerAngles().y; }

}  // namespace

// ---- Vector3 -------------------------------------------------------------------------------

TEST(MathVector3, CrossDotAndNormalize) {
    // The order of the arguments matters: swapping them would turn the result to the opposite
    // direction.
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    ExpectNear(Vector3(3, 0, 4).normalized(), {0.6f, 0, 0.8f}, 1e-6f, "normalized");
    // A vector this short normalises to zero instead of being scaled up to length one.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 3, -1}), Vector3(2, 6, -3));
    Vector3 v{1, 2, 3};
    // The index operator hands out a reference, so writing v[1] changes y.
    v[1] = 5;
    EXPECT_EQ(v, Vector3(1, 5, 3));
    EXPECT_EQ(-v + Vector3::one() * 2, Vector3(1, -3, -1));
}

TEST(MathVector3, LerpClampsAndMoveTowardsNeverOvershoots) {
    const Vector3 a{0, 0, 0}, b{10, 0, -10};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(5, 0, -5));
    // A factor of 2 is cut to 1 and one of -1 to 0. The unclamped form goes as far again beyond b.
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(20, 0, -20));

    // The target is 5 away, so a step of 1 covers a fifth of (3, 0, 4). A step of 6 is longer than
    // the way and ends on the target itself.
    const Vector3 step = Vector3::MoveTowards(a, {3, 0, 4}, 1.0f);
    ExpectNear(step, {0.6f, 0, 0.8f}, 1e-6f, "one unit along the line");
    EXPECT_EQ(Vector3::MoveTowards(a, {3, 0, 4}, 6.0f), Vector3(3, 0, 4));
    EXPECT_FLOAT_EQ(Vector3::Distance(a, {3, 0, 4}), 5.0f);
    EXPECT_FLOAT_EQ(Vector2::Distance({0, 0}, {3, 4}), 5.0f);
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 3.0f), (Vector2{2, 4}));
}

// ---- Quaternion ----------------------------------------------------------------------------

TEST(MathQuaternion, EulerTurnsAxesTheWayTheGameExpects) {
    struct Case {
        Vector3 euler, local, world;
        const char* what;
    };
    // In the row "z before y", the roll takes +x to +y, and the yaw leaves +y where it is. The
    // other order would first take +x to -z, which the roll does not move, so the row would end at
    // -z.
    const Case cases[] = {
        {{270, 0, 0}, Vector3::forward(), Vector3::up(), "pitch 270 looks up"},
        {{90, 0, 0}, Vector3::forward(), Vector3::down(), "pitch 90 looks down"},
        {{0, 0, 90}, Vector3::right(), Vector3::up(), "roll 90 lifts +x"},
        {{0, 90, 0}, Vector3::forward(), Vector3::right(), "yaw 90 takes +z to +x"},
        {{0, 90, 0}, Vector3::right(), Vector3::back(), "yaw 90 takes +x to -z"},
        // These tell the order apart: z first, then x, then y.
        {{0, 90, 90}, Vector3::right(), Vector3::up(), "z before y"},
        {{90, 90, 0}, Vector3::up(), Vector3::right(), "x before y"},
        {{90, 0, 90}, Vector3::right(), Vector3::forward(), "z before x"},
    };
    for (const Case& c : cases) {
        ExpectNear(Quaternion::Euler(c.euler) * c.local, c.world, 1e-6f, c.what);
    }
}

TEST(MathQuaternion, EulerIsYawTimesPitchTimesRoll) {
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(300, 45, 350), Vector3(-40, 170, 95), Vector3(90, 33, 12)}) {
        // The factor on the right acts first, so this product rolls, then pitches, then yaws. The
        // components are compared one by one, so Euler must also agree in overall sign: q and -q
        // are the same rotation but would fail here.
        const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) *
                                    Quaternion::AngleAxis(e.x, Vector3::right()) *
                                    Quaternion::AngleAxis(e.z, Vector3::forward());
        const Quaternion q = Quaternion::Euler(e);
        EXPECT_NEAR(q.x, composed.x, 1e-6f);
        EXPECT_NEAR(q.y, composed.y, 1e-6f);
        EXPECT_NEAR(q.z, composed.z, 1e-6f);
        EXPECT_NEAR(q.w, composed.w, 1e-6f);
    }
}

TEST(MathQuaternion, EulerAnglesReadBackInRange) {
    struct Case {
        Vector3 set, read;
    };
    // Different angles can name one rotation: -90 reads back as 270 and 360 as 0. At pitch 270 the
    // roll adds to the yaw, 40 + 30 = 70; at pitch 90 it is taken off, 40 - 30 = 10.
    const Case cases[] = {
        {{0, 350, 0}, {0, 350, 0}},
        {{270, 0, 0}, {270, 0, 0}},
        {{90, 0, 0}, {90, 0, 0}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{300, 45, 350}, {300, 45, 350}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        // Straight up or down: y and z share an axis, z reads 0 and y carries the turn.
        {{270, 40, 30}, {270, 70, 0}},
        {{90, 40, 30}, {90, 10, 0}},
        {{270, 180, 0}, {270, 180, 0}},
    };
    for (const Case& c : cases) {
        ExpectAngles(Quaternion::Euler(c.set).eulerAngles(), c.read, 2e-3f, "read back");
    }
}

TEST(MathQuaternion, EulerAnglesRebuildTheSameRotationNearThePoles) {
    // The pitches crowd around 90 and 270, where yaw and roll come to share an axis and are
    // hardest to tell apart.
    for (float x : {0.0f, 45.0f, 89.0f, 89.99f, 90.0f, 90.01f, 135.0f, 180.0f, 269.99f, 270.0f, 270.001f, 300.0f}) {
        for (float y : {0.0f, 90.0f, 200.0f, 350.0f}) {
            for (float z : {0.0f, 30.0f, 180.0f, 359.0f}) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 e = q.eulerAngles();
                for (int i = 0; i < 3; ++i) {
                    ASSERT_GE(e[i], 0.0f);
                    ASSERT_LT(e[i], 360.0f);
                }
                // Compares rotations and not triples, because one rotation has several: (135, 0,
                // 0) and (45, 180, 180) are the same turn.
                EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), q), 1e-3f)
                    << "(" << x << ", " << y << ", " << z << ") read (" << e.x << ", " << e.y << ", " << e.z << ")";
            }
        }
    }
}

TEST(MathQuaternion, LookRotation) {
    EXPECT_NEAR(Yaw(Quaternion::LookRotation(Vector3::right())), 90.0f, 1e-3f);
    EXPECT_NEAR(Yaw(Quaternion::LookRotation(Vector3::left())), 270.0f, 1e-3f);
    EXPECT_NEAR(Yaw(Quaternion::LookRotation(Vector3::back())), 180.0f, 1e-3f);
    // A zero vector gives no direction to look along, and the answer is the identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());

    for (Vector3 f : {Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(1, 2, 3), Vector3(-4, -1, 0.5f), Vector3(0, 1, 0),
                      Vector3(0, -3, 0)}) {
        const Quaternion q = Quaternion::LookRotation(f);
        ExpectNear(q * Vector3::forward(), f.normalized(), 1e-5f, "looks along forward");
        // Leaves out the two directions straight up and down. The rotated up axis lies flat there,
        // so its y could not be above zero.
        if (std::fabs(f.normalized().y) < 0.99f) {
            // No roll: right stays level and up stays on the upper side.
            EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f);
            EXPECT_GT((q * Vector3::up()).y, 0.0f);
        }
    }
    // Up ends on +x, which amounts to a roll of 270 about the forward axis.
    ExpectNear(Quaternion::LookRotation(Vector3::forward(), Vector3::right()) * Vector3::up(), Vector3::right(), 1e-6f,
               "rolled by the up hint");
}

TEST(MathQuaternion, AngleCompositionAndInverse) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 100, 0)), 100.0f, 1e-3f);
    // The way from 350 to 10 leads across zero, so it is 20 and not 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0)), 20.0f, 1e-3f);
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    const Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    // Negating all four components leaves the rotation as it was, so the angle must come out as 0
    // and not as a full turn.
    EXPECT_NEAR(Quaternion::Angle(q, negated), 0.0f, 1e-3f);

    const Quaternion a = Quaternion::Euler(0, 90, 0), b = Quaternion::Euler(270, 0, 0);
    // b first, then a: +z turns up, then stays up under the yaw.
    ExpectNear((a * b) * Vector3::forward(), Vector3::up(), 1e-6f, "a*b applies b first");
    // With the yaw first, +z becomes +x. That is the axis the pitch turns about, so it stays
    // there.
    ExpectNear((b * a) * Vector3::forward(), Vector3::right(), 1e-6f, "b*a applies a first");
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Inverse(q) * q, Quaternion::identity()), 0.0f, 1e-3f);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3}, 1e-5f, "inverse undoes");
}

TEST(MathQuaternion, LerpAndSlerpTakeTheShorterWay) {
    const Quaternion from = Quaternion::Euler(0, 350, 0);
    const Quaternion to = Quaternion::Euler(0, 10, 0);
    const Quaternion toNegated{-to.x, -to.y, -to.z, -to.w};  // same rotation, opposite hemisphere
    // One of the two targets has a negative dot product with the start. Unless the blend allows
    // for the sign, that one would go the long way and be at 180 halfway instead of at 0.
    for (Quaternion target : {to, toNegated}) {
        EXPECT_NEAR(Mathf::DeltaAngle(0, Yaw(Quaternion::Slerp(from, target, 0.5f))), 0.0f, 1e-3f);
        EXPECT_NEAR(Mathf::DeltaAngle(0, Yaw(Quaternion::Lerp(from, target, 0.5f))), 0.0f, 1e-3f);
        // A quarter of the 20 degrees from 350 is 355.
        EXPECT_NEAR(Mathf::DeltaAngle(355, Yaw(Quaternion::Slerp(from, target, 0.25f))), 0.0f, 1e-3f);
        // Factors of 5 and -1 are clamped to the ends. The result is compared as a rotation, so
        // either sign of the target will do.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(from, target, 5.0f), to), 0.0f, 0.05f);
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Lerp(from, target, -1.0f), from), 0.0f, 0.05f);
    }
    // Slerp keeps a constant angular speed where the normalised lerp does not.
    const Quaternion quarter = Quaternion::Euler(0, 120, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Slerp(Quaternion::identity(), quarter, 0.25f)),
                30.0f, 1e-2f);
    // Half angles of 0 and 60 degrees blend to w = 0.75 + 0.25 * 0.5 = 0.875 and y = 0.25 * 0.866
    // = 0.2165. The angle is then 2 * atan(0.2165 / 0.875) = 27.8 degrees, 2.2 short of an even
    // quarter.
    const float lerped =
        Quaternion::Angle(Quaternion::identity(), Quaternion::Lerp(Quaternion::identity(), quarter, 0.25f));
    EXPECT_GT(std::fabs(lerped - 30.0f), 1.0f);
}

// ---- Mathf ---------------------------------------------------------------------------------

TEST(MathMathf, RoundHalvesToEven) {
    struct Case {
        float in, out;
    };
    // A half goes to the even neighbour, so 1.5 and 2.5 both give 2.
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},  {2.5f, 2},  {-0.5f, -0.0f},
                          {-1.5f, -2}, {0.49f, 0}, {2.51f, 3}, {-2.5f, -2}};
    for (const Case& c : cases) {
        const float r = Mathf::Round(c.in);
        EXPECT_EQ(r, c.out) << c.in;
        // Negative zero compares equal to zero, so the sign of the rounded -0.5 needs a check of
        // its own.
        EXPECT_EQ(std::signbit(r), std::signbit(c.out)) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
    // Floor goes down and not towards zero, so -0.5 gives -1 where a cast to int would give 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
}

TEST(MathMathf, ClampLerpAndSign) {
    struct Case {
        float in, clamp01;
    };
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{0.3f, 0.3f}, Case{1, 1}, Case{7, 1}}) {
        EXPECT_EQ(Mathf::Clamp01(c.in), c.clamp01) << c.in;
    }
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-2.5f, -1.0f, 1.0f), -1.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3.5f), 0.75f);
    // Equal ends leave no width to divide by; the result is 0 and not an infinity.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    // Zero counts as positive, so Sign gives 1 here and not 0.
    EXPECT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    // 1.0f + 1e-7f rounds to the next float above 1, so a plain == would be false.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, -2, 3), -2.0f);
}

TEST(MathMathf, RepeatAndDeltaAngle) {
    struct Case {
        float current, target, delta;
    };
    // Whole turns drop out: 540 is taken as 180 and -720 as 0. Half a turn reads as +180.
    const Case cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180}, {-720, 90, 90}, {30, 30, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
    }
    // A plain fmod keeps the sign and would give -1; Repeat wraps it up to 359.
    EXPECT_EQ(Mathf::Repeat(-1, 360), 359.0f);
    EXPECT_EQ(Mathf::Repeat(725, 360), 5.0f);
}

TEST(MathMathf, SmoothDampMatchesHandComputedSteps) {
    // smoothTime 0.3, dt 0.02: w = 6.667, x = 0.1333, k = 1 / (1 + x + 0.48x^2 + 0.235x^3) = 0.875332.
    float velocity = 0;
    float p = Mathf::SmoothDamp(0, 10, velocity, 0.3f, Mathf::Infinity, 0.02f);
    // By hand, the offset is -10 and temp = (0 - 6.667 * 10) * 0.02 = -1.3333. So p = 10 + (-10 -
    // 1.3333) * 0.875332 = 0.07957, and the velocity is 6.667 * 1.3333 * 0.875332 = 7.7807.
    EXPECT_NEAR(p, 0.0795709f, 1e-5f);
    EXPECT_NEAR(velocity, 7.78073f, 1e-4f);
    // Goes on with the velocity the first step stored. From rest the same step would reach only
    // about 0.158.
    p = Mathf::SmoothDamp(p, 10, velocity, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_NEAR(p, 0.294723f, 1e-5f);
    EXPECT_NEAR(velocity, 13.6214f, 1e-3f);

    // The vector form is the same per axis while nothing passes its target.
    Vector3 v3{0.5f, 0, -1};
    // Separate copies of the starting velocity, because the vector call overwrites its own.
    float vx = 0.5f, vy = 0, vz = -1;
    const Vector3 from{1, 2, 3}, to{4, -2, 0};
    const Vector3 r = Mathf::SmoothDamp(from, to, v3, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_FLOAT_EQ(r.x, Mathf::SmoothDamp(from.x, to.x, vx, 0.3f, Mathf::Infinity, 0.02f));
    EXPECT_FLOAT_EQ(r.y, Mathf::SmoothDamp(from.y, to.y, vy, 0.3f, Mathf::Infinity, 0.02f));
    EXPECT_FLOAT_EQ(r.z, Mathf::SmoothDamp(from.z, to.z, vz, 0.3f, Mathf::Infinity, 0.02f));
    EXPECT_FLOAT_EQ(v3.x, vx);
    EXPECT_FLOAT_EQ(v3.y, vy);
    EXPECT_FLOAT_EQ(v3.z, vz);
}

TEST(MathMathf, SmoothDampConvergesWithoutPassingTheTarget) {
    const Vector3 target{5, 1, -8};
    Vector3 p{0, 1, 0}, velocity{};
    float lastDistance = Vector3::Distance(p, target);
    // 180 frames of 1/60 s are 3 s, ten times the smoothing time.
    for (int frame = 0; frame < 180; ++frame) {
        p = Mathf::SmoothDamp(p, target, velocity, 0.3f, Mathf::Infinity, 1.0f / 60);
        const float d = Vector3::Distance(p, target);
        ASSERT_LE(d, lastDistance) << "frame " << frame;
        // Still on the near side of the target along the line it came from.
        ASSERT_LE(Vector3::Dot(target - Vector3{0, 1, 0}, p - target), 0.0f) << "frame " << frame;
        lastDistance = d;
    }
    EXPECT_LT(lastDistance, 1e-2f);
    // y starts on its target with no speed, so nothing may move it in the whole run.
    EXPECT_EQ(p.y, 1.0f);

    // Moving fast towards the target it would pass it: it stops on it and the velocity clears.
    Vector3 fast{100, 0, 0};
    // With the formula above, x = 0.667 and k = 0.513, so the plain step would reach 1 + (-1 +
    // 9.333) * 0.513 = 5.27, well past 1.
    EXPECT_EQ(Mathf::SmoothDamp(Vector3{0, 0, 0}, Vector3{1, 0, 0}, fast, 0.3f, Mathf::Infinity, 0.1f),
              Vector3(1, 0, 0));
    // A velocity left at its old value would push the next step on past the target.
    EXPECT_EQ(fast, Vector3::zero());
    float fastScalar = 100;
    EXPECT_EQ(Mathf::SmoothDamp(0, 1, fastScalar, 0.3f, Mathf::Infinity, 0.1f), 1.0f);
    EXPECT_EQ(fastScalar, 0.0f);

    // A zero smoothing time still gives a finite step that lands on the target.
    float v = 0;
    // w is 2 / smoothTime, so a zero time must not reach that division as it is. The velocity is
    // checked too, since it feeds the next step.
    EXPECT_NEAR(Mathf::SmoothDamp(0, 3, v, 0, Mathf::Infinity, 0.02f), 3.0f, 1e-3f);
    EXPECT_TRUE(std::isfinite(v));
}

TEST(MathMathf, SmoothDampSpeedLimit) {
    float p = 0, velocity = 0;
    for (int frame = 0; frame < 600; ++frame) {
        p = Mathf::SmoothDamp(p, 100, velocity, 0.3f, 1.0f, 1.0f / 60);
        ASSERT_LE(velocity, 1.0f + 1e-4f) << "frame " << frame;
    }
    // The discrete step settles a little under the limit (about 1 - x/4 of it, x = 2 dt / smoothTime).
    EXPECT_GT(velocity, 0.95f);
    // Here x = 2 * (1/60) / 0.3 = 0.111, so the speed settles near 1 - 0.028 = 0.972. Ten seconds
    // of that would be 9.72, less a little for the start from rest.
    EXPECT_NEAR(p, 9.6f, 0.2f);
}

// ---- Color ---------------------------------------------------------------------------------

TEST(MathColor, LerpAndHex) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::clear(), Color::white(), 2.0f), Color::white());
    EXPECT_EQ(Color::Lerp(Color::clear(), Color::white(), -1.0f), Color::clear());
    // The bytes FF, 80 and 00 are red, green and blue, each divided by 255. The number holds no
    // alpha, which becomes 1.
    EXPECT_EQ(Color::FromHex(0xFF8000), Color(1, 128.0f / 255.0f, 0, 1));
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
}
