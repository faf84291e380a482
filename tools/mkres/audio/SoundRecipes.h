#pragma once

#include "Signal.h"

// One recipe per kind of sound effect. Each returns the raw signal: a
// one-shot sound as long as it rings, a looping sound one period plus
// kLoopCrossfade frames that the caller blends into its start. The caller
// takes away offsets, fades the edges and sets the level.
namespace mkaudio::recipes {

constexpr double kLoopSeconds = 1.0;
constexpr size_t kLoopCrossfade = kRate / 10;

// Menus and messages.
Signal mouseClick();
Signal beepPair(double hz0, double hz1);
Signal bonusBeep();
Signal speechBeep();
Signal overheatBeep();
Signal bugleBeep();
Signal coin();
Signal extraLife();
Signal extraMissile();
Signal doorBell();
Signal sleighBells();
Signal minorWinJingle();
Signal gameOverJingle();

// Chickens and eating.
Signal cluck(int variant);
Signal squawk(int variant);
Signal bossCry();
Signal bossDie();
Signal eat(int variant);

// Eggs, impacts and bursts.
Signal pop();
Signal splat(double seconds, double pitch, uint32_t seed);
Signal glassSqueak();
Signal crack(int variant, int clicks, double brightness);
Signal bubble();
Signal eggDrop();
Signal ricochet(int variant);
Signal rock(int variant);
Signal explosion(double seconds, double weight, int blasts, uint32_t seed);
Signal balloonPop();
Signal balloonDeflate();
Signal tubePop();
Signal bonk();
Signal loseClothing();

// Weapons.
Signal pew();
Signal gatling();
Signal greenShot();
Signal laserShot();
Signal sword();
Signal robot();
Signal powerUp();
Signal zap(int variant);
Signal bugleZap();
Signal zigzagZap();
Signal missileLaunch();
Signal rocketFlight();
Signal superMine();
Signal yolkBeamCharge();

// Looping beams and engines.
Signal crackle(bool hit);
Signal plasma(bool hit);
Signal beam(double hz, double wobbleHz, double brightness, uint32_t seed);
Signal ufoEngine();

// Engines, vehicles and whooshes.
Signal saucerPass();
Signal hyperspaceStart();
Signal hyperspaceStop();
Signal overheat();
Signal skid();
Signal needleScratch();
Signal cometWhoosh();

}  // namespace mkaudio::recipes
