game_fuzz_target(ini_values framework)
game_fuzz_target(click_mask framework)
