#pragma once

class ResourceSet;

// One family of resources (the pre-loader's images, the menu frames, the
// sounds, ...): a name for messages and the function that makes its files.
struct ResourceFamily {
    const char* name;
    void (*add)(ResourceSet& set);
};
