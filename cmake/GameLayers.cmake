# The layers of the game library (project_top/src), one folder each, lowest
# first. A source may include headers of its own folder and of the folders
# before it, never of a folder after it: the world of play, then the actors
# in it, then the campaign that runs them, then the screens around it.
set(ZRK_GAME_LAYERS
    world
    effects players weapons enemies bosses
    campaign
    hud cutscenes career session app)

# Headers that stand outside the order until they find their home, with the
# reason. Keep this list short: every entry is a cycle between folders.
#   campaign/PlayerInfo.h: the player's record owns every object in play and
#     is read by all the actors, but it still builds the ship, the HUD pop-ups
#     and the saved game's part itself.
#   hud/ContextHud.h, hud/BonusPopup.h: the controller builds, replicates and
#     draws the HUD, and the player's record puts its pop-ups on it. Turning
#     that round needs a registered HUD interface, which would change the
#     class registry that every peer shares.
set(ZRK_GAME_LAYER_EXCEPTIONS
    campaign/PlayerInfo.h
    hud/ContextHud.h
    hud/BonusPopup.h)
