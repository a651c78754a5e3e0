game_fuzz_target(gui_layout gui)
