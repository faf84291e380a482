#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "gen/Generator.h"
#include "gfx/Texture.h"
#include "pack/ResourceSet.h"
#include "support/FileFixture.h"

// Families of the resource generator packed into the scratch folder's archive
// and mounted, so that their textures load through the engine as the program
// loads them. Only for the generator's tests.
class ArtArchiveFixture : public FileFixture {
public:
    // A texture with its loader flags and the number of skins its users
    // need: one more than the highest skin number they index.
    struct Needed {
        const char* path;
        int flags;
        size_t skins;
    };

    // The texture the set holds under the path; a missing one is a fault.
    static const ResourceSet::Preview& preview(const ResourceSet& set, const std::string& path) {
        const auto found =
            std::find_if(set.textures().begin(), set.textures().end(),
                         [&](const ResourceSet::Preview& p) { return p.path == path; });
        if (found == set.textures().end()) throw std::logic_error("no texture " + path);
        return *found;
    }

protected:
    void mount(const ResourceSet& set) {
        std::string error;
        ASSERT_TRUE(Generator::writeRunFolder(set, root.string(), error)) << error;
        files->useWad(Generator::kArchiveName);
    }

    // Each texture loads whole (never halved) with exactly its skins, or with
    // at least them when bAtLeast is set.
    template <size_t N>
    static void expectSkins(const Needed (&textures)[N], bool bAtLeast) {
        for (const Needed& n : textures) {
            SCOPED_TRACE(n.path);
            Texture texture(n.path, n.flags);
            if (bAtLeast)
                EXPECT_GE(texture.skins.size(), n.skins);
            else
                EXPECT_EQ(texture.skins.size(), n.skins);
            EXPECT_EQ(texture.scaleFactor, 1);
        }
    }
};
