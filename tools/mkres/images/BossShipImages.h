#pragma once

class ResourceSet;

// The bosses that are machines, all drawn facing the viewer with their
// centre at the skin's centre:
// - bossUfo: the flying saucer with a chicken at the controls, its rim
//   lights running round in four frames and a fifth equal to the first (the
//   animation shows all frames but the last);
// - tentacle: the turrets' flexible arms, laid along bending strips from
//   their mount at the left end; skin 0 the long arm, skin 1 the short one;
// - lasergun: the turret heads, pointing along +x with their housing 16
//   pixels behind the centre: skin 0 the zapper, 1 the red beam, 2 the egg
//   tube, 3 a spare, 4 the bolt thrower;
// - bossMotherHen: skin 0 the mother-hen ship, skin 1 its cracks, drawn over
//   it ever more opaque;
// - sphereship: the spinning sphere with its four beam ports.
class BossShipImages {
public:
    static constexpr const char* kUfoPath = "gfx/ufoboss.tga";
    static constexpr const char* kTentaclePath = "gfx/tentacle.tga";
    static constexpr const char* kLaserGunPath = "gfx/lasergun.tga";
    static constexpr const char* kMotherHenPath = "gfx/motherHen.tga";
    static constexpr const char* kSphereShipPath = "gfx/sphereship.tga";
    static constexpr int kUfoFrames = 5;
    static constexpr int kGunSkins = 5;

    static void add(ResourceSet& set);
};
