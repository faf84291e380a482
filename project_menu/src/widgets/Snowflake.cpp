#include "widgets/Snowflake.h"

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Skin.h"

Snowflake::Snowflake() {
    bSkipVisibility = true;
    skin = findResource<Skin>("snowFlake:0");
    setScale(SCALE);
}

Snowflake::~Snowflake() = default;
