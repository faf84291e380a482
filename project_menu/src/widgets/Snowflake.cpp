#include "widgets/Snowflake.h"

#include "core/Jex.h"
#include "files/ResourceManager.h"
#include "gfx/Skin.h"

Snowflake::Snowflake() {
    bSkipVisibility = true;
    skin = static_cast<Skin*>(JEX->_resourceManager->find("snowFlake:0", true));
    setScale(SCALE);
}

Snowflake::~Snowflake() = default;
