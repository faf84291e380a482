#pragma once

class ResourceSet;

// The food that dying enemies drop, skin t for food type t, worth more as t
// grows (type 1, ten food units at once, is the biggest dish): 0 a
// drumstick, 1 a whole roast chicken, 2 a hot dog, 3 a slice of pizza, 4 a
// doughnut, 5 an ice cream cone, 6 a Christmas pudding, 7 a gingerbread man
// and 8 a super-sized burger meal.
class FoodImages {
public:
    static constexpr const char* kFoodPath = "gfx/food.tga";
    static constexpr int kFoodTypes = 9;

    static void add(ResourceSet& set);
};
