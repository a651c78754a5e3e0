// Program entry.

#include "game/main/game.h"

int main(int argc, char** argv) { return GameMain(argc, argv); }
