/*
 * Draws streaks and a band of light, 64 pixels long, and adds them as three textures. Glow
 * supplies the shapes; the code here picks sizes and colours, fades the band's ends with a mask
 * and packs two sparks into one image.
 */
#include "images/EnergyImages.h"

#include "draw/Canvas.h"
#include "draw/Glow.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kStreakLength = 64;
constexpr int kStreakHeight = 16;

const Colour kEnergyBlue = Colour::bytes(80, 200, 255);

void addEnergyPull(ResourceSet& set) {
    Canvas canvas(kStreakLength, kStreakHeight);
    Glow::streak(canvas, 0, kStreakLength, kStreakHeight / 2.0, 5.0, kEnergyBlue);
    set.addTexture(EnergyImages::kEnergyPullPath, canvas.image());
}

// The band fades in from the left end and out towards the right one.
void addEnergyArc(ResourceSet& set) {
    Canvas canvas(kStreakLength, kStreakHeight);
    cairo_t* cr = canvas.cr();
    // The band goes into a group that then becomes the source, because a mask fades what is being
    // painted, not what is already on the canvas.
    cairo_push_group(cr);
    Glow::band(canvas, 0, kStreakHeight, kEnergyBlue, 0.2);
    cairo_pop_group_to_source(cr);
    // Only the alpha of these stops matters to the mask: it rises over the first 19.2 pixels,
    // stays full up to 44.8 and falls to zero at 64.
    cairo_pattern_t* ends = cairo_pattern_create_linear(0, 0, kStreakLength, 0);
    cairo_pattern_add_color_stop_rgba(ends, 0.0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(ends, 0.3, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(ends, 0.7, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(ends, 1.0, 0, 0, 0, 0);
    cairo_mask(cr, ends);
    cairo_pattern_destroy(ends);
    set.addTexture(EnergyImages::kEnergyArcPath, canvas.image());
}

void addSparks(ResourceSet& set) {
    Canvas canvas(kStreakLength, 2 * kStreakHeight);
    SkinIni skins;
    skins.addGrid(kStreakLength, kStreakHeight, 1, 2);
    const Colour colours[] = {Colour::bytes(235, 235, 235), Colour::bytes(255, 190, 40)};
    for (int k = 0; k < 2; ++k) {
        // Cell k must coincide with grid row k: spark 1 starts at y = 16, as skin 1 does.
        canvas.beginCell(0, k * kStreakHeight, kStreakLength, kStreakHeight);
        Glow::streak(canvas, 0, kStreakLength, kStreakHeight / 2.0, 5.5, colours[k]);
        canvas.endCell();
    }
    set.addTexture(EnergyImages::kSparkPath, canvas.image(), skins);
}

}  // namespace

void EnergyImages::add(ResourceSet& set) {
    addEnergyPull(set);
    addEnergyArc(set);
    addSparks(set);
}
