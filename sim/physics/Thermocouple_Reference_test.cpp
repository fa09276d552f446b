/*
 * Checks the thermocouple voltages in ways that cover for each other. Published points pin the
 * absolute values, but only where a point is listed; the join test looks for steps where one
 * sub-range's function gives way to the next, and the rise test walks each type in 1 °C steps to
 * catch a bend between the points. The last test fixes some range ends, which the rise test takes
 * its limits from, and expects NaN for type codes outside the enumeration.
 */
#include "sim/physics/Thermocouple_Reference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace physics {
namespace {

struct Table_Point {
    Thermocouple_Type type;
    double celsius;
    double millivolts;
};

// Values of the ITS-90 thermocouple reference tables, NIST Monograph 175 (identical in
// IEC 60584-1), given there to 1 microvolt.
constexpr Table_Point k_Published[] = {
    {Thermocouple_Type::J, -210, -8.095},
    {Thermocouple_Type::J, -100, -4.633},
    {Thermocouple_Type::J, 100, 5.269},
    {Thermocouple_Type::J, 400, 21.848},
    {Thermocouple_Type::J, 760, 42.919},
    {Thermocouple_Type::J, 1000, 57.953},
    {Thermocouple_Type::J, 1200, 69.553},

    {Thermocouple_Type::K, -200, -5.891},
    {Thermocouple_Type::K, -100, -3.554},
    {Thermocouple_Type::K, 25, 1.000},
    {Thermocouple_Type::K, 100, 4.096},
    {Thermocouple_Type::K, 500, 20.644},
    {Thermocouple_Type::K, 1000, 41.276},
    {Thermocouple_Type::K, 1372, 54.886},

    {Thermocouple_Type::T, -200, -5.603},
    {Thermocouple_Type::T, -100, -3.379},
    {Thermocouple_Type::T, 100, 4.279},
    {Thermocouple_Type::T, 200, 9.288},
    {Thermocouple_Type::T, 300, 14.862},
    {Thermocouple_Type::T, 400, 20.872},

    {Thermocouple_Type::E, -200, -8.825},
    {Thermocouple_Type::E, -100, -5.237},
    {Thermocouple_Type::E, 100, 6.319},
    {Thermocouple_Type::E, 500, 37.005},
    {Thermocouple_Type::E, 800, 61.017},
    {Thermocouple_Type::E, 1000, 76.373},

    {Thermocouple_Type::R, -50, -0.226},
    {Thermocouple_Type::R, 100, 0.647},
    {Thermocouple_Type::R, 500, 4.471},
    {Thermocouple_Type::R, 1000, 10.506},
    {Thermocouple_Type::R, 1200, 13.228},
    {Thermocouple_Type::R, 1600, 18.849},
    {Thermocouple_Type::R, 1768.1, 21.103},

    {Thermocouple_Type::S, -50, -0.236},
    {Thermocouple_Type::S, 100, 0.646},
    {Thermocouple_Type::S, 500, 4.233},
    {Thermocouple_Type::S, 1000, 9.587},
    {Thermocouple_Type::S, 1200, 11.951},
    {Thermocouple_Type::S, 1600, 16.777},
    {Thermocouple_Type::S, 1768.1, 18.694},

    {Thermocouple_Type::B, 250, 0.291},
    {Thermocouple_Type::B, 500, 1.242},
    {Thermocouple_Type::B, 700, 2.431},
    {Thermocouple_Type::B, 1000, 4.834},
    {Thermocouple_Type::B, 1500, 10.099},
    {Thermocouple_Type::B, 1820, 13.820},

    {Thermocouple_Type::N, -200, -3.990},
    {Thermocouple_Type::N, -100, -2.407},
    {Thermocouple_Type::N, 100, 2.774},
    {Thermocouple_Type::N, 600, 20.613},
    {Thermocouple_Type::N, 1000, 36.256},
    {Thermocouple_Type::N, 1300, 47.513},

    // Type C is not part of ITS-90's tables; IEC 60584-1:2013 gives its reference function.
    {Thermocouple_Type::C, 0, 0.000},
    {Thermocouple_Type::C, 100, 1.451},
};

// Many types have points on both sides of a join, such as J at 400 and 1000 °C around 760 °C, so
// both functions are compared. Type C's two points lie below its join at 630.615 °C; above it the
// join and rise tests do the checking.
TEST(Thermocouple_Reference, Matches_Published_Tables) {
    for (const Table_Point& p : k_Published) {
        // Half a microvolt: the tables round to whole microvolts.
        EXPECT_NEAR(Thermocouple_EMF(p.type, p.celsius), p.millivolts, 0.0005)
            << "type " << static_cast<int>(p.type) << " at " << p.celsius << " °C";
    }
}

// Where one sub-range's function hands over to the next, the published functions meet; a
// mistyped coefficient shows up as a step.
TEST(Thermocouple_Reference, Is_Continuous_Across_Sub_Ranges) {
    struct Join {
        Thermocouple_Type type;
        double celsius;
    };
    // Each type has at least one join, and R and S have two. A sub-range added or moved in the
    // reference functions needs its row here, since the test can't find the joins itself.
    constexpr Join k_Joins[] = {
        // clang-format off
        {Thermocouple_Type::J, 760},
        {Thermocouple_Type::K, 0},
        {Thermocouple_Type::T, 0},
        {Thermocouple_Type::E, 0},
        {Thermocouple_Type::R, 1064.18},
        {Thermocouple_Type::R, 1664.5},
        {Thermocouple_Type::S, 1064.18},
        {Thermocouple_Type::S, 1664.5},
        {Thermocouple_Type::B, 630.615},
        {Thermocouple_Type::C, 630.615},
        {Thermocouple_Type::N, 0},
        // clang-format on
    };
    for (const Join& j : k_Joins) {
        // Stepping to either side reaches both functions, whichever of them owns the join
        // temperature itself.
        const double below = Thermocouple_EMF(j.type, j.celsius - 1e-9);
        const double above = Thermocouple_EMF(j.type, j.celsius + 1e-9);
        // The slope adds next to nothing: at about 0.06 mV per °C, 2e-9 °C is some 1.2e-10 mV. The
        // tolerance is thus all for the gap between the functions, and at 0.02 microvolt it is 25
        // times finer than the table test's.
        EXPECT_NEAR(below, above, 2e-5) << "type " << static_cast<int>(j.type) << " at " << j.celsius;
    }
}

TEST(Thermocouple_Reference, Rises_Over_Each_Range) {
    // Relies on the type codes running from 0 without gaps; a new type is walked only once the
    // count includes it.
    for (int t = 0; t < k_Thermocouple_Type_Count; ++t) {
        const auto type = static_cast<Thermocouple_Type>(t);
        const Temperature_Range range = Thermocouple_Range(type);
        // Type B's EMF has its minimum near 21 °C, below the range the type is used for.
        const double start = type == Thermocouple_Type::B ? 50.0 : range.low_celsius;
        double previous = Thermocouple_EMF(type, start);
        // The last value tested is the last whole step inside the range: a walk from -50 up to
        // 1768.1 would end at 1768.
        for (double c = start + 1.0; c <= range.high_celsius; c += 1.0) {
            const double emf = Thermocouple_EMF(type, c);
            // Strictly greater, so a flat stretch fails too. The assertion ends the test at the
            // first fall, where an expectation would go on to report further degrees of the same
            // fault.
            ASSERT_GT(emf, previous) << "type " << t << " at " << c << " °C";
            previous = emf;
        }
    }
}

TEST(Thermocouple_Reference, Gives_Ranges_And_Refuses_Unknown_Types) {
    // Exact comparison is fine here because whole numbers of this size are held exactly in a
    // double.
    EXPECT_EQ(Thermocouple_Range(Thermocouple_Type::K).low_celsius, -270.0);
    EXPECT_EQ(Thermocouple_Range(Thermocouple_Type::K).high_celsius, 1372.0);
    EXPECT_EQ(Thermocouple_Range(Thermocouple_Type::C).high_celsius, 2315.0);
    // 9 is the first code past N, which is 8.
    EXPECT_TRUE(std::isnan(Thermocouple_EMF(static_cast<Thermocouple_Type>(9), 100.0)));
    // -1 tries the other end: a check of the upper bound alone on a signed code would let it
    // through.
    EXPECT_TRUE(std::isnan(Thermocouple_Range(static_cast<Thermocouple_Type>(-1)).low_celsius));
}

}  // namespace
}  // namespace physics
