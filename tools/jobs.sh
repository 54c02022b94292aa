# Sourced by the scripts of tools/: Q47_JOBS is the one number of parallel jobs for every build,
# ctest run and package build, 2 unless the environment sets it (CI may have only two cores).
: "${Q47_JOBS:=2}"
export Q47_JOBS
