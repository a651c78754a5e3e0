#pragma once
// The front end's dialogs that the level's pause menu opens (the options
// and the yes/no question), handed to the level interface's links.

void LinkFrontDialogsToLevel();
