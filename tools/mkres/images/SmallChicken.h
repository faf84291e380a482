#pragma once

#include "draw/Canvas.h"
#include "draw/Colour.h"

// The ordinary round space chicken, seen from the front in a 64 x 64 cell
// whose centre is the chicken's drawn position: its body (which the hit
// circle of radius 16, 8 pixels below the centre, covers), eyes, beak, comb
// and feet. The wing frames and the closed-eyes sprite are drawn with the
// same transform, so they use the same eye and shoulder places.
class SmallChicken {
public:
    static constexpr int kCell = 64;
    static constexpr double kBodyX = 32, kBodyY = 39, kBodyRadius = 17.5;
    static constexpr double kEyeY = 32.5, kEyeDx = 5.6, kEyeRadius = 5.0;
    static constexpr double kShoulderDx = 15, kShoulderY = 38;

    enum class Hat { none, santa, beanie, crown, cap };
    enum class Eyes { open, shut, scared, angry };

    struct Look {
        Colour feathers;
        Colour trim;  // hat, scarf or cap colour
        Hat hat = Hat::none;
        bool bScarf = false;
        Eyes eyes = Eyes::open;
    };

    // Draws the chicken with its cell's top-left corner at the current origin.
    static void draw(Canvas& c, const Look& look);
    // The eyes alone, shut, at the body's eye places.
    static void drawShutEyes(Canvas& c);

private:
    static void drawHat(Canvas& c, const Look& look);
    static void drawScarf(Canvas& c, const Colour& colour);
    static void drawEyes(Canvas& c, Eyes eyes);
};
