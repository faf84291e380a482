#pragma once

// The product identifier and version: they name the data folder and the
// program's files and identify the game in handshakes, recordings and uploads.
#define GAME_NAME "ZRKXmasdemo"
#define GAME_VERSION "3.60"
