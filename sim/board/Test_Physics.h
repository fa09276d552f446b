/*
 * Computes thermocouple voltage and sensor resistance from closed formulas, so that board tests
 * need no reference library. Every function depends on its arguments alone, and a single object
 * can serve any number of models.
 */
#pragma once

// A stand-in for the sensor reference functions, for the board's own tests: type K by the NIST
// ITS-90 reference polynomials (other types are scaled copies of it, enough to tell them apart),
// Callendar-Van Dusen for platinum RTDs and a beta model for thermistors.

#include <cmath>

#include "sim/board/Sensor_Physics.h"

namespace board::testing {

class Test_Physics : public Sensor_Physics {
public:
    double Thermocouple_EMF_mV(char type, double t) const override {
        double k = Type_K(t);
        // J and K have factors of their own; the remaining types share one, so they differ from J
        // and K but not from each other.
        switch (type) {
            case 'J': return k * 1.3;
            case 'K': return k;
            default: return k * 0.25;
        }
    }

    double RTD_Resistance(double r0, double alpha, double t) const override {
        // The threshold lies between the two coefficients in use, 0.00385 and 0.00392, which
        // avoids comparing doubles for equality.
        bool us = alpha > 0.0039;
        double a = us ? 3.9848e-3 : 3.9083e-3;
        double b = us ? -5.870e-7 : -5.775e-7;
        double c = t < 0 ? (us ? -4.0e-12 : -4.183e-12) : 0.0;
        // The c term counts only below 0 degC. For 100 ohm and alpha 0.00385 at 100 degC: 100 * (1
        // + 0.39083 - 0.005775) = 138.5055 ohm.
        return r0 * (1 + a * t + b * t * t + c * (t - 100) * t * t * t);
    }

    double Thermistor_Resistance(double r25, double t) const override {
        double beta = r25 > 5000 ? 3435.0 : 3891.0;
        // Temperatures are in kelvin here. At 25 degC the exponent is 0 and the result is r25;
        // warmer gives less resistance.
        return r25 * std::exp(beta * (1.0 / (t + 273.15) - 1.0 / 298.15));
    }

    static double Type_K(double t) {
        if (t < 0) {
            static constexpr double c[] = {0.0,
                                           0.394501280250e-01,
                                           0.236223735980e-04,
                                           -0.328589067840e-06,
                                           -0.499048287770e-08,
                                           -0.675090591730e-10,
                                           -0.574103274280e-12,
                                           -0.310888728940e-14,
                                           -0.104516093650e-16,
                                           -0.198892668780e-19,
                                           -0.163226974860e-22};
            return Poly(c, 11, t);
        }
        static constexpr double c[] = {-0.176004136860e-01, 0.389212049750e-01,  0.185587700320e-04,
                                       -0.994575928740e-07, 0.318409457190e-09,  -0.560728448890e-12,
                                       0.560750590590e-15,  -0.320207200030e-18, 0.971511471520e-22,
                                       -0.121047212750e-25};
        // The exponential belongs to the range from 0 degC up. At 0 it is about 0.0176 and cancels
        // the constant term, so both branches meet at 0 mV.
        return Poly(c, 10, t) + 0.118597600000e+00 * std::exp(-0.118343200000e-03 * (t - 0.126968600000e+03) *
                                                              (t - 0.126968600000e+03));
    }

private:
    // Horner's scheme from the highest power down; n must equal the number of coefficients. With c
    // = {1, 2, 3} and t = 2 the sum runs 3, 8, 17.
    static double Poly(const double* c, int n, double t) {
        double sum = 0;
        for (int i = n - 1; i >= 0; --i) {
            sum = sum * t + c[i];
        }
        return sum;
    }
};

}  // namespace board::testing
