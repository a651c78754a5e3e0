game_fuzz_target(corrector_xml gui)
