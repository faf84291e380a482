#pragma once

// A colour with straight alpha, each part 0 to 1.
struct Colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    // From bytes, as colours are usually written down.
    static Colour bytes(int r, int g, int b, int a = 255) {
        return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    }

    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // t = 0 gives this colour, 1 the other.
    Colour mix(const Colour& other, double t) const {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t,
                a + (other.a - a) * t};
    }
    Colour lighter(double t) const { return mix({1.0, 1.0, 1.0, a}, t); }
    Colour darker(double t) const { return mix({0.0, 0.0, 0.0, a}, t); }
};
