# The model that orbigrid writes, the same bytes on every machine: its size in bytes, its
# lines and its SHA-256, here and nowhere else. The tests take them from here through the build (compile
# definitions and script arguments), the benchmarks the size, and CI's stages read
# model_sha256 from this file (.ci/lib.sh). The texts that state them, the README, the manual
# page and the packages' texts, are checked against the model the built program writes
# (check_model_texts.cmake). After a change to the model, update the three: docs/DEVELOPMENT.md,
# "Changing the model", says what else comes along.
set(model_size 718163)
set(model_lines 16110)
set(model_sha256 46077000402821e430bdc6bdfd2215b47a631c1a4a319c07fd8972a1c03b1195)
