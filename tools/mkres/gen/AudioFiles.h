#pragma once

class ResourceSet;

// Every sound and music stream, synthesised and encoded as Ogg Vorbis.
class AudioFiles {
public:
    static void add(ResourceSet& set);
};
