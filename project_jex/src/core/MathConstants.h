#pragma once

// The circle constants, written once. The float forms are the doubles rounded
// to the nearest float, so an angle worked out in either precision starts from
// the same value everywhere.
constexpr double kPiDouble = 3.14159265358979323846;
constexpr double kTwoPiDouble = 2.0 * kPiDouble;
constexpr double kHalfPiDouble = kPiDouble / 2.0;

constexpr float kPi = float(kPiDouble);
constexpr float kTwoPi = float(kTwoPiDouble);
constexpr float kHalfPi = float(kHalfPiDouble);
