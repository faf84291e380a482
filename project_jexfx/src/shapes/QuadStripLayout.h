#pragma once

class Quad;
class Renderable;

// What the strip-shaped quads share: a band of stations from the right end
// (station 0) to the left end, two vertices per station, the upper one first.

// Draws every vertex of the buffer as one triangle strip with the quad's
// texture in the drawable's colour; the plain quad draws only its first four.
void drawWholeStrip(Quad& quad, Renderable* drawable);

// Takes the source's texture and UV rectangle, then gives every upper vertex
// the top v, every lower one the bottom v, and all of them opaque white.
void copyStripTexture(Quad& strip, const Quad& source);

// Lays the stations out over length units, the half-thickness at station t
// being first/2 + (second - first)/2 × profile(t). The u of each station follows
// the quad's UV rectangle, or in pixel-rectangle mode its position, so that a
// changing pixel offset scrolls the texture along the strip. Counts one write.
void shapeStrip(Quad& strip, int pairs, float length, float first, float second,
                float (*profile)(float t));
