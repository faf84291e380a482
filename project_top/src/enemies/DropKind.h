#pragma once

// The kinds of an enemy's drop table, by index.
enum DropKind {
    DROP_ATOM = 0,
    DROP_GIFT = 1,
    DROP_FOOD1 = 2,
    DROP_NONE = 3,
    DROP_GOLDCOIN = 4,
    DROP_COIN = 5,
    DROP_FOOD8 = 6,
    DROP_FOOD7 = 7,
    DROP_FOOD6 = 8,
    DROP_FOODSMALL = 9,
    DROP_FOOD0 = 10,
    DROP_KIND_COUNT = 11
};
